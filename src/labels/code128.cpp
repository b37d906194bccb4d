/*
 * Encodes a roll number as Code 128 through libzint and turns the library's vector rectangles into
 * bars counted in whole modules. On failure the result holds an error text with no bars and zero
 * modules. The unique_ptr's deleter frees the symbol on every return path.
 */
#include "labels/code128.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace rollterm {

Code128Bars encodeCode128(const QString& data) {
    Code128Bars result;
    if (data.isEmpty()) {
        result.error = QStringLiteral("no roll number");
        return result;
    }
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        result.error = QStringLiteral("barcode library unavailable");
        return result;
    }
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the label prints the roll number itself, in its own font
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(),
                                                     reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     static_cast<int>(utf8.size()), 0);
    // A code at or above ZINT_ERROR is a failure, while lower codes are warnings and still give a
    // symbol. errtxt then holds the library's reason.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        result.error = QString::fromLatin1(symbol->errtxt);
        return result;
    }
    // The vector gives bars in its own units; the symbol's width in modules scales them back to modules.
    float minX = 0, maxX = 0;
    bool first = true;
    // This first pass finds the horizontal extent of all bars, and the first rectangle seeds both
    // ends.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        if (first || r->x < minX) minX = r->x;
        if (first || r->x + r->width > maxX) maxX = r->x + r->width;
        first = false;
    }
    if (first || maxX <= minX) {
        result.error = QStringLiteral("empty barcode");
        return result;
    }
    // For example, rectangles spanning 0 to 136 units for a 68-module symbol give a unit of 2, so
    // a bar at x 10 with width 4 becomes start 5, width 2. lround absorbs float error in the
    // coordinates.
    const double unit = static_cast<double>(maxX - minX) / symbol->width;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        result.bars.push_back({static_cast<int>(std::lround((r->x - minX) / unit)),
                               static_cast<int>(std::lround(r->width / unit))});
    result.modules = symbol->width;
    return result;
}

} // namespace rollterm
