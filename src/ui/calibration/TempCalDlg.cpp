/*
 * Proposes the calibrator's own temperature as the reference value, lets the operator change it
 * and sends the confirmed number back as a job. Begin requests a reading, OnTemperature repeats
 * the request until a usable one arrives, and only then does OnUpdateSave enable saving.
 * m_referenceText holds the entry between these steps; the field's validator moves it to and from
 * the window.
 */
#include "ui/calibration/TempCalDlg.h"

#include "calibrator/CalibratorJobs.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"
#include "ui/calibration/CalibrationHost.h"
#include "ui/calibration/NumberEntry.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include <cfloat>

namespace {

constexpr int kBorder = 8;

} // namespace

TempCalDlg::TempCalDlg(CalibrationHost& host) : CalDlg(host)
{
    m_host.Subscribe(this, wxEVT_NIMBO_TEMPERATURE);
    Bind(wxEVT_NIMBO_TEMPERATURE, &TempCalDlg::OnTemperature, this);
    Bind(wxEVT_BUTTON, &TempCalDlg::OnSave, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TempCalDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_UPDATE_UI, &TempCalDlg::OnUpdateSave, this, wxID_OK);
}

wxSizer* TempCalDlg::BuildControls()
{
    SetTitle(_("Temperatur-Kalibration"));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, ID_TEMPERATURE_BOX, _("Temperatur")), wxHORIZONTAL);
    wxWindow* box = group->GetStaticBox();
    // The label is created just before the field, so that on Windows its mnemonic moves the focus
    // to the entry.
    group->Add(new wxStaticText(box, ID_REFERENCE_LABEL, _("&Referenz-Temperatur:")), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, kBorder / 2);
    group->Add(new wxTextCtrl(box, ID_REFERENCE, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                              wxGenericValidator(&m_referenceText)),
               1, wxALIGN_CENTER_VERTICAL | wxALL, kBorder / 2);
    // Room for the unit, which is known once the calibrator's state is read.
    group->Add(new wxStaticText(box, ID_UNIT, wxString::FromUTF8("\u00B0C")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
               kBorder / 2);
    top->Add(group, 0, wxEXPAND | wxALL, kBorder);
    top->Add(CreateInfoBox(ID_INFO), 1, wxEXPAND | wxLEFT | wxRIGHT, kBorder);
    top->Add(CreateButtons(), 0, wxALIGN_RIGHT | wxALL, kBorder);

    return top;
}

void TempCalDlg::Begin()
{
    // The range is rebuilt in the device's unit before the instruction and the unit label are
    // taken from it; until then it holds Celsius.
    m_range = TempCalRange(ReadDevice(&DeviceInfo::tempUnitC));
    SetInstruction(_("Referenz-Temperaturwert (gemessen in Nimbo-Messkammer) eingeben") + "\n" + m_range.RangeLine());
    FindWindow(ID_REFERENCE)->SetFocus();
    FindWindow(ID_UNIT)->SetLabel(m_range.GetUnitText());
    Queued(m_host.GetJobs().Request(Job::Temperature()));
}

void TempCalDlg::OnTemperature(NimboResultEvent& event)
{
    // DBL_MAX stands for a failed read; like 0.0 it leads to another request and leaves saving
    // disabled.
    const double temperature = event.Result().value;
    // The calibrator answers 0.0 until it has a reading.
    if (temperature == DBL_MAX || temperature == 0.0) {
        RequestAgainLater([this] { return m_host.GetJobs().Request(Job::Temperature()); });
        return;
    }
    TransferDataFromWindow();
    m_referenceText = wxString::Format("%.2f", temperature);
    TransferDataToWindow();
    m_temperatureRead = true;
    // One usable reading is enough; a later one would overwrite what the operator has typed.
    m_host.Unsubscribe(this, wxEVT_NIMBO_TEMPERATURE);
}

void TempCalDlg::OnSave(wxCommandEvent&)
{
    TransferDataFromWindow();
    // Parse gives 0 for a text that is no number, and 0 lies outside both 13 to 33 °C and 55.4 to
    // 91.4 °F, so the range test refuses such a text too.
    const double value = NumberEntry::Parse(m_referenceText);
    if (!m_range.Contains(value)) {
        ShowError(_("Temperatur ausserhalb des erlaubten Bereichs!"));
        return;
    }
    const bool factoryCal = ReadDevice(&DeviceInfo::calMode);
    if (!Confirm(factoryCal ? _("Neuen Referenzwert fuer Werkskalibration speichern?")
                            : _("Neuen Referenzwert fuer Kundenkalibration speichern?")))
        return;
    // The dialog is ended by the callback and not here, so after a failed write the entry is still
    // there for another try.
    AwaitWrite(m_host.GetJobs().Request(Job::WriteRefTemperature(value)), NimboJob::WriteRefTemperature,
               [this] { EndWith(wxID_OK); },
               _("Der Referenzwert wurde nicht gespeichert; SPEICHERN versucht es erneut."));
}

void TempCalDlg::OnCancel(wxCommandEvent&)
{
    EndWith(wxID_CANCEL);
}

void TempCalDlg::OnUpdateSave(wxUpdateUIEvent& event)
{
    event.Enable(m_temperatureRead && !IsWriting());
}
