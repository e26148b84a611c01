/*
 * Turns the calibrator's state into display texts for the main window's first page. From formats a
 * record that was read, NotRead fills the same fields with a placeholder, and FieldSamples
 * supplies texts for measuring the field width.
 */
#include "ui/ConfigPageValues.h"

#include "calibrator/DeviceInfo.h"

#include <wx/intl.h>

namespace {

// Room for a serial or electronics number of this many digits.
constexpr size_t kSerialNumberDigits = 16;

wxString CalibrationText(bool factory)
{
    return factory ? _("Werkskalibration") : _("Kundenkalibration");
}

wxString TemperatureUnitText(bool celsius)
{
    return celsius ? _("Celsius") : _("Fahrenheit");
}

} // namespace

// Identity texts are taken over as they are, so an empty serial number stays empty here; only the
// combined type and firmware field gets placeholders.
ConfigPageValues ConfigPageValues::From(const DeviceInfo& info)
{
    ConfigPageValues values;
    values.devSerNr = info.devSerNr;
    values.devTypeAndFirmware = TypeAndFirmware(info.devType, info.devFW);
    values.devEl1 = info.devEl1;
    values.autoDevSerNr = info.autoDevSerNr;
    values.autoDevTypeAndFirmware = TypeAndFirmware(info.autoDevType, info.autoDevFW);
    values.autoDevEl1 = info.autoDevEl1;
    values.activeCalibration = CalibrationText(info.calMode);
    values.temperatureUnit = TemperatureUnitText(info.tempUnitC);
    return values;
}

ConfigPageValues ConfigPageValues::NotRead()
{
    ConfigPageValues values;
    // A field added to the struct must be added to this list too, or it stays empty instead of
    // showing "---".
    for (wxString* value : {&values.devSerNr, &values.devTypeAndFirmware, &values.devEl1, &values.autoDevSerNr,
                            &values.autoDevTypeAndFirmware, &values.autoDevEl1, &values.activeCalibration,
                            &values.temperatureUnit})
        *value = NotReadText;
    return values;
}

// Each part is replaced on its own: type "X" without firmware gives "X (n/a)", and two empty parts
// give "--- (n/a)".
wxString ConfigPageValues::TypeAndFirmware(const wxString& type, const wxString& firmware)
{
    return (type.empty() ? wxString(NotReadText) : type) + " (" + (firmware.empty() ? wxString("n/a") : firmware) +
           ")";
}

// Both states of each flag are sampled, since a translation can make either one the longer; a row
// of 16 zeros stands for the numbers.
wxArrayString ConfigPageValues::FieldSamples()
{
    wxArrayString samples;
    for (const bool flag : {false, true}) {
        samples.Add(CalibrationText(flag));
        samples.Add(TemperatureUnitText(flag));
    }
    samples.Add(wxString('0', kSerialNumberDigits));
    return samples;
}
