#pragma once
#include <wx/string.h>

#include <vector>

// The measurement files in a folder that a run left without its end time:
// it was started and saved after a point, then the program or the machine
// stopped before the run ended. Sorted by path, so oldest first.
std::vector<wxString> FindUnfinishedRuns(const wxString& folder);
