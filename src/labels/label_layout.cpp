/*
 * Draws the roll label: a bordered seven-row table of caption and value cells, then the roll
 * number as a Code 128 barcode with the number printed beneath it. Sizes are in millimetres,
 * scaled by a dots-per-millimetre factor, so one paint serves both a raster image and a PDF page.
 * render paints into a white image of the label's size at a given resolution. paint saves and
 * restores the painter state around its work.
 */
#include "labels/label_layout.h"

#include "labels/code128.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace rollterm {

namespace {

constexpr double kMarginMm = 3.0;
constexpr double kRowMm = 6.0;
constexpr int kRows = 7;
constexpr double kCaptionMm = 24.0; // caption column
constexpr double kQuietModules = 10.0;

struct Cell {
    int row;
    int column; // 0: the whole row, 1: left half, 2: right half
    QString caption;
    // This is a pointer to member, read as fields.*field, so the table names a field without
    // holding a value.
    QString RollLabelFields::*field;
    bool bold = false;
};

// Which field goes where: the roll's identity on the top and bottom rows, its description between.
const Cell kCells[] = {
    {0, 1, QStringLiteral("생산일 DATE"), &RollLabelFields::LabelJobDate},
    {0, 2, QStringLiteral("중량 KG"), &RollLabelFields::LabelWeight, true},
    {1, 0, QStringLiteral("거래처 CUSTOMER"), &RollLabelFields::LabelCustomerName},
    {2, 1, QStringLiteral("스타일 STYLE"), &RollLabelFields::LabelStyleNo},
    {2, 2, QStringLiteral("침수 NEEDLES"), &RollLabelFields::LabelNeedles},
    {3, 0, QStringLiteral("원단 FABRIC"), &RollLabelFields::LabelFabricName},
    {4, 0, QStringLiteral("배색 COMBO"), &RollLabelFields::LabelComboName},
    {5, 0, QStringLiteral("LOT NO"), &RollLabelFields::LabelLotNo},
    {6, 0, QStringLiteral("단번 ROLL NO"), &RollLabelFields::LabelRollNo, true},
};

// Draws `text` left-aligned in `box`, shrinking the font (down to 60 %) before eliding a text that is too
// long.
void drawFitted(QPainter& p, const QRectF& box, const QString& text, double pixelSize, bool bold) {
    QFont f = LabelLayout::font(pixelSize, bold);
    double size = pixelSize;
    // Each step shrinks the font by 10 %. From 3.6 mm it goes 3.24, 2.92, 2.62, 2.36, then 2.13
    // mm, and the loop stops once the size is no longer above 2.16 mm (60 %). The last step can
    // therefore land just under 60 %, and text still too wide is then elided.
    while (size > pixelSize * 0.6 && QFontMetricsF(f).horizontalAdvance(text) > box.width()) {
        size *= 0.9;
        f = LabelLayout::font(size, bold);
    }
    p.setFont(f);
    const QString shown = QFontMetricsF(f).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace

QFont LabelLayout::font(double pixelSize, bool bold) {
    // Latin letters and digits from DejaVu Sans, Hangul from Noto Sans CJK KR: the CJK font's Latin digits
    // come out of PDF text extraction garbled, DejaVu's do not.
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK KR")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setBold(bold);
    return f;
}

QRectF LabelLayout::barcodeArea(double dotsPerMm) {
    // The barcode starts 1 mm under the table, at 3 + 7 × 6 + 1 = 46 mm from the top. It spans the
    // width inside the margins, down to the bottom margin.
    const double top = kMarginMm + kRows * kRowMm + 1.0;
    return {kMarginMm * dotsPerMm, top * dotsPerMm, (kWidthMm - 2 * kMarginMm) * dotsPerMm,
            (kHeightMm - kMarginMm - top) * dotsPerMm};
}

double LabelLayout::barHeight(double dotsPerMm) {
    return 15.0 * dotsPerMm;
}

void LabelLayout::paint(QPainter& p, const RollLabelFields& fields, double dotsPerMm, bool withBarcode) {
    const double mm = dotsPerMm;
    p.save();
    // Rules and bars are drawn without antialiasing, so they have no grey edges; text stays
    // smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QColor ink(Qt::black);
    // Rules are at least one dot thick; 0.25 mm is about 3 dots at 300 dpi.
    p.setPen(QPen(ink, std::max(1.0, 0.25 * mm)));
    p.setBrush(Qt::NoBrush);

    const double left = kMarginMm * mm;
    const double width = (kWidthMm - 2 * kMarginMm) * mm;
    const double top = kMarginMm * mm;
    const double row = kRowMm * mm;
    const double half = width / 2;
    const double caption = kCaptionMm * mm;
    const double pad = 1.0 * mm;

    // The ruled table.
    p.drawRect(QRectF(left, top, width, kRows * row));
    for (int r = 1; r < kRows; ++r)
        p.drawLine(QPointF(left, top + r * row), QPointF(left + width, top + r * row));

    for (const Cell& c : kCells) {
        // Column 2 starts at the middle, gets a shorter caption column (80 %, 19.2 mm), and draws
        // its own left rule. Columns 0 and 1 start at the table's left edge, which the border
        // already rules.
        const double cellLeft = c.column == 2 ? left + half : left;
        const double cellWidth = c.column == 0 ? width : half;
        const double y = top + c.row * row;
        const double captionWidth = c.column == 2 ? caption * 0.8 : caption;
        if (c.column == 2) p.drawLine(QPointF(cellLeft, y), QPointF(cellLeft, y + row));
        p.drawLine(QPointF(cellLeft + captionWidth, y), QPointF(cellLeft + captionWidth, y + row));
        drawFitted(p, QRectF(cellLeft + pad, y, captionWidth - 2 * pad, row), c.caption, 2.6 * mm, false);
        drawFitted(p, QRectF(cellLeft + captionWidth + pad, y, cellWidth - captionWidth - 2 * pad, row),
                   fields.*c.field, 3.6 * mm, c.bold);
    }

    if (withBarcode) {
        const QRectF area = barcodeArea(mm);
        const QRectF bars(area.left(), area.top(), area.width(), barHeight(mm));
        // Only a QImage target counts as a raster; a PDF gets fractional module widths.
        const bool crisp = p.device() && p.device()->devType() == QInternal::Image;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        paintCode128(p, bars, fields.LabelRollNo, crisp);
        p.setPen(ink);
        p.setFont(font(3.2 * mm));
        p.drawText(QRectF(area.left(), bars.bottom(), area.width(), area.bottom() - bars.bottom()),
                   Qt::AlignHCenter | Qt::AlignVCenter, fields.LabelRollNo);
    }
    p.restore();
}

bool paintCode128(QPainter& p, const QRectF& area, const QString& data, bool crisp) {
    const Code128Bars code = encodeCode128(data);
    // An empty or unencodable roll number draws no bars. paint ignores this result and still
    // prints the number as text.
    if (!code.ok()) return false;
    // For example, a 68-module symbol in a 620-dot area gives 620 / 88 ≈ 7.05 dots per module. On
    // a raster that is capped and floored to 4, so the symbol is 272 dots wide, centred.
    double module = area.width() / (code.modules + 2 * kQuietModules);
    // On a raster every module is the same whole number of dots, so a scanner sees even bars.
    if (crisp) module = std::max(1.0, std::floor(std::min(module, 4.0)));
    const double width = code.modules * module;
    double x0 = area.left() + (area.width() - width) / 2;
    if (crisp) x0 = std::round(x0);
    for (const auto& bar : code.bars)
        p.fillRect(QRectF(x0 + bar.start * module, area.top(), bar.width * module, area.height()), p.brush());
    return true;
}

QImage LabelLayout::render(const RollLabelFields& fields, double dotsPerInch, bool withBarcode) {
    const double dotsPerMm = dotsPerInch / 25.4;
    QImage image(static_cast<int>(std::lround(kWidthMm * dotsPerMm)),
                 static_cast<int>(std::lround(kHeightMm * dotsPerMm)), QImage::Format_RGB32);
    // Recording dots per metre lets viewers show the picture at its real size; 300 dpi gives
    // 11811.
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerMm * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter p(&image);
    paint(p, fields, dotsPerMm, withBarcode);
    p.end();
    return image;
}

} // namespace rollterm
