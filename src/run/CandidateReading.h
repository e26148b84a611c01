#pragma once
#include "run/ReadingStats.h"
#include "util/wxMyMeasVal.h"

#include <wx/datetime.h>
#include <wx/string.h>

// What a run keeps of one candidate's readings.
struct CandidateReading
{
    static constexpr int kHistoryLimit = 50;

    CandidateReading() { history.SetHistoryLimit(kHistoryLimit); }

    // Told fresh from stale against the time of the last reading request.
    bool IsFreshSince(const wxDateTime& requestTime) const
    {
        return lastReading.IsValid() && requestTime.IsValid() && !lastReading.IsEarlierThan(requestTime);
    }

    wxMyMeasVal history;
    // The readings since the current point's stabilisation began (cleared
    // when it begins), the repeatability of its uncertainty budget.
    ReadingStats stabilised;
    // Invalid until the first accepted reading.
    wxDateTime lastReading;
    // When the read now on the line was asked for; invalid once it is answered.
    wxDateTime requestedAt;
    // Why the last reading failed; empty after a good one.
    wxString status;
};
