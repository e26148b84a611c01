#pragma once
#include <wx/dialog.h>

// The About box. Every text is set before Create; "?" asks for the
// application's default. Empty texts are not shown; the company name is a
// link to the company web address when both are known; the logo is shown
// only when its file exists.
class AboutDlg : public wxDialog
{
public:
    static constexpr const char* Default = "?";

    AboutDlg() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetTitleLine(const wxString& text) { m_titleLine = text; }
    void SetCopyrightLine(const wxString& text) { m_copyrightLine = text; }
    // Appends one line; "&" shows literally.
    void AddExtraLine(const wxString& text);
    // Name, web address and the texts before and after the name.
    void SetCompany(const wxString& name, const wxString& webSite, const wxString& textBefore,
                    const wxString& textAfter);
    void SetLanguageLine(const wxString& text) { m_languageLine = text; }
    void SetSystemLine(const wxString& text) { m_systemLine = text; }
    void SetLogoPath(const wxString& path) { m_logoPath = path; }

private:
    void ResolveDefaults();
    bool HasCompanyLink() const { return !m_companyName.empty() && !m_companyWebSite.empty(); }
    void AddLine(wxWindow* parent, wxSizer* sizer, const wxString& text);

    wxString m_titleLine;
    wxString m_copyrightLine;
    wxString m_extraLines;
    wxString m_companyName;
    wxString m_companyWebSite;
    wxString m_textBeforeCompany;
    wxString m_textAfterCompany;
    wxString m_languageLine;
    wxString m_systemLine;
    wxString m_logoPath;
};
