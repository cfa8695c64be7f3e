#pragma once

class KioskParts;

class DuesService
{
public:
    explicit DuesService(KioskParts& parts);

private:
    KioskParts& m_parts;
};
