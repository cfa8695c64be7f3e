#pragma once

class KioskParts;

class StatementService
{
public:
    explicit StatementService(KioskParts& parts);

private:
    KioskParts& m_parts;
};
