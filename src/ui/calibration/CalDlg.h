#pragma once
#include "calibrator/DeviceInfo.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

class CalibrationHost;
class StabilisationCountdown;
class wxGauge;
class NimboResultEvent;
class wxStaticText;
class wxTextCtrl;

// What the calibration dialogs share: building with sizers and validators,
// the font size, the "Info" box with its instruction, the buttons
// "&Speichern" and "&Abbrechen", the message boxes, the wait for one value,
// the wait for a write job's result, and the subscriptions.
//
// A job the worker skips for lack of a connection adds a line saying so to
// the instruction, until the next answer of the calibrator arrives.
class CalDlg : public wxDialog
{
public:
    // The one-shot timer of the wait for one value; the dialogs' own timers
    // have the ids 1 and 2.
    enum { TIMER_RETRY = 3 };
    static constexpr int kRetryMs = 250;
    static constexpr long kStyle = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

    ~CalDlg() override;

    // Creates the window with the font enlarged by FontSize, builds the
    // controls, fits the window to them, centres it and begins the procedure.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title);

    const wxString& GetInstruction() const { return m_instruction; }
    // The text the "Info" box shows.
    const wxString& GetInfoText() const { return m_infoText; }
    wxTextCtrl* GetInfoControl() const { return m_info; }
    bool IsWriting() const { return m_awaitedWrite != 0; }

protected:
    explicit CalDlg(CalibrationHost& host);

    // The title and the controls in the top sizer.
    virtual wxSizer* BuildControls() = 0;
    // Once the controls show the members: the first instruction, the
    // timers and the first jobs.
    virtual void Begin() = 0;

    // The static box "Info" with the instruction control.
    wxSizer* CreateInfoBox(wxWindowID id);
    // "&Speichern" (wxID_OK, the default button) and "&Abbrechen" (wxID_CANCEL).
    wxSizer* CreateButtons();

    // Shows a new instruction; what the operator typed is kept.
    void SetInstruction(const wxString& text);

    // Yes/No/Cancel with No preselected; true only for Yes.
    bool Confirm(const wxString& question);
    void ShowError(const wxString& text);
    void ShowNote(const wxString& text);

    // Ends the dialog with this result, shown modally or not.
    void EndWith(int result);

    // Passes a request's result through; false means no worker, which the
    // "Info" box then says.
    bool Queued(bool handedOver);
    // Hands the request over again after kRetryMs, while the window goes on.
    void RequestAgainLater(std::function<bool()> request);
    // After a write job was handed over: onWritten runs when it succeeded;
    // a failure is shown with the job's error text, its cause and what it
    // means for the operator (consequence), in a box and in the "Info" box.
    // While the write runs, "&Abbrechen" is disabled and ignored: the job
    // goes on whatever the dialog does.
    void AwaitWrite(bool handedOver, int jobKind, std::function<void()> onWritten, const wxString& consequence);
    // Why the awaited write failed: the calibrator's refusal or its silence.
    virtual wxString DescribeWriteFailure(int status);

    // One field of the shared DeviceInfo, copied under its lock.
    template <class T>
    T ReadDevice(T DeviceInfo::*field)
    {
        const T value = LockDeviceInfo().*field;
        UnlockDeviceInfo();
        return value;
    }

    static void ShowCountdown(const StabilisationCountdown& countdown, wxGauge* gauge, wxStaticText* text);

    CalibrationHost& m_host;

private:
    const DeviceInfo& LockDeviceInfo();
    void UnlockDeviceInfo();
    bool TryBefore(wxEvent& event) override;
    void OnRetryTimer(wxTimerEvent& event);
    void OnWriteDone(NimboResultEvent& event);
    void OnJobDropped(NimboResultEvent& event);
    void OnUpdateCancel(wxUpdateUIEvent& event);
    void ShowInfo();
    // The "Info" box grows to show every line of its text, wrapped ones too.
    void FitInfoToText();

    wxString m_instruction;
    wxString m_infoText;
    wxTextCtrl* m_info = nullptr;
    bool m_connectionLost = false;
    wxTimer m_retryTimer;
    std::function<bool()> m_retry;
    int m_awaitedWrite = 0;
    std::function<void()> m_onWritten;
    wxString m_writeConsequence;
};
