#pragma once

#include "core/print/ReceiptDetails.h"
#include "core/print/ReceiptSettings.h"

#include <QDateTime>

// One receipt as it was laid out: the posting's details with the settings and
// the time it was laid out with. Printing it again gives the same lines.
struct Receipt
{
    ReceiptSettings settings;
    ReceiptDetails details;
    QDateTime printedAt;
};
