#include "frame/number_text.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <cstring>

using namespace rollterm;

// Each case is a value, a number of decimals, whether to group thousands, and the text expected;
// the last case shows that a negative value which rounds to zero loses its sign ("0.00", not
// "-0.00").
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

// 12.4f widened to double is slightly below 12.4, but only seven significant digits are kept, so
// it prints as "12.4"; for the same reason 1234567.8 rounds to "1234568".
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

// A plain number is an optional sign, digits and at most one dot with at least one digit; a lone
// sign or dot, a second sign or dot, letters, blanks and semicolons all fail.
TEST(NumberText, PlainNumbersAndQuotes) {
    for (const char* ok : {"12", "-3", "12.5", ".5", "+7"})
        EXPECT_TRUE(isPlainNumber(QLatin1String(ok))) << ok;
    for (const char* bad : {"", "-", ".", "1-2", "1.2.3", "12a", "1 2", "1;DROP"})
        EXPECT_FALSE(isPlainNumber(QLatin1String(bad))) << bad;
    // sqlQuoted doubles every single quote, so each of the two in "O'Neil's" becomes ''.
    EXPECT_EQ(sqlQuoted(QStringLiteral("O'Neil's")), QStringLiteral("O''Neil''s"));
}

// The quick path of the engine's numbers must give exactly the text of the database layer's own conversion,
// including where that one switches to the exponent form.
TEST(NumberText, EngineNumbersReadAsTheDatabaseLayerWritesThem) {
    // The list covers both signs, negative zero, and values on each side of the points where
    // QVariant's text may switch to the exponent form, such as 1e-7 and 1e21.
    const double values[] = {12.5,  -12.5, 0.1,     2280, 99999.9, -99999.9, 100000, 1e6,
                             1.2e6, 0.05,  -0.0,    0,    1e-7,    123.45,   1e21,   0.30000000000000004,
                             4e5,   10000, 12345.6, -7.0, 99999,   1.5e5};
    for (double v : values)
        EXPECT_EQ(engineNumberText(v), QVariant(v).toString()) << v;
    // The sweep runs from -20000.0 to 110000.0 in steps of 3.7. ASSERT stops at the first
    // mismatch, so one bad rule gives one failure and not thousands.
    for (long long tenths = -200000; tenths <= 1100000; tenths += 37) {
        const double v = static_cast<double>(tenths) / 10.0;
        ASSERT_EQ(engineNumberText(v), QVariant(v).toString()) << v;
    }
}

TEST(NumberText, PlainDecimalsReadAsToDoubleReadsThem) {
    // The strings include a leading zero run, a trailing dot, a missing integer part and a
    // negative zero, all of which the quick reader must accept.
    for (const char* text : {"0", "-0", "12.5", "-12.5", "0.1", "2280", "123456789012345", "1.23456789012345",
                             ".5", "5.", "-.25", "000012.50", "99999.9", "0.30000000000000"}) {
        double quick = 0;
        ASSERT_TRUE(readPlainDecimal(QString::fromLatin1(text), quick)) << text;
        const double full = QString::fromLatin1(text).toDouble();
        // The values are compared byte for byte, which separates -0.0 from 0.0; EXPECT_EQ on the
        // doubles would treat those two as equal.
        EXPECT_EQ(std::memcmp(&quick, &full, sizeof quick), 0) << text << ": " << quick << " vs " << full;
    }
    double v = 0;
    // Unlike isPlainNumber, the quick reader refuses a leading '+'. It also refuses blanks,
    // exponents, grouping commas and sixteen digits, while the fifteen-digit case above is
    // accepted.
    for (const char* other : {"", "-", ".", " 12", "12 ", "1e5", "+3", "1,234.5", "1234567890123456", "N/A"})
        EXPECT_FALSE(readPlainDecimal(QString::fromLatin1(other), v)) << other;
}

// Whole numbers and tenths are written directly; the text is the one of the general conversion.
TEST(NumberText, FixedDecimalsOfWholeNumbersAndTenthsAsTheGeneralConversion) {
    // The sweep runs from -30000.0 to 300000.0 in steps of 1.3, each value with 0, 1 and 2
    // decimals.
    for (long long tenths = -300000; tenths <= 3000000; tenths += 13) {
        const double v = static_cast<double>(tenths) / 10.0;
        for (int decimals : {0, 1, 2}) {
            QString expected = QString::number(v, 'f', decimals);
            // The check is true when every character after the leading '-' is a zero or a dot,
            // that is a negative zero. For example, -0.3 with 0 decimals gives "-0", which is
            // expected as "0".
            if (expected.startsWith(u'-') &&
                expected.count(u'0') + expected.count(u'.') + 1 == expected.size())
                expected.remove(0, 1); // "-0.0" is shown as "0.0"
            ASSERT_EQ(formatFixed(v, decimals), expected) << v << " with " << decimals;
        }
    }
    // 0.25 lies exactly halfway between 0.2 and 0.3; the result must match QString::number
    // whichever way that rounds.
    EXPECT_EQ(formatFixed(0.25, 1), QString::number(0.25, 'f', 1)) << "a half is rounded as the general way";
    EXPECT_EQ(formatFixed(1234567.5, 1, true), QStringLiteral("1,234,567.5"));
}
