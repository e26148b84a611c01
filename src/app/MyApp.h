#pragma once
#include "app/OpenDialogs.h"
#include "base/AppSettings.h"
#include "base/wxMyApp.h"
#include "calibrator/NimboHost.h"
#include "calibrator/NimboStatus.h"
#include "calibrator/NimboThread.h"
#include "ui/MyFrameHost.h"
#include "ui/calibration/CalibrationHost.h"

#include <memory>
#include <vector>

class MyFrame;
class wxCmdLineParser;
class wxSingleInstanceChecker;

// The NimboCal application object: single instance, settings, command line,
// start banner, status texts, the COM port choice and the calibrator side
// (worker, DeviceInfo copy, notifications); it ends the program cleanly on
// SIGTERM and SIGINT as on closing the main window.
//
// For the windows: read calibrator values only between LockDeviceInfo and
// UnlockDeviceInfo; subscribe to the worker's result events with Subscribe
// and leave with Unsubscribe(this, wxEVT_NIMBO_ANY) before being destroyed;
// queue jobs through GetJobs() (nothing is queued without a worker).
class MyApp : public wxMyApp, public NimboHost, public MyFrameHost, public CalibrationHost
{
public:
    MyApp();
    ~MyApp() override;

    // A command line that asks for the usage text or is refused is known
    // before the toolkit starts: the toolkit is then left out, so that the
    // text needs no display, and OnInit ends the program after printing it.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInitGui() override;
    void CleanUp() override;
    bool OnInit() override;
    int OnExit() override;

    wxString GetAppTitle() const override;
    wxString GetCopyrightText() const override;
    wxString GetCompanyName() const override;
    wxString GetAboutLogoPath() const override;
    wxString GetMainLogoPath() const override;

    // Deletes the temporary files that saves interrupted by a kill left
    // beside the files they were for, in the folders the program writes:
    // the program folder (settings, Data.stg), MeasData, MeasCfg, Designs.
    static void RemoveLeftoverFiles();
    // Factory defaults, then COMPort from the user settings; a stored port
    // that does not begin with "COM" asks for one at once.
    void LoadSettings();
    // Runs the COM port dialog; on OK the port changes for this run and, when
    // the user ticked the box, in the settings too; with handToWorker a
    // running worker reopens its port on it. True when confirmed.
    bool ChooseComPort(bool handToWorker);
    // Stops the worker, empties the subscriptions and ends logging for the
    // run; only the first call acts.
    void Shutdown() override;
    // The switches h/help (usage text with the logo) and p/peq, and one
    // configuration or measurement file to open. The usage text is shown on
    // help and on errors; false then, and the program ends.
    bool ParseCommandLine(int argCount, wxChar** args);
    // Whether ParseCommandLine would end the program, without any output.
    static bool CommandLineEndsProgram(int argCount, wxChar** args);
    // The file of the command line, absolute; empty without one.
    const wxString& GetStartFile() const { return m_startFile; }
    // Loads the file of the command line as "K&onfig. laden" does.
    void OpenStartFile(MyFrame& frame) const;

    const wxString& GetComPort() const { return m_settings.COMPort; }
    const AppSettings& GetAppSettings() const override { return m_settings; }
    bool IsInitDone() const { return m_initDone; }

    // NimboHost.
    void LogLine(const wxString& text) override { wxMyApp::LogLine(text); }
    void LogInfo(const wxString& text) override;
    bool IsClosingDown() const override { return m_closingDown; }
    // Field 0 of the main window's status bar; an empty text shows "Bereit".
    void ShowStatus(const wxString& text) override;
    // The top window until Shutdown; null before any exists.
    wxWindow* GetMainWindow() const override;
    bool GetAutoPressureAdjust() const override { return m_autoPressureAdjust; }

    // The calibrator side: jobs, read flags, set point release.
    NimboStatus& GetNimbo() { return m_nimbo; }
    // Null when no worker runs.
    NimboThread* GetWorker() const { return m_nimbo.GetWorker(); }
    DeviceInfo& LockDeviceInfo() override { return m_nimbo.LockDeviceInfo(); }
    void UnlockDeviceInfo() override { m_nimbo.UnlockDeviceInfo(); }
    // A device read was queued and has not reported back yet.
    bool IsDeviceReadPending() const override { return m_nimbo.IsDeviceReadPending(); }
    void Subscribe(wxEvtHandler* handler, wxEventType type) override { m_nimbo.Subscribe(handler, type); }
    void Unsubscribe(wxEvtHandler* handler, wxEventType type) override { m_nimbo.Unsubscribe(handler, type); }

    // MyFrameHost: the main window's jobs and services.
    bool HasWorker() const override { return GetWorker() != nullptr; }
    CalibratorJobs& GetJobs() override { return m_nimbo; }
    void ReleaseAutoNimbo(bool askFirst, bool restoreAir) override { m_nimbo.ReleaseAutoNimbo(askFirst, restoreAir); }
    void ChooseComPort() override { ChooseComPort(true); }
    int GetFontSize() const override { return wxMyApp::GetFontSize(); }
    bool IsWorkerStarted() const { return m_workerStarted; }
    CalibrationHost& GetCalibrationHost() override { return *this; }

    // CalibrationHost: what is left besides the shared parts above.
    void EndProgram() override;
private:
    // The first idle event after the start starts the worker, once.
    void OnIdle(wxIdleEvent& event);
    // A top-level window shown: its windows with update-UI handlers ask for
    // the events, which go to no other window, and those that nobody erases
    // draw the theme's background without an erase event.
    void OnWindowShown(wxShowEvent& event);
    void WriteStartBanner();
    // The table of switches and parameter; the logo with the title.
    void DescribeCommandLine(wxCmdLineParser& parser) const;
    // The parameter, when given, names a configuration or measurement file.
    static bool IsStartFileName(const wxString& name);
    // What the operator must know about the start: logged at once and shown
    // in a box once the main window is there.
    void NoteAtStart(const wxString& logLine, const wxString& text);
    // Says why the program does not start: on stderr and, with a display, in a box.
    void RefuseStart(const wxString& reason) const;
    static void OnTerminateSignal(int signal);
    // Ends the program without the operator: every open dialog and box is
    // ended, the innermost first, none opens any more, nobody is asked;
    // then the main window closes by force.
    void EndWithoutAsking();
    // Closes the main window by force once no modal dialog is open and
    // control is back in the main event loop; until then it ends the open
    // dialogs and the idle handler tries again.
    void EndWhenDialogsAreClosed();

    AppSettings m_settings;
    std::unique_ptr<wxSingleInstanceChecker> m_instanceChecker;
    bool m_autoPressureAdjust = false;
    // Where the program was started from, for a relative file name.
    wxString m_launchDir;
    wxString m_startFile;
    std::vector<wxString> m_startNotes;
    bool m_initDone = false;
    bool m_workerStarted = false;
    bool m_shutdownDone = false;
    bool m_closingDown = false;
    bool m_endPending = false;
    NimboStatus m_nimbo{*this};
    // A dialog that returns lets the idle handler look again.
    OpenDialogs m_openDialogs{[] { wxWakeUpIdle(); }};
};

wxDECLARE_APP(MyApp);
