#pragma once
// The label printing component of the print window: nine text properties addressed by position and three
// operations that together print one label.
//
//   position 0 combo name, 1 style number, 2 needle count, 3 fabric name, 4 customer name, 5 production date,
//            6 weight, 7 lot number, 8 roll number (the barcode)
//   operation 9  opens the printer (checks that it is there and ready)
//   operation 10 composes the label from the nine properties
//   operation 13 prints the composed label and lets the printer go
//
// A printer that is missing or does not answer raises PrinterError 482 (printer error) or 484 (printer
// information not available); anything else that goes wrong is a general error (AppError).

#include "labels/roll_label_fields.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>

namespace rollterm {

class PrinterError : public std::runtime_error {
  public:
    static constexpr int kPrinterError = 482;
    static constexpr int kNoPrinterInformation = 484;
    PrinterError(int number, const QString& detail);
    int number() const { return number_; }
    const QString& detail() const { return detail_; }

  private:
    int number_;
    QString detail_;
};

// Where the labels go: a folder of PNG and PDF files, a ZPL printer, a CUPS queue.
class LabelBackend {
  public:
    virtual ~LabelBackend() = default;
    // Makes sure the printer is there and ready; PrinterError otherwise.
    virtual void open() = 0;
    // Prepares the label for these fields.
    virtual void compose(const RollLabelFields& fields) = 0;
    // Prints the label composed last, then lets the printer go.
    virtual void print() = 0;
};

using LabelBackendFactory = std::function<std::unique_ptr<LabelBackend>()>;

class LabelPrinter {
  public:
    static constexpr int kPropertyCount = 9;
    enum Operation { OpenPrinter = 9, ComposeLabel = 10, PrintLabel = 13 };

    // Without a backend every print is refused with 484.
    explicit LabelPrinter(std::unique_ptr<LabelBackend> backend);
    ~LabelPrinter();

    void setProperty(int position, const QString& text);
    QString property(int position) const;
    void invoke(int operation);

    // The label as composed by operation 10 (for showing it on screen), null before.
    const QImage& composedImage() const { return composed_; }
    // The nine properties as label fields.
    RollLabelFields fields() const;

  private:
    std::unique_ptr<LabelBackend> backend_;
    std::array<QString, kPropertyCount> properties_;
    bool opened_ = false;
    bool composedReady_ = false;
    QImage composed_;
};

} // namespace rollterm
