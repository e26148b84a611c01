/*
 * Wraps one ReportJob and drives it through designing or printing a project, asking its owner for
 * the data by events sent in the middle of the work. JobOpen comes first, then Design or Print;
 * both find the project file, define the names and hand over to the engine. While an event is
 * being processed, the handler answers through DefineVariable and DefineField on this same object.
 * Check records the engine's latest code and text, which Send uses to judge the handler's work and
 * GetLastError passes on. In Print, the line and record counters decide which data the next event
 * stands for and how far the progress box has got.
 */
#include "protocol/wxMyListLabel.h"

#include "base/wxMyApp.h"
#include "base/ProgramPaths.h"
#include "report/ReportCodes.h"
#include "report/ReportJob.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <array>
#include <functional>

// DefineAll sends the two DEFINE events before both designing and printing, the one for fields
// only with a list project. The two PRINT events come only from Print.
wxDEFINE_EVENT(wxEVT_LISTLABEL_DEFINE_VARIABLES, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_LISTLABEL_DEFINE_FIELDS, wxCommandEvent);
// The event's int is 1 once, after the print options are settled, and 0 before each page, so a
// handler can tell one-time values from those that change by page.
wxDEFINE_EVENT(wxEVT_LISTLABEL_PRINT_VARIABLES, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_LISTLABEL_PRINT_FIELDS, wxCommandEvent);

// wxWidgets can create the class by name through this, which requires the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(wxMyListLabel, wxObject);

