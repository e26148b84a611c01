/*
 * Leads the operator through a two-point humidity calibration as a state machine over m_step.
 * OnStep handles the button of the current step, and Advance moves to the next one and sets up its
 * controls; at the two points Advance runs only as the callback of a finished write. Two timers
 * run alongside from Begin on: one requests humidity readings, the other drives the countdown.
 * OnHumidity starts the countdown once a reading is close enough to the set point, and the update
 * handlers derive from m_step and the countdown which button may be pressed.
 */
#include "ui/calibration/WatchCalDlg.h"

#include "base/AppSettings.h"
#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"
#include "ui/calibration/CalibrationHost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include <cfloat>

namespace {

constexpr int kBorder = 8;

// Indexed by point, 0 or 1, like kSetpoints and the widget arrays. The control ids follow no order
// (ID_SET1 is 10006, ID_SET2 is 10005), so they cannot be computed from the point.
const struct
{
    wxWindowID box, label, reading, set, gauge, countdown;
} kPointIds[2] = {
    {WatchCalDlg::ID_STEP1_BOX, WatchCalDlg::ID_SETPOINT1_LABEL, WatchCalDlg::ID_READING1, WatchCalDlg::ID_SET1,
     WatchCalDlg::ID_GAUGE1, WatchCalDlg::ID_COUNTDOWN1},
    {WatchCalDlg::ID_STEP2_BOX, WatchCalDlg::ID_SETPOINT2_LABEL, WatchCalDlg::ID_READING2, WatchCalDlg::ID_SET2,
     WatchCalDlg::ID_GAUGE2, WatchCalDlg::ID_COUNTDOWN2},
};

// How the chamber comes to the next point, then what to do there.
wxString WaitingInstruction(bool useAuto, const wxString& then)
{
    return (useAuto ? _("* Naechster Kalibrationspunkt wird automatisch eingestellt")
                    : _("* Nimbo auf naechsten Kalibrationspunkt einstellen")) +
           "\n" + then;
}

} // namespace

// The stabilisation time is the setting times 60, cut to whole seconds: 1.5 gives 90.
WatchCalDlg::WatchCalDlg(CalibrationHost& host)
    : CalDlg(host)
    , m_stabilisationSeconds(static_cast<int>(host.GetAppSettings().WatchCalDefaultStabtime * 60.0))
    , m_setpoint(host)
    , m_countdownTimer(this, TIMER_COUNTDOWN)
    , m_pollTimer(this, TIMER_POLL)
{
    m_host.Subscribe(this, wxEVT_NIMBO_HUMIDITY);
    m_host.Subscribe(this, wxEVT_NIMBO_MONITOR_TOLERANCE);
    Bind(wxEVT_NIMBO_MONITOR_TOLERANCE, &WatchCalDlg::OnToleranceRead, this);
    Bind(wxEVT_NIMBO_HUMIDITY, &WatchCalDlg::OnHumidity, this);
    Bind(wxEVT_TIMER, &WatchCalDlg::OnCountdownTimer, this, TIMER_COUNTDOWN);
    Bind(wxEVT_TIMER, &WatchCalDlg::OnPollTimer, this, TIMER_POLL);
    Bind(wxEVT_CHECKBOX, &WatchCalDlg::OnUseAuto, this, ID_USE_AUTO);
    // The four buttons share one handler, which goes by m_step and not by the button's id. This
    // relies on the update handlers enabling only the button that belongs to the current step. The
    // casts give the list a single type, as the ids come from different enums.
    for (int id : {static_cast<int>(ID_START), static_cast<int>(ID_SET1), static_cast<int>(ID_SET2),
                   static_cast<int>(wxID_OK)})
        Bind(wxEVT_BUTTON, &WatchCalDlg::OnStep, this, id);
    Bind(wxEVT_BUTTON, &WatchCalDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_UPDATE_UI, &WatchCalDlg::OnUpdateStart, this, ID_START);
    Bind(wxEVT_UPDATE_UI, &WatchCalDlg::OnUpdateSet, this, ID_SET1);
    Bind(wxEVT_UPDATE_UI, &WatchCalDlg::OnUpdateSet, this, ID_SET2);
    Bind(wxEVT_UPDATE_UI, &WatchCalDlg::OnUpdateSave, this, wxID_OK);
}

