#pragma once
#include "WorkerFixture.h"
#include "TestModalHook.h"

#include "base/AppSettings.h"
#include "ui/calibration/CalDlg.h"
#include "ui/calibration/CalibrationHost.h"

#include <wx/grid.h>
#include <wx/msgdlg.h>

#include <memory>
#include <string>
#include <vector>

// A calibration dialog on the real worker and the simulated calibrator: the
// fixture is the application as the dialogs see it. Dialogs are built but
// not shown; tests click their buttons, deliver their timer ticks and let
// the worker's answers in by pumping events.
class CalDlgFixture : public WorkerFixture, public CalibrationHost
{
public:
    DeviceInfo& LockDeviceInfo() override { return nimbo.LockDeviceInfo(); }
    void UnlockDeviceInfo() override { nimbo.UnlockDeviceInfo(); }
    void Subscribe(wxEvtHandler* handler, wxEventType type) override { nimbo.Subscribe(handler, type); }
    void Unsubscribe(wxEvtHandler* handler, wxEventType type) override { nimbo.Unsubscribe(handler, type); }
    const AppSettings& GetAppSettings() const override { return appSettings; }
    int GetFontSize() const override { return 0; }
    bool GetAutoPressureAdjust() const override { return false; }
    void EndProgram() override {}
    CalibratorJobs& GetJobs() override { return nimbo; }
    void ReleaseAutoNimbo(bool askFirst, bool restoreAir) override { nimbo.ReleaseAutoNimbo(askFirst, restoreAir); }

protected:
    void SetUp() override;
    void TearDown() override;

    // The simulator with these options (the chamber follows at once and does
    // not wander), the worker on it, the device read, no frames recorded yet.
    void Connect(std::vector<std::string> simOptions = {});

    // A dialog built as the launcher builds it, not shown.
    template <class Dialog>
    std::unique_ptr<Dialog> Open()
    {
        auto dialog = std::make_unique<Dialog>(*this);
        EXPECT_TRUE(dialog->Create(nullptr, 10059, wxString()));
        return dialog;
    }

    void Click(wxWindow& dialog, int id);
    // Enabled after the update-UI handlers ran.
    bool IsEnabled(wxWindow& dialog, int id);
    void Tick(wxWindow& dialog, int timerId);
    // A cell typed in by the operator, with the grid's change event.
    void Type(wxGrid& grid, int row, int col, const wxString& text);
    // Lets the worker's events in until done() holds.
    bool WaitFor(const std::function<bool()>& done) { return Pump(done); }
    // Until the simulator has received this many frames of the command.
    bool WaitForFrames(int command, int count);
    // One more job through the worker, so that everything queued before has
    // run; its answer is one no calibration dialog listens to.
    void Settle();
    // The chamber's humidity, then a reading of it handed to the dialogs.
    void SetHumidity(double percent);
    // A reading of the chamber's humidity handed to the dialogs.
    void ReadHumidity();
    // The float values of every frame of the command received so far.
    std::vector<std::vector<double>> FloatsOf(int command, size_t firstByte = 0);

    AppSettings appSettings;
};

// A message box with this text, caption and style, answered with `answer`.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    ExpectMessage(const wxString& message, const wxString& caption, long style, int answer)
        : m_message(message), m_caption(caption), m_style(style), m_answer(answer)
    {
    }
    static ExpectMessage Confirmation(const wxString& message, int answer)
    {
        return ExpectMessage(message, "Bestaetigung noetig", wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_EXCLAMATION,
                             answer);
    }
    static ExpectMessage Error(const wxString& message)
    {
        return ExpectMessage(message, "Fehler", wxOK | wxICON_ERROR, wxID_OK);
    }
    static ExpectMessage Note(const wxString& message)
    {
        return ExpectMessage(message, "Hinweis", wxOK | wxICON_INFORMATION, wxID_OK);
    }
    // The water-inlet question on leaving the pressure adjustment.
    static ExpectMessage WaterInlet(int answer);

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;
    wxString GetDefaultDescription() const override { return "message box \"" + m_message + "\""; }

private:
    wxString m_message;
    wxString m_caption;
    long m_style;
    int m_answer;
};
