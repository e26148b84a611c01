#pragma once
#include <wx/dialog.h>

class wxGauge;
class wxStaticText;
class wxWindowDisabler;

// The box shown while a report is laid out: three lines of text, a gauge
// and the abort button. The rest of the program takes no input meanwhile.
class ReportProgressBox : public wxDialog
{
public:
    static constexpr const char* kName = "reportProgressBox";

    ReportProgressBox(wxWindow* parent, const wxString& title);
    ~ReportProgressBox() override;

    // Shows the text and the percentage and lets the box handle its events;
    // false once the abort button was pressed.
    bool ShowProgress(const wxString& text, int percent);
    bool WasAborted() const { return m_aborted; }
    const wxString& GetText() const { return m_text; }
    int GetPercent() const { return m_percent; }

private:
    void OnAbort(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxStaticText* m_label = nullptr;
    wxGauge* m_gauge = nullptr;
    wxWindowDisabler* m_disabler = nullptr;
    wxString m_text;
    int m_percent = 0;
    bool m_aborted = false;
};