WatchCalDlg::~WatchCalDlg()
{
    m_countdownTimer.Stop();
    m_pollTimer.Stop();
}

wxSizer* WatchCalDlg::BuildControls()
{
    SetTitle(_("Ueberwachungssensor-Kalibration"));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* options = new wxStaticBoxSizer(new wxStaticBox(this, ID_OPTIONS_BOX, _("Optionen")), wxHORIZONTAL);
    wxWindow* optionsBox = options->GetStaticBox();
    // Read before the checkbox is built: the value is both its initial state and the condition for
    // enabling it. Without an Auto-Nimbo the box stays unticked and disabled, so m_useAuto remains
    // false.
    m_useAuto = ReadDevice(&DeviceInfo::autoPresent);
    m_useAutoBox = new wxCheckBox(optionsBox, ID_USE_AUTO, _("Auto-N&imbo verwenden"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxGenericValidator(&m_useAuto));
    m_useAutoBox->Enable(m_useAuto);
    options->Add(m_useAutoBox, 1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder / 2);
    auto* start = new wxButton(optionsBox, ID_START, _("St&art"));
    options->Add(start, 0, wxALL, kBorder / 2);
    top->Add(options, 0, wxEXPAND | wxALL, kBorder);

    auto* steps = new wxBoxSizer(wxHORIZONTAL);
    steps->Add(BuildStep(0, ID_STEP1_BOX, _("Schritt 1")), 1, wxEXPAND | wxRIGHT, kBorder);
    steps->Add(BuildStep(1, ID_STEP2_BOX, _("Schritt 2")), 1, wxEXPAND);
    top->Add(steps, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kBorder);
    top->Add(CreateInfoBox(ID_INFO), 1, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
    top->Add(CreateButtons(), 0, wxALIGN_RIGHT | wxALL, kBorder);
    start->SetDefault();
    return top;
}

void WatchCalDlg::Begin()
{
    SetInstruction(_("* Einstellungen anpassen (optional)\n* START druecken, um Kalibration zu starten"));
    // "St&art" stays disabled until the tolerance is read; a window without
    // focus would get no keys, so Escape would not cancel.
    FindWindow(ID_INFO)->SetFocus();
    m_countdownTimer.Start(kCountdownMs);
    m_pollTimer.Start(kPollMs);
    m_countdown.Reset();
    ShowCountdown(m_countdown, m_gauges[ShownPoint()], m_countdownTexts[ShownPoint()]);
    Queued(m_host.GetJobs().Request(Job::MonitorTolerance()));
}

// Builds the controls of one point and keeps pointers to those that change later. The controls are
// children of the static box and not of the dialog, which lets Advance reach them through the box.
wxSizer* WatchCalDlg::BuildStep(int point, wxWindowID boxId, const wxString& title)
{
    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, boxId, title), wxVERTICAL);
    wxWindow* box = m_stepBoxes[point] = group->GetStaticBox();
    const auto& ids = kPointIds[point];
    group->Add(new wxStaticText(box, ids.label,
                                wxString::Format(_("Soll: %.0f%% RH (+/- %.0f%% RH)"), kSetpoints[point],
                                                 kStartTolerance)),
               0, wxALL, kBorder / 2);
    m_readings[point] = new wxStaticText(box, ids.reading, wxString(), wxDefaultPosition, wxDefaultSize,
                                         wxALIGN_CENTRE_HORIZONTAL);
    group->Add(m_readings[point], 0, wxEXPAND | wxALL, kBorder / 2);
    m_setButtons[point] = new wxButton(box, ids.set, point == 0 ? _("Set &1") : _("Set &2"));
    group->Add(m_setButtons[point], 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder / 2);
    m_gauges[point] = new wxGauge(box, ids.gauge, StabilisationCountdown::kGaugeRange);
    group->Add(m_gauges[point], 0, wxEXPAND | wxALL, kBorder / 2);
    m_countdownTexts[point] = new wxStaticText(box, ids.countdown, m_countdown.Text());
    group->Add(m_countdownTexts[point], 0, wxALL, kBorder / 2);
    // The children are disabled one by one as well as the box; Advance enables both in the same
    // way when the point's turn comes.
    for (wxWindow* child : box->GetChildren())
        child->Disable();
    box->Disable();
    return group;
}

