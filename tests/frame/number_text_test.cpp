#include "frame/number_text.h"

#include <gtest/gtest.h>

using namespace rollterm;

TEST(NumberText, FixedFormats) {
    struct Case {
        double v;
        int decimals;
        bool thousands;
        const char* text;
    } cases[] = {
        {0, 2, false, "0.00"},
        {-12.5, 2, false, "-12.50"},
        {34.7, 2, true, "34.70"},
        {1234.5, 2, true, "1,234.50"},
        {1234567.891, 2, true, "1,234,567.89"},
        {3, 0, true, "3"},
        {12345, 0, true, "12,345"},
        {-1234.5, 1, true, "-1,234.5"},
        {-0.001, 2, false, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFixed(c.v, c.decimals, c.thousands), QLatin1String(c.text)) << c.text;
}

TEST(NumberText, ShortestWithSevenSignificantDigits) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},
        {12, "12"},
        {12.31, "12.31"},
        {-3, "-3"},
        {0, "0"},
        {static_cast<double>(12.4f), "12.4"},
        {static_cast<double>(40.2f), "40.2"},
        {1234567.8, "1234568"},
        {0.000125, "0.000125"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatShortest(c.v), QLatin1String(c.text)) << c.text;
}

TEST(NumberText, PlainNumbersAndQuotes) {
    for (const char* ok : {"12", "-3", "12.5", ".5", "+7"})
        EXPECT_TRUE(isPlainNumber(QLatin1String(ok))) << ok;
    for (const char* bad : {"", "-", ".", "1-2", "1.2.3", "12a", "1 2", "1;DROP"})
        EXPECT_FALSE(isPlainNumber(QLatin1String(bad))) << bad;
    EXPECT_EQ(sqlQuoted(QStringLiteral("O'Neil's")), QStringLiteral("O''Neil''s"));
}
