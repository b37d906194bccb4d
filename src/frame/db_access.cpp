#include "frame/db_access.h"

#include "frame/app_error.h"
#include "frame/database_thread.h"
#include "frame/freetds_server_file.h"
#include "frame/log_categories.h"
#include "frame/sqlite_routines.h"
#include "frame/statement_cache.h"
#include "frame/tsql_dialect.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <algorithm>

#include <sys/stat.h>

#include <sql.h>
#include <sqlext.h>

namespace rollterm {
namespace {
QAtomicInt connectionCounter;
// How long after the statement bound a server that is there has to answer the driver's cancel.
constexpr int kCancelGraceMs = 2000;

// Qt's ODBC driver hands out its handles as "SQLHANDLE" or, in Qt 6.4, as a plain "void*".
bool isOdbcHandle(const QVariant& handle) {
    return handle.isValid() &&
           (qstrcmp(handle.typeName(), "SQLHANDLE") == 0 || qstrcmp(handle.typeName(), "void*") == 0);
}

// The SQLSTATE of the first diagnostic record of an ODBC handle as the Qt driver hands it out ("SQLHANDLE");
// empty for other drivers. Class 08 means the link to the server is gone.
QString odbcState(const QVariant& handle, SQLSMALLINT kind) {
    if (!isOdbcHandle(handle)) return {};
    SQLHANDLE h = *static_cast<const SQLHANDLE*>(handle.constData());
    if (!h) return {};
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[2] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(kind, h, 1, state, &native, message, sizeof message, &length)))
        return {};
    return QString::fromLatin1(reinterpret_cast<const char*>(state));
}

// The embedded engine reports refused statements as connection errors too, so for it only a closed
// connection counts as lost.
// Whether the ODBC driver holds the connection for dead (FreeTDS does once its socket is gone, even where the
// statement's diagnostics carry no class 08 state, as after an end of file in the middle of an answer).
bool odbcConnectionDead(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!isOdbcHandle(handle)) return false;
    SQLHANDLE h = *static_cast<const SQLHANDLE*>(handle.constData());
    SQLUINTEGER dead = SQL_CD_FALSE;
    return h && SQL_SUCCEEDED(SQLGetConnectAttr(h, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

// FreeTDS's own numbers for a link that failed under a statement: timed out (20003), read or write failed
// (20004, 20006), end of file from the server (20017). The statement's diagnostics then carry no class 08
// state, yet whatever the statement was (a commit included) may or may not have reached the server.
bool isFreeTdsLinkError(const QSqlError& e) {
    static const QStringList numbers{QStringLiteral("20003"), QStringLiteral("20004"),
                                     QStringLiteral("20006"), QStringLiteral("20017")};
    const QStringList codes = e.nativeErrorCode().split(u';');
    return std::any_of(codes.begin(), codes.end(),
                       [](const QString& c) { return numbers.contains(c.trimmed()); });
}

bool isConnectionLost(const QSqlDatabase& db, const QSqlError& e, const QString& sqlState) {
    if (!db.isOpen()) return true;
    if (db.driverName() != u"QODBC") return false;
    return e.type() == QSqlError::ConnectionError || sqlState.startsWith(u"08") || odbcConnectionDead(db) ||
           isFreeTdsLinkError(e);
}

// A value as text: NULL as empty text; a server date-time as SQL Server writes it ("2026-12-11 08:10:00.000",
// the form the embedded plant file holds), not in Qt's ISO form with a "T".
QString fieldText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return v.toString();
}

// The device and inode of a file; nothing when it cannot be read (removed).
std::optional<std::pair<unsigned long long, unsigned long long>> fileIdentity(const QString& path) {
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return std::make_pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
}

// A statement on one log line.
QString oneLine(const QString& sql) {
    return sql.simplified();
}
} // namespace

