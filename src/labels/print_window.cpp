#include "labels/print_window.h"

#include "frame/log_categories.h"

namespace rollterm {

PrintWindow::PrintWindow(const RollLabelFields& fields, std::unique_ptr<LabelBackend> backend,
                         MessageService& messages, Clock& clock, LabelLedger* ledger)
    : fields_(fields), printer_(std::move(backend)), messages_(messages), clock_(clock), ledger_(ledger) {}

MessageBox PrintWindow::noPrinterBox() {
    return {QString(),
            QStringLiteral("설치된 프린터가 없습니다.") + texts::crlf +
                QStringLiteral("프린터를 설치한 후 시도해주십시오."),
            BoxIcon::None, BoxButtons::Ok};
}

void PrintWindow::PrintRollLabel() {
    try {
        printer_.setProperty(5, fields_.LabelJobDate);
        printer_.setProperty(8, fields_.LabelRollNo);
        printer_.setProperty(1, fields_.LabelStyleNo);
        printer_.setProperty(4, fields_.LabelCustomerName);
        printer_.setProperty(7, fields_.LabelLotNo);
        printer_.setProperty(3, fields_.LabelFabricName);
        printer_.setProperty(0, fields_.LabelComboName);
        printer_.setProperty(6, fields_.LabelWeight);
        printer_.setProperty(2, fields_.LabelNeedles);
        printer_.invoke(LabelPrinter::OpenPrinter);
        printer_.invoke(LabelPrinter::ComposeLabel);
        printer_.invoke(LabelPrinter::PrintLabel);
        if (ledger_) ledger_->remove(fields_.LabelRollNo);
    } catch (const PrinterError& e) {
        qCWarning(lcLabels).noquote() << "label of roll" << fields_.LabelRollNo
                                      << "not printed: printer error:" << QString::fromUtf8(e.what());
        if (ledger_) ledger_->add(fields_.LabelRollNo);
        messages_.show(noPrinterBox());
    } catch (const std::exception& e) {
        // Not a missing printer: the window says nothing and the roll's work goes on; the ledger still
        // remembers the label it owes.
        qCWarning(lcLabels).noquote()
            << "label of roll" << fields_.LabelRollNo << "not printed:" << QString::fromUtf8(e.what());
        if (ledger_) ledger_->add(fields_.LabelRollNo);
    }
    if (onPrinted) onPrinted();
}

void PrintWindow::Form_Activate() {
    PrintRollLabel();
    WaitSeconds(kWaitSeconds);
    unloaded_ = true;
    if (onUnload) onUnload();
}

} // namespace rollterm
