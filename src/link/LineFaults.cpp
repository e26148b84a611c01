/*
 * Adds up fault counts kind by kind and puts them into one log line; operator+= returns its own
 * object so that sums can be chained, and Summary prints zero counts too.
 */
#include "link/LineFaults.h"

LineFaults& LineFaults::operator+=(const LineFaults& other)
{
    badChecksums += other.badChecksums;
    splitFrames += other.splitFrames;
    foreignFrames += other.foreignFrames;
    retries += other.retries;
    timeouts += other.timeouts;
    return *this;
}

wxString LineFaults::Summary() const
{
    return wxString::Format("Line faults within a minute: bad checksums %d, split frames %d, foreign frames %d, "
                            "retries %d, time-outs %d",
                            badChecksums, splitFrames, foreignFrames, retries, timeouts);
}
