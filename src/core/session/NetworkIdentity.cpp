/*
 * Assembles the machine description for the login record. The IP address is read first because the
 * hardware address is resolved from it through the lookup given to the constructor.
 */
#include "core/session/NetworkIdentity.h"

#include <QHostInfo>
#include <QNetworkInterface>

NetworkIdentity::NetworkIdentity(const HardwareAddressLookup& lookup) : m_lookup(lookup) {}

MachineIdentity NetworkIdentity::read() const
{
    MachineIdentity identity;
    identity.ipAddress = primaryIpv4Address();
    identity.hostName = hostName();
    identity.hardwareAddress = hardwareAddressText(identity.ipAddress, m_lookup);
    return identity;
}

QString NetworkIdentity::primaryIpv4Address()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    // Interfaces are taken in the order Qt lists them. The first one that is up, running and not a
    // loopback, and that has an IPv4 entry, wins; an interface with only IPv6 addresses is passed
    // over.
    for (const QNetworkInterface& iface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // Each address is also checked for loopback, so a loopback address on an interface
            // without the loopback flag is skipped.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return {};
}

QString NetworkIdentity::hostName()
{
    return QHostInfo::localHostName();
}

QString NetworkIdentity::hardwareAddressText(const QString& ip, const HardwareAddressLookup& lookup)
{
    if (ip.isEmpty())
        return {};
    // An empty optional from getMacAddress becomes the fixed unresolved text, so once an IP is
    // known the hardware field is never empty.
    return getMacAddress(ip, lookup).value_or(unresolvedText());
}

QString NetworkIdentity::unresolvedText()
{
    return QStringLiteral("(SendARP call failed)");
}
