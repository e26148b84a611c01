#pragma once
// Waiting for the display in GUI tests: the toolkit lays shown windows out
// and moves the keyboard focus asynchronously.
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace ScreenWait {

// Lets the toolkit lay the shown windows out and apply their fonts.
inline void Settle()
{
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(10);
        wxYield();
    }
}

// Brings the window to the front until it has the keyboard: other programs
// on the same display (the end-to-end tests) may have taken it.
inline bool Activate(wxTopLevelWindow& window)
{
    for (int attempt = 0; attempt < 50 && !window.IsActive(); ++attempt) {
        window.Raise();
        Settle();
    }
    return window.IsActive();
}

} // namespace ScreenWait
