#include "scale/scale_link.h"

#include <QSerialPort>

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
    port_->close();
    scalePortOpen_ = 0;
}

bool ScaleLink::Rs232Conn() {
    CloseScalePort();
    // One byte per read, 1024 bytes of receive buffer, a receive event for every byte, raw bytes.
    port_->setReadBufferSize(kReceiveBufferSize);
    port_->setPortName(device_);
    bool ok = port_->setBaudRate(kBaudRate) && port_->setParity(QSerialPort::NoParity) &&
              port_->setDataBits(QSerialPort::Data8) && port_->setStopBits(QSerialPort::OneStop) &&
              port_->setFlowControl(QSerialPort::NoFlowControl);
    ok = ok && port_->open(QIODevice::ReadOnly);
    if (!ok) {
        if (port_->isOpen()) port_->close();
        writeDisconnectedTexts(elements_);
        return false;
    }
    scalePortOpen_ = -1;
    writeConnectedTexts(elements_);
    return true;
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
    // "CONNECTED"; the next activation of the main window tries to open it again.
    // A reopening since the failure was reported has dealt with it already.
    if (!failurePending_) return;
    failurePending_ = false;
    if (scalePortOpen_ != -1) return;
    port_->close();
    scalePortOpen_ = 0;
    writeDisconnectedTexts(elements_);
    if (viewChanged_) viewChanged_();
}

} // namespace rollterm
