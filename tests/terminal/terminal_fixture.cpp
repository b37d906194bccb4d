/*
 * Sets up a terminal main window on a plant database in a temporary folder, and fills that
 * database with fixture rows. SetUp creates the plant and opens fixtureDb on it, then startWindow
 * builds the window from TerminalServices. Those services carry the fixture's clock, message
 * boxes, measurer, settings and label fields, so tests control time and answers. Fixture rows go
 * through fixtureDb, not the window's own connection, so they never show up in `statements`. Tests
 * that set windowProvider, address or the label and in-doubt pointers must call startWindow again
 * to apply them.
 */
#include "terminal_fixture.h"

#include "frame/db_tables.h"
#include "support/empty_plant.h"

namespace rollterm::testing {

void TerminalFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // If the plant cannot be created, SetUp stops here, before the next line dereferences
    // provider.
    ASSERT_NO_FATAL_FAILURE(openEmptyPlant(dir.filePath(QStringLiteral("plant.db")), provider));
    fixtureDb.SetConnection(*provider);
    startWindow();
}

void TerminalFixture::TearDown() {
    // Every answer queued with messages.answer must be used by a box the window showed. A leftover
    // means the test expected a question that never came.
    EXPECT_TRUE(messages.answers.empty())
        << messages.answers.size() << " scripted answers were never asked for";
    f.reset();
}

void TerminalFixture::startWindow() {
    // windowProvider, when set, replaces the connection for the window only; fixtureDb stays on
    // provider.
    TerminalServices s{clock,    messages, windowProvider ? *windowProvider : *provider,
                       measurer, settings, labels};
    // The lambda reads the address member each time it is called, so a later change is seen
    // without capturing a copy.
    s.localAddress = [this] { return address; };
    // These stay null unless a test set them before this call.
    s.labelWindow = labelWindow;
    s.labelLedger = labelLedger;
    s.rollsInDoubt = rollsInDoubt;
    s.changesInDoubt = changesInDoubt;
    f = std::make_unique<FRMFAC>(s);
    f->Form_Load();
    f->Form_Activate();
    // The observer is installed after load and activation, so `statements` holds only what the
    // window issues from the following timer tick on.
    f->terminalDb()->statementObserver = [this](const QString& st) { statements << st; };
    f->Timer1_Timer(); // the first tick after activation refreshes the clock and shows the start panel
}

// The other window shares the clock, measurer, settings and address, but has its own boxes and
// labels. It gets no statement observer and no optional label or in-doubt services.
void TerminalFixture::startOther(OtherTerminal& t, ConnectionProvider& connection) {
    TerminalServices s{clock, t.messages, connection, measurer, settings, t.labels};
    s.localAddress = [this] { return address; };
    t.window = std::make_unique<FRMFAC>(s);
    t.window->Form_Load();
    t.window->Form_Activate();
    t.window->Timer1_Timer();
}

void TerminalFixture::sql(const QString& statement) {
    ASSERT_TRUE(fixtureDb.Execute(statement)) << statement.toStdString() << "\n"
                                              << fixtureDb.lastError().toStdString();
}

// Returns an empty string both when the query fails and when it yields no row.
QString TerminalFixture::scalar(const QString& query) {
    if (!fixtureDb.OpenRecordset(query) || fixtureDb.IsEof()) return {};
    const QString v = fixtureDb.FieldValue(0);
    fixtureDb.CloseRecordset();
    return v;
}

QStringList TerminalFixture::firstRow(const QString& query) {
    QStringList row;
    if (!fixtureDb.OpenRecordset(query) || fixtureDb.IsEof()) return row;
    // There is no column count: columns are read until FieldValue throws, and that ends the row.
    for (int c = 0;; ++c) {
        try {
            row << fixtureDb.FieldValue(c);
        } catch (const std::exception&) {
            break;
        }
    }
    fixtureDb.CloseRecordset();
    return row;
}

void TerminalFixture::addMachine(const QString& code, const QString& name, const QString& section,
                                 const QString& use) {
    sql(QStringLiteral(
            "INSERT INTO MK_MACHINE (MACH_CODE, MACH_NAME, FT_CODE, USE_YN) VALUES ('%1', '%2', '%3', '%4')")
            .arg(code, name, section, use));
}

void TerminalFixture::addCustomer(const QString& code, const QString& name) {
    sql(QStringLiteral("INSERT INTO TSL15 (CODE, SNAME) VALUES ('%1', '%2')").arg(code, name));
}

void TerminalFixture::addWorker(const QString& code, const QString& name, const QString& team) {
    // USE_OX is '0' because the worker picker lists only rows with USE_OX = '0'.
    sql(QStringLiteral(
            "INSERT INTO TCFUSER (EMP_CODE, EMP_KNAME, TEAM_CODE, USE_OX) VALUES ('%1', '%2', '%3', '0')")
            .arg(code, name, team));
}

