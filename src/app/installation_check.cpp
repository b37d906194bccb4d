/*
 * Checks a terminal installation and prints one OK or FAIL line per item, returning whether all
 * passed. checkInstallation needs a readable configuration folder first. It then checks the site
 * file, the settings, the database (only when the site file was read), the scale port, the printer
 * and the state folder, in that order. Each check writes into one shared Report, whose allGood
 * flag turns false at the first failed line. takeRightsOf switches the process to a given user, so
 * that checks run after it see that user's file, port and printer rights.
 */
#include "app/installation_check.h"

#include "frame/db_tables.h"
#include "frame/registry_settings.h"
#include "frame/site_config.h"
#include "frame/view_elements.h"
#include "labels/label_ledger.h"
#include "scale/scale_link.h"
#include "terminal/terminal_startup.h"
#include "ui/cups_label_backend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <exception>
#include <memory>

namespace rollterm {
namespace {

// Collects the check results: each line is printed and flushed at once, and allGood stays true
// only while no line has failed.
class Report {
  public:
    explicit Report(QTextStream& out) : out_(out) {}
    void ok(const QString& item, const QString& detail) { line(true, item, detail); }
    void fail(const QString& item, const QString& reason) { line(false, item, reason); }
    void line(bool good, const QString& item, const QString& text) {
        out_ << (good ? "OK    " : "FAIL  ") << item << ": " << text << Qt::endl;
        allGood_ = allGood_ && good;
    }
    bool allGood() const { return allGood_; }

  private:
    QTextStream& out_;
    bool allGood_ = true;
};

// errno as the system's message text, in the local encoding.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A folder the terminal writes into, looked at without touching it: it must take new files, or, where it
// does not exist yet, the terminal must be able to make it at its first use (its nearest existing parent
// takes new folders). The text is the OK detail or the reason of the failure.
struct FolderState {
    bool usable;
    QString text;
};
// Example: for /var/lib/rt/state where only /var/lib exists, the loop climbs through /var/lib/rt
// to /var/lib and tests that folder for write and search rights; access tests the real user's
// rights.
FolderState writableFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QByteArray path = QFile::encodeName(folder);
    if (info.exists()) {
        if (!info.isDir()) return {false, QStringLiteral("%1 is not a folder").arg(folder)};
        // Write and search rights are both needed to create entries in a folder.
        if (::access(path.constData(), W_OK | X_OK) != 0)
            return {false, QStringLiteral("%1 is not writable (%2)").arg(folder, systemError(errno))};
        return {true, QStringLiteral("%1 is writable").arg(folder)};
    }
    QString parent = QFileInfo(folder).absolutePath();
    // Stops at the root, so the loop ends even when nothing on the path exists.
    while (!QFileInfo::exists(parent) && parent != QDir::rootPath())
        parent = QFileInfo(parent).absolutePath();
    if (!QFileInfo(parent).isDir() || ::access(QFile::encodeName(parent).constData(), W_OK | X_OK) != 0)
        return {false, QStringLiteral("%1 does not exist and cannot be made in %2 (%3)")
                           .arg(folder, parent, systemError(errno))};
    return {true, QStringLiteral("%1 does not exist yet; the terminal makes it in %2").arg(folder, parent)};
}

// The processes that hold a serial port open (the running terminal, most often), as "1234 (rollterm)";
// empty text when none is found among the processes this user may look at.
QString portHolders(const QString& device) {
    // Canonical paths match a symlinked device name to the node the fd links point at; a device
    // path that does not resolve has no holders.
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty()) return {};
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QDir proc(QStringLiteral("/proc"));
    QStringList holders;
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Skips this process and the non-numeric entries of /proc.
        if (pid == self || !pid.front().isDigit()) continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        // fd entries are symlinks; where a process's fd folder cannot be listed, the list is empty
        // and the process is skipped.
        const QFileInfoList open = fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot);
        if (std::none_of(open.begin(), open.end(),
                         [&target](const QFileInfo& fd) { return fd.symLinkTarget() == target; }))
            continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        const QString name =
            comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        holders << QStringLiteral("%1 (%2)").arg(pid, name);
    }
    return holders.join(QStringLiteral(", "));
}