QString odbcBraced(const QString& value) {
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

namespace {
// "7.0", "4.2", "5.0": versions without a pre-login, so without encryption.
bool tdsVersionBelow71(const QString& version) {
    const QStringList parts = version.trimmed().split(u'.');
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    return major < 7 || (major == 7 && minor < 1);
}
} // namespace

QString freeTdsValue(const QString& value) {
    if (!value.contains(u'}')) return u'{' + value + u'}';
    if (!value.contains(u';') && !value.startsWith(u'{')) return value;
    // Both a "}" and a ";" (or a leading "{"): only braces can carry it. Literally, as FreeTDS 1.3 reads it,
    // unless it holds "};", which that version cannot read at all; then in the standard form (braces doubled)
    // that FreeTDS 1.4 and later read.
    if (!value.contains(QStringLiteral("};"))) return u'{' + value + u'}';
    return odbcBraced(value);
}

ConnectionProvider::ConnectionProvider(DatabaseOptions options)
    : options_(std::move(options)),
      connectionName_(QStringLiteral("rollterm-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

ConnectionProvider::~ConnectionProvider() {
    onDatabaseThread([this] {
        cache_.reset(); // its prepared statements go before the connection closes
        setSocket(std::nullopt);
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
            if (db.isValid()) db.close();
        }
        if (QSqlDatabase::contains(connectionName_)) QSqlDatabase::removeDatabase(connectionName_);
    });
    thread_.reset();
}

void ConnectionProvider::runOnOwnThread() {
    if (!thread_) thread_ = std::make_unique<DatabaseThread>();
}

void ConnectionProvider::onDatabaseThread(const std::function<void()>& job) {
    if (!thread_) {
        job();
        return;
    }
    // The countdown on the cover: the statement bound on SQL Server, then the short grace for the server's
    // answer to the cancel; the wait for a locked file on the embedded engine.
    const bool odbc = options_.driver == u"odbc";
    const int bound = odbc ? options_.statementTimeoutSeconds : kSqliteBusyTimeoutMs / 1000;
    if (!odbc || bound <= 0) {
        thread_->run(job, DatabaseWait{waitAction_, bound});
        return;
    }
    // Over FreeTDS a statement without an answer times out at the bound; the driver then asks the server to
    // cancel it and waits as long again for the server to say so. A server that is there answers a cancel at
    // once; a link that is gone never does. So a short grace after the bound, the wait is ended here: the
    // statement fails at about its bound, as DB_STATEMENT_TIMEOUT says, and not at twice it.
    const int graceMs = std::min(kCancelGraceMs, bound * 1000 / 2);
    thread_->run(job, DatabaseWait{waitAction_, bound, (graceMs + 999) / 1000},
                 DatabaseThread::Overdue{bound * 1000 + graceMs, [this] { endStalledWait(); }});
}

void ConnectionProvider::setSocket(std::optional<DriverSocket> socket) {
    std::lock_guard lock(socketMutex_);
    socket_ = std::move(socket);
}

void ConnectionProvider::endStalledWait() {
    std::lock_guard lock(socketMutex_);
    if (!socket_ || !socket_->stopReading()) return;
    qCWarning(lcDb).noquote() << "no answer from the plant database within" << options_.statementTimeoutSeconds
                              << "s and none to the cancel: the connection is given up";
}

bool ConnectionProvider::callWaiting() const {
    return thread_ && thread_->waiting();
}

bool ConnectionProvider::verifiesCertificate() const {
    return options_.driver == u"odbc" && options_.odbcDialect != u"sqlite" && options_.dataSource.isEmpty() &&
           !options_.caFile.isEmpty();
}

QString ConnectionProvider::odbcConnectionString(bool withPassword) const {
    QString s;
    if (options_.odbcDialect == u"sqlite") {
        // The SQLite ODBC driver: the database file (a path this driver reads without braces, and before any
        // braced value), the busy timeout for terminals sharing the file, then the login in braces.
        s = u"DRIVER=" + odbcBraced(options_.odbcDriver) + u";Database=" +
            (Database.isEmpty() ? options_.file : Database) + u";Timeout=" +
            QString::number(kSqliteBusyTimeoutMs) + u';';
        if (!UserId.isEmpty()) s += u"UID=" + odbcBraced(UserId) + u';';
        if (!Password.isEmpty())
            s += u"PWD=" + (withPassword ? odbcBraced(Password) : QStringLiteral("****")) + u';';
    } else {
        // Every site value in the form FreeTDS reads back unchanged: a password may hold ";", "{" or "}".
        // Timeout is FreeTDS's query timeout (seconds a statement waits for the server), so a hung server
        // cannot freeze the panel.
        const QString login = u"UID=" + freeTdsValue(UserId) + u";PWD=" +
                              (withPassword ? freeTdsValue(Password) : QStringLiteral("****")) + u';';
        if (!options_.dataSource.isEmpty())
            // The registered data source names the server, port, protocol version, database and charset.
            s = u"DSN=" + options_.dataSource + u';' + login;
        else if (verifiesCertificate())
            // The server section of the terminal's own FreeTDS file holds the route, the version and the CA.
            s = u"DRIVER=" + odbcBraced(options_.odbcDriver) + u";Servername=" +
                QString::fromUtf16(kFreeTdsServerSection) + u";DATABASE=" + freeTdsValue(Database) + u';' +
                login + u"ClientCharset=UTF-8;";
        else
            s = u"DRIVER=" + odbcBraced(options_.odbcDriver) + u";SERVER=" + freeTdsValue(Server) + u";PORT=" +
                QString::number(options_.port) + u";DATABASE=" + freeTdsValue(Database) + u';' + login +
                u"TDS_Version=" + options_.tdsVersion + u";ClientCharset=UTF-8;Encryption=" +
                options_.encryption + u';';
        if (options_.statementTimeoutSeconds > 0)
            s += u"Timeout=" + QString::number(options_.statementTimeoutSeconds) + u';';
    }
    return s + options_.connectOptions;
}

QString ConnectionProvider::qtOdbcDatabaseName(const QString& text) const {
    // Qt's ODBC driver takes the text as it stands when it holds "DRIVER=" or "SERVER=" anywhere (a password
    // may), and puts "DSN=" before it otherwise.
    if (options_.dataSource.isEmpty() || text.contains(QStringLiteral("DRIVER="), Qt::CaseInsensitive) ||
        text.contains(QStringLiteral("SERVER="), Qt::CaseInsensitive))
        return text;
    return text.mid(4);
}

QString ConnectionProvider::describeConnection() const {
    return options_.driver == u"odbc" ? odbcConnectionString(false) : options_.file;
}

bool ConnectionProvider::Open() {
    bool opened = false;
    onDatabaseThread([&] { opened = openHere(); });
    return opened;
}

bool ConnectionProvider::openHere() {
    const bool odbc = options_.driver == u"odbc";
    if (!odbc && options_.driver != u"sqlite")
        throw AppError(QStringLiteral("알 수 없는 데이터베이스 드라이버: ") + options_.driver);
    const QString qtDriver = odbc ? QStringLiteral("QODBC") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(qtDriver))
        throw AppError(QStringLiteral("데이터베이스 드라이버가 설치되어 있지 않습니다: ") + qtDriver);
    // A file made on the first open is never made again: a reopening finds the plant or fails.
    if (!odbc && !(options_.createFile && !everOpened_) && !QFileInfo::exists(options_.file)) {
        lastError_ = QStringLiteral("database file not found: ") + options_.file;
        qCWarning(lcDb).noquote() << lastError_;
        throw AppError(QStringLiteral("데이터베이스 파일이 없습니다: ") + options_.file);
    }
    // FreeTDS sends no pre-login below TDS 7.1 and then ignores a required encryption: the login and the
    // password would cross unencrypted although encryption is required (a CA file requires it too), so such
    // a connection is not tried.
    if (odbc && options_.odbcDialect != u"sqlite" && options_.dataSource.isEmpty() &&
        (options_.encryption.compare(u"require", Qt::CaseInsensitive) == 0 || verifiesCertificate()) &&
        tdsVersionBelow71(options_.tdsVersion)) {
        lastError_ =
            QStringLiteral("encryption is required, but TDS version %1 cannot encrypt (7.1 or later can)")
                .arg(options_.tdsVersion);
        qCWarning(lcDb).noquote() << "cannot open the plant database" << describeConnection() << ":"
                                  << lastError_;
        return false;
    }
    if (verifiesCertificate()) {
        // FreeTDS reads the server section from the file FREETDSCONF names, at each connection.
        const QString file = writeFreeTdsServerFile(
            options_.serverFileDir, FreeTdsServer{Server, options_.port, options_.tdsVersion, options_.caFile},
            lastError_);
        if (file.isEmpty()) {
            qCWarning(lcDb).noquote() << "cannot open the plant database" << describeConnection() << ":"
                                      << lastError_;
            return false;
        }
        qputenv("FREETDSCONF", QFile::encodeName(file));
    }
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? QSqlDatabase::database(connectionName_, false)
                          : QSqlDatabase::addDatabase(qtDriver, connectionName_);
    if (odbc) {
        // Qt's ODBC driver puts "DSN=" before a text without DRIVER= or SERVER=, so a data source goes
        // without it. The driver gets the text with its terminating NUL counted: the text ends with a
        // separator, or the last value would arrive with a NUL on it.
        db.setDatabaseName(qtOdbcDatabaseName(odbcConnectionString(true)));
        QString connectOptions =
            QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3;SQL_ATTR_LOGIN_TIMEOUT=10");
        if (options_.statementTimeoutSeconds > 0)
            connectOptions +=
                QStringLiteral(";SQL_ATTR_CONNECTION_TIMEOUT=%1").arg(options_.statementTimeoutSeconds);
        db.setConnectOptions(connectOptions);
    } else {
        db.setDatabaseName(options_.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs));
    }
    cache_.reset();
    setSocket(std::nullopt);
    const DriverSocket::Sockets before = odbc ? DriverSocket::tcpSockets() : DriverSocket::Sockets{};
    if (!db.open()) {
        lastError_ = masked(db.lastError().text());
        // FreeTDS names no reason when the certificate check fails; the likely one is said here.
        if (verifiesCertificate())
            lastError_ += QStringLiteral(" (the server's certificate must be signed by the CA of %1 and name %2)")
                              .arg(options_.caFile, Server);
        qCWarning(lcDb).noquote() << "cannot open the plant database" << describeConnection() << ":"
                                  << lastError_;
        return false;
    }
    lost_ = false;
    everOpened_ = true;
    ++generation_;
    if (odbc) {
        // The connection's socket closes with a reset, whoever closes it: the terminal giving it up, or the
        // driver itself once it holds it for dead (FreeTDS closes it at once after a timeout). A reset makes
        // the kernel drop what it still holds to send, so a COMMIT still queued on a connection given up (a link
        // that drops packets) never reaches the server later. Where the socket cannot be told (another socket
        // opened at the same moment), the ledger of rolls in doubt covers what may still arrive.
        const std::optional<DriverSocket> socket =
            DriverSocket::openedSince(before, options_.dataSource.isEmpty() ? uint16_t(options_.port) : 0);
        setSocket(socket);
        if (!socket || !socket->resetOnClose())
            qCDebug(lcDb).noquote() << "the connection's socket was not found; it closes in the ordinary way";
    }
    rememberPlantFile();
    qCDebug(lcDb).noquote() << "plant database open:" << describeConnection();
    const bool sqliteEngine = !odbc || options_.odbcDialect == u"sqlite";
    if (!odbc) prepareSqliteConnection(db);
    if (sqliteEngine)
        translator_ = makeSqliteTranslator([this] { return serverClock_ ? serverClock_() : QDateTime(); });
    if (!odbc)
        cache_ = std::make_unique<StatementCache>(
            db, [this] { return serverClock_ ? serverClock_() : QDateTime(); });
    return true;
}

