#pragma once
#include <wx/string.h>

// Starts the program the desktop associates with a file's type. Callable
// from any thread; the file type registry is used under a lock.
class ProgramLauncher
{
public:
    // Runs the open command registered for the path's extension, with the
    // path as an argument and without a shell. True when it was started;
    // with wait, when it also ended with exit code 0.
    static bool OpenWithAssociatedProgram(const wxString& path, bool wait);
};
