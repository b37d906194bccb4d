#pragma once
// The scale on its serial port: opens the port at each activation of the main window, writes the connection
// texts on the start panel and shows each complete weight line in LBLWEIGHT. When the port cannot be opened
// or dies (adapter pulled out, scale switched off), the last weight is taken off the roll panel, so no stale
// weight can be saved, and the port is tried again every few seconds until the scale is back.

#include "frame/view_elements.h"
#include "scale/scale_connection.h"
#include "scale/scale_frame_reader.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QSerialPort;

namespace rollterm {

// The main window's elements the scale link reads and writes.
struct ScaleElements {
    Element* LBLCONN;     // Korean connection state on SP1
    Element* LBLCONN_ENG; // English connection state on SP1
    Element* LBLWEIGHT;   // latest weight text on the roll panel
    Element* SPUP;        // correction buttons: while on screen no reading is shown
};

class ScaleLink final : public QObject, public ScaleConnection {
    Q_OBJECT
  public:
    // `device` is the scale's port (port 2 of the plant's panel PCs); `viewChanged` runs after a receive
    // event changed a caption, so the screen is drawn again.
    ScaleLink(QString device, ScaleElements elements, std::function<void()> viewChanged = {},
              QObject* parent = nullptr);
    ~ScaleLink() override;

    bool Rs232Conn() override;
    void CloseScalePort() override;

    // ScalePortOpen: -1 after the port was opened, 0 otherwise.
    qint16 ScalePortOpen() const { return scalePortOpen_; }
    const ScaleFrameReader& frameReader() const { return reader_; }
    const QString& device() const { return device_; }

    // Fixed line settings of the scale.
    static constexpr int kPortNumber = 2;
    static constexpr int kBaudRate = 9600;
    static constexpr qint64 kReceiveBufferSize = 1024;
    // How often a disconnected scale's port is tried again.
    static constexpr int kReconnectIntervalMs = 3000;
    void setReconnectInterval(int ms) { reconnect_.setInterval(ms); }
    bool reconnecting() const { return reconnect_.isActive(); }

  private:
    void MSCommRoll_OnComm(); // data received
    void portFailed();
    bool openPort();
    // The scale is not connected: texts, no weight on the roll panel, tries again later.
    void disconnected(const QString& reason);
    void tryReconnect();

    QString device_;
    ScaleElements elements_;
    std::function<void()> viewChanged_;
    std::unique_ptr<QSerialPort> port_;
    qint16 scalePortOpen_ = 0;
    bool failurePending_ = false;
    enum class LinkState { Unknown, Up, Down } linkState_ = LinkState::Unknown;
    ScaleFrameReader reader_;
    QTimer reconnect_;
};

} // namespace rollterm
