#pragma once
#include <wx/statusbr.h>

// A status bar whose new text is drawn with the window's next frame. The
// library's draws it at once, inside SetStatusText, for a text shown just
// before a long operation on the GUI thread; here the texts are the worker's
// progress and "Bereit" around every job, while the GUI thread goes on, and
// drawing each at once cost a measurement run about 8 % of its CPU.
class wxMyStatusBar : public wxStatusBar
{
public:
    using wxStatusBar::wxStatusBar;

protected:
    void DoUpdateStatusText(int field) override;
};