// m_step must already be STEP_POINT1 or STEP_POINT2, because it gives the index of the set point:
// STEP_POINT2 yields 1 and so 75 %rH. In STEP_IDLE the index would be -1.
void WatchCalDlg::StartPoint()
{
    m_countdown.BeginPoint();
    if (m_useAuto)
        Queued(m_setpoint.Request(kSetpoints[m_step - STEP_POINT1]));
}

void WatchCalDlg::OnStep(wxCommandEvent&)
{
    // The reset leaves the countdown neither waiting nor counting. After a failed write
    // OnUpdateSet can therefore enable the button again without a second stabilisation time.
    m_countdown.Reset();
    ShowCountdown(m_countdown, m_gauges[ShownPoint()], m_countdownTexts[ShownPoint()]);
    switch (m_step) {
    case STEP_POINT1:
    case STEP_POINT2: {
        const int point = m_step - STEP_POINT1;
        // Points are numbered from 1 in the job but from 0 here, so the second one is written as
        // 75.0 with number 2. The step changes only in the callback, once the write has succeeded.
        AwaitWrite(m_host.GetJobs().Request(Job::WriteMonitorSetpoint(kSetpoints[point], point + 1)),
                   NimboJob::WriteMonitorSetpoint,
                   [this] { Advance(); }, _("Der Kalibrationspunkt wurde nicht gespeichert; SET versucht es erneut."));
        return;
    }
    case STEP_READY:
        TransferDataFromWindow();
        break;
    default:
        break;
    }
    Advance();
}

void WatchCalDlg::Advance()
{
    // The release comes first, as StartPoint below may already request the set point of the next
    // step.
    m_setpoint.Release();
    // The switch goes by the step just finished, while m_step already names the new one, which
    // StartPoint and ShownPoint depend on. Pressing START, for example, enters the STEP_IDLE case
    // with m_step at STEP_POINT1.
    const int done = m_step++;
    switch (done) {
    case STEP_IDLE:
        m_setButtons[0]->SetDefault();
        // The choice is fixed from here on, so both points are approached in the same way.
        m_useAutoBox->Disable();
        m_stepBoxes[0]->Enable();
        for (wxWindow* child : m_stepBoxes[0]->GetChildren())
            child->Enable();
        StartPoint();
        SetInstruction(WaitingInstruction(
            m_useAuto, _("* Warten, bis Stabilisierungszeit abgelaufen ist\n* Anschliessend SET 1 druecken")));
        break;
    case STEP_POINT1:
        m_setButtons[1]->SetDefault();
        m_stepBoxes[1]->Enable();
        for (wxWindow* child : m_stepBoxes[1]->GetChildren())
            child->Enable();
        StartPoint();
        SetInstruction(WaitingInstruction(
            m_useAuto, _("* Warten, bis Stabilisierungszeit abgelaufen ist\n* Anschliessend SET 2 druecken")));
        break;
    case STEP_POINT2:
        static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
        SetInstruction(_("* SPEICHERN druecken, um Kalibrationsdaten an Nimbo zu uebertragen"));
        break;
    case STEP_READY:
        EndWith(wxID_OK);
        break;
    }
}

