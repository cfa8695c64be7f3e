#pragma once

class KioskParts;

class PinBlockService
{
public:
    explicit PinBlockService(KioskParts& parts);

private:
    KioskParts& m_parts;
};
