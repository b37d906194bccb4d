#pragma once
// The printer setting (PRINTER in the terminal's settings) turned into the printer of each print window:
//   file:DIR          PNG and PDF files in DIR
//   png:DIR, pdf:DIR  only PNG files, only PDF files in DIR
//   zpl:HOST[:PORT]   raw ZPL to a network label printer (port 9100 unless given)
//   zpl:/dev/...      raw ZPL to a printer device
//   cups:QUEUE        a CUPS print queue (the maker comes from the ui layer, which has the print support)
// A setting that names no printer gives a printer that reports 484 (printer information not available).

#include "labels/label_printer.h"

#include <QString>

#include <functional>
#include <memory>

namespace rollterm {

using CupsBackendMaker = std::function<std::unique_ptr<LabelBackend>(const QString& queue)>;

LabelBackendFactory labelBackendFactory(const QString& setting, CupsBackendMaker cups = {});

} // namespace rollterm
