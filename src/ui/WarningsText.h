#pragma once
#include "calibrator/DeviceInfo.h"

#include <wx/string.h>

#include <vector>

// The list of the calibrator's current warnings and errors as the page
// "Fehler" shows it.
namespace WarningsText {

// One line per message as the run logs it (WarningsLog::Line), in order,
// separated by line feeds; empty without messages.
wxString Build(const std::vector<DeviceInfo::Message>& messages);

} // namespace WarningsText
