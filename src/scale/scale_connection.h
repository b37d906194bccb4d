#pragma once
// What the main window needs of the scale link: (re)connect at each activation, close at shutdown.

namespace rollterm {

class ScaleConnection {
  public:
    virtual ~ScaleConnection() = default;
    // (Re)connects the scale; true when the port is open afterwards. Writes the connection texts on SP1.
    virtual bool Rs232Conn() = 0;
    virtual void CloseScalePort() = 0;
};

} // namespace rollterm
