/*
 * Runs a print job from the project file to its output. PrintWithBoxStart reads the project and
 * starts the paginator, Print opens pages, PrintFields and PrintFieldsEnd fill them, and PrintEnd
 * sends the result to the printer or a PDF file or keeps it for the preview. The paginator is
 * built on the job's own variables and fields, so values have to be defined before the call that
 * prints them. PageFull is no fault but a request to go on with a new page, while a fault from the
 * paginator is remembered and makes PrintEnd drop the pages.
 */
#include "report/ReportJob.h"

#include "base/MakerInfo.h"
#include "report/ReportCodes.h"
#include "report/ReportDesignerDlg.h"
#include "report/ReportFileDlg.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportPrintOptionsDlg.h"
#include "report/ReportPrintout.h"
#include "report/ReportPrinters.h"
#include "report/ReportProgressBox.h"
#include "report/ReportProjectFile.h"

#include <wx/display.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/stdpaths.h>

#include <algorithm>

namespace {

constexpr const char* kEngineName = "NimboReport";

} // namespace

wxString ReportJob::GetCreditLine()
{
    // The engine is the maker's own.
    return wxString::Format("%s %d, %s %s", kEngineName, kVersionMajor, MakerInfo::CopyrightNotice,
                            MakerInfo::CompanyName);
}

int ReportJob::GetVersion(int which)
{
    switch (which) {
    case 1:
        return kVersionMajor;
    case 2:
        return kVersionMinor;
    }
    return 0;
}

// The leading dot belongs to the result: SelectFile puts it behind "*" for the filter and appends
// it to a name typed without it.
wxString ReportJob::GetExtension(int projectType)
{
    switch (projectType) {
    case PROJECT_LABEL:
        return ".lbl";
    case PROJECT_LIST:
        return ".lst";
    case PROJECT_CARD:
        return ".crd";
    }
    return wxString();
}

// Any language but LANGUAGE_GERMAN, also a number outside the enum, gets the decimal point.
ReportJob::ReportJob(int language) : m_language(language)
{
    // Numbers print in the report language's format.
    m_paginator.SetDecimalSeparator(language == LANGUAGE_GERMAN ? ',' : '.');
}

// Defined here because the unique_ptr must delete a ReportProgressBox, which the header only
// declares.
ReportJob::~ReportJob() = default;

int ReportJob::Result(int code, const wxString& text)
{
    // Ok and PageFull leave the text of the last fault in place. Any other code replaces it, so a
    // UserAbort without a text empties it.
    if (code != ReportCodes::Ok && code != ReportCodes::PageFull)
        m_errorText = text;
    return code;
}

int ReportJob::SetOption(int option, int value)
{
    m_options[option] = value;
    return ReportCodes::Ok;
}

int ReportJob::GetOption(int option) const
{
    const auto found = m_options.find(option);
    // An option that was never set reads as 0, the same as one set to 0.
    return found != m_options.end() ? found->second : 0;
}

int ReportJob::SelectFile(wxWindow* parent, const wxString& title, int projectType, bool allowNew, wxString& path)
{
    const wxString extension = GetExtension(projectType);
    if (extension.empty())
        return Result(ReportCodes::BadProject, wxString::Format("unknown project type %d", projectType));
    const wxString wildcard = wxString::Format(_("Projekte (*%s)|*%s"), extension, extension);
    ReportFileDlg dialog(parent, title.empty() ? _("Projekt waehlen") : title, wxFileName(path).GetPath(), wildcard,
                         allowNew);
    // On cancel `path` keeps the caller's value; it is written only after OK.
    if (dialog.ShowModal() != wxID_OK)
        return Result(ReportCodes::UserAbort);
    path = dialog.GetPath();
    // With the list type "report" becomes "report.lst", and "report.txt" becomes "report.txt.lst".
    if (!path.EndsWith(extension))
        path += extension;
    return ReportCodes::Ok;
}

