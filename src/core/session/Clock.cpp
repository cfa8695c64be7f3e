/*
 * The live Clock: SystemClock reads the machine's local date and time.
 */
#include "core/session/Clock.h"

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}
