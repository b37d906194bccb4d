#include "frame/db_access.h"

#include "frame/app_error.h"
#include "frame/sqlite_routines.h"
#include "frame/tsql_dialect.h"

#include <QAtomicInt>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace rollterm {
namespace {
QAtomicInt connectionCounter;

const QLoggingCategory& openLog() {
    static const QLoggingCategory category("rollterm.db");
    return category;
}

// A value as text: NULL as empty text; a server date-time as SQL Server writes it ("2026-12-11 08:10:00.000",
// the form the embedded plant file holds), not in Qt's ISO form with a "T".
QString fieldText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return v.toString();
}
} // namespace

ConnectionProvider::ConnectionProvider(DatabaseOptions options)
    : options_(std::move(options)),
      connectionName_(QStringLiteral("rollterm-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

ConnectionProvider::~ConnectionProvider() {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isValid()) db.close();
    }
    if (QSqlDatabase::contains(connectionName_)) QSqlDatabase::removeDatabase(connectionName_);
}

QString ConnectionProvider::odbcConnectionString(bool withPassword) const {
    QString s;
    if (options_.odbcDialect == u"sqlite") {
        // The SQLite ODBC driver: the database file, and the busy timeout for terminals sharing the file.
        s = u"DRIVER={" + options_.odbcDriver + u"};Database=" +
            (Database.isEmpty() ? options_.file : Database) + u";Timeout=" +
            QString::number(kSqliteBusyTimeoutMs) + u';';
    } else {
        const QString login =
            u"UID=" + UserId + u";PWD=" + (withPassword ? Password : QStringLiteral("****")) + u';';
        if (!options_.dataSource.isEmpty())
            // The registered data source names the server, port, protocol version, database and charset.
            s = u"DSN=" + options_.dataSource + u';' + login;
        else
            s = u"DRIVER={" + options_.odbcDriver + u"};SERVER=" + Server + u";PORT=" +
                QString::number(options_.port) + u";DATABASE=" + Database + u';' + login + u"TDS_Version=" +
                options_.tdsVersion + u";ClientCharset=UTF-8;";
    }
    return s + options_.connectOptions;
}

QString ConnectionProvider::describeConnection() const {
    return options_.driver == u"odbc" ? odbcConnectionString(false) : options_.file;
}

bool ConnectionProvider::Open() {
    const bool odbc = options_.driver == u"odbc";
    if (!odbc && options_.driver != u"sqlite")
        throw AppError(QStringLiteral("알 수 없는 데이터베이스 드라이버: ") + options_.driver);
    const QString qtDriver = odbc ? QStringLiteral("QODBC") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(qtDriver))
        throw AppError(QStringLiteral("데이터베이스 드라이버가 설치되어 있지 않습니다: ") + qtDriver);
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(qtDriver, connectionName_);
    if (odbc && !options_.dataSource.isEmpty()) {
        // Qt's ODBC driver puts "DSN=" before a text without DRIVER= or SERVER=. It hands the driver the text
        // with its terminating NUL counted, so the last value must not be the password (it would arrive as
        // "password\0" and the login would fail): the text ends with a separator.
        db.setDatabaseName(options_.dataSource + u";UID=" + UserId + u";PWD=" + Password + u';');
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3;SQL_ATTR_LOGIN_TIMEOUT=10"));
    } else if (odbc) {
        db.setDatabaseName(odbcConnectionString(true));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3;SQL_ATTR_LOGIN_TIMEOUT=10"));
    } else {
        db.setDatabaseName(options_.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs));
    }
    if (!db.open()) {
        lastError_ = db.lastError().text();
        qCWarning(openLog()).noquote()
            << "the database connection did not open:" << describeConnection() << "-" << lastError_;
        return false;
    }
    const bool sqliteEngine = !odbc || options_.odbcDialect == u"sqlite";
    if (!odbc) prepareSqliteConnection(db);
    if (sqliteEngine)
        translator_ = makeSqliteTranslator([this] { return serverClock_ ? serverClock_() : QDateTime(); });
    return true;
}

QSqlDatabase ConnectionProvider::Connection() const {
    return QSqlDatabase::database(connectionName_, false);
}

bool ConnectionProvider::isOpen() const {
    return Connection().isOpen();
}

void DbAccess::SetConnection(ConnectionProvider& provider) {
    provider_ = &provider;
}

ConnectionProvider& DbAccess::provider() const {
    if (!provider_) throw AppError(QStringLiteral("데이터베이스 연결이 지정되지 않았습니다."));
    return *provider_;
}

