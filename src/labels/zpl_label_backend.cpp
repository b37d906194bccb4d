#include "labels/zpl_label_backend.h"

#include "labels/label_layout.h"

#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTcpSocket>
#include <QTimer>

#include <cmath>
#include <functional>

namespace rollterm {

namespace {

constexpr double kDotsPerMm = 8.0; // 203 dpi
constexpr int kModuleDots = 2;     // ^BY2

// The label's text part as a ZPL graphic field: one bit per dot, black = 1, rows padded to whole bytes.
QByteArray graphicField(const QImage& image) {
    const QImage mono = image.convertToFormat(QImage::Format_Grayscale8);
    const int rowBytes = (mono.width() + 7) / 8;
    QByteArray bits(rowBytes * mono.height(), '\0');
    for (int y = 0; y < mono.height(); ++y) {
        const uchar* line = mono.constScanLine(y);
        for (int x = 0; x < mono.width(); ++x)
            if (line[x] < 128)
                bits[y * rowBytes + x / 8] =
                    static_cast<char>(bits[y * rowBytes + x / 8] | (0x80 >> (x % 8)));
    }
    const QByteArray total = QByteArray::number(bits.size());
    return "^FO0,0^GFA," + total + ',' + total + ',' + QByteArray::number(rowBytes) + ',' +
           bits.toHex().toUpper() + "^FS\n";
}

// Field data of the barcode: printable characters as they are, ZPL's command and escape characters (and
// anything outside printable ASCII) as ^FH hex escapes, so a roll number can never become a printer command.
QByteArray barcodeData(const QString& rollNo) {
    QByteArray out;
    for (const char c : rollNo.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '>')
            out += "><"; // a '>' itself, not a Code 128 invocation
        else if (u < 0x20 || u > 0x7E || c == '^' || c == '~' || c == '_')
            out += '_' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

// Runs the event loop until `done` or the timeout; true when done.
template <class Signal>
bool waitFor(QTcpSocket& socket, Signal signal, int timeoutMs, const std::function<bool()>& done) {
    if (done()) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, signal, &loop, [&] {
        if (done()) loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    return done();
}

} // namespace

QByteArray zplLabel(const RollLabelFields& fields) {
    const int width = static_cast<int>(std::lround(LabelLayout::kWidthMm * kDotsPerMm));
    const int height = static_cast<int>(std::lround(LabelLayout::kHeightMm * kDotsPerMm));
    const QImage text = LabelLayout::render(fields, kDotsPerMm * 25.4, false);

    QByteArray zpl =
        "^XA\n^CI28\n^PW" + QByteArray::number(width) + "\n^LL" + QByteArray::number(height) + "\n^LH0,0\n";
    zpl += graphicField(text);
    if (!fields.LabelRollNo.isEmpty()) {
        // Subset B: eleven modules per character, start, check and stop, two modules of termination bar.
        const QRectF area = LabelLayout::barcodeArea(kDotsPerMm);
        const int modules = 11 * (static_cast<int>(fields.LabelRollNo.toUtf8().size()) + 3) + 2;
        const int x = std::max(0, static_cast<int>(area.center().x()) - modules * kModuleDots / 2);
        zpl += "^FO" + QByteArray::number(x) + ',' + QByteArray::number(static_cast<int>(area.top())) +
               "^BY" + QByteArray::number(kModuleDots) + "^BCN," +
               QByteArray::number(static_cast<int>(LabelLayout::barHeight(kDotsPerMm))) +
               ",Y,N,N^FH_^FD>:" + barcodeData(fields.LabelRollNo) + "^FS\n";
    }
    zpl += "^XZ\n";
    return zpl;
}

ZplLabelBackend::ZplLabelBackend(QString host, quint16 port, Timeouts timeouts)
    : host_(std::move(host)), port_(port), timeouts_(timeouts) {}

ZplLabelBackend::ZplLabelBackend(QString device) : device_(std::move(device)) {}

ZplLabelBackend::~ZplLabelBackend() = default;

void ZplLabelBackend::open() {
    if (!device_.isEmpty()) {
        if (!QFile::exists(device_))
            throw PrinterError(PrinterError::kPrinterError, QStringLiteral("no printer at %1").arg(device_));
        return;
    }
    openNetwork();
}

void ZplLabelBackend::openNetwork() {
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(host_, port_);
    QTcpSocket& s = *socket_;
    if (!waitFor(s, &QTcpSocket::connected, timeouts_.connectMs,
                 [&] { return s.state() == QAbstractSocket::ConnectedState; })) {
        const QString why = s.state() == QAbstractSocket::ConnectedState ? QString() : s.errorString();
        socket_.reset();
        throw PrinterError(
            PrinterError::kPrinterError,
            QStringLiteral("the printer %1:%2 does not answer (%3)").arg(host_).arg(port_).arg(why));
    }
    // A ready printer answers its host status with framed text (STX ... ETX).
    s.write("~HS");
    if (!waitFor(s, &QTcpSocket::readyRead, timeouts_.statusMs,
                 [&] { return s.bytesAvailable() > 0 && s.peek(s.bytesAvailable()).contains('\x03'); })) {
        socket_.reset();
        throw PrinterError(
            PrinterError::kPrinterError,
            QStringLiteral("the printer %1:%2 does not report its status").arg(host_).arg(port_));
    }
    s.readAll();
}

void ZplLabelBackend::compose(const RollLabelFields& fields) {
    label_ = zplLabel(fields);
}

void ZplLabelBackend::print() {
    if (device_.isEmpty())
        printNetwork();
    else
        printDevice();
}

void ZplLabelBackend::printNetwork() {
    if (!socket_)
        throw PrinterError(PrinterError::kPrinterError, QStringLiteral("the printer is not connected"));
    QTcpSocket& s = *socket_;
    s.write(label_);
    const bool sent =
        waitFor(s, &QTcpSocket::bytesWritten, timeouts_.sendMs, [&] { return s.bytesToWrite() == 0; });
    s.disconnectFromHost();
    if (s.state() != QAbstractSocket::UnconnectedState) s.waitForDisconnected(100);
    socket_.reset();
    if (!sent)
        throw PrinterError(PrinterError::kPrinterError, QStringLiteral("the printer did not take the label"));
}

void ZplLabelBackend::printDevice() {
    QFile device(device_);
    // Append: a printer device is written from where it is; a file standing in for one keeps earlier labels.
    if (!device.open(QIODevice::WriteOnly | QIODevice::Append) || device.write(label_) != label_.size() ||
        !device.flush())
        throw PrinterError(
            PrinterError::kPrinterError,
            QStringLiteral("cannot write to the printer %1: %2").arg(device_, device.errorString()));
}

} // namespace rollterm
