#pragma once
#include "report/ReportPrinters.h"

#include <wx/dialog.h>

class wxChoice;
class wxFilePickerCtrl;
class wxRadioBox;

// Where a report goes: a printer, the preview or a PDF file. The targets
// are named "PRN", "PRV" and "PDF" (ReportJob). The printer is chosen here,
// so that printing needs no second dialog; without any printer the printer
// target cannot be chosen.
class ReportPrintOptionsDlg : public wxDialog
{
public:
    // `printer` is the one offered; the default printer when it is not one
    // of `printers`.
    ReportPrintOptionsDlg(wxWindow* parent, const wxString& title, const wxString& target, const wxString& pdfPath,
                          const ReportPrinters& printers, const wxString& printer);

    wxString GetTarget() const;
    wxString GetPdfPath() const;
    // Empty when there is no printer.
    wxString GetPrinter() const;
    // For the operator and tests alike.
    void SetTarget(const wxString& target);
    void SetPdfPath(const wxString& path);
    void SetPrinter(const wxString& printer);
    // What OK does before the dialog ends: the printer target needs a
    // printer, a PDF file needs a name in an existing folder, and an
    // existing file is replaced only after a question. False keeps the
    // dialog open.
    bool Accept();

private:
    void OnOk(wxCommandEvent& event);
    void OnUpdateOk(wxUpdateUIEvent& event);
    void OnUpdatePrinter(wxUpdateUIEvent& event);
    void OnUpdatePdfPath(wxUpdateUIEvent& event);

    wxRadioBox* m_targets = nullptr;
    wxChoice* m_printer = nullptr;
    wxFilePickerCtrl* m_pdfPath = nullptr;
    bool m_hasPrinters = false;
};