void WatchCalDlg::OnToleranceRead(NimboResultEvent& event)
{
    if (event.Result().value == DBL_MAX) {
        RequestAgainLater([this] { return m_host.GetJobs().Request(Job::MonitorTolerance()); });
        return;
    }
    // The arrival of the value is what counts here: it lets OnUpdateStart enable the start button.
    m_toleranceRead = true;
    m_host.Unsubscribe(this, wxEVT_NIMBO_MONITOR_TOLERANCE);
    // "St&art" shares its mnemonic with "&Abbrechen"; with the focus, Enter
    // and Space start the procedure.
    if (m_step == STEP_IDLE && FindFocus() == FindWindow(ID_INFO)) {
        // A disabled window cannot take the focus, so the button is enabled at once and not left
        // to the next update event. The focus moves only if it still rests where Begin put it, so
        // an operator who has gone to another control is not interrupted.
        FindWindow(ID_START)->Enable();
        FindWindow(ID_START)->SetFocus();
    }
}

void WatchCalDlg::OnHumidity(NimboResultEvent& event)
{
    // Polling also runs before the start and after the second point; those readings belong to no
    // point and are dropped.
    if (m_step != STEP_POINT1 && m_step != STEP_POINT2)
        return;
    const double humidity = event.Result().value;
    // A failed read leaves the last reading shown.
    if (humidity == DBL_MAX)
        return;
    const int point = m_step - STEP_POINT1;
    // The limits are included: the first point accepts 25 to 35 %rH, the second 70 to 80 %rH. The
    // full time is shown at once and not only after the first tick.
    if (m_countdown.Arrived(kSetpoints[point], kStartTolerance, humidity, m_stabilisationSeconds)) {
        m_countdown.Update();
        ShowCountdown(m_countdown, m_gauges[point], m_countdownTexts[point]);
    }
    m_readings[point]->SetLabel(wxString::Format(_("Nimbo: %.1f%% RH"), humidity));
    Layout();
}

void WatchCalDlg::OnCountdownTimer(wxTimerEvent&)
{
    // The timer runs for as long as the dialog does, so many ticks find nothing to count and need
    // no redraw.
    if (!m_countdown.Tick())
        return;
    m_countdown.Update();
    ShowCountdown(m_countdown, m_gauges[ShownPoint()], m_countdownTexts[ShownPoint()]);
}

void WatchCalDlg::OnPollTimer(wxTimerEvent&)
{
    Queued(m_host.GetJobs().Request(Job::Humidity()));
}

void WatchCalDlg::OnUseAuto(wxCommandEvent& event)
{
    // Kept current on each click, because StartPoint reads the member and no transfer from the
    // window takes place before the start.
    m_useAuto = event.IsChecked();
}

void WatchCalDlg::OnCancel(wxCommandEvent&)
{
    // Before the start there is nothing to lose, so the question is skipped.
    if (m_step == STEP_IDLE || Confirm(_("Laufenden Vorgang abbrechen?")))
        EndWith(wxID_CANCEL);
}

void WatchCalDlg::OnUpdateStart(wxUpdateUIEvent& event)
{
    event.Enable(m_toleranceRead && m_step == STEP_IDLE);
}

void WatchCalDlg::OnUpdateSet(wxUpdateUIEvent& event)
{
    const int step = event.GetId() == ID_SET1 ? STEP_POINT1 : STEP_POINT2;
    // The button waits for the set point to be reached, for the time to run out and for a running
    // write to end, which also prevents a second write of the same point.
    event.Enable(m_step == step && !m_countdown.IsWaiting() && !m_countdown.IsCounting() && !IsWriting());
}

void WatchCalDlg::OnUpdateSave(wxUpdateUIEvent& event)
{
    // Saving moves m_step on to STEP_SAVED, so the button cannot be used twice.
    event.Enable(m_step == STEP_READY);
}
