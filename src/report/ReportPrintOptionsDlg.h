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

private:
    void OnUpdateOk(wxUpdateUIEvent& event);
    void OnUpdatePdfPath(wxUpdateUIEvent& event);

    wxRadioBox* m_targets = nullptr;
    wxFilePickerCtrl* m_pdfPath = nullptr;
};
