/*
 * Turns a configured target string into a ReceiptPrinter. fromTarget() splits the string at its
 * first colon into a kind, matched without letter case, and a rest that is kept as written. tcp
 * targets go on to tcpPrinter(), which splits host from port at the last colon. Every rejection
 * goes through badTarget(), which quotes the target untrimmed, as given, and lists the accepted
 * forms.
 */
#include "core/print/ReceiptPrinter.h"

#include "core/print/CupsReceiptPrinter.h"
#include "core/print/DeviceReceiptPrinter.h"
#include "core/print/FileReceiptPrinter.h"
#include "core/print/TcpReceiptPrinter.h"

namespace {
Error badTarget(const QString& target, const QString& why)
{
    return Error{QStringLiteral("Printer target \"%1\" is not usable: %2. Expected cups, cups:QUEUE, device:PATH, "
                                "tcp:HOST:PORT or file:PATH.")
                     .arg(target, why)};
}

// "HOST:PORT", the host possibly an IPv6 address in brackets.
Result<std::unique_ptr<ReceiptPrinter>> tcpPrinter(const QString& target, const QString& address)
{
    // The last colon, so "[::1]:9100" splits into "[::1]" and "9100", and stripping the brackets
    // then gives the host ::1.
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return badTarget(target, QStringLiteral("no port"));
    QString host = address.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    if (host.isEmpty())
        return badTarget(target, QStringLiteral("no host"));
    bool ok = false;
    const uint port = address.mid(colon + 1).toUInt(&ok);
    // toUInt fails on an empty or non-numeric port; 0 and anything above 65535 are refused as
    // well.
    if (!ok || port < 1 || port > 65535)
        return badTarget(target, QStringLiteral("the port is not a number from 1 to 65535"));
    return std::unique_ptr<ReceiptPrinter>(std::make_unique<TcpReceiptPrinter>(host, quint16(port)));
}
} // namespace

PrinterStatus ReceiptPrinter::status()
{
    // The default for printers that do not override status(): Unknown, which
    // PrinterStatus::canPrint() accepts.
    return PrinterStatus::of(PrinterStatus::State::Unknown, QStringLiteral("This printer cannot be asked."));
}

Result<std::unique_ptr<ReceiptPrinter>> ReceiptPrinter::fromTarget(const QString& target)
{
    const QString trimmed = target.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    const QString kind = (colon < 0 ? trimmed : trimmed.left(colon)).toLower();
    const QString rest = colon < 0 ? QString() : trimmed.mid(colon + 1);

    // Only a bare "cups" means the default destination; "cups:" with nothing after it is an error,
    // not the default.
    if (kind == QLatin1String("cups") && colon < 0)
        return std::unique_ptr<ReceiptPrinter>(std::make_unique<CupsReceiptPrinter>());
    if (colon < 0)
        return badTarget(target, QStringLiteral("unknown kind of printer"));
    if (rest.isEmpty())
        return badTarget(target, QStringLiteral("nothing after \"%1:\"").arg(kind));
    if (kind == QLatin1String("cups"))
        return std::unique_ptr<ReceiptPrinter>(std::make_unique<CupsReceiptPrinter>(rest));
    if (kind == QLatin1String("device"))
        return std::unique_ptr<ReceiptPrinter>(std::make_unique<DeviceReceiptPrinter>(rest));
    if (kind == QLatin1String("file"))
        return std::unique_ptr<ReceiptPrinter>(std::make_unique<FileReceiptPrinter>(rest));
    if (kind == QLatin1String("tcp"))
        return tcpPrinter(target, rest);
    return badTarget(target, QStringLiteral("unknown kind of printer"));
}
