/*
 * Runs the program from command line to shutdown: takes the instance lock, loads settings, builds
 * the main window, starts the calibrator's worker and ends everything in order. Initialize decides
 * first whether the command line lets a window open at all; OnInitGui and CleanUp follow that
 * choice. OnInit then does the start-up steps, and problems met before the window exists wait in
 * m_startNotes until it can show them. The worker starts from an idle event once m_initDone is
 * set. A termination signal and EndProgram share one path, which waits through m_endPending until
 * no dialog's loop is running; OnExit calls Shutdown.
 */
#include "app/MyApp.h"

#include "base/MakerInfo.h"
#include "app/SelComPortDlg.h"
#include "base/SettingKey.h"
#include "base/WindowIds.h"
#include "base/wxMyINIConfig.h"
#include "base/wxMyEraseBackground.h"
#include "base/wxMyUpdateUI.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboThread.h"
#include "base/AppSettings.h"
#include "base/ErrorBox.h"
#include "base/wxMyZIPFile.h"
#include "files/CsvExport.h"
#include "files/MeasDocumentFile.h"
#include "report/ReportJob.h"
#include "util/AtomicFile.h"
#include "ui/MeasPage.h"
#include "ui/MyFrame.h"

#include <wx/cmdline.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/xpmhand.h>
#include <wx/log.h>
#include <wx/snglinst.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kAppName[] = "NimboCal";
constexpr char kLogFileNamePattern[] = "!Log-%Y-%m.txt";
// The lock file in the user's home folder that marks a running instance.
constexpr char kInstanceLockName[] = ".NimboCal.lock";
constexpr size_t kBannerWidth = 80;

// Why a file cannot be made in the folder, in the system's words.
wxString FolderProblem(const wxString& folder)
{
    // access() sets errno only on failure. When the folder itself is writable, errno tells
    // nothing, so the refusal is worded as EACCES.
    if (::access(folder.fn_str(), W_OK | X_OK) == 0)
        return wxSysErrorMsgStr(EACCES);
    return wxSysErrorMsgStr(errno);
}

} // namespace

MyApp& wxGetApp()
{
    // The cast is unchecked: it holds only while the application object really is a MyApp.
    return *static_cast<MyApp*>(wxApp::GetInstance());
}

// The working directory is taken in the constructor, before other start-up code could change it;
// ParseCommandLine resolves a relative start file against it.
MyApp::MyApp() : m_launchDir(wxGetCwd())
{
    // wxWidgets passes events that a window leaves unhandled or skips on to the application
    // object, so these bindings also see the shows of windows created elsewhere.
    Bind(wxEVT_IDLE, &MyApp::OnIdle, this);
    Bind(wxEVT_SHOW, &MyApp::OnWindowShown, this);
}

MyApp::~MyApp() = default;

bool MyApp::Initialize(int& argc, wxChar** argv)
{
    // A command line that only prints help or an error needs no display, so the GUI toolkit is
    // initialised only when a window may follow. The flag is set before the base call because
    // OnInitGui and CleanUp depend on it.
    if (!CommandLineEndsProgram(argc, argv))
        return wxMyApp::Initialize(argc, argv);
    SetWindowless();
    return wxAppConsole::Initialize(argc, argv);
}

bool MyApp::OnInitGui()
{
    return IsWindowless() || wxMyApp::OnInitGui();
}

void MyApp::CleanUp()
{
    // Must mirror Initialize: GUI clean-up belongs only to a start that went through the GUI
    // initialisation.
    if (IsWindowless())
        wxAppConsole::CleanUp();
    else
        wxMyApp::CleanUp();
}