namespace {

// The engine's option identifiers set when a job opens, in this order.
constexpr std::array<std::pair<int, int>, 3> kJobOptions = {{{21, 1}, {51, 0}, {42, 0}}};

// The languages printed with the German report language.
constexpr std::array<int, 7> kGermanLanguages = {
    wxLANGUAGE_GERMAN,         wxLANGUAGE_GERMAN_GERMANY,       wxLANGUAGE_GERMAN_AUSTRIAN,
    wxLANGUAGE_GERMAN_BELGIUM, wxLANGUAGE_GERMAN_LIECHTENSTEIN, wxLANGUAGE_GERMAN_LUXEMBOURG,
    wxLANGUAGE_GERMAN_SWISS,
};

// With the English report language the project files of this subfolder of
// the forms directory are used when it holds any.
constexpr const char* kEnglishFormsFolder = "en";

// The texts are plain literals and are not translated, whatever the report language is.
struct ErrorEntry
{
    int code;
    const char* text;
};

// The engine's codes and their texts; the last rows are the engine's own.
constexpr ErrorEntry kErrors[] = {
    {-1, "Job can't be initialized!"},
    {-10, "LlPrint...Start(): No object with given name found."},
    {-11, "LlPrint...Start(): Print job could not be started, as no print device could be openend."},
    {-12, "Error occured during printing."},
    {-14, "This function needs a newer version of the report engine."},
    {-15, "LlPrintOptions(): no printer available."},
    {-16, "Preview-Funktion: preview mode not set."},
    {-17, "LlPreviewDisplay(): no preview file found."},
    {-19, "New expression mode: Expression in LlExprEvaluate() could not be interpreted."},
    {-20, "Invalid expression in LlSetOption()."},
    {-21, "Invalid list project: no table defined."},
    {-22, "LlPrint...Start(): Project file not found."},
    {-23, "LlPrint...Start(): error inside expression."},
    {-24, "LlPrint...Start(): Project file has wrong format or is invalid."},
    {-25, "LlPrintEnableObject(): invalid object name."},
    {-26, "LlPrintEnableObject():  defined, but no objects inside this project."},
    {-27, "LlPrintEnableObject(): no object with given name found."},
    {-28, "LlPrint...Start(): table mode, but no table defined."},
    {-29, "LlPrint...Start(): project has no objects, empty pages can be printed easier ways, too."},
    {-30, "LlPrintGetTextCharsPrinted(): no text object defined."},
    {-31, "LlPrintIsVariableUsed(), LlPrintIsFieldUsed(): variable not found."},
    {-32, "Field function used, but not allowed with non-table-projects."},
    {-33, "LlPrint...Start(), LlDefineLayout(): Project file wants new print mode, but old one is currently set."},
    {-34, "This function is only available, if one-table-mode is selected."},
    {-35, "LlGetVariableType(), LlGetVariableContents(): variable not defined."},
    {-36, "LlGetFieldType(), LlGetFieldContents(): field not defined."},
    {-37, "Sorting order referenced through ID at group-by-function is not defined."},
    {-99, "Aborted by user!"},
    {-100, "The report engine belongs to another version of the program."},
    {-101, "Language file of the report engine not found!"},
    {-102, "Memory problems..."},
    {ReportCodes::NewerProjectVersion, "Project file was written by a newer version of the report engine."},
    {ReportCodes::ImageNotFound, "An image of the project was not found."},
    {ReportCodes::SizeOutOfRange, "A size in the project file is out of range."},
    {ReportCodes::LineTallerThanPage, "A table line does not fit on an empty page."},
    {ReportCodes::OutputFailed, "The output file could not be written."},
    {ReportCodes::NotPrinting, "No print job has been started."},
};

// Codes whose text is followed by what the engine found wrong.
constexpr std::array<int, 7> kCodesWithDetail = {
    ReportCodes::ExpressionError,     ReportCodes::BadProject,         ReportCodes::NewerProjectVersion,
    ReportCodes::ImageNotFound,       ReportCodes::SizeOutOfRange,     ReportCodes::LineTallerThanPage,
    ReportCodes::OutputFailed,
};

// One row of the table below. The function is called only when real values are wanted; for the
// definition pass the name is enough.
struct ProgramVariable
{
    // Doubles as the variable's value while DefineProgramVariables runs without values.
    const char* name;
    // Empty without an application object.
    std::function<wxString(const wxMyApp*)> value;
};

// Defined by the wrapper itself; "Form.*" come from the project file.
const ProgramVariable kProgramVariables[] = {
    {"Program.Name", [](const wxMyApp* app) { return app ? app->GetAppTitle() : wxString(); }},
    {"Program.Version", [](const wxMyApp* app) { return app ? app->GetVersionInfo().GetLongText() : wxString(); }},
    {"Program.Copyright", [](const wxMyApp* app) { return app ? app->GetCopyrightText() : wxString(); }},
    {"Program.OEM.Name", [](const wxMyApp* app) { return app ? app->GetCompanyName() : wxString(); }},
    {"Program.OEM.Street", [](const wxMyApp* app) { return app ? app->GetCompanyStreet() : wxString(); }},
    {"Program.OEM.Street2", [](const wxMyApp* app) { return app ? app->GetCompanyAddressExtra() : wxString(); }},
    {"Program.OEM.ZIP", [](const wxMyApp* app) { return app ? app->GetCompanyPostCode() : wxString(); }},
    {"Program.OEM.City", [](const wxMyApp* app) { return app ? app->GetCompanyTown() : wxString(); }},
    {"Program.OEM.Country", [](const wxMyApp* app) { return app ? app->GetCompanyCountry() : wxString(); }},
    {"Program.OEM.Phone", [](const wxMyApp* app) { return app ? app->GetCompanyPhone() : wxString(); }},
    {"Program.OEM.Fax", [](const wxMyApp* app) { return app ? app->GetCompanyFax() : wxString(); }},
    {"Program.OEM.EMail", [](const wxMyApp* app) { return app ? app->GetCompanyEmail() : wxString(); }},
    {"Program.OEM.WWW", [](const wxMyApp* app) { return app ? app->GetCompanyWebSite() : wxString(); }},
    {"ListLabelVersion",
     [](const wxMyApp*) {
         // Ignores the application object, so this row is filled even without one. The second
         // number is padded to three digits: 5 and 7 would give " (V5.007)".
         return ReportJob::GetCreditLine() + wxString::Format(" (V%d.%03d)", ReportJob::GetVersion(1),
                                                              ReportJob::GetVersion(2));
     }},
};
// Like the names in the table, these two also serve as their own placeholder values.
constexpr const char* kFormDirectory = "Form.Directory";
constexpr const char* kFormName = "Form.Name";

} // namespace

