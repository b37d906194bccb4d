#pragma once
// A small plant database on the real SQLite engine for the requirement log window, a scripted finder popup
// that stands for the operator's choice, and the window itself.

#include "frame/db_access.h"
#include "reqlog/code_finder.h"
#include "reqlog/requirement_log_window.h"
#include "support/recording_messages.h"
#include "support/test_clock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>

namespace rollterm::testing {

// Shows nothing: records the settings of each call, reads the real list for the search text and "chooses" the
// scripted row of it (nothing when the script says so or is empty).
class ScriptedPopup final : public CodeFinderPopup {
  public:
    std::optional<CodeFinderRow> ShowList(CodeFinderList& list) override;
    std::vector<CodeFinderSettings> calls;
    std::vector<std::vector<CodeFinderRow>> listed; // the rows the popup showed, per call
    std::deque<std::optional<int>> choices;         // 0-based row of the list, or nothing (cancel)
    QString searchText;
};

// One result row of the requirement procedure (20 columns in grid order).
struct ResultRow {
    QString com = QStringLiteral("C01"), customer = QStringLiteral("한빛섬유"),
            buyer = QStringLiteral("NORTHWIND"), style = QStringLiteral("ST-100"),
            fabric = QStringLiteral("싱글저지"), step = QStringLiteral("1"),
            due = QStringLiteral("2026/04/01"), nameNo = QStringLiteral("1"), combo = QStringLiteral("BLACK"),
            orderQty = QStringLiteral("100"), todayOut = QStringLiteral("10"),
            totalOut = QStringLiteral("40"), remaining = QStringLiteral("60"),
            shipTo = QStringLiteral("대한염색"), memo, subCom, outCom, needles = QStringLiteral("2280"),
            po = QStringLiteral("PO-1"), wsSerl = QStringLiteral("1");
    QStringList columns() const {
        return {com,      customer, buyer,     style,  fabric, step,   due,    nameNo,  combo, orderQty,
                todayOut, totalOut, remaining, shipTo, memo,   subCom, outCom, needles, po,    wsSerl};
    }
};

class PlantDb : public ::testing::Test {
  protected:
    void SetUp() override;
    // Result rows kept in a fixture table, read back in order as the procedure would return them.
    void addResultRows(const std::vector<ResultRow>& rows);
    QString resultRowsQuery() const;
    // Fills a requirement grid from the fixture rows through a DbAccess on the plant database.
    QuantitySums fillGrid(RequirementGrid& grid);
    // Runs a statement on the plant database directly (fixture rows); fails the test when it does not run.
    void exec(const QString& sql);
    QString scalar(const QString& sql);

    QTemporaryDir dir;
    std::unique_ptr<ConnectionProvider> provider;
    DbAccess direct;
};

// The window loaded on the plant database, with every statement it issues recorded.
class RequirementWindow : public PlantDb {
  protected:
    void SetUp() override;
    void load();
    // Operator events as the renderer delivers them.
    void focus(Element* e) { window->form().moveFocus(e); }
    void type(TextBox* field, const QString& text) { field->setText(text); }
    void keyDown(Element* e, int keyCode, int shift = 0); // the window first, then the focused element
    void pressEnter(Element* e);                          // key down and key press of Enter
    QStringList statementsLike(const QString& needle) const;

    RecordingMessages messages;
    TestClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    ScriptedPopup popup;
    std::unique_ptr<FJFQ0107> window;
    QStringList statements;
};

} // namespace rollterm::testing