void ConnectionProvider::rememberPlantFile() {
    openFile_.reset();
    if (options_.driver != u"sqlite") return;
    if (const auto id = fileIdentity(options_.file)) openFile_ = FileIdentity{id->first, id->second};
}

bool ConnectionProvider::plantFileUnchanged() {
    if (!openFile_) return true;
    const auto id = fileIdentity(options_.file);
    if (id && id->first == openFile_->device && id->second == openFile_->inode) return true;
    lastError_ = QStringLiteral("the plant database file %1 was %2 under the running terminal; nothing is read "
                                "or written until that file is back or the terminal restarts")
                     .arg(QFileInfo(options_.file).absoluteFilePath(),
                          id ? QStringLiteral("replaced by another file") : QStringLiteral("removed"));
    qCCritical(lcDb).noquote() << lastError_;
    return false;
}

QSqlDatabase ConnectionProvider::Connection() const {
    return QSqlDatabase::database(connectionName_, false);
}

bool ConnectionProvider::isOpen() const {
    if (thread_ && !thread_->isCurrentThread()) {
        bool open = false;
        thread_->run([&] { open = Connection().isOpen(); }, DatabaseWait{waitAction_, 0});
        return open;
    }
    return Connection().isOpen();
}

QString ConnectionProvider::masked(const QString& text) const {
    if (Password.isEmpty()) return text;
    QString t = text;
    return t.replace(Password, QStringLiteral("****"));
}

