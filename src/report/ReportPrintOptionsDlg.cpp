/*
 * Builds a modal form from the target table and the printer list, then answers for the caller
 * which target, printer and path are chosen. The selected radio position is the shared state: the
 * getters, the update handlers and the checks before closing derive the target from it. The update
 * handlers enable the controls that matter for that target, while pressing OK runs the full
 * checks, and the dialog closes only if they pass.
 */
#include "report/ReportPrintOptionsDlg.h"

#include "base/wxMyUpdateUI.h"
#include "base/ConfirmBox.h"
#include "base/ErrorBox.h"
#include "base/wxMyApp.h"
#include "report/ReportJob.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>

namespace {

struct Target
{
    const char* name;
    const char* label;
};

// The order here is the order of the radio buttons, so a selection index is also an index into
// this table. The labels are only marked for translation and are looked up when the dialog is
// built.
constexpr std::array<Target, 3> kTargets = {{
    {ReportJob::kTargetPrinter, wxTRANSLATE("&Drucker")},
    {ReportJob::kTargetPreview, wxTRANSLATE("&Vorschau")},
    {ReportJob::kTargetPdf, wxTRANSLATE("P&DF-Datei")},
}};

// These two indexes must match the positions in kTargets; if an entry moves, the update handlers
// would enable the wrong controls.
constexpr int kPrinterIndex = 0;
constexpr int kPdfIndex = 2;
constexpr int kPathWidthChars = 50;

} // namespace