bool checkSiteFile(const QString& configDir, Report& r) {
    // Any exception from reading the site file fails this item and returns false, which keeps
    // checkDatabase from running.
    try {
        const QString server = ReadSiteSetting(configDir, 1);
        const QString user = ReadSiteSetting(configDir, 2);
        // The password itself is never printed, only whether it is set.
        const bool password = !ReadSiteSetting(configDir, 3).isEmpty();
        const QString database = ReadSiteSetting(configDir, 4);
        r.ok(QStringLiteral("site file"),
             QStringLiteral("server %1, user %2, database %3, password %4")
                 .arg(server, user, database, password ? QStringLiteral("set") : QStringLiteral("empty")));
        return true;
    } catch (const std::exception& e) {
        r.fail(QStringLiteral("site file"), QString::fromUtf8(e.what()));
        return false;
    }
}

void checkSettings(const QString& configDir, const TerminalSettings& s, Report& r) {
    const QString file = QDir(configDir).filePath(QLatin1String(kRegistryFileName));
    const QFileInfo info(file);
    // A missing settings file is allowed, since defaults apply; an unreadable one stops this
    // check.
    if (info.exists() && !info.isReadable()) {
        r.fail(QStringLiteral("settings"), file + QStringLiteral(" is not readable"));
        return;
    }
    const QStringList unknown = unknownSettingNames(configDir);
    const QStringList problems = settingValueProblems(configDir);
    if (!unknown.isEmpty())
        r.fail(QStringLiteral("settings"),
               QStringLiteral("unknown settings in %1: %2").arg(file, unknown.join(QStringLiteral(", "))));
    for (const QString& problem : problems)
        r.fail(QStringLiteral("settings"), problem);
    // Every unknown name and every value problem is its own FAIL line; OK is written only when
    // there are none.
    if (!unknown.isEmpty() || !problems.isEmpty()) return;
    r.ok(QStringLiteral("settings"),
         QStringLiteral("%1DB_DRIVER=%2, SCALE_DEVICE=%3, PRINTER=%4, STATE_DIR=%5")
             .arg(info.exists() ? QString() : QStringLiteral("no registry.ini, defaults: "), s.databaseDriver,
                  s.scaleDevice, s.printer, s.stateDir));
}

// A forward-only query: a scrollable one would be a server cursor, opened by a remote procedure call.
QSqlQuery plainQuery(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q;
}

// The unique index on MK_DAYMAKE(ROLL_NUM), whatever its name: one roll number, one roll.
bool hasUniqueRollNumberIndex(const QSqlDatabase& db, bool sqliteEngine) {
    QSqlQuery q = plainQuery(db);
    if (sqliteEngine) {
        // index_list gives one row per index, with its name in column 1 and the unique flag in
        // column 2.
        if (!q.exec(QStringLiteral("PRAGMA index_list('MK_DAYMAKE')"))) return false;
        QStringList unique;
        while (q.next())
            if (q.value(2).toInt() == 1) unique << q.value(1).toString();
        for (const QString& index : unique) {
            QSqlQuery columns(db);
            if (!columns.exec(QStringLiteral("PRAGMA index_info('%1')")
                                  .arg(QString(index).replace(QStringLiteral("'"), QStringLiteral("''")))))
                continue;
            QStringList names;
            while (columns.next())
                names << columns.value(2).toString().toUpper();
            // Only a unique index on exactly the one column ROLL_NUM counts; a unique index over
            // several columns that include it would not keep roll numbers unique.
            if (names == QStringList{QStringLiteral("ROLL_NUM")}) return true;
        }
        return false;
    }
    // The same rule on SQL Server: grouped per unique index, it must have one column, named
    // ROLL_NUM.
    return q.exec(QStringLiteral(
               "SELECT i.name FROM sys.indexes i "
               "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
               "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
               "WHERE i.object_id = OBJECT_ID('MK_DAYMAKE') AND i.is_unique = 1 "
               "GROUP BY i.name HAVING COUNT(*) = 1 AND MAX(UPPER(c.name)) = 'ROLL_NUM'")) &&
           q.next();
}

