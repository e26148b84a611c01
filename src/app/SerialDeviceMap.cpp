/*
 * Turns a COM name into a device path: an entry in the settings wins, otherwise the number gives
 * the path, so COM3 becomes /dev/ttyS2.
 */
#include "app/SerialDeviceMap.h"

#include <wx/confbase.h>
#include <wx/crt.h>

wxString MapComNameToDevicePath(wxConfigBase* config, const wxString& comName)
{
    const wxString name = comName.Upper();
    if (config) {
        wxString path;
        if (config->Read("/SerialDevices/" + name, &path) && !path.empty())
            return path;
    }
    if (!name.StartsWith("COM"))
        return wxString();
    const long number = wxAtol(name.Mid(3));
    if (number < 1)
        return wxString();
    return wxString::Format("/dev/ttyS%ld", number - 1);
}
