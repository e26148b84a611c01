#pragma once
#include <wx/string.h>

#include <string>

// Replaces a file's content so that a crash or a full disk never leaves a
// half-written file in place of a good one: the bytes go to a temporary file
// in the same folder, are synced, and the temporary file is renamed over the
// old one. On failure the old file is untouched and no temporary file stays.
bool WriteFileAtomically(const wxString& path, const std::string& bytes);
