#pragma once
// Code 128 bars of a roll number, from libzint, in whole modules.

#include <QString>

#include <vector>

namespace rollterm {

struct Code128Bars {
    struct Bar {
        int start; // first module
        int width; // modules
    };
    int modules = 0; // width of the symbol in modules, quiet zones not included
    std::vector<Bar> bars;
    QString error; // why there are no bars (empty roll number, a character Code 128 cannot carry)
    bool ok() const { return modules > 0 && error.isEmpty(); }
};

Code128Bars encodeCode128(const QString& data);

} // namespace rollterm
