#pragma once
#include "ui/calibration/CalDlg.h"

// The pressure transmitter adjustment ("Drucktransmitter-Abgleich"): shows
// the pressure P2 the calibrator reads, refuses firmware 01.01 and older,
// starts the calibrator's automatic adjustment and reports its result. In
// automatic mode (program started with p) a successful adjustment ends the
// dialog without the note.
class BaseCalDlg : public CalDlg
{
public:
    enum ControlId { ID_P2_LABEL = 10060, ID_P2 = 10000, ID_P2_UNIT = 10001, ID_INFO = 10002 };
    enum TimerId { TIMER_POLL = 1 };
    static constexpr int kPollMs = 3000;

    explicit BaseCalDlg(CalibrationHost& host);
    // Releases the automatic unit: asks for the water inlet to be closed
    // and then switches the compressed air back on.
    ~BaseCalDlg() override;

    // Before Create.
    void SetAutomatic(bool automatic) { m_automatic = automatic; }
    const wxString& GetP2Text() const { return m_p2Text; }

private:
    wxSizer* BuildControls() override;
    void Begin() override;
    void OnPollTimer(wxTimerEvent& event);
    void OnPressure(NimboResultEvent& event);
    void OnAdjusted(NimboResultEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);

    wxString m_p2Text;
    // The last reading of P2 came; without it the adjustment cannot start.
    bool m_p2Read = false;
    bool m_automatic = false;
    wxTimer m_pollTimer;
};
