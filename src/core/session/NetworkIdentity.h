#pragma once

#include "core/data/FormHelpers.h"

#include <QString>

// How the login record describes the machine: its primary IPv4 address as
// dotted text, its host name and the text of its hardware address.
struct MachineIdentity
{
    QString ipAddress;
    QString hostName;
    QString hardwareAddress;
};

// Reads this machine's network identity. The hardware address is resolved
// through the lookup passed in, so that tests can fix its answer.
class NetworkIdentity
{
public:
    explicit NetworkIdentity(const HardwareAddressLookup& lookup);

    MachineIdentity read() const;

    // The first IPv4 address of an interface that is up and not a loopback,
    // as dotted text; empty when there is none.
    static QString primaryIpv4Address();
    static QString hostName();

    // The hardware address text of `ip`, unresolvedText() when it cannot be
    // resolved, empty when there is no IP address.
    static QString hardwareAddressText(const QString& ip, const HardwareAddressLookup& lookup);
    static QString unresolvedText();

private:
    const HardwareAddressLookup& m_lookup;
};