void ConnectionProvider::markLost(const QString& reason) {
    if (!lost_) qCWarning(lcDb).noquote() << "connection to the plant database lost:" << masked(reason);
    lost_ = true;
}

bool ConnectionProvider::reopenIfLost() {
    if (thread_ && !thread_->isCurrentThread()) {
        bool ready = false;
        onDatabaseThread([&] { ready = reopenIfLost(); });
        return ready;
    }
    if (!lost_ && isOpen()) return true;
    qCInfo(lcDb).noquote() << "reopening the connection to the plant database" << describeConnection();
    cache_.reset(); // its prepared statements hold the old handle open
    setSocket(std::nullopt);
    {
        QSqlDatabase db = Connection();
        if (db.isValid()) db.close();
    }
    try {
        if (!openHere()) return false;
    } catch (const AppError& e) {
        lastError_ = e.description();
        return false;
    }
    qCInfo(lcDb).noquote() << "connection to the plant database reopened";
    return true;
}

void DbAccess::SetConnection(ConnectionProvider& provider) {
    provider_ = &provider;
}

ConnectionProvider& DbAccess::provider() const {
    if (!provider_) throw AppError(QStringLiteral("데이터베이스 연결이 지정되지 않았습니다."));
    return *provider_;
}

bool DbAccess::step(const std::function<bool()>& body) {
    if (stepping_)
        return fail(QStringLiteral("statement"),
                    QStringLiteral("asked for while another step of the same caller waits for the database"),
                    false);
    stepping_ = true;
    bool ok = false;
    try {
        provider().onDatabaseThread([&] { ok = body(); });
    } catch (...) {
        stepping_ = false;
        throw;
    }
    stepping_ = false;
    return ok;
}

