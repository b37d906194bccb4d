/*
 * Writes a FreeTDS configuration file with one server section that requires encryption and checks
 * the certificate against a CA file. Each value is first checked against what FreeTDS can read
 * back, and the CA file is opened to look for a PEM header. The old file is read, its section of
 * that name dropped, and the whole text is replaced at once through QSaveFile.
 */
#include "frame/freetds_server_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rollterm {
namespace {

// FreeTDS reads a configuration line of at most 255 bytes, ends a value at ';' or '#' and squeezes blanks:
// a value it would read back otherwise is refused rather than written.
bool readableByFreeTds(const QString& value) {
    // A cap of 200 bytes keeps a line such as a tab, "ca file = " and the value under 255. A value
    // equal to its simplified() form has no leading, trailing or repeated blanks.
    return !value.isEmpty() && value.toUtf8().size() < 200 && !value.contains(u';') && !value.contains(u'#') &&
           !value.contains(u'\n') && !value.contains(u'\r') && value == value.simplified();
}

} // namespace

bool putFreeTdsServerSection(const QString& file, const FreeTdsServer& server, QString& error) {
    const QString caFile = QFileInfo(server.caFile).absoluteFilePath();
    for (const auto& [what, value] : {std::pair{QStringLiteral("server name"), server.host},
                                      std::pair{QStringLiteral("CA file path"), caFile},
                                      std::pair{QStringLiteral("TDS version"), server.tdsVersion}}) {
        if (!readableByFreeTds(value)) {
            error = QStringLiteral("the %1 \"%2\" cannot be given to FreeTDS (empty, too long, or holding ';', "
                                   "'#' or repeated blanks)")
                        .arg(what, value);
            return false;
        }
    }
    QFile ca(caFile);
    // Only the first 4096 bytes are searched, so a PEM file with more leading text than that is
    // refused.
    if (!ca.open(QIODevice::ReadOnly) || !ca.peek(4096).contains("-----BEGIN CERTIFICATE-----")) {
        error = QStringLiteral("the CA file %1 cannot be read or holds no PEM certificate").arg(caFile);
        return false;
    }
    // Every line of the file but the old section (its header up to the next header).
    const QByteArray header = '[' + QString::fromUtf16(kFreeTdsServerSection).toUtf8() + ']';
    QByteArray kept;
    {
        QFile old(file);
        if (old.exists() && !old.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1 cannot be read: %2").arg(file, old.errorString());
            return false;
        }
        bool inside = false;
        const QByteArray text = old.isOpen() ? old.readAll() : QByteArray();
        for (const QByteArray& line : text.split('\n')) {
            const QByteArray t = line.trimmed();
            // Each header line sets the state. Lines from the matching header, compared without
            // case, up to the next header are dropped. Lines before any header are kept.
            if (t.startsWith('[')) inside = t.toLower() == header.toLower();
            // An empty line is skipped when the kept text already ends in a blank line. For
            // example, "a\n\n\n" gives "a\n\n" here and "a\n" after the trim below.
            if (!inside && !(line.isEmpty() && kept.endsWith("\n\n"))) kept += line + '\n';
        }
        while (kept.endsWith("\n\n"))
            kept.chop(1);
        // A missing or empty file splits into one empty line and leaves "\n", which is cleared so
        // the file starts with the header.
        if (kept == "\n") kept.clear();
    }
    QByteArray body = kept;
    if (!body.isEmpty()) body += '\n';
    body += header + '\n';
    body += "\t# The plant's SQL Server, its certificate checked against the CA file of DB_CA_FILE (written by\n"
            "\t# the terminal and by rollterm-siteconf register; rewritten each time).\n";
    body += "\thost = " + server.host.toUtf8() + '\n';
    body += "\tport = " + QByteArray::number(server.port) + '\n';
    body += "\ttds version = " + server.tdsVersion.toUtf8() + '\n';
    body += "\tencryption = require\n";
    body += "\tca file = " + caFile.toUtf8() + '\n';
    body += "\tcheck certificate hostname = yes\n";
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a short
    // write leaves the old file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size() || !out.commit()) {
        error = QStringLiteral("%1 cannot be written: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

QString writeFreeTdsServerFile(const QString& dir, const FreeTdsServer& server, QString& error) {
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("the folder %1 cannot be made").arg(dir);
        return {};
    }
    const QString path = QDir(dir).filePath(QStringLiteral("freetds.conf"));
    return putFreeTdsServerSection(path, server, error) ? path : QString();
}

QString systemFreeTdsConfigFile() {
    return qEnvironmentVariable("FREETDSCONF", QStringLiteral("/etc/freetds/freetds.conf"));
}

} // namespace rollterm
