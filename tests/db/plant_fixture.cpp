/*
 * Builds the fixture plant database and reads query results back as plain string tables for tests.
 * createFixturePlant writes the plant tables and the fixture rows into a SQLite file, and
 * openPlant opens that file through a ConnectionProvider, either directly or through the SQLite3
 * ODBC driver, optionally with a fixed server clock. The rowsOf overloads read through DbAccess,
 * and rowsAlone reads straight from the provider's Qt connection. All of them turn a result into
 * one QStringList per row, so a test can compare a whole result with a single equality.
 */
#include "plant_fixture.h"

#include "frame/db_tables.h"
#include "frame/tsql_dialect.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace rollterm::testing {

// Any engine other than Embedded is named Odbc.
const char* engineName(Engine e) {
    return e == Engine::Embedded ? "Embedded" : "Odbc";
}

namespace {

// The fixture plant, production date 2026/12/11 (day shift), section 03 with machines A01, A02, B01 (and Z99
// out of use), section 06 with C01 and D01.
//   Machine A01 (M0301) has four work orders: 1 (PO1, single jersey, navy), 2 (PO2, a sample order), 3
//   (closed), 4 (PO3, HIDE_YN 'X', no day order today). Machine A02 (M0302) has an over-produced order (PO1
//   pattern 2). Employee E002 is stored as 'E002 ' (as a CHAR column would hold it) and matches the roll's
//   'E002'.
const char* const kFixtureRows[] = {
    "INSERT INTO MK_MACHINE VALUES ('M0301', 'A01', '03', 'Y'), ('M0302', 'A02', '03', 'Y'), "
    "('M0311', 'B01', '03', 'Y'), ('M0399', 'Z99', '03', 'N'), ('M0601', 'C01', '06', 'Y'), "
    "('M0602', 'D01', '06', 'Y')",
    "INSERT INTO TSL15 VALUES ('0001', '한빛섬유', 'Y', 'Y'), ('0002', '대한물산', 'Y', 'Y'), "
    "('0009', '보류상사', 'N', 'Y')",
    "INSERT INTO MK_BUYER VALUES ('B01', 'NIKE'), ('B02', 'NIKO'), ('B03', 'ADIDAS')",
    "INSERT INTO MK_TEXTILE_GROUP VALUES ('10 ', ' 면', '02'), ('20', '폴리', '01')",
    "INSERT INTO TCF011 VALUES ('30', '20', '01', '몸판'), ('30', '20', '02', '소매')",
    "INSERT INTO TCFUSER VALUES ('E001', '김철수', '3013', '0'), ('E002 ', '이영희', '3013', '0'), "
    "('E003', '박민수', '3013', '1'), ('E004', '최지우', '3011', '0')",
    "INSERT INTO MK_JSTYLE (PO_NO, COM_CODE, STYLE_NO, IS_MAKE, MAKE_DATE, PO_DATE, HOLD_YN) VALUES "
    "('PO1', '0001', 'ST-100', 'Y', '2026/12/01', '2026/11/20', 'N'), "
    "('PO2', '0002', '샘플', 'Y', NULL, '2026/11/25', 'N'), "
    "('PO3', '0001', 'ST-200', 'N', NULL, '2026/11/30', 'Y')",
    "INSERT INTO MK_WORKSHEET VALUES ('PO1', '0001', 1, '싱글져지 30수', '10', 'ST-100', 'B01', 'D1', 2640), "
    "('PO1', '0001', 2, '리브 2x1', '20', 'ST-100', 'B02', 'D1', 1800), "
    "('PO3', '0001', 1, '인터록', '10', 'ST-200', 'B01', 'D1', 2640)",
    "INSERT INTO MK_WS_PATTERN VALUES ('PO1', '0001', 1, 1, '네이비', 500), ('PO1', '0001', 1, 2, '블랙', "
    "30), "
    "('PO1', '0001', 2, 1, '네이비', 100), ('PO3', '0001', 1, 1, '화이트', 200)",
    "INSERT INTO SMP_MAIN VALUES ('S1', 'SMP-STYLE')",
    "INSERT INTO SMP_REQ VALUES ('S1', '01', 1, '샘플원단', 50)",
    "INSERT INTO SMP_PATTERN VALUES ('S1', '01', 1, '레드')",
    "INSERT INTO MK_ROLL_ORDER VALUES "
    "('M0301', 'PO1', '0001', 1, 1, 1, '', '', 'L-100', 2640, 10, 20, 8, 1, '2026-12-01 08:00:00.000', NULL, "
    "'01', 'E001'), "
    "('M0301', 'PO2', '0002', 1, 1, 2, 'S1', '01', 'L-S1', 2640, 10, 20, 8, 1, '2026-12-02 08:00:00.000', "
    "'N', '01', 'E002'), "
    "('M0301', 'PO1', '0001', 2, 1, 3, '', '', 'L-200', 1800, 10, 20, 8, 1, '2026-12-03 08:00:00.000', 'Y', "
    "'01', 'E001'), "
    "('M0301', 'PO3', '0001', 1, 1, 4, '', '', 'L-300', 2640, 10, 20, 8, 1, '2026-12-04 08:00:00.000', 'X', "
    "'02', 'E001'), "
    "('M0302', 'PO1', '0001', 1, 2, 1, '', '', 'L-110', 2640, 10, 20, 8, 1, '2026-12-05 08:00:00.000', NULL, "
    "'01', 'E001')",
    "INSERT INTO MK_DAY_ORDER VALUES "
    "('2026/12/11', 'D', 'M0301', 'PO1', '0001', 1, 1, 1, '10', 25, 24, 1500, 6, 'P01', 'E001', 'RUN', 120, "
    "'', '', 2640), "
    "('2026/12/11', 'D', 'M0301', 'PO2', '0002', 1, 1, 2, '10', 25, 24, 1500, 2, 'P02', 'E002', 'RUN', 40, "
    "'S1', '01', 2640), "
    "('2026/12/10', 'N', 'M0301', 'PO1', '0001', 1, 1, 1, '10', 25, 24, 1400, 6, 'P01', 'E001', 'RUN', 120, "
    "'', '', 2640), "
    "('2026/12/11', 'D', 'M0302', 'PO1', '0001', 1, 2, 1, '10', 25, 24, 1500, 6, 'P03', 'E001', 'RUN', 30, "
    "'', '', 2640)",
    "INSERT INTO MK_DAYMAKE VALUES "
    "('2026/12/11', 'M0301', 1, 'D', 'A01-26121101', 'L-100', 24, 1500, 20.5, 20.41, '01', 'E001', "
    "'2026-12-11 08:10:00.000', 'E001'), "
    "('2026/12/11', 'M0301', 1, 'D', 'A01-26121102', 'L-100', 24, 1510, 19.5, 19.43, '02', 'E001', "
    "'2026-12-11 09:10:00.000', 'E001'), "
    "('2026/12/11', 'M0301', 1, 'D', 'A01-26121103', 'L-101', 24, 1520, 21, 20.95, '01', 'E001', '2026-12-11 "
    "10:10:00.000', 'E001'), "
    "('2026/12/10', 'M0301', 1, 'N', 'A01-26121001', 'L-100', 24, 1400, 22, 21.9, '01', 'E001', '2026-12-10 "
    "20:10:00.000', 'E001'), "
    "('2026/12/11', 'M0301', 2, 'D', 'A01-26121104', 'L-S1', 24, 1530, 12, 11.95, '03', 'E002', '2026-12-11 "
    "11:10:00.000', 'E002'), "
    "('2026/12/11', 'M0302', 1, 'D', 'A02-26121101', 'L-110', 24, 1500, 20, 19.95, '01', 'E001', '2026-12-11 "
    "08:20:00.000', 'E001'), "
    "('2026/12/11', 'M0302', 1, 'D', 'A02-26121102', 'L-110', 24, 1510, 22.5, 22.41, '01', 'E001', "
    "'2026-12-11 09:20:00.000', 'E001')",
    "INSERT INTO MK_DAYMAKE_MAIN VALUES ('2026/12/11', 'M0301', 1, 'D', 'L-100', 40), "
    "('2026/12/11', 'M0301', 2, 'D', 'L-S1', 12), ('2026/12/10', 'M0301', 1, 'N', 'L-100', 22), "
    "('2026/12/11', 'M0302', 1, 'D', 'L-110', 42.5)",
    "INSERT INTO MK_LOT_IPHA VALUES ('0001', 'PO1', 1, 1, 'L-101', '2026/12/05', 500), "
    "('0001', 'PO1', 1, 1, 'L-100', '2026/12/01', 400), ('0001', 'PO1', 1, 1, 'L-100', '2026/12/06', 100), "
    "('0001', 'PO1', 1, 1, 'L-102', '2026/12/20', 300), ('0001', 'PO1', 1, 2, 'L-110', '2026/12/01', 300)",
    // Requirement data: steps of PO1 (worksheets 1 and 2) and PO3, an old step outside the window, shipments.
    "INSERT INTO MK_WS_STYLE VALUES ('PO1', '0001', 1, 1, '메모1', '2026/12/20', '0009', '0002'), "
    "('PO1', '0001', 1, 2, NULL, '2026/12/25', '0009', '0002'), ('PO1', '0001', 2, 1, '리브', '2026/12/15', "
    "'', ''), "
    "('PO3', '0001', 1, 1, '보류중', '2026/12/30', '', '0002'), ('PO1', '0001', 1, 3, '지난', '2026/09/01', "
    "'', '')",
    "INSERT INTO MK_WS_SHIP VALUES ('PO1', '0001', 1, 1, 1, '2026/12/10', 100), ('PO1', '0001', 1, 1, 1, "
    "'2026/12/11', 50), "
    "('PO1', '0001', 2, 1, 1, '2026/12/05', 100), ('PO1', '0001', 1, 2, 2, '2026/12/11', 30), "
    "('PO1', '0001', 1, 1, 1, '2026/12/12', 70)",
};

} // namespace