bool DbAccess::fail(const QString& what, const QString& reason, bool connectionLost, const QString& sql) {
    ConnectionProvider& p = provider();
    lastError_ = p.masked(reason);
    lastLost_ = connectionLost;
    if (sql.isEmpty())
        qCWarning(lcDb).noquote() << what << "failed:" << lastError_;
    else
        qCWarning(lcDb).noquote() << what << "failed:" << lastError_ << "| statement:" << oneLine(sql);
    if (connectionLost) p.markLost(lastError_);
    return false;
}

bool DbAccess::prepare(const QString& sql, QString& out) {
    if (!connectionReady(sql)) return false;
    const StatementTranslator* t = provider().translator();
    try {
        out = t ? t->translate(sql) : sql;
    } catch (const AppError& e) {
        return fail(QStringLiteral("statement"), e.description(), false, sql);
    }
    return true;
}

bool DbAccess::connectionReady(const QString& sql) {
    if (statementObserver) statementObserver(sql);
    lastLost_ = false;
    ConnectionProvider& p = provider();
    if (!p.plantFileUnchanged()) return fail(QStringLiteral("statement"), p.lastError(), false, sql);
    if (inTransaction_) {
        // Inside a transaction a lost connection is not reopened: what ran before it would be gone. Nor does
        // it go on on a connection reopened meanwhile (by a call made while this one waited).
        if (p.isLost() || !p.isOpen() || p.connectionGeneration() != transactionGeneration_)
            return fail(QStringLiteral("statement"),
                        QStringLiteral("the connection was lost in the transaction"), true, sql);
    } else if (!p.reopenIfLost()) {
        return fail(QStringLiteral("reopening the connection"), p.lastError(), true, sql);
    }
    return true;
}