wxMyListLabel::wxMyListLabel() = default;

// Releases the engine's job if the owner has not closed it.
wxMyListLabel::~wxMyListLabel()
{
    JobClose();
}

// Builds the message as text, then code in parentheses, then the detail on a new line if the code
// is one that takes it: -99 becomes "Aborted by user! (-99)". A code without a row keeps an empty
// text and shows only its number.
wxString wxMyListLabel::FormatError(int code, const wxString& detail)
{
    wxString text;
    // The search runs through to the end, so if a code stood in two rows the later one would win.
    for (const ErrorEntry& entry : kErrors) {
        if (entry.code == code)
            text = entry.text;
    }
    text = wxString::Format("%s (%d)", text, code);
    const bool withDetail = std::find(kCodesWithDetail.begin(), kCodesWithDetail.end(), code) != kCodesWithDetail.end();
    if (withDetail && !detail.empty())
        text += "\n" + detail;
    return text;
}

// Stores the code for Send and GetLastError and returns it unchanged, so it can wrap an engine
// call inside an expression. A full page is a normal event while a table is printed, so it leaves
// no error text, though its code is kept. Each call overwrites the one before; only the latest
// result can be read back.
int wxMyListLabel::Check(int code)
{
    m_lastError = code;
    if (code == ReportCodes::Ok || code == ReportCodes::PageFull)
        m_lastErrorText.clear();
    else
        m_lastErrorText = FormatError(code, m_job ? m_job->GetErrorText() : wxString());
    return code;
}

// Gives the code and text of the last checked call; reading does not reset them.
int wxMyListLabel::GetLastError(wxString& text) const
{
    text = m_lastErrorText;
    return m_lastError;
}

// Starts a new job, closing one that is still open. Project type, counters and offered output are
// left as they are.
bool wxMyListLabel::JobOpen(wxString& errorText, wxWindow* parent)
{
    JobClose();
    // Without a parent the dialogs belong to the window active at this moment, not the one active
    // when they are shown.
    m_parent = parent ? parent : wxGetActiveWindow();
    const wxLocale* locale = wxGetLocale();
    // Without a locale the default value is used, which is not in the German list, so the report
    // language becomes English. Swiss German gives German, French gives English.
    const int language = locale ? locale->GetLanguage() : wxLANGUAGE_DEFAULT;
    const bool german = std::find(kGermanLanguages.begin(), kGermanLanguages.end(), language) != kGermanLanguages.end();
    m_language = german ? LANGUAGE_GERMAN : LANGUAGE_ENGLISH;
    // Sets the folder anew at each opening, so a caller with its own forms directory must call
    // SetFormsDirectory after JobOpen.
    SetFormsDirectory(ProgramPaths::GetProgramDir() + "/Designs");
    // Shared by all objects of the class, so handles run 1, 2, 3 and a closed job's number is not
    // given out again.
    static int jobCount = 0;
    m_job = std::make_unique<ReportJob>(m_language);
    m_jobHandle = ++jobCount;
    errorText.clear();
    for (const auto& [option, value] : kJobOptions) {
        if (Failed(m_job->SetOption(option, value)))
            break;
    }
    return true;
}

// May be called repeatedly or with no job open; JobOpen and the destructor rely on that. The last
// error stays readable, and -1 marks that no job is open.
void wxMyListLabel::JobClose()
{
    m_job.reset();
    m_jobHandle = -1;
}

