#include "ui/cups_label_backend.h"

#include "labels/label_layout.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace rollterm {

CupsLabelBackend::CupsLabelBackend(QString queue) : queue_(std::move(queue)) {}

void CupsLabelBackend::open() {
    if (QPrinterInfo::printerInfo(queue_).isNull())
        throw PrinterError(PrinterError::kNoPrinterInformation,
                           QStringLiteral("no print queue %1").arg(queue_));
}

void CupsLabelBackend::compose(const RollLabelFields& fields) {
    fields_ = fields;
}

void CupsLabelBackend::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue_);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setDocName(QStringLiteral("roll label ") + fields_.LabelRollNo);
    printer.setPageSize(
        QPageSize(QSizeF(LabelLayout::kWidthMm, LabelLayout::kHeightMm), QPageSize::Millimeter));
    printer.setFullPage(true);
    QPainter p;
    if (!printer.isValid() || !p.begin(&printer))
        throw PrinterError(PrinterError::kPrinterError,
                           QStringLiteral("the print queue %1 takes no job").arg(queue_));
    LabelLayout::paint(p, fields_, printer.resolution() / 25.4);
    if (!p.end())
        throw PrinterError(PrinterError::kPrinterError,
                           QStringLiteral("the print queue %1 refused the label").arg(queue_));
}

LabelBackendFactory printerFromSetting(const QString& setting) {
    return labelBackendFactory(
        setting, [](const QString& queue) { return std::make_unique<CupsLabelBackend>(queue); });
}

} // namespace rollterm
