#pragma once
// What a person at the label printer would check: the barcode a scanner reads, the text on the page.

#include "labels/roll_label_fields.h"

#include <QString>
#include <QStringList>

namespace rollterm::testing {

// A label with Korean and English fields, as a saved roll fills them.
RollLabelFields sampleFields();

// Runs a program; its standard output (empty when it fails to run).
QString runTool(const QString& program, const QStringList& args);
// The Code 128 contents a scanner reads from a picture (zbarimg).
QStringList scanBarcodes(const QString& imagePath);
// The PDF page drawn as a picture (pdftoppm), then scanned.
QStringList scanPdfBarcodes(const QString& pdfPath);
// The text of a PDF (pdftotext).
QString pdfText(const QString& pdfPath);
// Files in a folder with this suffix.
QStringList filesIn(const QString& dir, const QString& suffix);

} // namespace rollterm::testing