bool DbAccess::runCached(StatementCache& cache, const QString& what, const QString& sql, bool rows) {
    QString error;
    if (cache.run(sql, rows ? &rows_ : nullptr, rows ? &columns_ : nullptr, rows ? nullptr : &rowsAffected_,
                  error))
        return true;
    if (rows) rows_.clear();
    return fail(what, error, !provider().isOpen(), sql);
}

bool DbAccess::openText(const QString& sql) {
    CloseRecordset();
    rowsAffected_ = -1;
    if (!runText(QStringLiteral("query"), sql, true)) return false;
    open_ = true;
    current_ = rows_.empty() ? -1 : 0;
    return true;
}

bool DbAccess::executeText(const QString& sql) {
    rowsAffected_ = -1;
    return runText(QStringLiteral("statement"), sql, false);
}

DbStatus DbAccess::OpenRecordset(const QString& sql, int, int) {
    return statusOf(openText(sql));
}

DbStatus DbAccess::Execute(const QString& sql) {
    return statusOf(executeText(sql));
}

DbStatus DbAccess::BeginTrans() {
    return statusOf(beginTransaction());
}

DbStatus DbAccess::CommitTrans() {
    return statusOf(commitTransaction());
}

DbStatus DbAccess::RollbackTrans() {
    return statusOf(rollbackTransaction());
}

DbStatus DbAccess::Query(const BoundStatement& statement) {
    CloseRecordset();
    rowsAffected_ = -1;
    if (!runBound(statement, true)) return lastFailure();
    open_ = true;
    current_ = rows_.empty() ? -1 : 0;
    return Done{};
}

DbStatus DbAccess::Run(const BoundStatement& statement) {
    rowsAffected_ = -1;
    if (!runBound(statement, false)) return lastFailure();
    return Done{};
}

bool DbAccess::lastFailureLockTimeout() const {
    if (lastLost_) return false;
    const QStringList numbers = lastServerErrors_.split(u';');
    return std::any_of(numbers.begin(), numbers.end(),
                       [](const QString& n) { return n.trimmed() == u"1222"; });
}

DbError DbAccess::lastFailure() const {
    return {lastLost_ ? DbErrorKind::LostLink : DbErrorKind::Refused, lastError_, lastBadValue_};
}

bool DbAccess::runBound(const BoundStatement& statement, bool rows) {
    return step([&] { return runBoundHere(statement, rows); });
}

bool DbAccess::runBoundHere(const BoundStatement& statement, bool rows) {
    const QString what = rows ? QStringLiteral("query") : QStringLiteral("statement");
    lastBadValue_.clear();
    QString name, why;
    if (statement.firstFault(name, why)) {
        // Never sent: the engine would read it otherwise than it was written, or stop reading at it.
        lastBadValue_ = name;
        lastLost_ = false;
        lastError_ = QStringLiteral("%1 refused before it was sent: its value %2 holds %3")
                         .arg(statement.name, name, why);
        qCWarning(lcDb).noquote() << lastError_;
        return false;
    }
    StatementCache* cache = provider().statementCache();
    if (!cache) return runTextHere(what, statement.text(), rows);
    const QString text = statement.text();
    if (!connectionReady(text)) return false;
    // A reopened connection has a cache of its own.
    cache = provider().statementCache();
    if (!cache) return fail(what, provider().lastError(), true, text);
    QString error;
    if (cache->run(statement, rows ? &rows_ : nullptr, rows ? &columns_ : nullptr,
                   rows ? nullptr : &rowsAffected_, error))
        return true;
    if (rows) rows_.clear();
    return fail(what, error, !provider().isOpen(), text);
}