int ReportJob::DefineLayout(wxWindow* parent, const wxString& title, int projectType, const wxString& path)
{
    ReportProject project = ReportDesignerDlg::NewProject();
    if (wxFileName::FileExists(path)) {
        wxString detail;
        const int code = ReportProjectFile::Read(path, project, detail);
        // A file that exists but cannot be read ends here, before the designer opens.
        if (code != ReportCodes::Ok)
            return Result(code, detail);
    } else if (projectType != PROJECT_LIST) {
        // A new project of another type starts without a table; PrintWithBoxStart demands one only
        // of the list type.
        project.table.reset();
    }
    const auto names = [](const ReportValues& values) {
        wxArrayString list;
        for (const wxString& name : values.Names())
            list.Add(name);
        return list;
    };
    // The designer is given names without values, so variables and fields have to be defined
    // before this call. The result of ShowModal is not looked at: closing the designer is Ok
    // either way.
    ReportDesignerDlg designer(parent, title, path, project, names(m_variables), names(m_fields));
    designer.ShowModal();
    return ReportCodes::Ok;
}

void ReportJob::DefineVariableStart()
{
    m_variables.Clear();
}

int ReportJob::DefineVariable(const wxString& name, const wxString& value)
{
    // During a run Failure also records this, and PrintEnd then outputs nothing. Outside a run
    // only the code and the text remain.
    if (name.empty())
        return Failure(Result(ReportCodes::ExpressionError, "a variable without a name"));
    m_variables.Define(name, value);
    return ReportCodes::Ok;
}

void ReportJob::DefineFieldStart()
{
    m_fields.Clear();
}

int ReportJob::DefineField(const wxString& name, const wxString& value)
{
    if (name.empty())
        return Failure(Result(ReportCodes::ExpressionError, "a field without a name"));
    m_fields.Define(name, value);
    return ReportCodes::Ok;
}

int ReportJob::PrintWithBoxStart(int projectType, const wxString& path, wxWindow* parent, const wxString& boxTitle)
{
    wxString detail;
    const int code = ReportProjectFile::Read(path, m_project, detail);
    if (code != ReportCodes::Ok)
        return Result(code, detail);
    // A label or card project may go without a table, but then PrintFields fails in the paginator.
    if (projectType == PROJECT_LIST && !m_project.table)
        return Result(ReportCodes::NoTable, "the list project has no table");
    const int started = m_paginator.Start(m_project, wxFileName(path).GetPath());
    if (started != ReportCodes::Ok)
        return Result(started, m_paginator.GetError());
    // The state of the run is set only after the project has been read and the paginator has
    // accepted it, so a refused start does not switch m_printing on.
    m_projectPath = path;
    m_parent = parent;
    m_boxTitle = boxTitle;
    m_pages.clear();
    m_runFailure = ReportCodes::Ok;
    // Goes with the paginator's Start, which empties its list of cuts; a higher number left here
    // would keep the first new cuts out of the log.
    m_cutsReported = 0;
    m_printing = true;
    // Each run begins with the printer as its target, so another target has to be set after this
    // call. The printer's name and the PDF path are kept from before.
    m_printOptions[OPTION_TARGET] = kTargetPrinter;
    // A path is proposed only when none is set: "invoice.lst" gives "invoice.pdf" in the user's
    // documents folder.
    if (m_printOptions[OPTION_PDF_FILE].empty()) {
        wxFileName pdf(wxStandardPaths::Get().GetDocumentsDir(), wxFileName(path).GetName(), "pdf");
        m_printOptions[OPTION_PDF_FILE] = pdf.GetFullPath();
    }
    return ReportCodes::Ok;
}

int ReportJob::PrintSetOptionString(int option, const wxString& value)
{
    m_printOptions[option] = value;
    return ReportCodes::Ok;
}

wxString ReportJob::PrintGetOptionString(int option) const
{
    const auto found = m_printOptions.find(option);
    return found != m_printOptions.end() ? found->second : wxString();
}

