/*
 * Decides whether the automatic unit's clock needs setting, and words its lag.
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
    // With limitS 60, a lag of 60.9 seconds truncates to 60 and wants no setting.
    return ClockLost() || (HasClockReading() && ClockLag().GetSeconds() > limitS);
}

wxString DeviceInfo::FormatClockLag() const
{
    return ClockLag().Format(_("%D Tage %H Stunden %M Minuten %S Sekunden"));
}
