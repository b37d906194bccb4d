/*
 * Test scaffolding for the requirement log on a temporary SQLite plant database. PlantDb opens an
 * empty plant in a temporary directory. It stores requirement result rows in a 20-column REQ_ROWS
 * table and reads them back in insertion order to fill a grid. RequirementWindow adds textile
 * groups and builds the window on the same provider with recorded messages, a fixed clock and the
 * scripted popup. ScriptedPopup replays queued choices against the real list rows.
 */
#include "reqlog_fixture.h"

#include "frame/db_tables.h"
#include "support/empty_plant.h"

#include <QSqlError>
#include <QSqlQuery>

namespace rollterm::testing {

// Settings and shown rows are recorded even for a cancel. A choice is taken from the front of the
// queue. An empty queue, a scripted nothing, a failed row read or an index past the end chooses
// nothing, so a choice of 2 against two rows returns nullopt.
std::optional<CodeFinderRow> ScriptedPopup::ShowList(CodeFinderList& list) {
    calls.push_back(list.settings());
    auto rows = list.rows(searchText);
    listed.push_back(rows ? *rows : std::vector<CodeFinderRow>{});
    if (choices.empty()) return std::nullopt;
    const std::optional<int> choice = choices.front();
    choices.pop_front();
    if (!choice || !rows || *choice >= static_cast<int>(rows->size())) return std::nullopt;
    return (*rows)[*choice];
}

void PlantDb::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // ASSERT_NO_FATAL_FAILURE stops SetUp if the open failed, because the provider is used on the
    // next line.
    ASSERT_NO_FATAL_FAILURE(openEmptyPlant(dir.filePath(QStringLiteral("plant.db")), provider));
    direct.SetConnection(*provider);
    // SEQ as INTEGER PRIMARY KEY numbers the rows as they are inserted, which resultRowsQuery
    // orders by; C1 to C20 take any value.
    exec(QStringLiteral(
        "CREATE TABLE REQ_ROWS (SEQ INTEGER PRIMARY KEY, C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, "
        "C11, C12, C13, C14, C15, C16, C17, C18, C19, C20)"));
}

void PlantDb::addResultRows(const std::vector<ResultRow>& rows) {
    for (const ResultRow& r : rows) {
        QStringList values;
        for (const QString& v : r.columns())
            values << u'\'' + QString(v).replace(u'\'', QStringLiteral("''")) + u'\'';
        exec(u"INSERT INTO REQ_ROWS (C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14, C15, C16, "
             u"C17, "
             u"C18, C19, C20) VALUES (" +
             values.join(u',') + u")");
    }
}

QString PlantDb::resultRowsQuery() const {
    return QStringLiteral(
        "SELECT C1, C2, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14, C15, C16, C17, C18, "
        "C19, C20 FROM REQ_ROWS ORDER BY SEQ");
}

QuantitySums PlantDb::fillGrid(RequirementGrid& grid) {
    DbAccess db;
    db.SetConnection(*provider);
    EXPECT_TRUE(db.OpenRecordset(resultRowsQuery())) << db.lastError().toStdString();
    return grid.fill(db);
}

void PlantDb::exec(const QString& sql) {
    // Fixture statements go to the engine as written (SQLite), not through the terminal's dialect adapter.
    QSqlQuery q(provider->Connection());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

QString PlantDb::scalar(const QString& sql) {
    if (!direct.OpenRecordset(sql) || direct.IsEof()) return QStringLiteral("<none>");
    return direct.FieldValue(0);
}

void RequirementWindow::SetUp() {
    PlantDb::SetUp();
    // The textile rows come out of code order, and some hold stray spaces.
    exec(QStringLiteral("INSERT INTO MK_TEXTILE_GROUP VALUES ('T1 ', ' 면', '01'), ('T3', '레이온', '03'), "
                        "('T2', '폴리', '02')"));
    window = std::make_unique<FJFQ0107>(*provider, messages, clock, popup);
    window->statementObserver = [this](const QString& s) { statements << s; };
}

void RequirementWindow::load() {
    window->Form_Load();
}

void RequirementWindow::keyDown(Element* e, int keyCode, int shift) {
    ViewForm& f = window->form();
    if (f.onKeyDown) f.onKeyDown(keyCode, shift);
    if (e && e->onKeyDown) e->onKeyDown(keyCode, shift);
}

void RequirementWindow::pressEnter(Element* e) {
    keyDown(e, 13);
    // The key code travels by reference, in the same way as the form's key-press handler receives
    // it.
    int ascii = 13;
    if (window->form().onKeyPress) window->form().onKeyPress(ascii);
}

QStringList RequirementWindow::statementsLike(const QString& needle) const {
    QStringList out;
    for (const QString& s : statements)
        if (s.contains(needle, Qt::CaseInsensitive)) out << s;
    return out;
}

} // namespace rollterm::testing
