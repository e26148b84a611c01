/*
 * Polls the pressure P2 and, on save, has the calibrator adjust itself. Begin starts the poll
 * timer; requests go out as jobs and their answers come back later as events for OnPressure and
 * OnAdjusted, so no method here waits for a result. Save stays disabled until P2 has been read. A
 * successful adjustment ends the dialog; a failed one replaces the instruction and leaves the
 * dialog open for another try.
 */
#include "ui/calibration/BaseCalDlg.h"

#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboCodes.h"
#include "calibrator/NimboEvents.h"
#include "ui/calibration/CalibrationHost.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <cfloat>

namespace {

// Shown for a pressure the calibrator did not answer.
constexpr char kNotRead[] = "---";
// The newest firmware without the automatic adjustment.
const wxMyVersionInfo kLastFirmwareWithout("01.01");
constexpr int kBorder = 8;

} // namespace

BaseCalDlg::BaseCalDlg(CalibrationHost& host) : CalDlg(host), m_pollTimer(this, TIMER_POLL)
{
    // These have no matching Unsubscribe in this class: the base class's destructor takes the
    // dialog off every event type.
    m_host.Subscribe(this, wxEVT_NIMBO_PRESSURE);
    m_host.Subscribe(this, wxEVT_NIMBO_PRESSURE_ADJUST);
    Bind(wxEVT_TIMER, &BaseCalDlg::OnPollTimer, this, TIMER_POLL);
    Bind(wxEVT_NIMBO_PRESSURE, &BaseCalDlg::OnPressure, this);
    Bind(wxEVT_NIMBO_PRESSURE_ADJUST, &BaseCalDlg::OnAdjusted, this);
    Bind(wxEVT_BUTTON, &BaseCalDlg::OnSave, this, wxID_OK);
    Bind(wxEVT_BUTTON, &BaseCalDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_UPDATE_UI, &BaseCalDlg::OnUpdateSave, this, wxID_OK);
}

BaseCalDlg::~BaseCalDlg()
{
    // Stopped first, so that no tick requests a pressure while the release below may be asking the
    // operator.
    m_pollTimer.Stop();
    if (ReadDevice(&DeviceInfo::autoPresent))
        m_host.ReleaseAutoNimbo(true, true);
}

wxSizer* BaseCalDlg::BuildControls()
{
    SetTitle(_("Drucktransmitter-Abgleich"));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* pressure = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Barometrischer Druck"));
    // The fields are children of the static box, not of the dialog, so the transfer of m_p2Text
    // relies on the recursive validation that Create turns on.
    wxWindow* box = pressure->GetStaticBox();
    pressure->Add(new wxStaticText(box, ID_P2_LABEL, _("P2 gelesen:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder / 2);
    pressure->Add(new wxTextCtrl(box, ID_P2, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY,
                                 wxGenericValidator(&m_p2Text)),
                  1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder / 2);
    pressure->Add(new wxStaticText(box, ID_P2_UNIT, _("hPa")), 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder / 2);
    top->Add(pressure, 0, wxEXPAND | wxALL, kBorder);
    top->Add(CreateInfoBox(ID_INFO), 1, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
    top->Add(CreateButtons(), 0, wxALIGN_RIGHT | wxALL, kBorder);
    return top;
}

void BaseCalDlg::Begin()
{
    const bool autoPresent = ReadDevice(&DeviceInfo::autoPresent);
    SetInstruction(autoPresent ? _("Stellen Sie sicher, dass\n* Nimbo akklimatisiert ist\n"
                                   "* Nimbo seit mind. 2 Stunden eingeschaltet ist (warm up)\n"
                                   "* (Druckluft abgekoppelt ist) -> erledigt Auto-Nimbo\n"
                                   "* > 95% rH am Nimbo-Display angezeigt wird\n* Wassereinlass geoeffnet ist\n"
                                   "* Messkammer geoeffnet ist (eine Oeffnung)")
                               : _("Stellen Sie sicher, dass\n* Nimbo akklimatisiert ist\n"
                                   "* Nimbo seit mind. 2 Stunden eingeschaltet ist (warm up)\n"
                                   "* Druckluft abgekoppelt ist\n* > 95% rH am Nimbo-Display angezeigt wird\n"
                                   "* Wassereinlass geoeffnet ist\n* Messkammer geoeffnet ist (eine Oeffnung)"));

    // The first tick comes only after kPollMs, 3 seconds; the request below fetches the first
    // value without that delay.
    m_pollTimer.Start(kPollMs);
    Queued(m_host.GetJobs().Request(Job::Pressure()));
    // Takes the compressed air off.
    if (autoPresent)
        Queued(m_host.GetJobs().Request(Job::SetDac(0, 0, 0.0)));
}

void BaseCalDlg::OnPollTimer(wxTimerEvent&)
{
    Queued(m_host.GetJobs().Request(Job::Pressure()));
}

void BaseCalDlg::OnPressure(NimboResultEvent& event)
{
    // DBL_MAX stands for a pressure that was not read: the field then shows "---" and Save is
    // disabled again until a later poll succeeds.
    const double p2 = event.Result().pressureP2;
    m_p2Read = p2 != DBL_MAX;
    // Collects what the controls hold before TransferDataToWindow writes the bound variables back.
    // m_p2Text is set between the two calls; set earlier, it would be overwritten with the old
    // text.
    TransferDataFromWindow();
    m_p2Text = m_p2Read ? wxString::Format("%.2f", p2) : wxString(kNotRead);
    TransferDataToWindow();
}

void BaseCalDlg::OnSave(wxCommandEvent&)
{
    // Version 01.01 itself is refused too; no job is sent and the dialog stays open with the
    // reason.
    if (ReadDevice(&DeviceInfo::devFWVersion).IsAtMost(kLastFirmwareWithout)) {
        SetInstruction(_("Nimbo-Firmware-Version zu alt, Funktion nicht unterstuetzt!"));
        return;
    }
    Queued(m_host.GetJobs().Request(Job::PressureAdjust()));
}

void BaseCalDlg::OnAdjusted(NimboResultEvent& event)
{
    const NimboResult& result = event.Result();
    if (!result.ok) {
        SetInstruction(_("Drucktransmitter-Abgleich fehlgeschlagen!") + "\n\n" + DescribeWriteFailure(result.status));
        return;
    }
    if (!m_automatic) {
        // Two independent parts: with the automatic unit and a failed reading both appear, a blank
        // line between them; with neither, the note stays empty and the dialog closes without a
        // message.
        wxString note;
        if (ReadDevice(&DeviceInfo::autoPresent))
            note = _("Nimbo erfolgreich abgeglichen.\n\nAm Nimbo-Display wird jetzt 100% RH angezeigt.");
        // The calibrator took the adjustment; only the reading afterwards failed.
        if (result.pressureP1 == DBL_MAX || result.pressureP2 == DBL_MAX)
            note += (note.empty() ? "" : "\n\n") +
                    _("Der Abgleich wurde ausgefuehrt; die Druecke konnten danach nicht gelesen werden.");
        if (!note.empty())
            ShowNote(note);
    }
    EndWith(wxID_OK);
}

void BaseCalDlg::OnCancel(wxCommandEvent&)
{
    EndWith(wxID_CANCEL);
}

void BaseCalDlg::OnUpdateSave(wxUpdateUIEvent& event)
{
    event.Enable(m_p2Read);
}
