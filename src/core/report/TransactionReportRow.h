#pragma once

#include "core/data/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// Which journal rows a report covers: every row dated from the first day to
// the last day, both whole; only the rows registered under `alias` when it is
// not empty.
struct JournalFilter
{
    QDate firstDay;
    QDate lastDay;
    QString alias;
};

// One journal row as the report shows it, with its running line number.
struct TransactionReportRow
{
    qint64 number = 0;
    QString account;
    QDateTime date;
    QString transactionId;
    QString name;
    QString className;
    Money amount = 0;
    QString alias;
};
