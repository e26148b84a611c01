/*
 * Lets the user pick an existing file or, if new ones are allowed, also name one that does not
 * exist yet. GetPath decides what counts as a choice, and the update handler enables OK from it.
 * Activating a file in the list ends the dialog under the same condition.
 */
#include "report/ReportFileDlg.h"

#include "base/wxMyUpdateUI.h"
#include "base/wxMyApp.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/generic/filectrlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>

namespace {

constexpr int kWidthChars = 70;
constexpr int kHeightLines = 20;

} // namespace

ReportFileDlg::ReportFileDlg(wxWindow* parent, const wxString& title, const wxString& folder,
                             const wxString& wildcard, bool allowNew)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_allowNew(allowNew)
{
    // Comes before the character sizes are read below, since the minimum size of the file list
    // depends on the dialog's font.
    if (const wxMyApp* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_files = new wxGenericFileCtrl(this, wxID_ANY, folder, wxString(), wildcard,
                                    allowNew ? wxFC_SAVE : wxFC_OPEN);
    m_files->SetMinSize(wxSize(GetCharWidth() * kWidthChars, GetCharHeight() * kHeightLines));
    sizer->Add(m_files, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Abbrechen")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
    wxMyUpdateUI::Bind(*this, wxID_OK, &ReportFileDlg::OnUpdateOk, this);
    Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) {
        // Activation bypasses the OK button, so its state is checked here. EndModal requires that
        // the dialog was opened with ShowModal.
        if (FindWindow(wxID_OK)->IsEnabled())
            EndModal(wxID_OK);
    });
}

wxString ReportFileDlg::GetPath() const
{
    // Without a file name the result is empty, which keeps OK disabled.
    return m_files->GetFilename().empty() ? wxString() : m_files->GetPath();
}

void ReportFileDlg::SetPath(const wxString& path)
{
    m_files->SetPath(path);
}

void ReportFileDlg::OnUpdateOk(wxUpdateUIEvent& event)
{
    const wxString path = GetPath();
    event.Enable(!path.empty() && (m_allowNew || wxFileName::FileExists(path)));
}
