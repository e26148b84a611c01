#pragma once
#include "files/CdtValue.h"

#include <wx/datetime.h>

#include <vector>

// One measurement point of a run, in the field order of the files.
struct MeasPoint
{
    // Set humidity in %RH.
    double RH = 0;
    // Allowed deviation in %RH; 0 means none given.
    double MaxDeviationRH = 0;
    // Stabilisation time in seconds.
    double StabTime = 0;
    // Seconds from reaching the set point to completing the point.
    double ActualStabTime = 0;
    // Invalid: the point was never started.
    wxDateTime DateTimeStart;
    // Invalid: the point was never completed.
    wxDateTime DateTimeEnd;
    // The calibrator's reference temperature and humidity at the last reading.
    double NimboTemp = 0;
    double NimboRH = 0;
    // One reading per candidate, in candidate order.
    std::vector<CdtValue> Values;

    bool operator==(const MeasPoint&) const = default;
};