// Strips trailing separators of both kinds, because ResolveProjectFile appends its own "/":
// "Forms/\" is stored as "Forms".
void wxMyListLabel::SetFormsDirectory(const wxString& path)
{
    m_formsDirectory = path;
    while (!m_formsDirectory.empty() && (m_formsDirectory.Last() == '/' || m_formsDirectory.Last() == '\\'))
        m_formsDirectory.RemoveLast();
}

// Depends on the project type, which must therefore be set before Design or Print looks for files.
wxString wxMyListLabel::ProjectExtension() const
{
    return ReportJob::GetExtension(m_projectType);
}

// Finds the project in three steps: the given file if it exists, else the only project file in the
// forms folder, else the user's choice. A given name that does not exist is no error but falls
// through to the search. On success `path` holds the file.
bool wxMyListLabel::ResolveProjectFile(const wxString& given, bool designing, wxString& path)
{
    if (!given.empty() && wxFileName::FileExists(given)) {
        path = given;
        return true;
    }
    // Lists the files with the project type's extension; a missing folder gives an empty list, so
    // the caller can treat it like an empty one.
    const auto find = [this](const wxString& folder) {
        wxArrayString found;
        if (!wxDirExists(folder))
            return found;
        wxFileSystem files;
        files.ChangePathTo(folder + "/", true);
        // wxFileSystem returns its hits as URLs, which have to be turned back into file names
        // before the engine can open them.
        for (wxString name = files.FindFirst("*" + ProjectExtension(), wxFILE); !name.empty();
             name = files.FindNext())
            found.Add(wxFileSystem::URLToFileName(name).GetFullPath());
        return found;
    };
    wxString folder = m_formsDirectory;
    wxArrayString found;
    // The subfolder replaces the forms directory only if it holds at least one project. The two
    // lists are never mixed, and `folder` follows the list used, so that the selection dialog
    // opens in the right place.
    if (m_language == LANGUAGE_ENGLISH)
        found = find(folder + "/" + kEnglishFormsFolder);
    if (found.empty())
        found = find(folder);
    else
        folder += wxString("/") + kEnglishFormsFolder;
    // With exactly one project there is nothing to choose. None or several lead to the dialog.
    if (found.size() == 1) {
        path = found[0];
        return true;
    }
    // `path` goes in as the start folder and comes back as the chosen file.
    path = folder + "/";
    return !Failed(m_job->SelectFile(m_parent, wxString(), m_projectType, designing, path));
}

// Only stores the offer; Print hands it to the engine later. An empty target means the preview, an
// empty PDF file is not passed on at all, and the printer is passed on even when empty.
void wxMyListLabel::SetOfferedOutput(const wxString& target, const wxString& pdfFile, const wxString& printer)
{
    m_offeredTarget = target;
    m_offeredPdfFile = pdfFile;
    m_offeredPrinter = printer;
}

// Returns false without a job and then leaves the last error code untouched.
bool wxMyListLabel::DefineVariable(const wxString& name, const wxString& value)
{
    return m_job && !Failed(m_job->DefineVariable(name, value));
}

bool wxMyListLabel::DefineField(const wxString& name, const wxString& value)
{
    return m_job && !Failed(m_job->DefineField(name, value));
}

// Without values each variable gets its own name as content, as DefineAll needs before a layout or
// print starts; with values Print fills in the real ones. Stops at the first variable the engine
// refuses.
bool wxMyListLabel::DefineProgramVariables(bool withValues)
{
    const wxMyApp* app = wxMyApp::Current();
    for (const ProgramVariable& variable : kProgramVariables) {
        const wxString value = withValues ? variable.value(app) : wxString(variable.name);
        if (!DefineVariable(variable.name, value))
            return false;
    }
    // The form variables are split from the project path, so m_projectFilePath has to be set
    // before this is called.
    const wxFileName form(m_projectFilePath);
    return DefineVariable(kFormDirectory, withValues ? form.GetPath() : wxString(kFormDirectory)) &&
           DefineVariable(kFormName, withValues ? form.GetFullName() : wxString(kFormName));
}

