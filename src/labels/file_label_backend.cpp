/*
 * Writes each label as files in a folder. open creates the folder if needed and checks that it is
 * writable, compose keeps a copy of the fields, and print names the files from the roll number and
 * the clock, encodes both formats, then saves each one whole. The PNG is the LabelLayout picture
 * at kDpi in grey levels, with the nine fields as text entries; the PDF is a single page of the
 * label's size, with no margins, painted by the same layout. File errors surface as PrinterError,
 * and encoding failures as std::runtime_error.
 */
#include "labels/file_label_backend.h"

#include "labels/label_layout.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace rollterm {

namespace {

// QSaveFile only moves the written content into place on commit. Any failed step throws
// kPrinterError carrying the file's error text.
void saveAtomically(const QString& path, const QByteArray& content) {
    // Whole files only: a reader of the folder never sees half a label.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw PrinterError(PrinterError::kPrinterError,
                           QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

// zlib's fastest level (Qt's PNG writer maps quality q to level (100 - q) * 9 / 91): at the default level the
// encoding of a 300 dpi label took longer than the whole save.
constexpr int kPngQuality = 80;

QByteArray pngOf(const RollLabelFields& f) {
    QImage image = LabelLayout::render(f, FileLabelBackend::kDpi).convertToFormat(QImage::Format_Grayscale8);
    const std::pair<const char*, const QString*> texts[] = {
        {"JobDate", &f.LabelJobDate},     {"RollNo", &f.LabelRollNo},
        {"StyleNo", &f.LabelStyleNo},     {"CustomerName", &f.LabelCustomerName},
        {"LotNo", &f.LabelLotNo},         {"FabricName", &f.LabelFabricName},
        {"ComboName", &f.LabelComboName}, {"Weight", &f.LabelWeight},
        {"Needles", &f.LabelNeedles}};
    for (const auto& [key, value] : texts)
        image.setText(QString::fromLatin1(key), *value);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(kPngQuality);
    if (!writer.write(image)) throw std::runtime_error("the label picture could not be encoded");
    return bytes;
}

QByteArray pdfOf(const RollLabelFields& f) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and its painter live only inside this block, so both are done with the buffer
        // before its bytes are returned.
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("rollterm"));
        pdf.setTitle(f.LabelRollNo);
        pdf.setPageSize(
            QPageSize(QSizeF(LabelLayout::kWidthMm, LabelLayout::kHeightMm), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(static_cast<int>(FileLabelBackend::kDpi));
        QPainter p;
        if (!p.begin(&pdf)) throw std::runtime_error("the label page could not be started");
        // The painter works in device dots, so the layout gets dots per millimetre: 300 / 25.4 ≈
        // 11.81.
        LabelLayout::paint(p, f, FileLabelBackend::kDpi / 25.4);
        p.end();
    }
    return bytes;
}

} // namespace

FileLabelBackend::FileLabelBackend(QString folder, std::function<QDateTime()> now, Format formats)
    : folder_(std::move(folder)), now_(std::move(now)), formats_(formats) {}

QString FileLabelBackend::fileStem(const QString& rollNo, const QDateTime& at) {
    QString safe;
    // Any character that is not an ASCII letter, an ASCII digit, '-' or '_' becomes '_'. For
    // example, "A/12 é" gives "A_12__", and a roll number with no characters at all falls back to
    // "label".
    for (const QChar c : rollNo)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_' ? c : QChar(u'_');
    if (safe.isEmpty()) safe = QStringLiteral("label");
    // The milliseconds in the time keep stems apart for prints more than a millisecond apart.
    return safe + u'_' + at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

void FileLabelBackend::open() {
    if (folder_.isEmpty())
        throw PrinterError(PrinterError::kNoPrinterInformation, QStringLiteral("no label folder is set up"));
    // mkpath also returns true for a folder that already exists, so the check below still confirms
    // that the path is a directory the process can write into.
    if (!QDir().mkpath(folder_))
        throw PrinterError(PrinterError::kPrinterError,
                           QStringLiteral("cannot create the label folder %1").arg(folder_));
    const QFileInfo info(folder_);
    if (!info.isDir() || !info.isWritable())
        throw PrinterError(PrinterError::kPrinterError,
                           QStringLiteral("the label folder %1 is not writable").arg(folder_));
}

void FileLabelBackend::compose(const RollLabelFields& fields) {
    // Nothing is rendered here; print works from this copy.
    fields_ = fields;
}

void FileLabelBackend::print() {
    const QDir dir(folder_);
    const QString base = fileStem(fields_.LabelRollNo, now_());
    QString stem = base;
    // Two labels of one roll within the same millisecond still get a file each.
    auto taken = [&](const QString& s) {
        return QFileInfo::exists(dir.filePath(s + u".png")) || QFileInfo::exists(dir.filePath(s + u".pdf"));
    };
    // The counter starts at 2, so later labels of the same millisecond get stem-2, then stem-3. A
    // stem counts as taken when either extension exists, which keeps the PNG and PDF names paired.
    for (int n = 2; taken(stem); ++n)
        stem = base + u'-' + QString::number(n);
    // Both names are cleared first and each is set just before its file is saved, so after a throw
    // they never name files from an earlier print.
    lastPng_.clear();
    lastPdf_.clear();
    // Both encoded before either is written; the PNG last, so a folder watcher that waits for the picture
    // finds the page already there.
    const QByteArray pdf = formats_ & Pdf ? pdfOf(fields_) : QByteArray();
    const QByteArray png = formats_ & Png ? pngOf(fields_) : QByteArray();
    if (formats_ & Pdf) {
        lastPdf_ = dir.filePath(stem + u".pdf");
        saveAtomically(lastPdf_, pdf);
    }
    if (formats_ & Png) {
        lastPng_ = dir.filePath(stem + u".png");
        saveAtomically(lastPng_, png);
    }
}

QByteArray FileLabelBackend::labelPdf(const RollLabelFields& fields) {
    return pdfOf(fields);
}

} // namespace rollterm
