#pragma once
#include "ui/calibration/CalDlg.h"
#include "ui/calibration/TempCalRange.h"

// The temperature calibration: proposes the calibrator's own reading as
// the reference temperature, checks the entry against 23 °C +/- 10 °C (in
// the calibrator's unit) and, after confirmation, writes it for the active
// calibration. The dialog ends when the calibrator has taken the value.
class TempCalDlg : public CalDlg
{
public:
    enum ControlId {
        ID_REFERENCE_LABEL = 10060,
        ID_REFERENCE = 10000,
        ID_UNIT = 10001,
        ID_INFO = 10002,
        ID_TEMPERATURE_BOX = 10091,
    };

    explicit TempCalDlg(CalibrationHost& host);

    bool IsTemperatureRead() const { return m_temperatureRead; }
    const wxString& GetReferenceText() const { return m_referenceText; }

private:
    wxSizer* BuildControls() override;
    void Begin() override;
    void OnTemperature(NimboResultEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);

    wxString m_referenceText;
    bool m_temperatureRead = false;
    TempCalRange m_range{true};
};
