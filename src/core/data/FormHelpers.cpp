/*
 * Helpers for the forms: a reader for delimited pieces of text, and a lookup of this machine's
 * hardware address for an IPv4 address, formatted as the login record stores it. The lookup goes
 * through the HardwareAddressLookup interface, so getMacAddress can be given a source other than
 * the system's interfaces.
 */
#include "core/data/FormHelpers.h"

#include <QNetworkInterface>
#include <QStringList>

QString getPiece(const QString& text, QChar delimiter, int& n)
{
    if (n == 0 || text.isEmpty())
        return QString();
    const QStringList pieces = text.split(delimiter);
    const int count = int(pieces.size()) - 1; // delimiters in the text
    QString result = count == 0 ? text : QString();
    // Example: "a,b,c" with n = -1 has count 2, so n becomes 2 + 2 - 1 = 3, the last piece. With
    // "a" and n = 2, count is 0, so the untrimmed text stays.
    if (n < 0)
        n = count + 2 + n;
    if (n >= 1 && n <= count + 1)
        result = pieces.at(n - 1).trimmed();
    return result;
}

QString getPiece(const QString& text, QChar delimiter, int&& n)
{
    // Copies the number so that a literal such as -1 can be passed; the resolved number is
    // discarded.
    int piece = n;
    return getPiece(text, delimiter, piece);
}

QString formatHardwareAddress(const QByteArray& bytes)
{
    QStringList parts;
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // QString::number gives "0" for a zero byte, hence the special case; 0x0C gives "C".
        parts.append(value == 0 ? QStringLiteral("00") : QString::number(value, 16).toUpper());
    }
    return parts.join(QLatin1Char('-'));
}

std::optional<QByteArray> SystemHardwareAddressLookup::lookup(const QHostAddress& address) const
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            if (entry.ip().isEqual(address)) {
                // QByteArray::fromHex skips the colons in "00:1B:..." text. The first interface
                // that carries the address decides the result.
                const QByteArray bytes = QByteArray::fromHex(iface.hardwareAddress().toLatin1());
                if (bytes.isEmpty())
                    return std::nullopt;
                return bytes;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> getMacAddress(const QString& ip, const HardwareAddressLookup& lookup)
{
    QHostAddress address;
    // Rejects text that is not an address, any IPv6 address and 0.0.0.0.
    if (!address.setAddress(ip) || address.protocol() != QAbstractSocket::IPv4Protocol || address.toIPv4Address() == 0)
        return std::nullopt;
    const std::optional<QByteArray> bytes = lookup.lookup(address);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    if (bytes->size() >= 4 && bytes->left(4) == QByteArray(4, '\0'))
        return std::nullopt;
    return formatHardwareAddress(*bytes);
}