bool DbAccess::prepare(const QString& sql, QString& out) {
    if (statementObserver) statementObserver(sql);
    const StatementTranslator* t = provider().translator();
    try {
        out = t ? t->translate(sql) : sql;
    } catch (const AppError& e) {
        lastError_ = e.description();
        return false;
    }
    return true;
}

bool DbAccess::OpenRecordset(const QString& sql, int, int) {
    CloseRecordset();
    QString text;
    if (!prepare(sql, text)) return false;
    QSqlQuery q(provider().Connection());
    q.setForwardOnly(true);
    // Numbers as numbers: Qt's ODBC driver would otherwise fetch a float as the driver's text ("880.0"
    // through FreeTDS where the embedded engine gives "880").
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(text)) {
        lastError_ = q.lastError().text();
        return false;
    }
    // A batch may start with statements that return no rows; the rows are those of the first result set.
    while (!q.isSelect() && q.nextResult()) {
    }
    const int cols = q.record().count();
    while (q.next()) {
        QStringList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            const QVariant v = q.value(c);
            row << fieldText(v);
        }
        rows_.push_back(std::move(row));
    }
    if (q.lastError().isValid()) {
        lastError_ = q.lastError().text();
        rows_.clear();
        return false;
    }
    open_ = true;
    columns_ = cols;
    current_ = rows_.empty() ? -1 : 0;
    return true;
}

bool DbAccess::IsEof() const {
    return current_ < 0 || current_ >= static_cast<int>(rows_.size());
}

int DbAccess::RecordCount() const {
    return static_cast<int>(rows_.size());
}

bool DbAccess::MoveFirst() {
    current_ = rows_.empty() ? -1 : 0;
    return !rows_.empty();
}

bool DbAccess::MoveNext() {
    if (current_ < 0) return false;
    ++current_;
    return current_ < static_cast<int>(rows_.size());
}

QString DbAccess::FieldValue(int column) const {
    if (!open_) throw AppError(QStringLiteral("열려 있는 레코드셋이 없습니다."));
    if (IsEof()) throw AppError(QStringLiteral("현재 레코드가 없습니다. (BOF 또는 EOF)"));
    const QStringList& row = rows_[current_];
    if (column < 0 || column >= row.size())
        throw AppError(QStringLiteral("요청한 열이 없습니다: %1").arg(column));
    return row[column];
}

bool DbAccess::CloseRecordset() {
    rows_.clear();
    current_ = -1;
    columns_ = 0;
    open_ = false;
    return true;
}

bool DbAccess::Execute(const QString& sql) {
    rowsAffected_ = -1;
    QString text;
    if (!prepare(sql, text)) return false;
    QSqlQuery q(provider().Connection());
    // Forward-only: on SQL Server a scrollable statement would go through a server cursor.
    q.setForwardOnly(true);
    if (!q.exec(text)) {
        lastError_ = q.lastError().text();
        return false;
    }
    rowsAffected_ = q.numRowsAffected();
    return true;
}

// On SQL Server the transaction statements go as batches of their own while the connection stays in
// autocommit: one round trip each. Switching the ODBC connection's autocommit off and on instead costs the
// driver an extra request per transaction (FreeTDS: a begin, then "commit and begin again", then a rollback
// when autocommit comes back).
bool DbAccess::runTransactionStatement(const QString& statement) {
    QSqlQuery q(provider().Connection());
    q.setForwardOnly(true);
    if (!q.exec(statement)) {
        lastError_ = q.lastError().text();
        return false;
    }
    return true;
}

bool DbAccess::serverTransactions() const {
    const DatabaseOptions& o = provider().options();
    return o.driver == u"odbc" && o.odbcDialect == u"tsql";
}

bool DbAccess::BeginTrans() {
    if (serverTransactions()) return runTransactionStatement(QStringLiteral("BEGIN TRANSACTION"));
    QSqlDatabase db = provider().Connection();
    if (!db.transaction()) {
        lastError_ = db.lastError().text();
        return false;
    }
    return true;
}

bool DbAccess::CommitTrans() {
    if (serverTransactions()) return runTransactionStatement(QStringLiteral("COMMIT TRANSACTION"));
    QSqlDatabase db = provider().Connection();
    if (!db.commit()) {
        lastError_ = db.lastError().text();
        return false;
    }
    return true;
}

bool DbAccess::RollbackTrans() {
    // The server may have ended the transaction itself (a deadlock victim is rolled back).
    if (serverTransactions())
        return runTransactionStatement(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    QSqlDatabase db = provider().Connection();
    if (!db.rollback()) {
        lastError_ = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace rollterm
