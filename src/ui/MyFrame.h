#pragma once
#include "ui/ConfigPageValues.h"
#include "ui/wxMyFrame.h"
#include "ui/wxMyToolbook.h"

#include <wx/timer.h>

class MeasPage;
class MyFrameHost;
class wxBookCtrlEvent;
class NimboResultEvent;
class wxNotifyEvent;
class wxSpinCtrl;
class wxUpdateUIEvent;

// A request the window posts to itself: the int is the kind, the string the
// text of a message box.
wxDECLARE_EVENT(wxEVT_MYFRAME_MESSAGE_REQUEST, wxCommandEvent);

// The program's main window: the calibrator's data, the pages of the
// measurement run, the fixed set point and the warnings, and the commands
// that change the calibrator. It never talks to the calibrator itself: every
// action is a job for the worker, and results come back as events.
class MyFrame : public wxMyFrame
{
public:
    enum Page { PAGE_CONFIG, PAGE_MEASUREMENT, PAGE_FIXED_SETPOINT, PAGE_WARNINGS, PAGE_COUNT };

    enum ControlId {
        ID_PAGE_BOOK = 10100,
        // The value fields of the first page.
        ID_DEV_SER_NR,
        ID_DEV_TYPE_AND_FIRMWARE,
        ID_DEV_EL1,
        ID_AUTO_DEV_SER_NR,
        ID_AUTO_DEV_TYPE_AND_FIRMWARE,
        ID_AUTO_DEV_EL1,
        ID_ACTIVE_CALIBRATION,
        ID_TEMPERATURE_UNIT,
        ID_READ_DEVICE,
        ID_LOG_WINDOW,
        ID_SETPOINT,
        ID_SETPOINT_START,
        ID_SETPOINT_STOP,
        ID_WARNINGS,
        ID_REFRESH_WARNINGS,
    };

    enum MessageRequestKind { REQUEST_RELAYOUT = 1, REQUEST_ERROR_BOX = 2, REQUEST_INFO_BOX = 3 };

    enum TimerId { TIMER_TICK = 1, TIMER_POLL = 2 };

    MyFrame(MyFrameHost& host, wxWindow* parent, wxWindowID id, const wxString& title,
            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxDEFAULT_FRAME_STYLE);
    ~MyFrame() override;

    // Shows the text in an error or information box once the current
    // handler has returned, so timers and notifications never block in it.
    void ShowMessage(const wxString& text, bool isError);
    // Lets the page book lay out its pages again after a grid changed size.
    void RequestRelayout();

    // Handler of the application's device-data-changed event; the event's
    // int is 1 when only the warnings changed.
    void RefreshFromDevice(wxNotifyEvent& event);
    // The text of the page "Fehler" for the current messages.
    void UpdateWarnings(wxString& text);

    // Help texts show in the status bar; a control without one (the page
    // buttons) leaves the status text standing instead of blanking it, so
    // that a failure stays visible.
    void DoGiveHelp(const wxString& text, bool show) override;
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

    bool IsRunActive() const;
    wxToolbook* GetPageBook() const { return m_book; }
    MeasPage* GetMeasPage() const { return m_measPage; }
    // A run started or ended: the pages and commands that it locks follow.
    void RunStateChanged(bool active);
    // Where file dialogs for configurations and measurement data start.
    const wxString& GetConfigFolder() const { return m_configFolder; }
    const wxString& GetDataFolder() const { return m_dataFolder; }
    // Names the measurement files of runs that did not end in the log and in
    // a note box; at start, while no run is active.
    void NoteUnfinishedRuns();
    // A run is saved to the folder: remembered beyond the program's end.
    void NoteRunFolder(const wxString& folder);
    // The folder of a configuration file the operator chose.
    void RememberConfigFolder(const wxString& folder) { m_configFolder = folder; }

private:
    void BuildPages();
    wxWindow* BuildConfigPage(wxWindow* parent);
    wxWindow* BuildFixedSetpointPage(wxWindow* parent);
    wxWindow* BuildWarningsPage(wxWindow* parent);
    void SetFrameIcon();
    // Makes the page's default button the window's, when it has one.
    void UsePageDefault(int page);
    void BindCommands();
    void CreateFolders();

    // A confirmation box; true only for Yes.
    bool Confirm(const wxString& question);

    void OnUpdateMenu(wxUpdateUIEvent& event);
    void OnUpdateReadDevice(wxUpdateUIEvent& event);
    void OnAbortWarmUp(wxCommandEvent& event);
    void OnSwitchCalMode(wxCommandEvent& event);
    void OnSwitchTempUnit(wxCommandEvent& event);
    void OnChooseComPort(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnAnalogInputCal(wxCommandEvent& event);
    void OnFactoryReset(wxCommandEvent& event);
    // The pressure adjustment, six-point, temperature and monitoring commands.
    void OnCalibration(wxCommandEvent& event);
    void OnExportData(wxCommandEvent& event);
    void OnCalibrationHistory(wxCommandEvent& event);
    void OnDesignProtocol(wxCommandEvent& event);
    void OnPrintProtocol(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnReadDevice(wxCommandEvent& event);
    void OnSetpointStart(wxCommandEvent& event);
    void OnSetpointStop(wxCommandEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnPageKey(wxKeyEvent& event);
    void OnAnalogCalMode(NimboResultEvent& event);
    void OnMessageRequest(wxCommandEvent& event);
    void OnTickTimer(wxTimerEvent& event);
    void OnPollTimer(wxTimerEvent& event);
    void OnHumidity(NimboResultEvent& event);
    void OnRefTemperature(NimboResultEvent& event);
    void OnCandidateValue(NimboResultEvent& event);
    void OnClose(wxCloseEvent& event);

    MyFrameHost& m_host;
    wxMyToolbook* m_book = nullptr;
    wxSpinCtrl* m_setpoint = nullptr;
    MeasPage* m_measPage = nullptr;
    ConfigPageValues m_values;
    wxString m_warningsText;
    wxString m_configFolder;
    wxString m_dataFolder;
    // Run clock and countdown of the measurement sequence.
    wxTimer m_tickTimer;
    // Polls the calibrator's messages every third tick.
    wxTimer m_pollTimer;
    int m_pollTicks = 0;
};