void createFixturePlant(const QString& file) {
    // The Qt connection name includes the file path, so fixtures built on different files in one
    // process get different connection names.
    const QString name = QStringLiteral("fixture-") + file;
    {
        // The inner scope makes sure this QSqlDatabase handle is destroyed before removeDatabase
        // below runs, since Qt expects no handle to a connection to be alive when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QString error;
        // Table creation and every fixture insert share one transaction and are written together
        // by the commit below.
        db.transaction();
        ASSERT_TRUE(createPlantTables(db, &error)) << error.toStdString();
        QSqlQuery q(db);
        // Rows are inserted in array order. A failing insert reports both the statement and the
        // driver's message, then the assertion leaves the function.
        for (const char* row : kFixtureRows)
            ASSERT_TRUE(q.exec(QString::fromUtf8(row))) << row << "\n" << q.lastError().text().toStdString();
        db.commit();
        db.close();
    }
    // Unregisters the named connection so a later fixture on the same file can add it again.
    QSqlDatabase::removeDatabase(name);
}

std::unique_ptr<ConnectionProvider> openPlant(Engine engine, const QString& file,
                                              const QDateTime* serverNow) {
    // Only file is set for Embedded. Odbc also selects the SQLite3 ODBC driver and the sqlite
    // dialect, so both engines read the same fixture file.
    DatabaseOptions o;
    o.file = file;
    if (engine == Engine::Odbc) {
        o.driver = QStringLiteral("odbc");
        o.odbcDriver = QStringLiteral("SQLite3");
        o.odbcDialect = QStringLiteral("sqlite");
    }
    auto p = std::make_unique<ConnectionProvider>(o);
    // The lambda keeps the pointer and dereferences it on each call. A test can therefore move its
    // clock after opening, but the QDateTime must outlive the provider.
    if (serverNow) p->setServerClock([serverNow] { return *serverNow; });
    // This is EXPECT rather than ASSERT, so the provider is returned even when Open fails and the
    // test can carry on to report later failures.
    EXPECT_TRUE(p->Open()) << p->lastError().toStdString();
    return p;
}