// SQL Server's protocol version value (sys.dm_exec_connections.protocol_version) as its TDS version.
QString tdsVersionName(qint64 value) {
    // The value is taken as 32 bits; known values map to a version name, and any other value is
    // shown in hexadecimal.
    switch (uint32_t(value)) {
    case 0x07000000:
    case 0x70000000:
        return QStringLiteral("7.0");
    case 0x07010000:
    case 0x71000001:
        return QStringLiteral("7.1");
    case 0x72090002:
        return QStringLiteral("7.2");
    case 0x730A0003:
    case 0x730B0003:
        return QStringLiteral("7.3");
    case 0x74000004:
        return QStringLiteral("7.4");
    default:
        return QStringLiteral("0x") + QString::number(value, 16);
    }
}

// The SQL Server behind the connection, asked with plain queries only (the driver's catalogue calls travel as
// remote procedure calls): the protocol version and encryption of this very connection, the database's
// collation and code page, and a Korean literal that must come back byte for byte.
void checkSqlServer(const QSqlDatabase& db, const TerminalSettings& s, Report& r) {
    const QString item = QStringLiteral("database server");
    QSqlQuery q = plainQuery(db);
    QString collation, codePage;
    // Reads the collation and its code page in one query; without them the server check ends with
    // a FAIL line.
    if (q.exec(QStringLiteral("SELECT CONVERT(VARCHAR(128), DATABASEPROPERTYEX(DB_NAME(), 'Collation')), "
                              "COLLATIONPROPERTY(CONVERT(VARCHAR(128), DATABASEPROPERTYEX(DB_NAME(), "
                              "'Collation')), 'CodePage')")) &&
        q.next()) {
        collation = q.value(0).toString();
        codePage = q.value(1).toString();
        q.finish(); // the link carries one open result at a time
    } else {
        r.fail(item, QStringLiteral("the database's collation cannot be read: ") + q.lastError().text());
        return;
    }
    // A login without VIEW SERVER STATE may be refused this view; the check then says so and goes on.
    QString link;
    QSqlQuery c = plainQuery(db);
    // A failure here only changes the text; the check goes on.
    if (c.exec(QStringLiteral("SELECT protocol_version, encrypt_option FROM sys.dm_exec_connections WHERE "
                              "session_id = @@SPID")) &&
        c.next())
        link = QStringLiteral("TDS %1, %2")
                   .arg(tdsVersionName(c.value(0).toLongLong()),
                        c.value(1).toString().compare(u"TRUE", Qt::CaseInsensitive) == 0
                            ? QStringLiteral("encrypted")
                            : QStringLiteral("not encrypted"));
    else
        link = QStringLiteral("protocol version and encryption unknown (%1)").arg(c.lastError().text());
    // Each query is finished before the next one starts.
    c.finish();
    // The connection opened only if the certificate passed the check (DB_CA_FILE).
    if (!s.caFile.isEmpty()) link += QStringLiteral(", certificate checked against %1").arg(s.caFile);
    const QString korean = QStringLiteral("한글 원단 뷁똠");
    QSqlQuery k = plainQuery(db);
    QString back;
    // The text is sent as a plain, non-Unicode literal, so it comes back intact only if the
    // connection charset and the database's code page both carry Korean.
    if (k.exec(QStringLiteral("SELECT '%1'").arg(korean)) && k.next()) back = k.value(0).toString();
    k.finish();
    const QString facts = QStringLiteral("%1, collation %2 (code page %3)").arg(link, collation, codePage);
    // Compares the UTF-8 bytes, so any character replaced on the way fails the item.
    if (back.toUtf8() != korean.toUtf8()) {
        r.fail(item, QStringLiteral("%1; Korean text does not come back byte for byte: sent '%2', got '%3' "
                                    "(ClientCharset=UTF-8 and a Korean database collation are needed)")
                         .arg(facts, korean, back));
        return;
    }
    r.ok(item, facts + QStringLiteral(", Korean text comes back intact"));
}

