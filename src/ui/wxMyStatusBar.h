#pragma once
#include <wx/statusbr.h>
#include <wx/timer.h>

#include <vector>

// A status bar that draws its texts at most every quarter of a second. The
// library's draws each new text at once, inside SetStatusText, for a text
// shown just before a long operation on the GUI thread; here the texts are
// the worker's progress and "Bereit" around every job, a few a second while
// the GUI thread goes on. A text replaced within the quarter second by the
// one on screen is never drawn: nobody could read it, and drawing each cost
// a measurement run about a tenth of its CPU.
class wxMyStatusBar : public wxStatusBar
{
public:
    wxMyStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

protected:
    void DoUpdateStatusText(int field) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnDrawTimer(wxTimerEvent& event);

    wxTimer m_draw;
    // What each field showed when last drawn whole.
    std::vector<wxString> m_drawn;
};
