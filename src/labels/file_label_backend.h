#pragma once
// Labels as files: each label is written as a PNG picture and a PDF page into a folder (the demo's printer,
// and a preview of what a printer would get), or in one of the two formats when only that one is asked for.
// The PNG carries the nine fields as text entries too; it is written in grey levels with fast compression
// (the label is black on white: the same picture, a quarter of the pixel data, a fraction of the encoding
// time).

#include "labels/label_printer.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace rollterm {

class FileLabelBackend final : public LabelBackend {
  public:
    static constexpr double kDpi = 300.0;

    enum Format { Png = 1, Pdf = 2, PngAndPdf = Png | Pdf };

    explicit FileLabelBackend(QString folder, std::function<QDateTime()> now = &QDateTime::currentDateTime,
                              Format formats = PngAndPdf);
    FileLabelBackend(QString folder, Format formats)
        : FileLabelBackend(std::move(folder), &QDateTime::currentDateTime, formats) {}
    void open() override;
    void compose(const RollLabelFields& fields) override;
    void print() override;

    // Files written by the last print (empty for a format not written).
    const QString& lastPng() const { return lastPng_; }
    const QString& lastPdf() const { return lastPdf_; }

    // One label as a PDF page (what a CUPS queue gets as well).
    static QByteArray labelPdf(const RollLabelFields& fields);

    // The file name stem for a roll: the roll number (only letters, digits, '-' and '_' kept) and the time.
    static QString fileStem(const QString& rollNo, const QDateTime& at);

  private:
    QString folder_;
    std::function<QDateTime()> now_;
    Format formats_;
    RollLabelFields fields_;
    QString lastPng_, lastPdf_;
};

} // namespace rollterm
