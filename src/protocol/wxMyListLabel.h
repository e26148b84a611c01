#pragma once
#include <wx/event.h>
#include <wx/object.h>
#include <wx/string.h>

#include <memory>

class ReportJob;
class wxWindow;

// The four notifications to the owner; the event object is the wrapper, the
// int of PRINT_VARIABLES is 1 on the first call of a print run. They are
// handled before the wrapper goes on; a veto changes nothing.
wxDECLARE_EVENT(wxEVT_LISTLABEL_DEFINE_VARIABLES, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_LISTLABEL_DEFINE_FIELDS, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_LISTLABEL_PRINT_VARIABLES, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_LISTLABEL_PRINT_FIELDS, wxCommandEvent);

// The program's binding to the report engine: opens and closes a job, finds
// the project file, runs the designer and the print loop over records and
// table lines, and turns the engine's codes into texts. It knows nothing of
// the data printed: the owner defines every variable and field when asked.
// GUI thread only; one wrapper per command, on the stack.
class wxMyListLabel : public wxObject
{
public:
    enum ProjectType { PROJECT_LABEL = 1, PROJECT_LIST = 2, PROJECT_CARD = 3 };
    enum Language { LANGUAGE_GERMAN = 0, LANGUAGE_ENGLISH = 1 };

    wxMyListLabel();
    ~wxMyListLabel() override;

    // Opens a job in the language of the program's locale (German for German
    // and its regional variants, else English) with the program folder's
    // "Designs" as the forms directory. False only when no job could be
    // opened, with the reason in errorText; a failing option is kept as the
    // last error.
    bool JobOpen(wxString& errorText, wxWindow* parent = nullptr);
    void JobClose();
    bool IsJobOpen() const { return m_jobHandle >= 0; }

    void SetOwner(wxEvtHandler* owner) { m_owner = owner; }
    // Trailing "/" and "\" are removed.
    void SetFormsDirectory(const wxString& path);
    const wxString& GetFormsDirectory() const { return m_formsDirectory; }
    void SetProjectType(int type) { m_projectType = type; }
    int GetReportLanguage() const { return m_language; }
    void SetRecordCount(int count) { m_recordCount = count; }
    void SetLineCount(int count) { m_lineCount = count; }
    int GetRecordIndex() const { return m_recordIndex; }
    int GetLineIndex() const { return m_lineIndex; }
    void SetCallerData(void* data) { m_callerData = data; }
    void* GetCallerData() const { return m_callerData; }
    void SetDataFileName(const wxString& path) { m_dataFileName = path; }
    const wxString& GetDataFileName() const { return m_dataFileName; }
    void SetCallerValue(int value) { m_callerValue = value; }
    int GetCallerValue() const { return m_callerValue; }
    // The output the options dialog offers ("PRN", "PRV" or "PDF", the
    // preview when empty), the PDF file and the printer it offers; after
    // Print, what the operator chose.
    void SetOfferedOutput(const wxString& target, const wxString& pdfFile, const wxString& printer);
    // Print goes to the offered output without the options dialog (an
    // existing PDF file is replaced).
    void SetOutputWithoutDialog(bool withoutDialog) { m_withoutDialog = withoutDialog; }
    const wxString& GetChosenTarget() const { return m_chosenTarget; }
    const wxString& GetChosenPdfFile() const { return m_chosenPdfFile; }
    const wxString& GetChosenPrinter() const { return m_chosenPrinter; }
    // The project file last designed or printed.
    const wxString& GetProjectFilePath() const { return m_projectFilePath; }

    // An empty path or one that names no file: the only project file of the
    // forms directory, or the one chosen in a file dialog.
    bool Design(const wxString& projectFile);
    bool Print(const wxString& projectFile);

    int GetLastError(wxString& text) const;

    // For the owner's handlers; false after a definition error.
    bool DefineVariable(const wxString& name, const wxString& value);
    bool DefineField(const wxString& name, const wxString& value);

    // The text of a code: "%s (%d)" with the table's text; a code without an
    // entry gives a blank and the code in parentheses.
    static wxString FormatError(int code, const wxString& detail);
    // The engine behind the wrapper while a job is open.
    ReportJob* GetJob() const { return m_job.get(); }

private:
    // Every engine result passes through here: it becomes the last error.
    int Check(int code);
    bool Failed(int code) { return Check(code) < 0; }
    bool ResolveProjectFile(const wxString& given, bool designing, wxString& path);
    wxString ProjectExtension() const;
    bool DefineAll();
    bool DefineProgramVariables(bool withValues);
    bool Send(wxEventType type, int value);
    bool UpdateBox();

    wxEvtHandler* m_owner = nullptr;
    int m_projectType = PROJECT_LIST;
    int m_jobHandle = -1;
    int m_language = LANGUAGE_GERMAN;
    wxWindow* m_parent = nullptr;
    wxString m_formsDirectory;
    int m_lastError = 0;
    wxString m_lastErrorText;
    int m_recordCount = 0;
    int m_lineCount = 0;
    int m_recordIndex = 0;
    int m_lineIndex = 0;
    void* m_callerData = nullptr;
    wxString m_dataFileName;
    int m_callerValue = 0;
    bool m_abort = false;
    bool m_done = false;
    bool m_moreLines = false;
    bool m_repeatLine = false;
    wxString m_projectFilePath;
    wxString m_offeredTarget;
    wxString m_offeredPdfFile;
    bool m_withoutDialog = false;
    wxString m_offeredPrinter;
    wxString m_chosenTarget;
    wxString m_chosenPdfFile;
    wxString m_chosenPrinter;
    wxString m_boxLine1;
    wxString m_printerName;
    wxString m_printerPort;
    std::unique_ptr<ReportJob> m_job;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxMyListLabel);
};
