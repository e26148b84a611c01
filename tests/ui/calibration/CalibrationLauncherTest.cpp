// The calibration commands of the main window: which dialogs open, how,
// and the six-point sequence between them.
#include "FrameFixture.h"

#include "ui/MainMenu.h"
#include "ui/calibration/BaseCalDlg.h"
#include "ui/calibration/CalibrationLauncher.h"
#include "ui/calibration/FineCalDlg.h"
#include "ui/calibration/TempCalDlg.h"
#include "ui/calibration/WatchCalDlg.h"

#include <wx/settings.h>

#include <algorithm>
#include <functional>

namespace {

constexpr char kResetQuestion[] = "Feuchte-Kalibrationsdaten wirklich ruecksetzen?";

// A calibration dialog opened as the launcher opens it, answered with `answer`.
template <class Dialog>
class ExpectCalDlg : public wxExpectModalBase<Dialog, ExpectCalDlg<Dialog>>
{
public:
    // fontIncrease is the number of points the dialog's font must lie above the default GUI font.
    // check, if given, runs on the built dialog after the general expectations.
    ExpectCalDlg(const wxWindow* parent, int id, int answer, int fontIncrease = 0,
                 std::function<void(Dialog&)> check = nullptr)
        : m_parent(parent), m_id(id), m_answer(answer), m_fontIncrease(fontIncrease), m_check(std::move(check))
    {
    }

protected:
    // Called in place of showing the dialog modally; the returned id becomes the result the
    // launcher sees, so no button handler of the dialog runs.
    int OnInvoked(Dialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetId(), m_id);
        EXPECT_EQ(dialog->GetParent(), m_parent);
        // Masked with kStyle, so additional style bits are allowed but none of the common ones may
        // be absent.
        EXPECT_EQ(dialog->GetWindowStyle() & CalibrationDialogBase::kStyle, CalibrationDialogBase::kStyle);
        EXPECT_FALSE(dialog->GetTitle().empty());
        EXPECT_GE(dialog->GetSize().x, dialog->GetMinSize().x) << "fitted to its controls";
        EXPECT_EQ(dialog->GetFont().GetPointSize(),
                  wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize() + m_fontIncrease);
        if (m_check)
            m_check(*dialog);
        return m_answer;
    }
    wxString GetDefaultDescription() const override { return wxString::Format("calibration dialog %d", m_id); }

private:
    const wxWindow* m_parent;
    int m_id;
    int m_answer;
    int m_fontIncrease;
    std::function<void(Dialog&)> m_check;
};

// The host records jobs and calls as text in the order they come in. The helpers look for an exact
// match anywhere in those lists, so they tell whether something happened at all since the test
// began, not in which step.
class CalibrationLauncherTest : public FrameFixture
{
protected:
    bool Queued(const std::string& job) const
    {
        return std::find(m_host.jobs.begin(), m_host.jobs.end(), job) != m_host.jobs.end();
    }
    bool Called(const std::string& call) const
    {
        return std::find(m_host.calls.begin(), m_host.calls.end(), call) != m_host.calls.end();
    }
};

