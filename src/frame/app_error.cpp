/*
 * An AppError gives its own description; any other exception gives its what() text, read as local
 * 8-bit.
 */
#include "frame/app_error.h"

namespace rollterm {

QString describe(const std::exception& e) {
    if (auto* a = dynamic_cast<const AppError*>(&e)) return a->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace rollterm
