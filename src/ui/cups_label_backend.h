#pragma once
// Labels printed through a CUPS queue: each label goes as one PDF page, submitted and followed through the
// CUPS API, so a queue that refuses it is a printer error the print window reports (and the label waits in
// the ledger) instead of a label that silently never appears. The printer setting turned into the print
// window's printer lives here too, with CUPS available.

#include "labels/label_backends.h"
#include "labels/label_printer.h"

namespace rollterm {

class CupsLabelBackend final : public LabelBackend {
  public:
    explicit CupsLabelBackend(QString queue);
    // 484 when CUPS knows no such queue; 482 when the server does not answer, or the queue rejects jobs or
    // is stopped (its labels would be held: the reason is named).
    void open() override;
    void compose(const RollLabelFields& fields) override;
    // 482 when the queue does not take the job (for example server-error-not-accepting-jobs), or the job is
    // held, stopped or aborted right away.
    void print() override;

    // The job of the last print (0 before).
    int lastJob() const { return job_; }

  private:
    QString queue_;
    RollLabelFields fields_;
    int job_ = 0;
};

// The PRINTER setting as the terminal uses it: file:, zpl: and cups: printers.
LabelBackendFactory printerFromSetting(const QString& setting);

} // namespace rollterm
