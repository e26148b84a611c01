/*
 * Implements the derived parts of the device state: resetting it, judging and formatting the
 * clock's lag, and copying out what measurement files record.
 */
#include "calibrator/DeviceInfo.h"

#include <wx/intl.h>

void DeviceInfo::Reset()
{
    *this = DeviceInfo();
}

bool DeviceInfo::ClockWantsSetting(long limitS) const
{
    if (!autoPresent)
        return false;
    // The lag is computed only when both times are valid. With limitS 60, a lag of 60.9 seconds
    // counts as 60 and does not ask for setting; 61 does.
    return ClockLost() || (HasClockReading() && ClockLag().GetSeconds() > limitS);
}

// Call only when HasClockReading is true. Each unit holds what the larger ones leave: 90061
// seconds are 1 day, 1 hour, 1 minute and 1 second.
wxString DeviceInfo::FormatClockLag() const
{
    return ClockLag().Format(_("%D Tage %H Stunden %M Minuten %S Sekunden"));
}

// Fields are copied one by one, so a field added to CalibratorSnapshot has to be added here too.
CalibratorSnapshot DeviceInfo::Snapshot() const
{
    CalibratorSnapshot snapshot;
    snapshot.calMode = calMode;
    snapshot.tempUnitC = tempUnitC;
    snapshot.devSerNr = devSerNr;
    snapshot.devType = devType;
    snapshot.devEl1 = devEl1;
    snapshot.devFW = devFW;
    snapshot.autoDevSerNr = autoDevSerNr;
    snapshot.autoDevType = autoDevType;
    snapshot.autoDevEl1 = autoDevEl1;
    snapshot.autoDevFW = autoDevFW;
    snapshot.offsP1 = offsP1;
    snapshot.offsP2 = offsP2;
    snapshot.offsT = offsT;
    return snapshot;
}
