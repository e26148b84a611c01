#pragma once
#include <wx/gdicmn.h>

class wxTopLevelWindow;

// Sizes a top-level window from what its controls need. The toolkit applies
// fonts and theme to some controls (labels, entries, tool bars) only when
// the window is shown, so what they report before can be too small: the
// window is fitted once at once and again when it is first shown, then
// centred. `least` (a size a window is specified with) is the smallest it
// gets; it grows beyond that with its contents, never to a fixed size.
class wxMyFitToContents
{
public:
    static void Install(wxTopLevelWindow& window, const wxSize& least = wxDefaultSize);
    // Enlarges the window where its contents have grown beyond it (a
    // longer text); never makes it smaller.
    static void Grow(wxTopLevelWindow& window);

private:
    // The size the contents need now, measured afresh.
    static wxSize Needed(wxTopLevelWindow& window);
};