void checkDatabase(const QString& configDir, const TerminalSettings& s, Report& r) {
    const QString item = QStringLiteral("database");
    // An embedded database file that is missing would be created empty by the engine: refuse it first.
    if (s.databaseDriver == u"sqlite" && !QFileInfo(s.databaseFile).isFile()) {
        r.fail(item, QStringLiteral("the database file %1 does not exist").arg(s.databaseFile));
        return;
    }
    std::unique_ptr<ConnectionProvider> provider;
    try {
        // Constructing the provider or reading the site settings may throw; either fails the item
        // and ends the check.
        provider = std::make_unique<ConnectionProvider>(databaseOptions(s));
        provider->UserId = ReadSiteSetting(configDir, 2);
        provider->Password = ReadSiteSetting(configDir, 3);
        provider->Database = ReadSiteSetting(configDir, 4);
        // The site file's server, user, password and database are set after construction, on top
        // of what databaseOptions gave.
        provider->Server = ReadSiteSetting(configDir, 1);
        if (!provider->Open()) {
            r.fail(item, QStringLiteral("cannot connect: ") + provider->lastError());
            return;
        }
    } catch (const std::exception& e) {
        r.fail(item, QString::fromUtf8(e.what()));
        return;
    }
    const QSqlDatabase db = provider->Connection();
    // An ODBC link with the sqlite dialect still gets the SQLite catalogue checks, but it is
    // described by the provider, not by a file path.
    const bool sqliteEngine = s.databaseDriver == u"sqlite" || s.odbcDialect == u"sqlite";
    const QString where =
        sqliteEngine && s.databaseDriver == u"sqlite" ? s.databaseFile : provider->describeConnection();
    r.ok(item, QStringLiteral("connected (%1)").arg(where));
    // The SQL Server facts are reported as their own item.
    if (!sqliteEngine) checkSqlServer(db, s, r);

    QStringList present;
    if (sqliteEngine) {
        // Names are upper-cased on both paths for the comparison below.
        for (const QString& t : db.tables())
            present << t.toUpper();
    } else {
        // A plain query: the driver's table catalogue would be a remote procedure call.
        QSqlQuery t = plainQuery(db);
        // A failed catalogue query leaves present empty, so every plant table is then reported
        // missing.
        if (t.exec(QStringLiteral("SELECT UPPER(name) FROM sys.tables")))
            while (t.next())
                present << t.value(0).toString();
    }
    QStringList missing;
    for (const QString& t : plantTableNames())
        if (!present.contains(t)) missing << t;
    if (missing.isEmpty())
        r.ok(QStringLiteral("plant tables"),
             QStringLiteral("%1 tables present").arg(plantTableNames().size()));
    else
        r.fail(QStringLiteral("plant tables"),
               QStringLiteral("missing: ") + missing.join(QStringLiteral(", ")));

    if (hasUniqueRollNumberIndex(db, sqliteEngine))
        r.ok(QStringLiteral("roll number index"), QStringLiteral("unique index on MK_DAYMAKE(ROLL_NUM)"));
    else
        r.fail(
            QStringLiteral("roll number index"),
            QStringLiteral("no unique index on MK_DAYMAKE(ROLL_NUM) (create UX_MK_DAYMAKE_ROLL_NUM from the "
                           "schema script)"));
}

