#pragma once
#include "report/ReportPage.h"
#include "report/ReportPaginator.h"
#include "report/ReportProject.h"
#include "report/ReportValues.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class ReportProgressBox;
class wxWindow;

// A print job of the report engine with the operations its callers build on:
// options, the project file selection, the designer, variables and fields,
// the print run with its progress box (page-full repetition, user abort), the
// output to the printer, the preview or a PDF file. Results are ReportCodes;
// the text of the last fault (an expression's, a project file's) is kept.
// GUI thread only.
class ReportJob
{
public:
    enum ProjectType { PROJECT_LABEL = 1, PROJECT_LIST = 2, PROJECT_CARD = 3 };
    // Option numbers of PrintSetOptionString and PrintGetOptionString; the
    // printer is a name of ReportPrinters, the default printer when empty.
    enum PrintOption { OPTION_TARGET = 2, OPTION_PDF_FILE = 3, OPTION_PRINTER = 4 };

    static constexpr const char* kTargetPrinter = "PRN";
    static constexpr const char* kTargetPreview = "PRV";
    static constexpr const char* kTargetPdf = "PDF";

    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 0;
    // The engine's name, version and copyright, for credits.
    static wxString GetCreditLine();
    // 1: major, 2: minor version; 0 otherwise.
    static int GetVersion(int which);
    // ".lbl", ".lst", ".crd"; empty for an unknown type.
    static wxString GetExtension(int projectType);

    enum Language { LANGUAGE_GERMAN = 0, LANGUAGE_ENGLISH = 1 };
    explicit ReportJob(int language);
    ~ReportJob();
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    int GetLanguage() const { return m_language; }
    int SetOption(int option, int value);
    int GetOption(int option) const;

    // A file dialog in the folder of `path`; the chosen file goes to `path`.
    // Cancel is UserAbort.
    int SelectFile(wxWindow* parent, const wxString& title, int projectType, bool allowNew, wxString& path);
    // Runs the designer on the project file (a new one when it does not exist).
    int DefineLayout(wxWindow* parent, const wxString& title, int projectType, const wxString& path);

    void DefineVariableStart();
    int DefineVariable(const wxString& name, const wxString& value);
    void DefineFieldStart();
    int DefineField(const wxString& name, const wxString& value);

    // Reads and checks the project; the progress box opens with the first
    // box text.
    int PrintWithBoxStart(int projectType, const wxString& path, wxWindow* parent, const wxString& boxTitle);
    int PrintSetOptionString(int option, const wxString& value);
    wxString PrintGetOptionString(int option) const;
    // Chooses the target, and the printer for the printer target; cancel is
    // UserAbort.
    int PrintOptionsDialog(wxWindow* parent, const wxString& title);
    int PrintGetPrinterInfo(wxString& printer, wxString& port) const;
    int Print();
    int PrintFields();
    int PrintFieldsEnd();
    // Closes the box and sends the pages to the chosen target, the printer
    // without a dialog of its own; the preview's pages stay until
    // PreviewDeleteFiles. After an abort in the box or a fault of the run
    // nothing is output and the result is UserAbort or the fault's code.
    int PrintEnd();
    int PrintSetBoxText(const wxString& text, int percent);
    int PreviewDisplay(wxWindow* parent);
    int PreviewDeleteFiles();

    const wxString& GetErrorText() const { return m_errorText; }
    // The pages of the last print run (kept for the preview).
    const std::vector<ReportPage>& GetPages() const { return m_pages; }
    // The texts of the last print run that were cut to fit their boxes;
    // each is logged, and the progress box counts them.
    const std::vector<wxString>& GetCuts() const { return m_paginator.GetCuts(); }
    // The progress box while one is open.
    ReportProgressBox* GetProgressBox() const { return m_box.get(); }

private:
    int Result(int code, const wxString& text = wxString());
    int Paginated(int code);
    void ReportCuts();
    // A fault while printing spoils the run.
    int Failure(int code);
    bool IsPrinting() const { return m_printing; }
    int PrintToPrinter();

    int m_language;
    std::map<int, int> m_options;
    std::map<int, wxString> m_printOptions;
    ReportValues m_variables;
    ReportValues m_fields{&m_variables};
    ReportPaginator m_paginator{m_variables, m_fields};
    ReportProject m_project;
    wxString m_projectPath;
    wxString m_boxTitle;
    wxWindow* m_parent = nullptr;
    std::unique_ptr<ReportProgressBox> m_box;
    std::vector<ReportPage> m_pages;
    wxString m_errorText;
    int m_runFailure = 0;
    size_t m_cutsReported = 0;
    bool m_printing = false;
};
