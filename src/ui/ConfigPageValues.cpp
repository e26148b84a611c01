#include "ui/ConfigPageValues.h"

#include "calibrator/DeviceInfo.h"

#include <wx/intl.h>

ConfigPageValues ConfigPageValues::From(const DeviceInfo& info)
{
    ConfigPageValues values;
    values.devSerNr = info.devSerNr;
    values.devTypeAndFirmware = TypeAndFirmware(info.devType, info.devFW);
    values.devEl1 = info.devEl1;
    values.autoDevSerNr = info.autoDevSerNr;
    values.autoDevTypeAndFirmware = TypeAndFirmware(info.autoDevType, info.autoDevFW);
    values.autoDevEl1 = info.autoDevEl1;
    values.activeCalibration = info.calMode ? _("Werkskalibration") : _("Kundenkalibration");
    values.temperatureUnit = info.tempUnitC ? _("Celsius") : _("Fahrenheit");
    return values;
}

wxString ConfigPageValues::TypeAndFirmware(const wxString& type, const wxString& firmware)
{
    return (type.empty() ? wxString("---") : type) + " (" + (firmware.empty() ? wxString("n/a") : firmware) + ")";
}