namespace {
std::vector<QStringList> openRows(DbAccess& db) {
    // Starts from MoveFirst, so the rows are read from the first record whatever cursor position
    // the query left. An empty result yields an empty vector.
    std::vector<QStringList> rows;
    for (bool more = db.MoveFirst(); more; more = db.MoveNext()) {
        QStringList row;
        for (int c = 0; c < db.FieldCount(); ++c)
            row << db.FieldValue(c);
        rows.push_back(row);
    }
    // Closes the recordset once the rows are read, so the DbAccess can run the next statement.
    db.CloseRecordset();
    return rows;
}
} // namespace

std::vector<QStringList> rowsOf(DbAccess& db, const BoundStatement& statement) {
    // A failed query records a test failure tagged with the statement's name and returns no rows.
    // The caller sees an empty table as well as the reported failure.
    const DbStatus r = db.Query(statement);
    EXPECT_TRUE(r.ok()) << statement.name.toStdString() << ": "
                        << (r.ok() ? "" : r.error().reason.toStdString());
    return r.ok() ? openRows(db) : std::vector<QStringList>{};
}

std::vector<QStringList> rowsAlone(ConnectionProvider& provider, const QString& sql,
                                   const QDateTime& serverNow) {
    // Reads without DbAccess, straight from the provider's underlying Qt connection.
    QSqlQuery q(provider.Connection());
    // Forward-only fits a single in-order pass over the result.
    q.setForwardOnly(true);
    // The T-SQL text is rewritten for SQLite, with serverNow standing as the server's current time
    // for any clock functions the translation uses.
    const QString text = translateTsqlForSqlite(sql, [serverNow] { return serverNow; });
    EXPECT_TRUE(q.exec(text)) << qPrintable(text) << ": " << qPrintable(q.lastError().text());
    std::vector<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << (q.value(c).isNull() ? QString() : q.value(c).toString());
        rows.push_back(row);
    }
    return rows;
}

std::vector<QStringList> rowsOf(DbAccess& db, const QString& sql) {
    std::vector<QStringList> rows;
    // The open uses the same arguments 1 and 3 as the other recordset helpers. A failed open is
    // reported together with the statement text.
    EXPECT_TRUE(db.OpenRecordset(sql, 1, 3)) << db.lastError().toStdString() << "\n" << sql.toStdString();
    // An empty result returns an empty table straight after the open.
    if (db.IsEof()) return rows;
    // Positions on the first record before the loop reads fields and advances with MoveNext until
    // IsEof.
    db.MoveFirst();
    while (!db.IsEof()) {
        QStringList row;
        for (int c = 0; c < db.FieldCount(); ++c)
            row << db.FieldValue(c);
        rows.push_back(row);
        db.MoveNext();
    }
    db.CloseRecordset();
    return rows;
}

} // namespace rollterm::testing
