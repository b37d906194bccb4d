/*
 * Picks the first IPv4 address in the order Qt lists interfaces and their addresses. Interfaces
 * that are down or loopback, and loopback addresses, are skipped. An empty name accepts any
 * interface.
 */
#include "frame/local_address.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace rollterm {

QString localIpv4Address(const QString& interfaceName) {
    for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
        if (!interfaceName.isEmpty() && nif.name() != interfaceName) continue;
        const auto flags = nif.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack)) continue;
        for (const QNetworkAddressEntry& entry : nif.addressEntries()) {
            const QHostAddress a = entry.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace rollterm
