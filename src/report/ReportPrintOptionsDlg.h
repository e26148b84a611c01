#pragma once
#include <wx/dialog.h>

class wxFilePickerCtrl;
class wxRadioBox;

// Where a report goes: the printer, the preview or a PDF file. The targets
// are named "PRN", "PRV" and "PDF" (ReportJob).
class ReportPrintOptionsDlg : public wxDialog
{
public:
    ReportPrintOptionsDlg(wxWindow* parent, const wxString& title, const wxString& target, const wxString& pdfPath);

    wxString GetTarget() const;
    wxString GetPdfPath() const;
    // For the operator and tests alike.
    void SetTarget(const wxString& target);
    void SetPdfPath(const wxString& path);
    // What OK does before the dialog ends: a PDF file needs a name in an
    // existing folder, and an existing file is replaced only after a
    // question. False keeps the dialog open.
    bool Accept();

private:
    void OnOk(wxCommandEvent& event);
    void OnUpdateOk(wxUpdateUIEvent& event);
    void OnUpdatePdfPath(wxUpdateUIEvent& event);

    wxRadioBox* m_targets = nullptr;
    wxFilePickerCtrl* m_pdfPath = nullptr;
};
