/*
 * Turns the printer setting into a factory that makes a fresh backend on each call. The trimmed,
 * lower-cased text before the first colon chooses the kind, and the rest is a folder, a device
 * path, a host with an optional port, or a queue. A setting that cannot be used still yields a
 * factory. Its backend throws kNoPrinterInformation with the reason from open and print, so the
 * problem shows when printing, not when the settings are read.
 */
#include "labels/label_backends.h"

#include "labels/file_label_backend.h"
#include "labels/zpl_label_backend.h"

namespace rollterm {

namespace {

// A printer setting that names no usable printer.
class UnavailableBackend final : public LabelBackend {
  public:
    explicit UnavailableBackend(QString why) : why_(std::move(why)) {}
    void open() override { throw PrinterError(PrinterError::kNoPrinterInformation, why_); }
    void compose(const RollLabelFields&) override {}
    void print() override { throw PrinterError(PrinterError::kNoPrinterInformation, why_); }

  private:
    QString why_;
};

LabelBackendFactory unavailable(const QString& why) {
    return [why] { return std::make_unique<UnavailableBackend>(why); };
}

} // namespace

LabelBackendFactory labelBackendFactory(const QString& setting, CupsBackendMaker cups) {
    // With no colon, indexOf gives -1; such a setting is rejected just below before kind is used.
    const qsizetype colon = setting.indexOf(u':');
    const QString kind = setting.left(colon).trimmed().toLower();
    const QString where = colon < 0 ? QString() : setting.mid(colon + 1).trimmed();
    if (colon < 0 || where.isEmpty())
        return unavailable(QStringLiteral("the printer setting \"%1\" names no printer").arg(setting));

    if (kind == u"file") return [where] { return std::make_unique<FileLabelBackend>(where); };
    if (kind == u"png" || kind == u"pdf") {
        const auto format = kind == u"png" ? FileLabelBackend::Png : FileLabelBackend::Pdf;
        return [where, format] { return std::make_unique<FileLabelBackend>(where, format); };
    }

    if (kind == u"zpl") {
        if (where.startsWith(u'/')) return [where] { return std::make_unique<ZplLabelBackend>(where); };
        QString host = where;
        quint16 port = ZplLabelBackend::kDefaultPort;
        const qsizetype portColon = where.lastIndexOf(u':');
        // "host:port"; a bracketed IPv6 address keeps its own colons: "[::1]:9100".
        if (portColon > 0 && (!where.startsWith(u'[') || where.at(portColon - 1) == u']')) {
            bool ok = false;
            const uint p = where.mid(portColon + 1).toUInt(&ok);
            if (!ok || p == 0 || p > 65535)
                return unavailable(
                    QStringLiteral("the printer setting \"%1\" has no valid port").arg(setting));
            port = static_cast<quint16>(p);
            host = where.left(portColon);
        }
        if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
        return [host, port] { return std::make_unique<ZplLabelBackend>(host, port); };
    }

    if (kind == u"cups") {
        if (!cups) return unavailable(QStringLiteral("printing to CUPS is not available here"));
        // The maker is only called when a window asks the factory for a printer.
        return [cups, where] { return cups(where); };
    }
    return unavailable(QStringLiteral("the printer setting \"%1\" is not known").arg(setting));
}

} // namespace rollterm