// Events are processed synchronously, so the handler's definitions are complete on return. Success
// is read from the last recorded code, not from ProcessEvent: an event nobody handles is no
// failure. Without an owner there is nothing to ask, and the work goes on.
bool wxMyListLabel::Send(wxEventType type, int value)
{
    if (!m_owner)
        return true;
    wxCommandEvent event(type);
    event.SetEventObject(this);
    event.SetInt(value);
    m_owner->ProcessEvent(event);
    return m_lastError >= 0 || m_lastError == ReportCodes::PageFull;
}

// Makes the names known to the engine before it opens the project, the program's own first and
// then the owner's. The caller must have checked that a job is open.
bool wxMyListLabel::DefineAll()
{
    m_job->DefineVariableStart();
    if (!DefineProgramVariables(false) || !Send(wxEVT_LISTLABEL_DEFINE_VARIABLES, 0))
        return false;
    // Fields belong to table lines, so other project types are finished after the variables.
    if (m_projectType != PROJECT_LIST)
        return true;
    m_job->DefineFieldStart();
    return Send(wxEVT_LISTLABEL_DEFINE_FIELDS, 0);
}

bool wxMyListLabel::Design(const wxString& projectFile)
{
    if (!m_job) {
        Check(ReportCodes::JobNotOpen);
        return false;
    }
    // Clears code and text from earlier work, so that GetLastError afterwards speaks of this call.
    Check(ReportCodes::Ok);
    wxString path;
    if (!ResolveProjectFile(projectFile, true, path))
        return false;
    m_projectFilePath = path;
    if (!DefineAll())
        return false;
    return !Failed(m_job->DefineLayout(m_parent, _("Designer"), m_projectType, path));
}

// Shows progress as lines and records done against their combined count. With 10 lines and 1
// record, after 5 lines this is 5 * 100 / 11 = 45 percent. Counts of zero give 0 percent instead
// of a division by zero, and the result is capped at 100.
bool wxMyListLabel::UpdateBox()
{
    const long counts = static_cast<long>(m_lineCount) + m_recordCount;
    long percent = 0;
    if (counts > 0)
        percent = std::min(100L, (static_cast<long>(m_lineIndex) + m_recordIndex) * 100 / counts);
    const wxString text = wxString::Format("%s\n%s\n%s", m_boxLine1, m_printerName, m_printerPort);
    return !Failed(m_job->PrintSetBoxText(text, static_cast<int>(percent)));
}

