#pragma once
#include "ui/calibration/AutoSetpoint.h"
#include "ui/calibration/CalDlg.h"
#include "ui/calibration/StabilisationCountdown.h"

class wxButton;
class wxCheckBox;
class wxStaticBox;

// The monitoring sensor calibration in two points, 30 and 75 %rH: for each
// point the chamber is brought within 5 %rH of the set point, the
// stabilisation time runs down, and "Set &1" or "Set &2" writes the point
// to the calibrator. The next step follows once the calibrator has taken it.
class WatchCalDlg : public CalDlg
{
public:
    enum ControlId {
        ID_SETPOINT2_LABEL = 10000,
        ID_GAUGE1 = 10001,
        ID_INFO = 10002,
        ID_SETPOINT1_LABEL = 10003,
        ID_COUNTDOWN1 = 10004,
        ID_SET2 = 10005,
        ID_SET1 = 10006,
        ID_GAUGE2 = 10007,
        ID_COUNTDOWN2 = 10008,
        ID_USE_AUTO = 10012,
        ID_START = 10013,
        ID_READING1 = 10014,
        ID_READING2 = 10015,
        ID_OPTIONS_BOX = 10082,
        ID_STEP2_BOX = 10083,
        ID_STEP1_BOX = 10084,
    };
    enum TimerId { TIMER_COUNTDOWN = 1, TIMER_POLL = 2 };
    enum Step { STEP_IDLE, STEP_POINT1, STEP_POINT2, STEP_READY, STEP_SAVED };
    static constexpr int kCountdownMs = 1000;
    static constexpr int kPollMs = 3000;
    static constexpr double kSetpoints[2] = {30.0, 75.0};
    static constexpr double kStartTolerance = 5.0;

    explicit WatchCalDlg(CalibrationHost& host);
    ~WatchCalDlg() override;

    int GetStep() const { return m_step; }
    const StabilisationCountdown& GetCountdown() const { return m_countdown; }

private:
    wxSizer* BuildControls() override;
    void Begin() override;
    wxSizer* BuildStep(int point, wxWindowID boxId, const wxString& title);
    void StartPoint();
    void Advance();
    // The widgets of the point of the current step.
    int ShownPoint() const { return m_step == STEP_POINT1 ? 0 : 1; }

    void OnToleranceRead(NimboResultEvent& event);
    void OnHumidity(NimboResultEvent& event);
    void OnCountdownTimer(wxTimerEvent& event);
    void OnPollTimer(wxTimerEvent& event);
    void OnUseAuto(wxCommandEvent& event);
    void OnStep(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnUpdateStart(wxUpdateUIEvent& event);
    void OnUpdateSet(wxUpdateUIEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);

    int m_step = STEP_IDLE;
    int m_stabilisationSeconds = 0;
    bool m_toleranceRead = false;
    bool m_useAuto = false;
    AutoSetpoint m_setpoint;
    StabilisationCountdown m_countdown;
    wxTimer m_countdownTimer;
    wxTimer m_pollTimer;

    wxCheckBox* m_useAutoBox = nullptr;
    wxStaticBox* m_stepBoxes[2] = {};
    wxButton* m_setButtons[2] = {};
    wxStaticText* m_readings[2] = {};
    wxGauge* m_gauges[2] = {};
    wxStaticText* m_countdownTexts[2] = {};
};
