#pragma once
#include <wx/frame.h>

class wxTextCtrl;

// The maker's frame: a wxFrame with an optional log window, a text control
// that shows every framework log message as the log file gets it (except the
// application's LogLine lines, which go to the file only).
class wxMyFrame : public wxFrame
{
public:
    using wxFrame::wxFrame;

    // Remembers the control and lifts its length limit.
    void SetLogWindow(wxTextCtrl* textCtrl);
    wxTextCtrl* GetLogWindow() const { return m_logWindow; }
    // Chains the log window in front of the application's log target; does
    // nothing without a log window or outside a wxMyApp.
    void AttachLogWindow();

private:
    wxTextCtrl* m_logWindow = nullptr;
};