// The order matters. The lock comes before logging and the removal of leftovers, so a second start
// cannot delete temporary files the running instance is still writing. Settings are loaded before
// the window and the worker that use them. Returning false ends the program.
bool MyApp::OnInit()
{
    SetVendorName(MakerInfo::ShortName);
    SetAppName(kAppName);
    SetAppBaseName(kAppName);

    m_instanceChecker = std::make_unique<wxSingleInstanceChecker>();
    bool created = false;
    bool another = false;
    {
        const wxLogNull quiet;
        created = m_instanceChecker->Create(kInstanceLockName);
        // Create also succeeds when another instance holds the lock; it fails only when the lock
        // cannot be made. The second question is therefore asked only after a success, and the two
        // failures get different messages below.
        another = created && m_instanceChecker->IsAnotherRunning();
    }
    if (!created || another) {
        m_instanceChecker.reset();
        UseEarlyCatalogue();
        // The other instance is the operator's window: one line, no box.
        if (another)
            std::fprintf(stderr, "%s\n", _("NimboCal laeuft bereits.").utf8_str().data());
        else
            RefuseStart(wxString::Format(_("NimboCal kann nicht starten: Die Sperrdatei kann im Benutzerordner "
                                           "\"%s\" nicht angelegt werden (%s)."),
                                         wxGetHomeDir(), FolderProblem(wxGetHomeDir())));
        return false;
    }

    SetLogFileNamePattern(kLogFileNamePattern);
    wxMyApp::OnInit();
    RemoveLeftoverFiles();
    // wxMyApp::OnInit has logged it.
    if (wxMyINIConfig* settings = GetUserSettings(); settings && settings->IsTooLarge()) {
        m_startNotes.push_back(wxString::Format(_("Die Einstellungsdatei %s ist groesser als 1 MiB und wurde nicht "
                                                  "gelesen. Es gelten die Voreinstellungen; die Datei bleibt "
                                                  "unveraendert."),
                                                GetSettingsFilePath()));
    }

    LoadSettings();

    if (!ParseCommandLine(argc, argv)) {
        // wxWidgets does not call OnExit when OnInit returns false, so it is called here to
        // release the lock and write the closing log line.
        OnExit();
        return false;
    }

    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxMyUpdateUI::ProcessSpecifiedOnly();

    // The window owns itself; it becomes the top window.
    auto* frame = new MyFrame(*this, nullptr, ID_MAIN_WINDOW, GetTitleText(true, true, false, false),
                              wxDefaultPosition, wxSize(400, 300));

    WriteStartBanner();
    for (const wxString& note : m_startNotes)
        frame->ShowMessage(note, true);
    m_startNotes.clear();
    ShowStatus(wxString());
    SetSignalHandler(SIGTERM, &MyApp::OnTerminateSignal);
    SetSignalHandler(SIGINT, &MyApp::OnTerminateSignal);
    // Set before the window is shown: from now on an idle event may start the worker.
    m_initDone = true;
    frame->Show();
    frame->NoteUnfinishedRuns();
    OpenStartFile(*frame);
    return true;
}

int MyApp::OnExit()
{
    Shutdown();
    return wxMyApp::OnExit();
}

wxString MyApp::GetAppTitle() const
{
    return _("NimboCal Software");
}

wxString MyApp::GetCopyrightText() const
{
    return wxGetTranslation(MakerInfo::CopyrightNotice) + " " + GetCompanyName();
}

wxString MyApp::GetCompanyName() const
{
    return wxGetTranslation(MakerInfo::CompanyName);
}

wxString MyApp::GetAboutLogoPath() const
{
    return GetInstallDir() + "/images/logo_about.bmp";
}

wxString MyApp::GetMainLogoPath() const
{
    return GetInstallDir() + "/images/logo_main.bmp";
}

void MyApp::RemoveLeftoverFiles()
{
    const wxString programDir = GetProgramDir();
    AtomicFile::RemoveLeftovers(programDir, {GetExtension(GetSettingsFilePath())});
    // The archive's path is the part before its entry's marker.
    wxMyZIPFile::RemoveLeftovers(FactoryDefaultsPath(programDir).BeforeFirst('#'));
    // AfterLast gives the bare extension with or without a leading dot: ".nmf" and "nmf" both
    // become "nmf".
    const std::vector<wxString> documents = {wxString(kMeasurementFileExtension).AfterLast('.'),
                                             wxString(kConfigExtension).AfterLast('.'),
                                             GetExtension(CsvExport::CsvPath(kMeasurementFileExtension))};
    AtomicFile::RemoveLeftovers(programDir + "/MeasData", documents);
    AtomicFile::RemoveLeftovers(programDir + "/MeasCfg", documents);

    std::vector<wxString> projects;
    for (int type : {ReportJob::PROJECT_LABEL, ReportJob::PROJECT_LIST, ReportJob::PROJECT_CARD})
        projects.push_back(ReportJob::GetExtension(type).AfterLast('.'));
    wxArrayString designFolders;
    designFolders.Add(programDir + "/Designs");
    // The list grows while it is walked, hence the index and the fresh size() each round. With
    // Designs/A/B it starts as Designs, gains Designs/A at i = 0 and Designs/A/B at i = 1, and
    // ends after i = 2.
    for (size_t i = 0; i < designFolders.size(); ++i) {
        AtomicFile::RemoveLeftovers(designFolders[i], projects);
        wxLogNull quiet;
        wxDir dir(designFolders[i]);
        wxString name;
        for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&name))
            designFolders.Add(designFolders[i] + "/" + name);
    }
}