void checkScale(const TerminalSettings& s, const CheckOptions& options, Report& r) {
    const QString item = QStringLiteral("scale");
    // ScaleLink writes its state into these elements; the weight label's caption filling in is the
    // sign that a line arrived.
    Element conn{ElementKind::Label, QStringLiteral("LBLCONN")};
    Element connEng{ElementKind::Label, QStringLiteral("LBLCONN_ENG")};
    Element weight{ElementKind::Label, QStringLiteral("LBLWEIGHT")};
    Element correction{ElementKind::Panel, QStringLiteral("SPUP")};
    correction.visible = false;
    ScaleLink link(s.scaleDevice, ScaleElements{&conn, &connEng, &weight, &correction});
    // A port that does not open is looked up in /proc, so the message can name the process holding
    // it.
    if (!link.Rs232Conn()) {
        const QString holders = portHolders(s.scaleDevice);
        if (holders.isEmpty())
            r.fail(item, QStringLiteral("the port %1 does not open").arg(s.scaleDevice));
        else
            r.fail(item, QStringLiteral("the port %1 does not open; it is held by %2 (a running terminal: stop "
                                        "it with systemctl stop rollterm to check the scale)")
                             .arg(s.scaleDevice, holders));
        return;
    }
    const QDeadlineTimer deadline(options.scaleWaitMs);
    // Processes events in slices of up to 50 ms until the first weight or the deadline; e.g.
    // scaleWaitMs 3000 reports "within 3 s".
    while (weight.caption.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (weight.caption.isEmpty())
        r.fail(item, QStringLiteral("%1 opens, but no weight line arrived within %2 s")
                         .arg(s.scaleDevice)
                         .arg(options.scaleWaitMs / 1000.0));
    else
        r.ok(item, QStringLiteral("%1 reads %2").arg(s.scaleDevice, weight.caption));
}

void checkPrinter(const TerminalSettings& s, Report& r) {
    const QString item = QStringLiteral("printer");
    const qsizetype colon = s.printer.indexOf(u':');
    const QString kind = s.printer.left(colon);
    // Example: pdf:/srv/labels gives kind pdf and folder /srv/labels; colon > 0 sends a setting
    // with no kind, or one starting with a colon, to the backend path below.
    if (colon > 0 && (kind == u"file" || kind == u"png" || kind == u"pdf")) {
        const FolderState folder = writableFolder(s.printer.mid(colon + 1));
        r.line(folder.usable, item, QStringLiteral("label folder ") + folder.text);
        return;
    }
    try {
        // printerFromSetting gives a factory that is called here; opening the backend is the
        // check.
        auto backend = printerFromSetting(s.printer)();
        backend->open();
        r.ok(item, s.printer + QStringLiteral(" is ready"));
    } catch (const PrinterError& e) {
        r.fail(item,
               QStringLiteral("%1: printer error %2: %3").arg(s.printer).arg(e.number()).arg(e.detail()));
    } catch (const std::exception& e) {
        r.fail(item, s.printer + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

bool checkInstallation(const QString& configDir, QTextStream& out, const CheckOptions& options) {
    Report r(out);
    const QFileInfo dir(configDir);
    // Without a readable configuration folder that can be entered, nothing else can be checked, so
    // this returns at once.
    if (!dir.isDir() || !dir.isReadable() || !dir.isExecutable()) {
        r.fail(QStringLiteral("configuration folder"),
               QStringLiteral("%1 is missing or not readable").arg(configDir));
        return false;
    }
    r.ok(QStringLiteral("configuration folder"), configDir);
    const bool site = checkSiteFile(configDir, r);
    const TerminalSettings settings = readTerminalSettings(configDir);
    checkSettings(configDir, settings, r);
    // The database check needs the site file's credentials, so it runs only when that file was
    // read.
    if (site) checkDatabase(configDir, settings, r);
    // The scale, printer and state folder are checked whatever the database check showed.
    checkScale(settings, options, r);
    checkPrinter(settings, r);
    const FolderState state = writableFolder(settings.stateDir);
    if (state.usable)
        r.ok(QStringLiteral("state folder"),
             QStringLiteral("%1, %2 label(s) waiting").arg(state.text).arg(LabelLedger(settings.stateDir).count()));
    else
        r.fail(QStringLiteral("state folder"), state.text);
    return r.allGood();
}

bool takeRightsOf(const QString& user, QTextStream& out) {
    Report r(out);
    const QString item = QStringLiteral("user");
    const QByteArray name = user.toLocal8Bit();
    // An unknown user fails the item, and the message says the check goes on with the running
    // user's rights.
    const passwd* account = ::getpwnam(name.constData());
    if (!account) {
        r.fail(item, QStringLiteral("no user %1 on this machine (the package creates it); checked with the "
                                    "rights of the user running the check")
                         .arg(user));
        return false;
    }
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    // Already running as that user needs no change; otherwise only root can switch.
    if (::geteuid() != uid) {
        if (::geteuid() != 0) {
            r.fail(item, QStringLiteral("the service runs as %1: run the check as root or as %1").arg(user));
            return false;
        }
        // The groups of /etc/group (dialout, lp, ...), as the service's unit gives them too.
        if (::initgroups(name.constData(), gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            r.fail(item, QStringLiteral("cannot take the rights of %1 (%2)").arg(user, systemError(errno)));
            return false;
        }
    }
    r.ok(item, QStringLiteral("checked with the rights of %1, as the service runs").arg(user));
    return true;
}

} // namespace rollterm
