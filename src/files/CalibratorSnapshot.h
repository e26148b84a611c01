#pragma once
#include <wx/string.h>

// The part of the calibrator's state that a measurement file records; the
// names are those of the calibrator's state record.
struct CalibratorSnapshot
{
    // The factory calibration is active.
    bool calMode = false;
    bool tempUnitC = false;
    wxString devSerNr;
    wxString devType;
    wxString devEl1;
    wxString devFW;
    wxString autoDevSerNr;
    wxString autoDevType;
    wxString autoDevEl1;
    wxString autoDevFW;
    double offsP1 = 0;
    double offsP2 = 0;
    double offsT = 0;

    bool operator==(const CalibratorSnapshot&) const = default;
};
