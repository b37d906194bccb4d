/*
 * Checks label output the way a person at the printer would, by running zbarimg, pdftoppm and
 * pdftotext through runTool and reading their standard output. A tool that fails to start, takes
 * longer than 30 s or crashes yields empty output. The scan and text helpers then return an empty
 * list or string rather than failing. scanPdfBarcodes first renders the PDF's page to a PNG in a
 * temporary folder, then scans that picture.
 */
#include "label_tools.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace rollterm::testing {

// The roll number here is what the file tests expect at the start of PNG names.
RollLabelFields sampleFields() {
    RollLabelFields f;
    f.LabelJobDate = QStringLiteral("2026/12/11");
    f.LabelRollNo = QStringLiteral("2612110101001");
    f.LabelStyleNo = QStringLiteral("ST-2612A");
    f.LabelCustomerName = QStringLiteral("한빛섬유");
    f.LabelLotNo = QStringLiteral("L240115");
    f.LabelFabricName = QStringLiteral("싱글저지 30수");
    f.LabelComboName = QStringLiteral("네이비");
    f.LabelWeight = QStringLiteral("25.4");
    f.LabelNeedles = QStringLiteral("2640");
    return f;
}

// Only a timeout or crash empties the result; a nonzero exit code still returns whatever was
// printed.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With --raw each decoded barcode is one output line; splitting without empty parts gives an empty
// list when nothing is read.
QStringList scanBarcodes(const QString& imagePath) {
    const QString out =
        runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                            QStringLiteral("-Scode128.enable"), imagePath});
    return out.split(u'\n', Qt::SkipEmptyParts);
}

// With -singlefile pdftoppm writes prefix.png without a page number. The temporary folder is
// deleted only after scanBarcodes has returned.
QStringList scanPdfBarcodes(const QString& pdfPath) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdfPath, prefix});
    return scanBarcodes(prefix + u".png");
}

QString pdfText(const QString& pdfPath) {
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
}

// Returns full paths, sorted by name, so equality checks against a single path are exact.
QStringList filesIn(const QString& dir, const QString& suffix) {
    QStringList files;
    for (const QString& name : QDir(dir).entryList({u"*" + suffix}, QDir::Files, QDir::Name))
        files << QDir(dir).filePath(name);
    return files;
}

} // namespace rollterm::testing