TEST_F(CalibrationLauncherTest, SixPointSequenceGoesOnOnlyAfterOkAndYes)
{
    CreateFrame();
    // Cancelled adjustment: no question, nothing reset.
    wxTEST_DIALOG(Command(MainMenu::ID_HUMIDITY_ADJUST_6PT),
                  ExpectCalDlg<BaseCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_CANCEL));
    // No and Cancel both have to stop the sequence. The macro also fails on a dialog nobody
    // expected, so this shows that the fine calibration does not open either.
    for (const int answer : {wxID_NO, wxID_CANCEL}) {
        wxTEST_DIALOG(Command(MainMenu::ID_HUMIDITY_ADJUST_6PT),
                      ExpectCalDlg<BaseCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_OK),
                      ExpectBox::Confirmation(m_host, kResetQuestion, answer));
    }
    EXPECT_FALSE(Queued("ResetHumidityCal"));

    // Yes is the one answer that goes on: the table is reset, and the fine calibration opens
    // knowing about it.
    wxTEST_DIALOG(Command(MainMenu::ID_HUMIDITY_ADJUST_6PT),
                  ExpectCalDlg<BaseCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_OK),
                  ExpectBox::Confirmation(m_host, kResetQuestion, wxID_YES),
                  ExpectCalDlg<FineCalDlg>(m_frame, CalibrationLauncher::ID_FINE_CAL_DLG, wxID_CANCEL, 0,
                                           [](FineCalDlg& dialog) {
                                               EXPECT_TRUE(dialog.IsTableReset())
                                                   << "its cancel question says the old table is gone";
                                           }));
    // The list still holds the jobs of the runs above, so a count of 1 means that just the last
    // run reset the table.
    EXPECT_EQ(std::count(m_host.jobs.begin(), m_host.jobs.end(), "ResetHumidityCal"), 1);
    EXPECT_FALSE(Called("EndProgram"));
}

TEST_F(CalibrationLauncherTest, AutomaticAdjustmentEndsTheProgramOnlyAfterOk)
{
    // Makes the adjustment the automatic one, after which OK ends the program instead of returning
    // to the main window.
    m_host.autoPressureAdjust = true;
    CreateFrame();
    wxTEST_DIALOG(Command(MainMenu::ID_PRESSURE_ADJUST),
                  ExpectCalDlg<BaseCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_CANCEL));
    EXPECT_FALSE(Called("EndProgram"));
    // The same command as before with a different answer: EndProgram is absent after Cancel and
    // present after OK.
    wxTEST_DIALOG(Command(MainMenu::ID_PRESSURE_ADJUST),
                  ExpectCalDlg<BaseCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_OK));
    EXPECT_TRUE(Called("EndProgram"));
    // The six-point sequence ends with the program.
    wxTEST_DIALOG(Command(MainMenu::ID_HUMIDITY_ADJUST_6PT),
                  ExpectCalDlg<BaseCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_OK));
    // No confirmation is listed for the six-point run, so a reset question would already have
    // failed it; this adds that no reset was queued behind the operator's back.
    EXPECT_FALSE(Queued("ResetHumidityCal"));
}

TEST_F(CalibrationLauncherTest, TemperatureAndMonitoringCommandsOpenTheirDialogs)
{
    // The 3 passed to each ExpectCalDlg below is this value: the dialogs' font has to be three
    // points above the default.
    m_host.fontSize = 3;
    CreateFrame();
    wxTEST_DIALOG(Command(MainMenu::ID_TEMPERATURE_CAL),
                  ExpectCalDlg<TempCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_CANCEL, 3));
    wxTEST_DIALOG(Command(MainMenu::ID_MONITOR_CAL),
                  ExpectCalDlg<WatchCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_CANCEL, 3));
    wxTEST_DIALOG(Command(MainMenu::ID_PRESSURE_ADJUST),
                  ExpectCalDlg<BaseCalDlg>(m_frame, CalibrationLauncher::ID_CAL_DLG, wxID_CANCEL, 3));
    // Each asked the calibrator for its first value.
    for (const char* job : {"Temperature", "MonitorTolerance", "Pressure"})
        EXPECT_TRUE(Queued(job)) << job;
    // 121 is the value sent to release a set point. The temperature dialog never requested one, so
    // sending it on closing would be a mistake.
    EXPECT_FALSE(Queued("HumiditySetpoint 121")) << "no set point was requested, none is released";
    // One entry with wxEVT_NIMBO_ANY per closed dialog, and three dialogs were opened. Fewer would
    // leave the host holding a handler of a destroyed dialog.
    EXPECT_EQ(std::count_if(m_host.unsubscriptions.begin(), m_host.unsubscriptions.end(),
                            [](const auto& entry) { return entry.type == wxEVT_NIMBO_ANY; }),
              3)
        << "each dialog left all its subscriptions";
}

} // namespace
