#pragma once

#include <QString>

namespace rollterm {

// The terminal's IPv4 address as dotted text: the first non-loopback IPv4 address of an interface that is up
// (of the named interface when one is given); "127.0.0.1" when there is none.
QString localIpv4Address(const QString& interfaceName = {});

} // namespace rollterm