void MyApp::LoadSettings()
{
    if (!LoadFactoryDefaults(m_settings)) {
        const wxString archive = FactoryDefaultsPath(GetProgramDir()).BeforeFirst('#');
        NoteAtStart(wxString::Format("Factory defaults in %s are larger than 1 MiB: not read, defaults used", archive),
                    wxString::Format(_("Die Werkseinstellungen in %s sind groesser als 1 MiB und wurden nicht "
                                       "gelesen. Es gelten die Voreinstellungen."),
                                     archive));
    }
    if (wxMyINIConfig* settings = GetUserSettings())
        m_settings.COMPort = SettingKeys::COMPort.ReadText(*settings);
    // Anything not beginning with "COM", an empty text included, leads to the question. Cancelling
    // it keeps the value and the start goes on. No job is sent, because the worker is not running
    // yet and gets m_settings when it starts.
    if (!m_settings.COMPort.StartsWith("COM") && !IsWindowless())
        ChooseComPort(false);
}

// Returns false on cancel with nothing changed. Otherwise the port applies to this run at once,
// and to later ones only if the user chose to have it remembered.
bool MyApp::ChooseComPort(bool handToWorker)
{
    SelComPortDlg dialog(GetTopWindow(), SelComPortDlg::PortNumberOf(m_settings.COMPort));
    if (dialog.ShowModal() != wxID_OK)
        return false;
    m_settings.COMPort = wxString::Format("COM%d", dialog.GetPortNumber());
    if (dialog.GetRemember()) {
        if (wxMyINIConfig* settings = GetUserSettings()) {
            SettingKeys::COMPort.Write(*settings, m_settings.COMPort);
            settings->Flush();
        }
    }
    if (handToWorker)
        m_nimbo.Request(Job::Reconnect(m_settings.COMPort));
    return true;
}

void MyApp::EndProgram()
{
    // Other dialogs or boxes may still run their loops below the caller's.
    EndWithoutAsking();
}

void MyApp::LogInfo(const wxString& text)
{
    // The text goes in as an argument, never as the format, so a percent sign in it is printed as
    // it stands.
    wxLogMessage("%s", text);
}

void MyApp::ShowStatus(const wxString& text)
{
    auto* frame = dynamic_cast<wxFrame*>(GetMainWindow());
    if (frame && frame->GetStatusBar())
        frame->SetStatusText(text.empty() ? _("Bereit") : text, 0);
}

wxWindow* MyApp::GetMainWindow() const
{
    // Null once Shutdown has begun, which turns ShowStatus into a no-op while the worker is being
    // stopped.
    return m_closingDown ? nullptr : GetTopWindow();
}

void MyApp::Shutdown()
{
    // Repeated calls do nothing, so OnExit may call this even if it has already run.
    if (m_shutdownDone)
        return;
    m_shutdownDone = true;
    m_closingDown = true;
    // The worker stops before the subscriptions are cleared, and the lock is released after both,
    // so a new instance cannot start while this one's worker still runs.
    m_nimbo.StopWorker();
    m_nimbo.ClearSubscriptions();
    m_instanceChecker.reset();
    // Lines other threads logged are still buffered; they come first.
    wxLog::FlushActive();
    wxLogMessage("%s", _("Application shut down..."));
}