// Runs a whole print: start, options, real values, pages, table end and, if chosen, the preview.
// The owner must have set the project type and the line and record counts before.
bool wxMyListLabel::Print(const wxString& projectFile)
{
    if (!m_job) {
        Check(ReportCodes::JobNotOpen);
        return false;
    }
    Check(ReportCodes::Ok);
    wxString path;
    if (!ResolveProjectFile(projectFile, false, path))
        return false;
    m_projectFilePath = path;
    if (!DefineAll())
        return false;

    // The object can print several times, so the flags of the previous run must not end the page
    // loop at once.
    m_abort = m_done = m_moreLines = m_repeatLine = false;
    if (Failed(m_job->PrintWithBoxStart(m_projectType, path, m_parent, _("Printing..."))))
        return false;
    // The offer is set before the dialog so that the user sees it preselected; without the dialog
    // it is used as it stands.
    Check(m_job->PrintSetOptionString(ReportJob::OPTION_TARGET,
                                      m_offeredTarget.empty() ? wxString(ReportJob::kTargetPreview) : m_offeredTarget));
    if (!m_offeredPdfFile.empty())
        Check(m_job->PrintSetOptionString(ReportJob::OPTION_PDF_FILE, m_offeredPdfFile));
    Check(m_job->PrintSetOptionString(ReportJob::OPTION_PRINTER, m_offeredPrinter));
    // The print has already been started here, so leaving at the dialog has to end it.
    if (!m_withoutDialog && Failed(m_job->PrintOptionsDialog(m_parent, _("Select printing options")))) {
        m_job->PrintEnd();
        return false;
    }
    // Read back because the user may have changed the offer in the dialog. The chosen values are
    // kept in members beyond this call.
    const wxString target = m_job->PrintGetOptionString(ReportJob::OPTION_TARGET);
    m_chosenTarget = target;
    m_chosenPdfFile = m_job->PrintGetOptionString(ReportJob::OPTION_PDF_FILE);
    m_chosenPrinter = m_job->PrintGetOptionString(ReportJob::OPTION_PRINTER);

    // Until now the variables held only their names. The real values follow once the options are
    // settled and before the first page.
    if (!DefineProgramVariables(true) || !Send(wxEVT_LISTLABEL_PRINT_VARIABLES, 1)) {
        m_job->PrintEnd();
        return false;
    }
    if (Failed(m_job->PrintGetPrinterInfo(m_printerName, m_printerPort)))
        return false;
    m_recordIndex = 0;
    m_lineIndex = 0;

    // Each pass prints one page. A record that needs more pages takes several passes: if line
    // index 24 of 30 no longer fits, the next pass starts a page and asks for index 24 again. Only
    // a finished record advances m_recordIndex.
    while (!m_abort && !m_done) {
        m_repeatLine = false;
        if (!UpdateBox() || !Send(wxEVT_LISTLABEL_PRINT_VARIABLES, 0)) {
            m_abort = true;
            continue;
        }
        if (Failed(m_job->Print()))
            m_abort = true;
        if (!m_abort && m_projectType == PROJECT_LIST) {
            // The first line is tried without looking at the line count, so a list with a count of
            // 0 still sends one event for fields and prints one line.
            m_moreLines = UpdateBox();
            m_abort = !m_moreLines;
            while (m_moreLines) {
                Send(wxEVT_LISTLABEL_PRINT_FIELDS, 0);
                const int code = Check(m_job->PrintFields());
                // The line was not printed, so m_lineIndex stays where it is and the owner is
                // asked for the same line on the next page.
                if (code == ReportCodes::PageFull) {
                    m_repeatLine = true;
                    break;
                }
                if (code < 0) {
                    m_abort = true;
                    break;
                }
                ++m_lineIndex;
                m_moreLines = m_lineIndex < m_lineCount && m_lineCount > 0;
                if (!UpdateBox()) {
                    m_abort = true;
                    m_moreLines = false;
                }
            }
        }
        // Skips the record change: after a full page the same record goes on, and after an abort
        // the loop condition ends the loop.
        if (m_repeatLine || m_abort)
            continue;
        m_lineIndex = 0;
        ++m_recordIndex;
        // Tested after printing, so a record count of 0 still gives one record.
        m_done = m_recordIndex >= m_recordCount || m_recordCount <= 0;
    }

    if (m_projectType == PROJECT_LIST) {
        // Closing the table can itself meet a full page; it is then requested a second time, but
        // not a third.
        int code = Check(m_job->PrintFieldsEnd());
        if (code == ReportCodes::PageFull)
            code = Check(m_job->PrintFieldsEnd());
        if (code < 0)
            m_abort = true;
    }
    // After an abort or a fault the end reports it and nothing is output.
    if (Failed(m_job->PrintEnd()))
        return false;
    // Other targets are complete once the print has ended; only the preview still has to be shown.
    if (target != ReportJob::kTargetPreview)
        return true;
    // The display result is recorded but does not cause a return, so the preview files are deleted
    // even when showing them failed.
    Check(m_job->PreviewDisplay(m_parent));
    return !Failed(m_job->PreviewDeleteFiles());
}