bool DbAccess::runText(const QString& what, const QString& sql, bool rows) {
    return step([&] { return runTextHere(what, sql, rows); });
}

bool DbAccess::runTextHere(const QString& what, const QString& sql, bool rows) {
    lastBadValue_.clear();
    lastServerErrors_.clear();
    if (provider().statementCache()) {
        if (!connectionReady(sql)) return false;
        StatementCache* cache = provider().statementCache();
        if (!cache) return fail(what, provider().lastError(), true, sql);
        return runCached(*cache, what, sql, rows);
    }
    const QString fault = textFault(sql);
    if (!fault.isEmpty()) {
        lastLost_ = false;
        return fail(what,
                    QStringLiteral("the statement holds ") + fault +
                        QStringLiteral(", refused before it was sent"),
                    false, sql);
    }
    QString text;
    if (!prepare(sql, text)) return false;
    QSqlQuery q(provider().Connection());
    // Forward-only: on SQL Server a scrollable statement would go through a server cursor.
    q.setForwardOnly(true);
    // Numbers as numbers: Qt's ODBC driver would otherwise fetch a float as the driver's text ("880.0"
    // through FreeTDS where the embedded engine gives "880").
    if (rows) q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.exec(text)) {
        const QString state = odbcState(q.result()->handle(), SQL_HANDLE_STMT);
        lastServerErrors_ = q.lastError().nativeErrorCode();
        return fail(what, q.lastError().text(),
                    isConnectionLost(provider().Connection(), q.lastError(), state), sql);
    }
    if (!rows) {
        rowsAffected_ = q.numRowsAffected();
        return true;
    }
    // A batch may start with statements that return no rows; the rows are those of the first result set.
    while (!q.isSelect() && q.nextResult()) {
    }
    const int cols = q.record().count();
    rows_.reset(cols);
    while (q.next()) {
        rows_.addRow();
        for (int c = 0; c < cols; ++c)
            rows_.add(fieldText(q.value(c)));
    }
    if (q.lastError().isValid()) {
        rows_.clear();
        const QString state = odbcState(q.result()->handle(), SQL_HANDLE_STMT);
        lastServerErrors_ = q.lastError().nativeErrorCode();
        return fail(what, q.lastError().text(),
                    isConnectionLost(provider().Connection(), q.lastError(), state), sql);
    }
    columns_ = cols;
    return true;
}

bool DbAccess::IsEof() const {
    return current_ < 0 || current_ >= rows_.rowCount();
}

int DbAccess::RecordCount() const {
    return rows_.rowCount();
}

bool DbAccess::MoveFirst() {
    current_ = rows_.empty() ? -1 : 0;
    return !rows_.empty();
}

bool DbAccess::MoveNext() {
    if (current_ < 0) return false;
    ++current_;
    return current_ < rows_.rowCount();
}

QString DbAccess::FieldValue(int column) const {
    if (!open_) throw AppError(QStringLiteral("열려 있는 레코드셋이 없습니다."));
    if (IsEof()) throw AppError(QStringLiteral("현재 레코드가 없습니다. (BOF 또는 EOF)"));
    if (column < 0 || column >= rows_.columnCount())
        throw AppError(QStringLiteral("요청한 열이 없습니다: %1").arg(column));
    return rows_.at(current_, column);
}

bool DbAccess::CloseRecordset() {
    rows_.clear();
    current_ = -1;
    columns_ = 0;
    open_ = false;
    return true;
}

// On SQL Server the transaction statements go as batches of their own while the connection stays in
// autocommit: one round trip each. Switching the ODBC connection's autocommit off and on instead costs the
// driver an extra request per transaction (FreeTDS: a begin, then "commit and begin again", then a rollback
// when autocommit comes back).
bool DbAccess::runTransactionStatement(const QString& what, const QString& statement, bool isCommit) {
    QSqlQuery q(provider().Connection());
    q.setForwardOnly(true);
    if (!q.exec(statement)) {
        const QString state = odbcState(q.result()->handle(), SQL_HANDLE_STMT);
        // A commit cancelled at the statement bound (SQLSTATE HYT00) may have been done by the server before
        // the cancel reached it, even when the server acknowledges the cancel: like a link lost at the
        // commit, its outcome is unknown, and the connection is given up so that whatever transaction the
        // server may still hold for it ends with it.
        const bool lost = isConnectionLost(provider().Connection(), q.lastError(), state) ||
                          (isCommit && state == u"HYT00");
        return fail(what, q.lastError().text(), lost, statement);
    }
    return true;
}

