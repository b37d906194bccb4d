#pragma once
// The roll label as it is drawn: a 100 x 70 mm label with the nine fields in a ruled table (Korean and
// English captions) and the roll number as a Code 128 barcode beneath. The same drawing goes to PNG and PDF
// files, to a CUPS printer and, without the barcode, into the graphic field of a ZPL label.

#include "labels/roll_label_fields.h"

#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;

namespace rollterm {

struct LabelLayout {
    static constexpr double kWidthMm = 100.0;
    static constexpr double kHeightMm = 70.0;

    // Paints the label with the painter's unit as one dot of `dotsPerMm`; the label's top left corner at 0,0.
    // `withBarcode` false leaves the barcode area empty (a printer draws its own barcode there).
    static void paint(QPainter& painter, const RollLabelFields& fields, double dotsPerMm,
                      bool withBarcode = true);

    // The area of the barcode and its printed roll number, in dots.
    static QRectF barcodeArea(double dotsPerMm);
    // Height of the bars within the barcode area, in dots.
    static double barHeight(double dotsPerMm);

    // The whole label as an image of `dotsPerInch`, white ground.
    static QImage render(const RollLabelFields& fields, double dotsPerInch, bool withBarcode = true);

    // The label's font: a Korean-capable sans serif at `pixelSize` dots.
    static QFont font(double pixelSize, bool bold = false);
};

// Draws the roll number's Code 128 bars into `area`, centred, with quiet zones; `crisp` rounds the module to
// whole dots (raster output). False when the roll number cannot be a barcode.
bool paintCode128(QPainter& painter, const QRectF& area, const QString& data, bool crisp);

} // namespace rollterm
