#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

struct DeviceInfo;

// The texts of the main window's first page, as shown for a calibrator
// state.
struct ConfigPageValues
{
    // Shown for every value that was not read.
    static constexpr const char* NotReadText = "---";

    static ConfigPageValues From(const DeviceInfo& info);
    // Every value "---": before the first device data and after a device
    // read that failed, whose record may still hold a former calibrator's
    // identity or presets that nobody read.
    static ConfigPageValues NotRead();
    // Type, a blank and the firmware in parentheses; "---" stands for an
    // unknown type and "n/a" for an unknown firmware.
    static wxString TypeAndFirmware(const wxString& type, const wxString& firmware);
    // The widest texts a value field shows; the fields are made that wide.
    static wxArrayString FieldSamples();

    wxString devSerNr;
    wxString devTypeAndFirmware;
    wxString devEl1;
    wxString autoDevSerNr;
    wxString autoDevTypeAndFirmware;
    wxString autoDevEl1;
    wxString activeCalibration;
    wxString temperatureUnit;
};