bool DbAccess::serverTransactions() const {
    const DatabaseOptions& o = provider().options();
    return o.driver == u"odbc" && o.odbcDialect == u"tsql";
}

bool DbAccess::beginTransaction() {
    return step([this] { return beginHere(); });
}

bool DbAccess::beginHere() {
    lastLost_ = false;
    ConnectionProvider& p = provider();
    if (!p.plantFileUnchanged()) return fail(QStringLiteral("begin transaction"), p.lastError(), false);
    if (!p.reopenIfLost()) return fail(QStringLiteral("reopening the connection"), p.lastError(), true);
    QSqlDatabase db = p.Connection();
    if (p.options().driver == u"sqlite") {
        // The embedded engine takes the write lock at once, so that what the transaction reads (the next free
        // roll number) cannot be overtaken by another terminal on the same file before it writes.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return fail(QStringLiteral("begin transaction"), q.lastError().text(), false);
    } else if (serverTransactions()) {
        if (!runTransactionStatement(QStringLiteral("begin transaction"),
                                     QStringLiteral("BEGIN TRANSACTION")))
            return false;
    } else if (!db.transaction()) {
        return transactionFailed(QStringLiteral("begin transaction"), db);
    }
    inTransaction_ = true;
    transactionGeneration_ = p.connectionGeneration();
    return true;
}

bool DbAccess::commitTransaction() {
    return step([this] { return commitHere(); });
}

bool DbAccess::commitHere() {
    lastLost_ = false;
    // The connection was reopened after the transaction began (by a call made while this write waited): the
    // old connection took the write with it, and a commit here would end nothing of it.
    if (inTransaction_ && provider().connectionGeneration() != transactionGeneration_)
        return fail(QStringLiteral("commit"), QStringLiteral("the connection was reopened during the transaction"),
                    false);
    if (beforeCommit) beforeCommit();
    if (serverTransactions()) {
        if (!runTransactionStatement(QStringLiteral("commit"), QStringLiteral("COMMIT TRANSACTION"), true))
            return false;
        inTransaction_ = false;
        return true;
    }
    // A plant file replaced since the transaction began: what it wrote goes nowhere the plant will see.
    if (!provider().plantFileUnchanged()) return fail(QStringLiteral("commit"), provider().lastError(), false);
    QSqlDatabase db = provider().Connection();
    if (!db.commit()) return transactionFailed(QStringLiteral("commit"), db);
    inTransaction_ = false;
    return true;
}

bool DbAccess::rollbackTransaction() {
    return step([this] { return rollbackHere(); });
}

bool DbAccess::rollbackHere() {
    lastLost_ = false;
    if (serverTransactions()) {
        inTransaction_ = false;
        // The server may have ended the transaction itself (a deadlock victim is rolled back).
        if (!runTransactionStatement(QStringLiteral("rollback"),
                                     QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"))) {
            provider().markLost(lastError_);
            return false;
        }
        return true;
    }
    QSqlDatabase db = provider().Connection();
    // Whatever the answer, the terminal is done with this transaction; one that the server could not roll
    // back ends with the connection, which is then reopened.
    inTransaction_ = false;
    if (!db.rollback()) {
        transactionFailed(QStringLiteral("rollback"), db);
        provider().markLost(lastError_);
        return false;
    }
    return true;
}

bool DbAccess::transactionFailed(const QString& what, QSqlDatabase& db) {
    const QString state = db.driver() ? odbcState(db.driver()->handle(), SQL_HANDLE_DBC) : QString();
    return fail(what, db.lastError().text(), isConnectionLost(db, db.lastError(), state));
}

} // namespace rollterm
