#pragma once
// FRMPRT on screen: a modal window titled "Form2" that shows the label being printed. When it is shown it
// runs the print window's activation (print, three seconds' wait, unload) and closes itself.

#include "labels/label_window.h"
#include "labels/print_window.h"

#include <QPointer>

class QDialog;
class QLabel;
class QWidget;

namespace rollterm {

class PrintWindowDialog final : public LabelWindow {
  public:
    PrintWindowDialog(const RollLabelFields& fields, LabelBackendFactory printer, MessageService& messages,
                      Clock& clock, QWidget* parent = nullptr, LabelLedger* ledger = nullptr);
    ~PrintWindowDialog() override;

    void showModal() override;
    bool isLoaded() const override { return dialog_ != nullptr; }
    void close() override;

    // The window while it is loaded.
    QDialog* dialog() const { return dialog_; }

  private:
    void activate();
    void showLabel();

    const RollLabelFields& fields_;
    LabelBackendFactory printer_;
    MessageService& messages_;
    Clock& clock_;
    QPointer<QWidget> parent_;
    LabelLedger* ledger_;
    QDialog* dialog_ = nullptr;
    QLabel* picture_ = nullptr;
    std::unique_ptr<PrintWindow> window_;
};

} // namespace rollterm
