// The grid element's storage: repeated texts and looks are kept once, yet every cell stays its own; number
// cells show their column's format whether written as text or as a number; a renderer learns which rows
// changed.
#include "frame/view_elements.h"

#include <gtest/gtest.h>

using namespace rollterm;

namespace {

// A grid of rows x cols empty cells.
struct SizedGrid : Grid {
    SizedGrid(int rows, int cols) : Grid(QStringLiteral("SS")) {
        setColumnCount(cols);
        setRowCount(rows);
    }
};

TEST(GridStorage, ACellThatSharesItsTextWithTheRowAboveChangesAlone) {
    SizedGrid g(4, 2);
    for (int r = 1; r <= 4; ++r)
        g.setCell(1, r, QStringLiteral("한빛섬유"));
    g.setCell(1, 2, QStringLiteral("대한니트"));
    g.setCell(1, 4, QString());
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("한빛섬유"));
    EXPECT_EQ(g.cell(1, 2), QStringLiteral("대한니트"));
    EXPECT_EQ(g.cell(1, 3), QStringLiteral("한빛섬유"));
    EXPECT_EQ(g.cell(1, 4), QString());
    EXPECT_EQ(g.cell(2, 3), QString()) << "the other column is untouched";
    EXPECT_EQ(g.cell(3, 1), QString()) << "outside the grid";
}

TEST(GridStorage, NumberCellsShowTheColumnsFormatFromTextOrNumber) {
    SizedGrid g(2, 3);
    g.columns[0].decimals = 1;
    g.columns[0].thousands = true;
    g.columns[1].decimals = 0;
    const struct {
        int col;
        QString text;
        double number;
        QString shown;
    } cases[] = {
        {1, QStringLiteral("1234.56"), 1234.56, QStringLiteral("1,234.6")},
        {1, QStringLiteral("-12.34"), -12.34, QStringLiteral("-12.3")},
        {1, QStringLiteral("1e6"), 1e6, QStringLiteral("1,000,000.0")},
        {2, QStringLiteral("2280"), 2280, QStringLiteral("2280")},
    };
    for (const auto& c : cases) {
        g.setCell(c.col, 1, c.text);
        g.setNumber(c.col, 2, c.number);
        EXPECT_EQ(g.cell(c.col, 1), c.shown) << qPrintable(c.text);
        EXPECT_EQ(g.cell(c.col, 2), c.shown) << c.number;
    }
    g.setCell(1, 1, QStringLiteral("N/A"));
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("N/A")) << "text that is no number stays as it is";
    g.setCell(3, 1, QStringLiteral("1234.56"));
    EXPECT_EQ(g.cell(3, 1), QStringLiteral("1234.56")) << "a text column keeps the text";
}

TEST(GridStorage, EachCellKeepsItsOwnLook) {
    SizedGrid g(3, 3);
    Grid::CellStyle blue;
    blue.foreground = Rgb{0, 0, 250};
    Grid::CellStyle centred;
    centred.align = Align::Center;
    g.setStyle(1, 1, blue);
    g.setStyle(2, 1, blue);
    g.setStyle(2, 2, centred);
    ASSERT_NE(g.style(1, 1), nullptr);
    EXPECT_EQ(*g.style(2, 1), blue);
    EXPECT_EQ(*g.style(2, 2), centred);
    EXPECT_EQ(g.style(3, 3), nullptr);
    g.setStyle(2, 1, centred);
    EXPECT_EQ(*g.style(1, 1), blue) << "restyling one cell leaves the others of the same look";
    // Columns added or removed keep the cells and looks of the columns that stay.
    g.setCell(1, 3, QStringLiteral("x"));
    g.setColumnCount(5);
    EXPECT_EQ(g.cell(1, 3), QStringLiteral("x"));
    EXPECT_EQ(*g.style(1, 1), blue);
    EXPECT_EQ(g.style(5, 1), nullptr);
    g.setColumnCount(1);
    EXPECT_EQ(*g.style(1, 1), blue);
    EXPECT_EQ(g.cell(1, 3), QStringLiteral("x"));
}

TEST(GridStorage, RowsCutAndAddedAgainComeBackEmpty) {
    SizedGrid g(3, 2);
    g.setCell(1, 3, QStringLiteral("gone"));
    g.setStyle(1, 3, Grid::CellStyle{Rgb{1, 2, 3}, {}, {}});
    g.setRowHeight(3, 20.4);
    g.spans.push_back({2, 2, 2});
    g.setRowCount(2);
    EXPECT_TRUE(g.spans.empty()) << "a merged block past the last row goes";
    g.setRowCount(3);
    EXPECT_EQ(g.cell(1, 3), QString());
    EXPECT_EQ(g.style(1, 3), nullptr);
    EXPECT_DOUBLE_EQ(g.rowHeight(3), g.defaultRowHeight);
}

TEST(GridStorage, CellWritesTellWhichRowsChangedWithoutAFreshLayout) {
    SizedGrid g(10, 2);
    g.takeChangedRows();
    const quint64 layout = g.layoutRevision, revision = g.revision;
    EXPECT_EQ(g.takeChangedRows(), std::make_pair(0, 0));
    g.setCell(2, 7, QStringLiteral("memo"));
    g.setCell(2, 4, QStringLiteral("memo"));
    g.setStyle(1, 5, Grid::CellStyle{{}, {}, Align::Right});
    EXPECT_EQ(g.layoutRevision, layout);
    EXPECT_NE(g.revision, revision);
    EXPECT_EQ(g.takeChangedRows(), std::make_pair(4, 7));
    EXPECT_EQ(g.takeChangedRows(), std::make_pair(0, 0));
    g.setRowHeight(2, 30);
    EXPECT_NE(g.layoutRevision, layout);
}

} // namespace