int ReportJob::PrintOptionsDialog(wxWindow* parent, const wxString& title)
{
    // The start of a run sets the target and the PDF path that the dialog shows, hence the need
    // for one.
    if (!IsPrinting())
        return Result(ReportCodes::NotPrinting, "no print run has been started");
    ReportPrintOptionsDlg dialog(parent, title, PrintGetOptionString(OPTION_TARGET),
                                 PrintGetOptionString(OPTION_PDF_FILE), ReportPrinters::Query(),
                                 PrintGetOptionString(OPTION_PRINTER));
    // Cancel changes no option and is not recorded as a fault of the run; the caller decides how
    // to go on.
    if (dialog.ShowModal() != wxID_OK)
        return Result(ReportCodes::UserAbort);
    m_printOptions[OPTION_TARGET] = dialog.GetTarget();
    m_printOptions[OPTION_PDF_FILE] = dialog.GetPdfPath();
    // The printer is stored for the printer target only, so choosing PDF or the preview keeps the
    // earlier printer.
    if (dialog.GetTarget() == kTargetPrinter)
        m_printOptions[OPTION_PRINTER] = dialog.GetPrinter();
    return ReportCodes::Ok;
}

int ReportJob::PrintGetPrinterInfo(wxString& printer, wxString& port) const
{
    const wxString target = PrintGetOptionString(OPTION_TARGET);
    if (target == kTargetPdf) {
        printer = _("PDF-Datei");
        port = PrintGetOptionString(OPTION_PDF_FILE);
    } else if (target == kTargetPreview) {
        printer = _("Vorschau");
        port.clear();
    } else {
        // Any target other than PDF and preview counts as the printer, as in PrintEnd.
        const wxString name = PrintGetOptionString(OPTION_PRINTER);
        printer = name.empty() ? _("Standarddrucker") : name;
        port.clear();
    }
    return ReportCodes::Ok;
}

void ReportJob::ReportCuts()
{
    const std::vector<wxString>& cuts = m_paginator.GetCuts();
    // m_cutsReported is the index of the first cut not yet logged: with three cuts and two
    // reported, only the third is written. The method can therefore be called after each step.
    for (; m_cutsReported < cuts.size(); ++m_cutsReported)
        wxLogMessage("Report \"%s\": a text did not fit its box and was cut, %s", wxFileName(m_projectPath).GetFullName(),
                     cuts[m_cutsReported]);
}

int ReportJob::Paginated(int code)
{
    ReportCuts();
    if (code == ReportCodes::Ok || code == ReportCodes::PageFull)
        return code;
    return Failure(Result(code, m_paginator.GetError()));
}

int ReportJob::Failure(int code)
{
    // The first fault is the one PrintEnd returns; later ones do not replace it.
    if (IsPrinting() && m_runFailure == ReportCodes::Ok)
        m_runFailure = code;
    return code;
}

int ReportJob::Print()
{
    if (!IsPrinting())
        return Result(ReportCodes::NotPrinting, "no print run has been started");
    return Paginated(m_paginator.BeginPage());
}

int ReportJob::PrintFields()
{
    // After PageFull nothing of the line has been placed: call Print, then this again with the
    // same fields.
    if (!IsPrinting())
        return Result(ReportCodes::NotPrinting, "no print run has been started");
    return Paginated(m_paginator.PrintLine());
}

int ReportJob::PrintFieldsEnd()
{
    // After PageFull this call is simply repeated, because the paginator then opens the new page
    // itself, without a table header.
    if (!IsPrinting())
        return Result(ReportCodes::NotPrinting, "no print run has been started");
    return Paginated(m_paginator.EndTable());
}

int ReportJob::PrintSetBoxText(const wxString& text, int percent)
{
    if (!IsPrinting())
        return Result(ReportCodes::NotPrinting, "no print run has been started");
    if (!m_box)
        m_box = std::make_unique<ReportProgressBox>(m_parent, m_boxTitle);
    wxString shown = text;
    if (!m_paginator.GetCuts().empty())
        shown += "\n" + wxString::Format(_("Gekuerzte Texte: %d (siehe Log)"),
                                          static_cast<int>(m_paginator.GetCuts().size()));
    // The abort is not recorded here, since PrintEnd asks the box itself.
    return m_box->ShowProgress(shown, percent) ? ReportCodes::Ok : Result(ReportCodes::UserAbort);
}

