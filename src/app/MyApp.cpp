#include "app/MyApp.h"

#include "base/MakerInfo.h"
#include "app/SelComPortDlg.h"
#include "base/SettingKey.h"
#include "base/WindowIds.h"
#include "base/wxMyINIConfig.h"
#include "base/wxMyEraseBackground.h"
#include "base/wxMyUpdateUI.h"
#include "calibrator/NimboThread.h"
#include "files/MeasDocumentFile.h"
#include "ui/MeasPage.h"
#include "ui/MyFrame.h"

#include <wx/cmdline.h>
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

#include <csignal>

namespace {

constexpr char kAppName[] = "NimboCal";
constexpr char kLogFileNamePattern[] = "!Log-%Y-%m.txt";
// The lock file in the user's home folder that marks a running instance.
constexpr char kInstanceLockName[] = ".NimboCal.lock";
constexpr size_t kBannerWidth = 80;

} // namespace

MyApp& wxGetApp()
{
    return *static_cast<MyApp*>(wxApp::GetInstance());
}

MyApp::MyApp() : m_launchDir(wxGetCwd())
{
    Bind(wxEVT_IDLE, &MyApp::OnIdle, this);
    Bind(wxEVT_SHOW, &MyApp::OnWindowShown, this);
}

MyApp::~MyApp() = default;

bool MyApp::OnInit()
{
    SetVendorName(MakerInfo::ShortName);
    SetAppName(kAppName);
    SetAppBaseName(kAppName);

    m_instanceChecker = std::make_unique<wxSingleInstanceChecker>();
    {
        const wxLogNull quiet;
        if (!m_instanceChecker->Create(kInstanceLockName) || m_instanceChecker->IsAnotherRunning()) {
            m_instanceChecker.reset();
            return false;
        }
    }

    SetLogFileNamePattern(kLogFileNamePattern);
    wxMyApp::OnInit();

    LoadSettings();

    if (!ParseCommandLine(argc, argv)) {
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
    ShowStatus(wxString());
    SetSignalHandler(SIGTERM, &MyApp::OnTerminateSignal);
    SetSignalHandler(SIGINT, &MyApp::OnTerminateSignal);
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

void MyApp::LoadSettings()
{
    LoadFactoryDefaults(m_settings);
    if (wxMyINIConfig* settings = GetUserSettings())
        m_settings.COMPort = SettingKeys::COMPort.ReadText(*settings);
    if (!m_settings.COMPort.StartsWith("COM"))
        ChooseComPort(false);
}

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
    if (handToWorker && GetWorker())
        GetWorker()->RequestReconnect(m_settings.COMPort);
    return true;
}

void MyApp::EndProgram()
{
    // Other dialogs or boxes may still run their loops below the caller's.
    EndWithoutAsking();
}

void MyApp::LogInfo(const wxString& text)
{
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
    return m_closingDown ? nullptr : GetTopWindow();
}

void MyApp::Shutdown()
{
    if (m_shutdownDone)
        return;
    m_shutdownDone = true;
    m_closingDown = true;
    m_nimbo.StopWorker();
    m_nimbo.ClearSubscriptions();
    m_instanceChecker.reset();
    // Lines other threads logged are still buffered; they come first.
    wxLog::FlushActive();
    wxLogMessage("%s", _("Application shut down..."));
}

bool MyApp::ParseCommandLine(int argCount, wxChar** args)
{
    const wxCmdLineEntryDesc table[] = {
        {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("Diesen Hilfe-Text anzeigen"), wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "p", "peq", wxTRANSLATE("Automatischen Drucksensor-Abgleich durchfuehren"),
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, wxTRANSLATE("Konfigurations- oder Messdatei"), wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    wxCmdLineParser parser(argCount, args);
    parser.SetDesc(table);
    parser.SetLogo(GetTitleText(true, true, true, true) + "\n");
    if (parser.Parse(true) != 0)
        return false;
    m_startFile.clear();
    if (parser.GetParamCount() != 0) {
        wxFileName file(parser.GetParam(0));
        const wxString ext = file.GetExt();
        if (!ext.IsSameAs(wxString(kConfigExtension).AfterLast('.'), false) &&
            !ext.IsSameAs(wxString(kMeasurementFileExtension).AfterLast('.'), false)) {
            wxMessageOutput::Get()->Printf(_("Unerwartete Datei '%s': nur Konfigurations- (.ncf) oder Messdateien "
                                             "(.nmf) koennen geoeffnet werden."),
                                           parser.GetParam(0));
            parser.Usage();
            return false;
        }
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
    if (!FileExists(m_startFile)) {
        frame.ShowMessage(wxString::Format(_("Die Datei \"%s\" wurde nicht gefunden."), m_startFile), true);
        return;
    }
    frame.RememberConfigFolder(GetDirOfPath(m_startFile));
    frame.GetMeasPage()->LoadConfiguration(m_startFile);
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
    if (m_workerStarted || !m_initDone)
        return;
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

void MyApp::OnTerminateSignal(int)
{
    wxGetApp().EndWithoutAsking();
}

void MyApp::EndWithoutAsking()
{
    m_nimbo.SetEnding();
    m_openDialogs.RefuseNew();
    EndWhenDialogsAreClosed();
}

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
    m_endPending = false;
    // By force: a run ends as on closing, without its question.
    if (wxWindow* top = GetTopWindow())
        top->Close(true);
    else
        ExitMainLoop();
}
