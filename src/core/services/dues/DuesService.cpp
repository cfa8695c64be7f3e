/*
 * Reads the session holder's monthly dues from the server routine and, once they arrive, writes
 * one activity row for the look.
 */
#include "core/services/dues/DuesService.h"

#include "core/KioskParts.h"
#include "core/posting/ActivityLog.h"

DuesService::DuesService(KioskParts& parts) : m_parts(parts) {}

Result<QList<MonthlyDues>> DuesService::monthlyDues()
{
    const Holder holder = m_parts.session().holder();
    Result<QList<MonthlyDues>> dues = BackOfficeRoutines::monthlyDues(m_parts.database(), holder.account);
    if (!dues)
        return dues.error();
    // The row carries amount 0 because looking moves no money; a failed read has already returned,
    // so it leaves no row.
    ActivityEntry activity = ActivityEntry::of(holder, kActivityKind, 0);
    activity.remark = kShownRemark;
    if (Result<void> logged = ActivityLog(m_parts.database()).write(activity); !logged)
        return logged.error();
    return dues;
}
