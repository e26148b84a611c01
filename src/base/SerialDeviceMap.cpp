/*
 * Copies the device entries of the settings into a map under upper-case names and answers lookups
 * from that copy alone.
 */
#include "base/SerialDeviceMap.h"

#include <wx/confbase.h>
#include <wx/crt.h>

SerialDeviceMap SerialDeviceMap::Read(wxConfigBase* config)
{
    SerialDeviceMap map;
    if (!config || !config->HasGroup("/SerialDevices"))
        return map;
    // The trailing "/" is needed: only the part before the last "/" is entered. The old path comes
    // back on return.
    wxConfigPathChanger inGroup(config, "/SerialDevices/");
    wxString name;
    long index = 0;
    for (bool more = config->GetFirstEntry(name, index); more; more = config->GetNextEntry(name, index)) {
        const wxString path = config->Read(name, wxString());
        // A name with an empty path is left out and so follows the /dev/ttyS rule.
        if (!path.empty())
            map.m_devices[name.Upper()] = path;
    }
    return map;
}

wxString SerialDeviceMap::DevicePath(const wxString& comName) const
{
    const wxString name = comName.Upper();
    if (const auto mapped = m_devices.find(name); mapped != m_devices.end())
        return mapped->second;
    if (!name.StartsWith("COM"))
        return wxString();
    const long number = wxAtol(name.Mid(3));
    if (number < 1)
        return wxString();
    return wxString::Format("/dev/ttyS%ld", number - 1);
}