int ReportJob::PrintEnd()
{
    if (!IsPrinting())
        return Result(ReportCodes::NotPrinting, "no print run has been started");
    m_printing = false;
    // Has to be read before the box is destroyed on the next line.
    const bool aborted = m_box && m_box->WasAborted();
    m_box.reset();
    m_pages = m_paginator.Finish();
    // Finish fits the texts that hold the page count and can add cuts, so the log is brought up to
    // date once more.
    ReportCuts();
    if (aborted || m_runFailure != ReportCodes::Ok) {
        m_pages.clear();
        // An abort goes before a fault. The fault's code is returned without Result, which would
        // empty the kept text.
        return aborted ? Result(ReportCodes::UserAbort) : m_runFailure;
    }
    // Nothing was begun: the run ended before its first page.
    const wxString target = PrintGetOptionString(OPTION_TARGET);
    if (target == kTargetPreview || m_pages.empty())
        return ReportCodes::Ok;
    if (target == kTargetPdf) {
        const wxString path = PrintGetOptionString(OPTION_PDF_FILE);
        return ReportPdfWriter::Write(path, m_pages)
                   ? ReportCodes::Ok
                   : Result(ReportCodes::OutputFailed, wxString::Format("\"%s\" could not be written", path));
    }
    return PrintToPrinter();
}

int ReportJob::PrintToPrinter()
{
    // The print framework would take another printer for one that is gone.
    const ReportPrinters printers = ReportPrinters::Query();
    wxString name = PrintGetOptionString(OPTION_PRINTER);
    // The default printer if there is one, otherwise the first in the list. With neither, the name
    // stays empty and NoPrinter follows.
    if (name.empty())
        name = printers.defaultName.empty() && !printers.names.empty() ? printers.names.front() : printers.defaultName;
    if (name.empty())
        return Result(ReportCodes::NoPrinter, "no printer is set up");
    if (std::find(printers.names.begin(), printers.names.end(), name) == printers.names.end())
        return Result(ReportCodes::NoPrinter, wxString::Format("the printer \"%s\" is not set up", name));
    wxPrintData data;
    data.SetPrinterName(name);
    // The first page sets the paper for the whole job, as the pages of a run share the project's
    // size. PrintEnd does not come here without pages.
    ReportPrintout::SetPaper(data, m_pages.front());
    wxPrintDialogData dialogData(data);
    dialogData.SetMinPage(1);
    dialogData.SetMaxPage(static_cast<int>(m_pages.size()));
    wxPrinter printer(&dialogData);
    ReportPrintout printout(wxFileName(m_projectPath).GetName(),
                            std::make_shared<const std::vector<ReportPage>>(m_pages));
    // The printer was chosen in the options dialog: no second dialog.
    if (printer.Print(m_parent, &printout, false))
        return ReportCodes::Ok;
    return Result(ReportCodes::PrintingError, wxString::Format("the printer \"%s\" refused the job", name));
}

int ReportJob::PreviewDisplay(wxWindow* parent)
{
    if (m_pages.empty())
        return Result(ReportCodes::NoPreviewFile, "there is no preview to show");
    // Both printouts share one copy, so a new run or PreviewDeleteFiles cannot take the pages from
    // an open preview.
    auto pages = std::make_shared<const std::vector<ReportPage>>(m_pages);
    const wxString title = wxFileName(m_projectPath).GetName();
    wxPrintData data;
    ReportPrintout::SetPaper(data, m_pages.front());
    wxPrintDialogData dialogData(data);
    // The preview owns both printouts: one draws on the screen, the other prints from the preview
    // window.
    auto* preview = new wxPrintPreview(new ReportPrintout(title, pages), new ReportPrintout(title, pages), &dialogData);
    if (!preview->IsOk()) {
        // No frame has taken over the preview yet, so it is deleted here, and its printouts go
        // with it.
        delete preview;
        return Result(ReportCodes::NoPreviewFile, "the preview could not be prepared");
    }
    const wxRect display = wxGetClientDisplayRect();
    // The frame takes over the preview. On a display area of 1920 x 1080 it measures 1152 x 972.
    auto* frame = new wxPreviewFrame(preview, parent, _("Vorschau") + " - " + title, wxDefaultPosition,
                                     wxSize(display.width * 6 / 10, display.height * 9 / 10));
    frame->Centre();
    // Creates the canvas and the control bar, so it must come before Show.
    frame->Initialize();
    frame->Show();
    return ReportCodes::Ok;
}

int ReportJob::PreviewDeleteFiles()
{
    // The preview frame keeps its own copy of the pages.
    m_pages.clear();
    return ReportCodes::Ok;
}