void MyApp::DescribeCommandLine(wxCmdLineParser& parser) const
{
    // The table is built once, so its texts are only marked for translation and the parser looks
    // them up. The file parameter is optional but not repeatable: a second file name is a syntax
    // error. The wxCMD_LINE_NONE entry ends the table.
    static const wxCmdLineEntryDesc table[] = {
        {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("Diesen Hilfe-Text anzeigen"), wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "p", "peq", wxTRANSLATE("Automatischen Drucksensor-Abgleich durchfuehren"),
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("Konfigurations- oder Messdatei"), wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(table);
    parser.SetLogo(GetTitleText(true, true, true, true) + "\n");
}

bool MyApp::IsStartFileName(const wxString& name)
{
    const wxString ext = wxFileName(name).GetExt();
    // Compared without regard to case, so "Run.NMF" passes. Whether the file exists is checked
    // later, in OpenStartFile.
    return ext.IsSameAs(wxString(kConfigExtension).AfterLast('.'), false) ||
           ext.IsSameAs(wxString(kMeasurementFileExtension).AfterLast('.'), false);
}

// Must refuse what ParseCommandLine refuses and nothing more: a line refused here but accepted
// there would go on to create the main window without an initialised GUI. It stays silent, since
// ParseCommandLine prints the messages.
bool MyApp::CommandLineEndsProgram(int argCount, wxChar** args)
{
    wxCmdLineParser parser(argCount, args);
    wxGetApp().DescribeCommandLine(parser);
    const wxLogNull quiet;
    if (parser.Parse(false) != 0)
        return true;
    return parser.GetParamCount() != 0 && !IsStartFileName(parser.GetParam(0));
}

bool MyApp::ParseCommandLine(int argCount, wxChar** args)
{
    wxCmdLineParser parser(argCount, args);
    DescribeCommandLine(parser);
    // Nonzero stands for a syntax error as well as for a request for help; Parse(true) has then
    // already printed the usage.
    if (parser.Parse(true) != 0)
        return false;
    m_startFile.clear();
    if (parser.GetParamCount() != 0) {
        if (!IsStartFileName(parser.GetParam(0))) {
            wxMessageOutput::Get()->Printf(_("Unerwartete Datei '%s': nur Konfigurations- (.ncf) oder Messdateien "
                                             "(.nmf) koennen geoeffnet werden."),
                                           parser.GetParam(0));
            parser.Usage();
            return false;
        }
        wxFileName file(parser.GetParam(0));
        // Started from /home/x, "runs/a.nmf" becomes /home/x/runs/a.nmf; an absolute path stays as
        // it is.
        file.MakeAbsolute(m_launchDir);
        m_startFile = file.GetFullPath();
    }
    m_autoPressureAdjust = parser.Found("p");
    return true;
}

void MyApp::OpenStartFile(MyFrame& frame) const
{
    if (m_startFile.empty())
        return;
    // A missing file is no reason to end: the window reports it and stays usable.
    if (!FileExists(m_startFile)) {
        frame.ShowMessage(wxString::Format(_("Die Datei \"%s\" wurde nicht gefunden."), m_startFile), true);
        return;
    }
    frame.RememberConfigFolder(GetDirOfPath(m_startFile));
    frame.GetMeasPage()->LoadConfiguration(m_startFile);
}

void MyApp::RefuseStart(const wxString& reason) const
{
    std::fprintf(stderr, "%s\n", reason.utf8_str().data());
    if (!IsWindowless())
        ErrorBox::Show(reason, nullptr);
}

// For problems found before the main window exists: logged at once, shown when OnInit has created
// the window.
void MyApp::NoteAtStart(const wxString& logLine, const wxString& text)
{
    wxLogError("%s", logLine);
    m_startNotes.push_back(text);
}

void MyApp::WriteStartBanner()
{
    const wxString rule(kBannerWidth, '=');
    LogLine(wxString());
    LogLine(rule);
    LogLine(wxString::Format(_("Application started, %s..."), GetTitleText(true, true, true, false)));
    LogLine(rule);
}

void MyApp::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_endPending)
        EndWhenDialogsAreClosed();
    // Idle events also come from modal dialogs run during OnInit, such as the one for the COM
    // port; m_initDone keeps the worker from starting with half-loaded settings.
    if (m_workerStarted || !m_initDone)
        return;
    // Set before the attempt, so there is only one, even when there are no user settings and no
    // worker starts.
    m_workerStarted = true;
    if (wxMyINIConfig* settings = GetUserSettings())
        m_nimbo.StartWorker(m_settings, *settings);
}

void MyApp::OnWindowShown(wxShowEvent& event)
{
    event.Skip();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (event.IsShown() && window && window->IsTopLevel()) {
        wxMyUpdateUI::RequestForHandled(*window);
        wxMyEraseBackground::DrawThemeForUnhandled(*window);
    }
}

// wxWidgets calls this from the event loop, not inside the signal itself, so windows and dialogs
// may be used here.
void MyApp::OnTerminateSignal(int)
{
    wxGetApp().EndWithoutAsking();
}

void MyApp::EndWithoutAsking()
{
    m_nimbo.SetEnding();
    // New dialogs are refused before the open ones are cancelled; otherwise one opening meanwhile
    // could hold up the end.
    m_openDialogs.RefuseNew();
    EndWhenDialogsAreClosed();
}

// Called again from OnIdle while m_endPending is set. With two nested dialogs the first call
// cancels both and returns; once their loops have unwound, an idle event of the main loop finds
// none open and closes the window.
void MyApp::EndWhenDialogsAreClosed()
{
    // The signal is handled by whichever loop runs; a main window closed
    // under a dialog's modal loop would be destroyed while that loop still
    // runs for one of its children.
    if (m_openDialogs.Any() || wxEventLoopBase::GetActive() != GetMainLoop()) {
        m_endPending = true;
        m_openDialogs.CancelAll();
        return;
    }
    // Cleared before closing, so that later idle events do not start the closing again.
    m_endPending = false;
    // By force: a run ends as on closing, without its question.
    if (wxWindow* top = GetTopWindow())
        top->Close(true);
    else
        ExitMainLoop();
}