void TerminalFixture::addOrder(const Order& o) {
    const QString ws = QString::number(o.wsSerl), nn = QString::number(o.nameNo),
                  serl = QString::number(o.serl);
    // The style row is written once per purchase order and customer, so several orders can share
    // it. If the count query fails, scalar returns an empty string rather than "0", and nothing is
    // inserted.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM MK_JSTYLE WHERE PO_NO = '%1' AND COM_CODE = '%2'")
                   .arg(o.po, o.com)) == u"0")
        sql(QStringLiteral(
                "INSERT INTO MK_JSTYLE (PO_NO, COM_CODE, STYLE_NO, IS_MAKE) VALUES ('%1', '%2', '%3', 'Y')")
                .arg(o.po, o.com, o.style));
    // OR IGNORE lets a second order on the same worksheet or pattern skip the rows that already
    // exist.
    sql(QStringLiteral(
            "INSERT OR IGNORE INTO MK_WORKSHEET (PO_NO, COM_CODE, WS_SERL, WS_NAME, STYLE_NO, CHIM_SU) "
            "VALUES ('%1', '%2', %3, '%4', '%5', %6)")
            .arg(o.po, o.com, ws, o.wsName, o.style, o.needles));
    sql(QStringLiteral(
            "INSERT OR IGNORE INTO MK_WS_PATTERN (PO_NO, COM_CODE, WS_SERL, NAME_NO, GUBUN_NAME, ORDER_KG) "
            "VALUES ('%1', '%2', %3, %4, '%5', %6)")
            .arg(o.po, o.com, ws, nn, o.combo, QString::number(o.orderKg)));
    // A QString::arg call with several arguments fills at most %1..%9, so the second call fills
    // the lowest markers left, %10..%12. A null hide becomes SQL NULL; "Y" becomes 'Y'.
    sql(QStringLiteral(
            "INSERT INTO MK_ROLL_ORDER (MACH_CODE, PO_NO, COM_CODE, WS_SERL, NAME_NO, SERL, LOT_NO, CHIM_SU, "
            "INS_DATE, HIDE_YN, WORK_ID, UNITCOUNT) VALUES ('%1', '%2', '%3', %4, %5, %6, '%7', %8, '%9', "
            "%10, "
            "'%11', %12)")
            .arg(o.mach, o.po, o.com, ws, nn, serl, o.lot, o.needles, o.insDate)
            .arg(o.hide.isNull() ? QStringLiteral("NULL") : u'\'' + o.hide + u'\'', o.worker, o.unitCount));
    // The same split applies here: %1..%9, then %10..%13. ORD_SERL takes the order's serl.
    sql(QStringLiteral(
            "INSERT INTO MK_DAY_ORDER (ORDER_DATE, DAY_GUBUN, MACH_CODE, PO_NO, COM_CODE, WS_SERL, NAME_NO, "
            "ORD_SERL, RPM, THIS_COUNT, WORK_ID, ORDER_KG, CHIM_SU) VALUES ('%1', '%2', '%3', '%4', '%5', "
            "%6, %7, %8, %9, %10, '%11', %12, %13)")
            .arg(o.date, o.shift, o.mach, o.po, o.com, ws, nn, serl, o.rpm)
            .arg(o.count, o.worker, QString::number(o.orderKg), o.needles));
    // With the default made of 0, no lot summary row is written.
    if (o.made > 0)
        sql(QStringLiteral(
                "INSERT INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, WEIGHT) "
                "VALUES ('%1', '%2', %3, '%4', '%5', %6)")
                .arg(o.date, o.mach, serl, o.shift, o.lot, QString::number(o.made)));
}

void TerminalFixture::addRoll(const Roll& r) {
    // %12 appears twice, so the worker fills both MANAGER and INS_SCODE.
    sql(QStringLiteral(
            "INSERT INTO MK_DAYMAKE (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, ROLL_NUM, LOT_NO, RPM, "
            "THIS_COUNT, WEIGHT, REAL_KG, IPT_CODE, MANAGER, INS_DATE, INS_SCODE) VALUES ('%1', '%2', %3, "
            "'%4', '%5', '%6', %7, %8, %9, %10, '%11', '%12', '2026-12-11 09:00:00.000', '%12')")
            .arg(r.date, r.mach, QString::number(r.serl), r.shift, r.roll, r.lot, r.rpm, r.count,
                 QString::number(r.weight))
            .arg(QString::number(r.realKg), r.ipt, r.worker));
    // OR IGNORE lets this roll coexist with a summary row that addOrder already wrote when made >
    // 0.
    if (r.summarised)
        sql(QStringLiteral(
                "INSERT OR IGNORE INTO MK_DAYMAKE_MAIN (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO, "
                "WEIGHT) VALUES ('%1', '%2', %3, '%4', '%5', %6)")
                .arg(r.date, r.mach, QString::number(r.serl), r.shift, r.lot, QString::number(r.weight)));
}

void TerminalFixture::addLot(const QString& lot, const QString& date, const Order& o) {
    sql(QStringLiteral(
            "INSERT INTO MK_LOT_IPHA (COM_CODE, PO_NO, WS_SERL, NAME_NO, LOT_NO, IPHA_DATE, IPHA_KG) "
            "VALUES ('%1', '%2', %3, %4, '%5', '%6', 100)")
            .arg(o.com, o.po, QString::number(o.wsSerl), QString::number(o.nameNo), lot, date));
}

void TerminalFixture::addSmallPlant() {
    addMachine(QStringLiteral("M12"), QStringLiteral("12"), QStringLiteral("01"));
    addCustomer(QStringLiteral("0001"), QStringLiteral("한빛섬유"));
    addCustomer(QStringLiteral("0002"), QStringLiteral("대양무역"));
    addWorker(QStringLiteral("E001"), QStringLiteral("김철수"));
}

void TerminalFixture::chooseMachine() {
    // Section 1 is opened, then buttons 1..60 are searched for a visible one tagged M12; the last
    // match wins.
    f->BTN_S_Click(1);
    int button = 0;
    for (int i = 1; i <= 60; ++i)
        if (f->view().BTN_HO[i]->visible && f->view().BTN_HO[i]->tag == u"M12") button = i;
    // ASSERT_NE returns from the function, so button 0 is never clicked.
    ASSERT_NE(button, 0) << "machine M12 is not on a button";
    f->BTN_HO_Click(button);
}

} // namespace rollterm::testing
