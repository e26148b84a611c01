#pragma once
#include <wx/string.h>

struct DeviceInfo;

// The texts of the main window's first page, as shown for a calibrator
// state; all empty until the first device data arrive.
struct ConfigPageValues
{
    static ConfigPageValues From(const DeviceInfo& info);
    // Type, a blank and the firmware in parentheses; "---" stands for an
    // unknown type and "n/a" for an unknown firmware.
    static wxString TypeAndFirmware(const wxString& type, const wxString& firmware);

    wxString devSerNr;
    wxString devTypeAndFirmware;
    wxString devEl1;
    wxString autoDevSerNr;
    wxString autoDevTypeAndFirmware;
    wxString autoDevEl1;
    wxString activeCalibration;
    wxString temperatureUnit;
};
