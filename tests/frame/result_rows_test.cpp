// The database layer's rows: every value comes back as it was added, a repeat of the value above it shares
// that text, and a null text is never mistaken for an empty one (a NULL column against a blank one).
#include "frame/result_rows.h"

#include <gtest/gtest.h>

using namespace rollterm;

namespace {

// Three columns, rows in order; each cell compared with what was added.
TEST(ResultRows, EveryValueComesBackAsAdded) {
    const std::vector<std::vector<QString>> added = {
        {QStringLiteral("C001"), QString(), QStringLiteral("")},
        {QStringLiteral("C001"), QStringLiteral(""), QString()},  // null and empty swap under each other
        {QStringLiteral("C002"), QStringLiteral(""), QString()},  // a changed key under a repeated one
        {QStringLiteral("C002"), QStringLiteral("x"), QStringLiteral("")},
        {QStringLiteral("C001"), QStringLiteral("x"), QStringLiteral("")}, // an earlier value comes back
    };
    ResultRows rows;
    rows.reset(3);
    for (const auto& row : added) {
        rows.addRow();
        for (const QString& v : row)
            rows.add(v);
    }
    ASSERT_EQ(rows.rowCount(), 5);
    ASSERT_EQ(rows.columnCount(), 3);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString& expected = added[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            EXPECT_EQ(rows.at(r, c), expected) << r << ',' << c;
            EXPECT_EQ(rows.at(r, c).isNull(), expected.isNull()) << r << ',' << c;
        }
}

TEST(ResultRows, ARepeatedValueSharesTheTextAbove) {
    ResultRows rows;
    rows.reset(2);
    rows.addRow();
    rows.add(QStringLiteral("거래처"));
    rows.add(QStringLiteral("1"));
    rows.addRow();
    rows.add(QStringLiteral("거래처"));
    rows.addSameAsAbove();
    EXPECT_EQ(rows.at(1, 0).constData(), rows.at(0, 0).constData());
    EXPECT_EQ(rows.at(1, 1), QStringLiteral("1"));
}

TEST(ResultRows, ResetLeavesNoRows) {
    ResultRows rows;
    rows.reset(1);
    rows.addRow();
    rows.add(QStringLiteral("a"));
    rows.reset(4);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.columnCount(), 4);
    rows.addRow();
    for (int c = 0; c < 4; ++c)
        rows.add(QStringLiteral("b"));
    EXPECT_EQ(rows.at(0, 3), QStringLiteral("b"));
}

} // namespace
