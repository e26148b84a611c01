#pragma once
#include <wx/string.h>

class wxConfigBase;

// The device path of a COM name. Operators keep typing and storing COM names;
// the user settings map them to devices:
//   [SerialDevices]
//   COM3=/dev/ttyUSB0
// A name without an entry maps to /dev/ttyS<n-1>; a name without a port
// number of at least 1 maps to an empty path, which no open accepts.
// `config` may be null (no mapping).
wxString MapComNameToDevicePath(wxConfigBase* config, const wxString& comName);
