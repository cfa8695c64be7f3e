#pragma once

#include "core/data/BackOfficeRoutines.h"
#include "core/data/Result.h"

#include <QList>
#include <QString>

class KioskParts;

// The session holder's monthly school-fee and meal dues as the server
// computes them, in the server's order, and the activity row of the look.
class DuesService
{
public:
    // What the activity log names the look and its outcome.
    static inline const QString kActivityKind = QStringLiteral("INFO SPP DAN MAKAN");
    static inline const QString kShownRemark = QStringLiteral("LIHAT INFO SPP DAN MAKAN SUKSES");

    explicit DuesService(KioskParts& parts);

    // The dues, possibly none; the activity row is written either way. An
    // error means nothing is shown and no row was written.
    Result<QList<MonthlyDues>> monthlyDues();

private:
    KioskParts& m_parts;
};
