#pragma once

class KioskParts;

class PinChangeService
{
public:
    explicit PinChangeService(KioskParts& parts);

private:
    KioskParts& m_parts;
};
