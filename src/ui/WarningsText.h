#pragma once
#include "calibrator/DeviceInfo.h"

#include <wx/string.h>

#include <vector>

// The list of the calibrator's current warnings and errors as the page
// "Fehler" shows it.
namespace WarningsText {

// "0x05: " and the code's text.
wxString Line(unsigned char code);
// One line per message, in order, separated by line feeds; empty without
// messages.
wxString Build(const std::vector<DeviceInfo::Message>& messages);

} // namespace WarningsText
