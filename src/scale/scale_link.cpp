#include "scale/scale_link.h"

#include "frame/log_categories.h"

#include <QSerialPort>

#include <sys/ioctl.h>
#include <termios.h>

namespace rollterm {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

void writeConnectedTexts(const ScaleElements& e) {
    e.LBLCONN->caption = u"COM" + QString::number(ScaleLink::kPortNumber) + u" 포트 전송률 " +
                         QString::number(ScaleLink::kBaudRate) + u"로 연결되었습니다." + kCrLf;
    e.LBLCONN_ENG->caption = u"CONNECTED" + kCrLf;
}

void writeDisconnectedTexts(const ScaleElements& e) {
    e.LBLCONN->caption = u"연결이 해제되었습니다." + kCrLf;
    e.LBLCONN_ENG->caption = u"NOT CONNECTED" + kCrLf;
}
} // namespace

ScaleLink::ScaleLink(QString device, ScaleElements elements, std::function<void()> viewChanged,
                     QObject* parent)
    : QObject(parent), device_(std::move(device)), elements_(elements), viewChanged_(std::move(viewChanged)),
      port_(std::make_unique<QSerialPort>()) {
    reconnect_.setInterval(kReconnectIntervalMs);
    connect(&reconnect_, &QTimer::timeout, this, &ScaleLink::tryReconnect);
    connect(port_.get(), &QSerialPort::readyRead, this, &ScaleLink::MSCommRoll_OnComm);
    connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // An unplugged adapter (ResourceError) or a scale simulator that went away (the hung-up
        // pseudo-terminal fails every read, ReadError) leaves a dead port that would raise the same error
        // again and again. It is closed from the event loop, not from inside the port's own notification.
        const bool dead = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
        if (dead && scalePortOpen_ == -1 && !failurePending_) {
            failurePending_ = true;
            QMetaObject::invokeMethod(this, &ScaleLink::portFailed, Qt::QueuedConnection);
        }
    });
}

ScaleLink::~ScaleLink() {
    if (port_->isOpen()) port_->close();
}

void ScaleLink::CloseScalePort() {
    failurePending_ = false;
    if (scalePortOpen_ != -1) return;
    // The open port is the terminal's alone (exclusive mode); that is given up before closing, so that the
    // next opening (at the next activation) works also while another process keeps the device open, as a
    // simulated scale on a pseudo-terminal does. Without it a terminal that is not root is refused its own
    // scale after the first activation.
    if (port_->handle() >= 0) ::ioctl(port_->handle(), TIOCNXCL);
    port_->close();
    scalePortOpen_ = 0;
}

bool ScaleLink::openPort() {
    // One byte per read, 1024 bytes of receive buffer, a receive event for every byte, raw bytes.
    port_->setReadBufferSize(kReceiveBufferSize);
    port_->setPortName(device_);
    bool ok = port_->setBaudRate(kBaudRate) && port_->setParity(QSerialPort::NoParity) &&
              port_->setDataBits(QSerialPort::Data8) && port_->setStopBits(QSerialPort::OneStop) &&
              port_->setFlowControl(QSerialPort::NoFlowControl);
    ok = ok && port_->open(QIODevice::ReadOnly);
    if (!ok) {
        if (port_->isOpen()) port_->close();
        return false;
    }
    scalePortOpen_ = -1;
    reconnect_.stop();
    writeConnectedTexts(elements_);
    // Logged when the state changes, not at every activation of the main window.
    if (linkState_ != LinkState::Up) qCInfo(lcScale).noquote() << "scale connected on" << device_;
    linkState_ = LinkState::Up;
    return true;
}

bool ScaleLink::Rs232Conn() {
    CloseScalePort();
    if (openPort()) return true;
    disconnected(port_->errorString());
    return false;
}

void ScaleLink::disconnected(const QString& reason) {
    writeDisconnectedTexts(elements_);
    // No stale weight: the roll panel shows no reading until the scale sends again, so a save asks for the
    // weight. A saved roll open for correction shows its stored weight, which stays.
    if (!elements_.SPUP->isShown()) elements_.LBLWEIGHT->caption = QStringLiteral("0.0");
    if (linkState_ != LinkState::Down)
        qCWarning(lcScale).noquote() << "scale not connected on" << device_ << ":" << reason
                                     << "; trying again every" << reconnect_.interval() / 1000.0 << "s";
    linkState_ = LinkState::Down;
    if (!reconnect_.isActive()) reconnect_.start();
}

void ScaleLink::tryReconnect() {
    if (scalePortOpen_ == -1) {
        reconnect_.stop();
        return;
    }
    if (!openPort()) return;
    if (viewChanged_) viewChanged_();
}

void ScaleLink::MSCommRoll_OnComm() {
    bool changed = false;
    while (port_->isOpen() && port_->bytesAvailable() >= 1) {
        char byte = 0;
        if (!port_->getChar(&byte)) break;
        const auto step = reader_.takeByte(byte, port_->bytesAvailable(), elements_.SPUP->isShown());
        if (step.weight) {
            elements_.LBLWEIGHT->caption = *step.weight;
            changed = true;
        }
        if (step.endHandler) break;
    }
    if (changed && viewChanged_) viewChanged_();
}

void ScaleLink::portFailed() {
    // The port died while open (adapter unplugged): say so on the start panel instead of showing a stale
    // "CONNECTED", take the last weight away and try the port again until the scale is back.
    // A reopening since the failure was reported has dealt with it already.
    if (!failurePending_) return;
    failurePending_ = false;
    if (scalePortOpen_ != -1) return;
    const QString reason = port_->errorString();
    port_->close();
    scalePortOpen_ = 0;
    disconnected(reason);
    if (viewChanged_) viewChanged_();
}

} // namespace rollterm
