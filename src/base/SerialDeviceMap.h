#pragma once
#include <wx/string.h>

#include <map>

class wxConfigBase;

// Device paths of COM names. Operators keep typing and storing COM names;
// the user settings map them to devices:
//   [SerialDevices]
//   COM3=/dev/ttyUSB0
// A name without an entry maps to /dev/ttyS<n-1>; a name without a port
// number of at least 1 maps to an empty path, which no open accepts.
//
// A copy of the mapping, read once, lets the worker thread open ports
// without touching the settings object, which is not thread-safe.
class SerialDeviceMap
{
public:
    // The [SerialDevices] entries of `config`; none when it is null.
    static SerialDeviceMap Read(wxConfigBase* config);

    wxString DevicePath(const wxString& comName) const;

private:
    std::map<wxString, wxString> m_devices; // upper-case COM name -> path
};
