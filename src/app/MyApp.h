#pragma once
#include "app/AppSettings.h"
#include "app/wxMyApp.h"

#include <memory>

class wxSingleInstanceChecker;

// The NimboCal application object: single instance, settings, command line,
// start banner, status texts and the COM port choice; it ends the program
// cleanly on SIGTERM and SIGINT as on closing the main window.
class MyApp : public wxMyApp
{
public:
    MyApp();
    ~MyApp() override;

    bool OnInit() override;
    int OnExit() override;

    wxString GetAppTitle() const override;
    wxString GetCopyrightText() const override;
    wxString GetCompanyName() const override;
    wxString GetAboutLogoPath() const override;
    wxString GetMainLogoPath() const override;

    // Factory defaults, then COMPort from the user settings; a stored port
    // that does not begin with "COM" asks for one at once.
    void LoadSettings();
    // Runs the COM port dialog; on OK the port changes for this run and, when
    // the user ticked the box, in the settings too. True when confirmed.
    bool ChooseComPort();
    // Field 0 of the main window's status bar; an empty text shows "Bereit".
    void ShowStatus(const wxString& text);
    // Ends logging for the run; only the first call acts.
    void Shutdown();
    // The switches h/help (usage text with the logo) and p/peq. The usage
    // text is shown on help and on errors; false then, and the program ends.
    bool ParseCommandLine(int argCount, wxChar** args);

    bool GetAutoPressureAdjust() const { return m_autoPressureAdjust; }
    const wxString& GetComPort() const { return m_settings.COMPort; }
    const AppSettings& GetAppSettings() const { return m_settings; }
    bool IsInitDone() const { return m_initDone; }
    bool IsClosingDown() const { return m_closingDown; }

private:
    void WriteStartBanner();
    static void OnTerminateSignal(int signal);

    AppSettings m_settings;
    std::unique_ptr<wxSingleInstanceChecker> m_instanceChecker;
    bool m_autoPressureAdjust = false;
    bool m_initDone = false;
    bool m_shutdownDone = false;
    bool m_closingDown = false;
};

wxDECLARE_APP(MyApp);
