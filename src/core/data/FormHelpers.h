#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <optional>

// Piece n of a text split at a one-character delimiter, trimmed. n counts from
// 1; a negative n counts from the end (-1 is the last piece) and is changed to
// the positive number it names. 0, an empty text or a number past the last
// piece give an empty text. A text without the delimiter is its own piece 1
// (trimmed) and, oddly but relied on, its untrimmed self for any n >= 2.
QString getPiece(const QString& text, QChar delimiter, int& n);
QString getPiece(const QString& text, QChar delimiter, int&& n);

// Hardware address bytes as the login record stores them: each byte in upper-
// case hexadecimal without a leading zero ("00" for a zero byte), joined by "-".
// 00 1B 21 3A 4F 5C -> "00-1B-21-3A-4F-5C"; 0C 05 AB 00 01 02 -> "C-5-AB-00-1-2".
QString formatHardwareAddress(const QByteArray& bytes);

// Finds the hardware address that belongs to an IP address of this machine.
class HardwareAddressLookup
{
public:
    virtual ~HardwareAddressLookup() = default;
    virtual std::optional<QByteArray> lookup(const QHostAddress& address) const = 0;
};

// Looks the address up among the machine's own network interfaces.
class SystemHardwareAddressLookup final : public HardwareAddressLookup
{
public:
    std::optional<QByteArray> lookup(const QHostAddress& address) const override;
};

// The hardware address text of a dotted IPv4 address, or nullopt when the
// address is not valid, nothing answers for it, or the answer is empty or
// starts with four zero bytes.
std::optional<QString> getMacAddress(const QString& ip, const HardwareAddressLookup& lookup);
