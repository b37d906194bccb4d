#pragma once
// Labels printed through a CUPS queue (QPrinter), and the printer setting turned into the print window's
// printer with CUPS available.

#include "labels/label_backends.h"
#include "labels/label_printer.h"

namespace rollterm {

class CupsLabelBackend final : public LabelBackend {
  public:
    explicit CupsLabelBackend(QString queue);
    // 484 when CUPS knows no such queue.
    void open() override;
    void compose(const RollLabelFields& fields) override;
    // 482 when the queue does not take the job.
    void print() override;

  private:
    QString queue_;
    RollLabelFields fields_;
};

// The PRINTER setting as the terminal uses it: file:, zpl: and cups: printers.
LabelBackendFactory printerFromSetting(const QString& setting);

} // namespace rollterm