ReportPrintOptionsDlg::ReportPrintOptionsDlg(wxWindow* parent, const wxString& title, const wxString& target,
                                             const wxString& pdfPath, const ReportPrinters& printers,
                                             const wxString& printer)
    : wxDialog(parent, wxID_ANY, title), m_hasPrinters(!printers.names.empty())
{
    if (const wxMyApp* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    wxArrayString labels;
    for (const Target& entry : kTargets)
        labels.Add(wxGetTranslation(entry.label));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_targets = new wxRadioBox(this, wxID_ANY, _("Ausgabe"), wxDefaultPosition, wxDefaultSize, labels, 1);
    sizer->Add(m_targets, 0, wxEXPAND | wxALL, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Drucker:")), 0, wxLEFT | wxRIGHT, 10);
    wxArrayString names;
    for (const wxString& name : printers.names)
        names.Add(name);
    // This entry only fills the list; GetPrinter returns an empty string in this case, so the text
    // is never taken for a printer name.
    if (!m_hasPrinters)
        names.Add(_("Kein Drucker eingerichtet"));
    m_printer = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    m_printer->SetSelection(0);
    sizer->Add(m_printer, 0, wxEXPAND | wxALL, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("PDF-Datei:")), 0, wxLEFT | wxRIGHT, 10);
    m_pdfPath = new wxFilePickerCtrl(this, wxID_ANY, pdfPath, _("PDF-Datei waehlen"), "PDF (*.pdf)|*.pdf",
                                     wxDefaultPosition, wxDefaultSize,
                                     wxFLP_SAVE | wxFLP_USE_TEXTCTRL);
    m_pdfPath->SetMinSize(wxSize(GetCharWidth() * kPathWidthChars, -1));
    sizer->Add(m_pdfPath, 0, wxEXPAND | wxALL, 10);

    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Abbrechen")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    m_targets->Enable(kPrinterIndex, m_hasPrinters);
    // The order gives the fallback, because SetPrinter ignores unknown names. With printers A and
    // B, default B and an offered name X, the selection goes from A to B and stays there.
    SetPrinter(printers.defaultName);
    SetPrinter(printer);
    // Without a printer the preview stands in for an offered printer.
    SetTarget(target == ReportJob::kTargetPrinter && !m_hasPrinters ? wxString(ReportJob::kTargetPreview) : target);
    CentreOnParent();
    ok->SetFocus();

    Bind(wxEVT_BUTTON, &ReportPrintOptionsDlg::OnOk, this, wxID_OK);
    wxMyUpdateUI::Bind(*this, wxID_OK, &ReportPrintOptionsDlg::OnUpdateOk, this);
    wxMyUpdateUI::Bind(*this, m_printer->GetId(), &ReportPrintOptionsDlg::OnUpdatePrinter, this);
    wxMyUpdateUI::Bind(*this, m_pdfPath->GetId(), &ReportPrintOptionsDlg::OnUpdatePdfPath, this);
}

wxString ReportPrintOptionsDlg::GetTarget() const
{
    return kTargets[m_targets->GetSelection()].name;
}

wxString ReportPrintOptionsDlg::GetPdfPath() const
{
    // Blanks around the path are dropped, so a path of spaces counts as empty and keeps OK
    // disabled.
    return m_pdfPath->GetPath().Strip(wxString::both);
}

wxString ReportPrintOptionsDlg::GetPrinter() const
{
    return m_hasPrinters ? m_printer->GetStringSelection() : wxString();
}

void ReportPrintOptionsDlg::SetPrinter(const wxString& printer)
{
    if (m_hasPrinters && m_printer->FindString(printer, true) != wxNOT_FOUND)
        m_printer->SetStringSelection(printer);
}

void ReportPrintOptionsDlg::SetTarget(const wxString& target)
{
    // A name that matches no entry leaves the selection as it was.
    for (size_t index = 0; index < kTargets.size(); ++index) {
        if (target == kTargets[index].name)
            m_targets->SetSelection(static_cast<int>(index));
    }
}

void ReportPrintOptionsDlg::SetPdfPath(const wxString& path)
{
    m_pdfPath->SetPath(path);
}

bool ReportPrintOptionsDlg::Accept()
{
    if (GetTarget() == ReportJob::kTargetPrinter && GetPrinter().empty()) {
        ErrorBox::Show(_("Kein Drucker eingerichtet"), this);
        return false;
    }
    // The path is checked only for the PDF target, so a leftover bad path does not block the other
    // two.
    if (GetTarget() != ReportJob::kTargetPdf)
        return true;
    const wxFileName pdf(GetPdfPath());
    // A path such as "/tmp/" is not empty, so OK is enabled, but it has no file name and is
    // stopped here.
    if (!pdf.HasName()) {
        ErrorBox::Show(_("Bitte den Namen der PDF-Datei angeben."), this);
        return false;
    }
    if (!pdf.DirExists()) {
        ErrorBox::Show(wxString::Format(_("Den Ordner \"%s\" gibt es nicht."), pdf.GetPath()), this);
        return false;
    }
    if (!pdf.FileExists())
        return true;
    return ConfirmBox::Ask(wxString::Format(_("Die Datei \"%s\" gibt es schon. Ersetzen?"), pdf.GetFullPath()),
                           this);
}

void ReportPrintOptionsDlg::OnOk(wxCommandEvent& event)
{
    // Skipping hands the event on to wxDialog, which then ends with wxID_OK; without it the dialog
    // stays open.
    if (Accept())
        event.Skip();
}

void ReportPrintOptionsDlg::OnUpdateOk(wxUpdateUIEvent& event)
{
    // Only an empty path is caught here; name, folder and overwriting wait for Accept.
    switch (m_targets->GetSelection()) {
    case kPrinterIndex:
        event.Enable(m_hasPrinters);
        break;
    case kPdfIndex:
        event.Enable(!GetPdfPath().empty());
        break;
    default:
        event.Enable(true);
    }
}

void ReportPrintOptionsDlg::OnUpdatePrinter(wxUpdateUIEvent& event)
{
    event.Enable(m_hasPrinters && m_targets->GetSelection() == kPrinterIndex);
}

void ReportPrintOptionsDlg::OnUpdatePdfPath(wxUpdateUIEvent& event)
{
    event.Enable(m_targets->GetSelection() == kPdfIndex);
}
