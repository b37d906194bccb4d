/*
 * Builds what the shift list needs apart from the screen: the bound shift-list statement, the
 * fixed design of the 29 SS1 columns and how it is applied to a Grid, the shift before the one on
 * screen, and the totals texts. The column table is indexed from 0 while the ss1 constants count
 * from 1.
 */
#include "terminal/shift_list_query.h"

#include "frame/app_error.h"
#include "frame/number_text.h"
#include "statements/plant_statements.h"

#include <QDate>

namespace rollterm {

using namespace Qt::Literals::StringLiterals;

BoundStatement shiftListQuery(const QString& productionDate, const QString& shiftCode,
                              const QString& sectionCode, const QString& machineCode) {
    // Only the date is trimmed; the shift, section and machine codes are bound as given, including
    // an empty machine code.
    return statements::shiftList().bind({{u"date", productionDate.trimmed()},
                                         {u"shift", shiftCode},
                                         {u"section", sectionCode},
                                         {u"machine", machineCode}});
}

const std::array<ShiftListColumn, ss1::kColumnCount>& shiftListColumns() {
    // A function-local static, so the table is built once on first use. Entries 25 to 29 have
    // empty headers and stay hidden, and decimals -1 marks a text column.
    static const std::array<ShiftListColumn, ss1::kColumnCount> columns{{
        {u"        단번         (Roll No)", true, 12.5, -1},
        {u"GUBUN", false, 0, -1},
        {u"주/야", false, 0, -1},
        {u"SNAME", false, 0, -1},
        {u"ORDER_KG", false, 0, -1},
        {u"MAKE_KG", false, 0, -1},
        {u"생산팀코드", false, 0, -1},
        {u"호기코드", false, 0, -1},
        {u"호기명", false, 0, -1},
        {u"STYLE_NO", false, 0, -1},
        {u"거래처코드", false, 0, -1},
        {u"거래처명", false, 0, -1},
        {u"작지명", false, 0, -1},
        {u"콤보코드", false, 0, -1},
        {u"          콤보명          (Combo)", true, 14.83, -1},
        {u"작업자코드", false, 0, -1},
        {u"     작업자     (Worker)", true, 10.5, -1},
        {u"SERL", false, 0, -1},
        {u"IPT_CODE", false, 0, -1},
        {u"작업일", false, 0, -1},
        {u"LOT NO", true, 0, -1},
        {u"RPM", true, 5.75, 1},
        {u"COUNT", true, 6.5, 1},
        {u" 중량 (Kg)   (Weight    (Kg))", true, 8.25, 2},
        {u"", false, 0, -1},
        {u"", false, 0, -1},
        {u"", false, 0, -1},
        {u"", false, 0, -1},
        {u"", false, 0, -1},
    }};
    return columns;
}

void applyShiftListColumns(Grid& grid) {
    grid.setColumnCount(ss1::kColumnCount);
    const auto& design = shiftListColumns();
    for (int c = 0; c < ss1::kColumnCount; ++c) {
        // Index c is ss1 column c+1; for example, WEIGHT (24) is index 23.
        Grid::Column& col = grid.columns[static_cast<std::size_t>(c)];
        col.header = QString::fromUtf16(design[c].header);
        col.hidden = !design[c].shown;
        col.width = design[c].width;
        col.decimals = design[c].decimals;
        col.thousands = false;
        // Only RPM, COUNT and the weight have decimals set, so they are the only right-aligned
        // columns. Thousands grouping is off for every column.
        col.align = design[c].decimals >= 0 ? Align::Right : Align::Left;
    }
}

ShiftKey shiftBefore(const QString& dateCaption, const QString& shiftCaption) {
    const QString shown = dateCaption.trimmed();
    // Reads the slashed LBLDATE form written by slashedDate. The spaced LBLDATE1 form would not
    // parse and would throw.
    const QDate date = QDate::fromString(shown, QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid()) throw AppError(QStringLiteral("생산일을 날짜로 읽을 수 없습니다: '%1'").arg(shown));
    // A day shift steps back one calendar day to the night shift, with addDays crossing month and
    // year ends. Any other caption, including (Night), keeps the shown date text and gives D.
    if (shiftCaption == u"(Day)")
        return {date.addDays(-1).toString(QStringLiteral("yyyy/MM/dd")), QStringLiteral("N")};
    return {shown, QStringLiteral("D")};
}

QString rollCountText(int rolls) {
    return formatFixed(rolls, 0, true);
}

QString totalWeightText(double kilograms) {
    return formatFixed(kilograms, 2, true) + QStringLiteral("  (Kg)");
}

} // namespace rollterm
