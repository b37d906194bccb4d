#pragma once
// Labels in ZPL for thermal label printers, sent raw to port 9100 of a network printer or written to a
// printer device. The text part of the label is one graphic field drawn here (so Korean prints without fonts
// in the printer); the roll number is the printer's own Code 128 barcode.

#include "labels/label_printer.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QTcpSocket;

namespace rollterm {

// The ZPL of one label at 203 dpi (8 dots per mm).
QByteArray zplLabel(const RollLabelFields& fields);

class ZplLabelBackend final : public LabelBackend {
  public:
    static constexpr quint16 kDefaultPort = 9100;

    struct Timeouts {
        int connectMs = 2000; // the printer must take the connection within this
        int statusMs = 1500;  // ... and answer its status request (~HS) within this
        int sendMs = 5000;    // ... and take the label within this
    };

    // A network printer.
    ZplLabelBackend(QString host, quint16 port, Timeouts timeouts);
    ZplLabelBackend(QString host, quint16 port) : ZplLabelBackend(std::move(host), port, Timeouts{}) {}
    // A printer device (for example /dev/usb/lp0).
    explicit ZplLabelBackend(QString device);
    ~ZplLabelBackend() override;

    void open() override;
    void compose(const RollLabelFields& fields) override;
    void print() override;

  private:
    void openNetwork();
    void printNetwork();
    void printDevice();

    QString host_;
    quint16 port_ = kDefaultPort;
    QString device_;
    Timeouts timeouts_;
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray label_;
};

} // namespace rollterm
