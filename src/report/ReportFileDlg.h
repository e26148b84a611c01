#pragma once
#include <wx/dialog.h>

class wxGenericFileCtrl;

// The choice of a project file: a file list of the forms directory and a
// name field. Built on the generic file control, which gives the chosen path
// at once, also before the window is shown.
class ReportFileDlg : public wxDialog
{
public:
    // allowNew: a name that does not exist yet is accepted.
    ReportFileDlg(wxWindow* parent, const wxString& title, const wxString& folder, const wxString& wildcard,
                  bool allowNew);

    wxString GetPath() const;
    void SetPath(const wxString& path);

private:
    void OnUpdateOk(wxUpdateUIEvent& event);

    wxGenericFileCtrl* m_files = nullptr;
    bool m_allowNew;
};
