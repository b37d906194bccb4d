#pragma once
// Labels as files: each label is written as a PNG picture and a PDF page into a folder (the demo's printer,
// and a preview of what a printer would get). The PNG carries the nine fields as text entries too.

#include "labels/label_printer.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace rollterm {

class FileLabelBackend final : public LabelBackend {
  public:
    static constexpr double kDpi = 300.0;

    explicit FileLabelBackend(QString folder, std::function<QDateTime()> now = &QDateTime::currentDateTime);
    void open() override;
    void compose(const RollLabelFields& fields) override;
    void print() override;

    // Files written by the last print.
    const QString& lastPng() const { return lastPng_; }
    const QString& lastPdf() const { return lastPdf_; }

    // One label as a PDF page (what a CUPS queue gets as well).
    static QByteArray labelPdf(const RollLabelFields& fields);

    // The file name stem for a roll: the roll number (only letters, digits, '-' and '_' kept) and the time.
    static QString fileStem(const QString& rollNo, const QDateTime& at);

  private:
    QString folder_;
    std::function<QDateTime()> now_;
    RollLabelFields fields_;
    QString lastPng_, lastPdf_;
};

} // namespace rollterm
