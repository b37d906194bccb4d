#include "labels/print_window.h"

#include "frame/log_categories.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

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

PrintWindow::~PrintWindow() {
    if (job_) job_->wait(); // the worker uses this window's printer
}

void PrintWindow::PrintRollLabel() {
    if (job_) job_->wait();
    printingRoll_ = fields_.LabelRollNo;
    delivered_ = false;
    composed_ = false;
    failure_ = nullptr;
    printer_.setProperty(5, fields_.LabelJobDate);
    printer_.setProperty(8, fields_.LabelRollNo);
    printer_.setProperty(1, fields_.LabelStyleNo);
    printer_.setProperty(4, fields_.LabelCustomerName);
    printer_.setProperty(7, fields_.LabelLotNo);
    printer_.setProperty(3, fields_.LabelFabricName);
    printer_.setProperty(0, fields_.LabelComboName);
    printer_.setProperty(6, fields_.LabelWeight);
    printer_.setProperty(2, fields_.LabelNeedles);
    // The printer's whole conversation runs on one worker thread with its own events (a network printer's
    // connection belongs to the thread that opened it); this thread touches the printer again only after the
    // worker has finished.
    job_.reset(QThread::create([this] {
        try {
            printer_.invoke(LabelPrinter::OpenPrinter);
            printer_.invoke(LabelPrinter::ComposeLabel);
            // The composed label is not touched again by the worker: the window may show it now, while the
            // files are encoded or the printer is fed.
            QMetaObject::invokeMethod(
                &receiver_, [this] { labelComposed(); }, Qt::QueuedConnection);
            printer_.invoke(LabelPrinter::PrintLabel);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }));
    QObject::connect(job_.get(), &QThread::finished, &receiver_, [this] { finishPrint(); });
    job_->start();
}

void PrintWindow::labelComposed() {
    if (composed_ || delivered_) return; // already shown, or the print finished first and showed it
    composed_ = true;
    if (onComposed) onComposed();
}

void PrintWindow::finishPrint() {
    // A printer still busy when the wait ends: events go on until it is done.
    while (!delivered_ && job_ && !job_->wait(QDeadlineTimer(10)))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (delivered_ || !job_) return;
    report(failure_);
}

void PrintWindow::report(const std::exception_ptr& failure) {
    delivered_ = true;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const PrinterError& e) {
            qCWarning(lcLabels).noquote() << "label of roll" << printingRoll_
                                          << "not printed: printer error:" << QString::fromUtf8(e.what());
            if (ledger_) ledger_->add(printingRoll_);
            messages_.show(noPrinterBox());
        } catch (const std::exception& e) {
            // Not a missing printer: the window says nothing and the roll's work goes on; the ledger still
            // remembers the label it owes.
            qCWarning(lcLabels).noquote()
                << "label of roll" << printingRoll_ << "not printed:" << QString::fromUtf8(e.what());
            if (ledger_) ledger_->add(printingRoll_);
        }
    } else if (ledger_) {
        ledger_->remove(printingRoll_);
    }
    if (onPrinted) onPrinted();
}

void PrintWindow::Form_Activate() {
    PrintRollLabel();
    WaitSeconds(kWaitSeconds);
    finishPrint();
    unloaded_ = true;
    if (onUnload) onUnload();
}

} // namespace rollterm
