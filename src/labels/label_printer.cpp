/*
 * Holds the nine label texts by position, maps them to RollLabelFields and runs the three
 * operations against an optional backend. The operations must come in order: opening sets
 * `opened_`, composing draws the screen image and hands the fields to the backend, and printing
 * needs both and clears `opened_`, so each print needs its own open.
 */
#include "labels/label_printer.h"

#include "frame/app_error.h"
#include "labels/label_layout.h"

namespace rollterm {

namespace {
// Resolution of the label shown on screen while it prints.
constexpr double kScreenDpi = 150.0;
} // namespace

PrinterError::PrinterError(int number, const QString& detail)
    : std::runtime_error(QStringLiteral("printer error %1: %2").arg(number).arg(detail).toStdString()),
      number_(number), detail_(detail) {}

LabelPrinter::LabelPrinter(std::unique_ptr<LabelBackend> backend) : backend_(std::move(backend)) {}

LabelPrinter::~LabelPrinter() = default;

void LabelPrinter::setProperty(int position, const QString& text) {
    // Only positions 0 to 8 exist; 9, for example, is a general error, not a printer error.
    if (position < 0 || position >= kPropertyCount)
        throw AppError(QStringLiteral("The label has no text property %1.").arg(position));
    properties_[static_cast<std::size_t>(position)] = text;
}

QString LabelPrinter::property(int position) const {
    if (position < 0 || position >= kPropertyCount)
        throw AppError(QStringLiteral("The label has no text property %1.").arg(position));
    return properties_[static_cast<std::size_t>(position)];
}

RollLabelFields LabelPrinter::fields() const {
    RollLabelFields f;
    f.LabelComboName = properties_[0];
    f.LabelStyleNo = properties_[1];
    f.LabelNeedles = properties_[2];
    f.LabelFabricName = properties_[3];
    f.LabelCustomerName = properties_[4];
    f.LabelJobDate = properties_[5];
    f.LabelWeight = properties_[6];
    f.LabelLotNo = properties_[7];
    f.LabelRollNo = properties_[8];
    return f;
}

void LabelPrinter::invoke(int operation) {
    switch (operation) {
    case OpenPrinter:
        if (!backend_)
            throw PrinterError(PrinterError::kNoPrinterInformation, QStringLiteral("no printer is set up"));
        backend_->open();
        opened_ = true;
        return;
    // Composing needs no backend: without one only the 150 dpi screen image is drawn.
    case ComposeLabel: {
        const RollLabelFields f = fields();
        composed_ = LabelLayout::render(f, kScreenDpi);
        if (backend_) backend_->compose(f);
        composedReady_ = true;
        return;
    }
    case PrintLabel:
        if (!opened_) throw AppError(QStringLiteral("The printer has not been opened."));
        if (!composedReady_) throw AppError(QStringLiteral("No label has been composed."));
        // Cleared before the backend prints, so a print that throws still needs a new open.
        // `composedReady_` stays set, so after a reopen the last composed label can print again.
        // `backend_` is set here because `opened_` is only set after the backend check.
        opened_ = false;
        backend_->print();
        return;
    // Any number other than 9, 10 or 13 ends up here.
    default:
        throw AppError(QStringLiteral("The label printer has no operation %1.").arg(operation));
    }
}

} // namespace rollterm
