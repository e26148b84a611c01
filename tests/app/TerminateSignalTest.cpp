// SIGTERM and SIGINT end the program as closing its main window does, also
// while a modal dialog or box is open; so does the end after the automatic
// pressure adjustment.
#include "app/MyApp.h"

#include "ShellFixture.h"
#include "StartEnvironment.h"
#include "StderrCapture.h"
#include "WorkerSupport.h"
#include "base/WindowIds.h"
#include "calibrator/NimboStatus.h"
#include "ui/calibration/CalibrationLauncher.h"

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <algorithm>
#include <csignal>
#include <string>

namespace {

// Ends a dialog the signal left open, so that the test fails instead of hanging.
constexpr int kGiveUpMs = 10000;

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class ProgramEndTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        WriteSettings("[General]\nCOMPort=COM1\nLanguage=de\n[SerialDevices]\nCOM1=" +
                      m_dir.File("no-such-tty").utf8_string() + "\n");
    }

    void TearDown() override
    {
        // The handlers belong to this test's application object.
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        ShellFixture::TearDown();
    }

    // The program's start steps: the main window, the signal handlers.
    static bool StartProgram()
    {
        // The test main registered the image handlers already; the start
        // steps' second registration is only debug news.
        const wxLogLevel level = wxLog::GetLogLevel();
        wxLog::SetLogLevel(wxLOG_Info);
        const bool started = wxGetApp().MyApp::OnInit();
        wxLog::SetLogLevel(level);
        return started;
    }

    // Lets the application handle its events and idle time until the main
    // window is gone.
    static bool PumpUntilClosed()
    {
        return PumpUntil([] {
            wxGetApp().ProcessIdle();
            return wxGetApp().GetTopWindow() == nullptr;
        });
    }
};

// The signal, or 0: the program ends itself (EndProgram, after the
// automatic pressure adjustment).
class TerminateSignalTest : public ProgramEndTest, public testing::WithParamInterface<int>
{
protected:
    void End() const
    {
        if (GetParam() == 0)
            wxGetApp().EndProgram();
        else
            std::raise(GetParam());
    }
};

TEST_P(TerminateSignalTest, DuringTheAboutBoxEndsItThenClosesTheMainWindowAsTheOperatorDoes)
{
    TempDir home;
    const StartEnvironment environment(home.Path());
    StderrCapture capture;
    ASSERT_TRUE(StartProgram());
    MyApp& app = wxGetApp();
    wxWindow* main = app.GetTopWindow();
    ASSERT_NE(main, nullptr);

    bool signalled = false;
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ADD_FAILURE() << "the About box did not end";
        if (auto* about = dynamic_cast<wxDialog*>(wxWindow::FindWindowById(ID_ABOUT_DLG)))
            about->EndModal(wxID_OK);
    });
    app.CallAfter([&] {
        auto* about = dynamic_cast<wxDialog*>(wxWindow::FindWindowById(ID_ABOUT_DLG));
        ASSERT_TRUE(about && about->IsModal());
        giveUp.StartOnce(kGiveUpMs);
        End();
        signalled = true;
    });
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    main->ProcessWindowEvent(about);
    giveUp.Stop();
    EXPECT_TRUE(signalled);
    EXPECT_EQ(wxWindow::FindWindowById(ID_ABOUT_DLG), nullptr);
    EXPECT_EQ(app.GetTopWindow(), main) << "the main window outlives the dialog's loop";
    EXPECT_EQ(Count(LogFile(), ": Application shut down...\n"), 0u);

    ASSERT_TRUE(PumpUntilClosed());
    EXPECT_TRUE(app.IsClosingDown());
    EXPECT_EQ(app.GetWorker(), nullptr);
    EXPECT_EQ(Count(LogFile(), ": Application shut down...\n"), 1u) << LogFile();
    EXPECT_EQ(ToolkitWarnings(capture.Text()), std::vector<std::string>{});
}

// The modal dialogs and boxes as they open, shown or not.
class OpenedBoxes : public wxModalDialogHook
{
public:
    OpenedBoxes() { Register(); }
    ~OpenedBoxes() override { Unregister(); }
    std::vector<std::string> messages;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            messages.push_back(box->GetMessage().utf8_string());
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

TEST_P(TerminateSignalTest, DuringAMessageBoxEndsItWithoutDestroyingItsParent)
{
    TempDir home;
    const StartEnvironment environment(home.Path());
    StderrCapture capture;
    ASSERT_TRUE(StartProgram());
    MyApp& app = wxGetApp();
    wxWindow* main = app.GetTopWindow();
    ASSERT_NE(main, nullptr);

    bool signalled = false;
    wxTimer signal;
    signal.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        End();
        signalled = true;
    });
    signal.StartOnce(500);
    // A box that nobody answers, as the toolkit shows it.
    const int answer = wxMessageBox("Frage", "Bestaetigung noetig", wxYES_NO | wxCANCEL | wxNO_DEFAULT, main);
    EXPECT_TRUE(signalled);
    EXPECT_EQ(answer, wxCANCEL);
    EXPECT_EQ(app.GetTopWindow(), main) << "the main window outlives the box's loop";

    // Nothing else opens while the program ends: this one returns unshown.
    EXPECT_EQ(wxMessageBox("Noch eine", "Hinweis", wxOK, main), wxCANCEL);
    ASSERT_TRUE(PumpUntilClosed());
    EXPECT_EQ(Count(LogFile(), ": Application shut down...\n"), 1u) << LogFile();
    EXPECT_EQ(ToolkitWarnings(capture.Text()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminateSignalTest, testing::Values(SIGTERM, SIGINT, 0),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "EndProgram");
                         });

TEST_F(ProgramEndTest, SigtermDuringTheWaterInletQuestionSwitchesTheAirBackOnAndEnds)
{
    TempDir home;
    const StartEnvironment environment(home.Path());
    const wxString link = m_dir.File("tty");
    const auto simulator = StartSimulator(link);
    WriteSettings("[General]\nCOMPort=COM1\nLanguage=de\n[SerialDevices]\nCOM1=" + link.utf8_string() + "\n");
    ASSERT_TRUE(StartProgram());
    MyApp& app = wxGetApp();
    const auto unitKnown = [&] {
        app.ProcessIdle();
        const bool present = app.LockDeviceInfo().autoPresent;
        app.UnlockDeviceInfo();
        return present && !app.IsDeviceReadPending();
    };
    ASSERT_TRUE(PumpUntil(unitKnown));

    OpenedBoxes boxes;
    bool signalled = false;
    wxTimer operatorAndSignal;
    operatorAndSignal.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The operator cancels the adjustment once the air is off; its
        // question comes; then the signal.
        auto* dialog = dynamic_cast<wxDialog*>(wxWindow::FindWindowById(CalibrationLauncher::ID_CAL_DLG));
        if (dialog && dialog->IsModal() && simulator->Control("state").find(" air=off ") != std::string::npos) {
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            dialog->ProcessWindowEvent(cancel);
        }
        const bool asked = std::any_of(boxes.messages.begin(), boxes.messages.end(),
                                       [](const std::string& m) { return m.find("Wassereinlass") != std::string::npos; });
        if (asked && !signalled) {
            signalled = true;
            std::raise(SIGTERM);
        }
    });
    operatorAndSignal.Start(100);
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ADD_FAILURE() << "the dialog did not end"; });
    giveUp.StartOnce(kGiveUpMs);
    wxCommandEvent adjust(wxEVT_MENU, NimboStatus::kPressureAdjustCommand);
    app.GetTopWindow()->ProcessWindowEvent(adjust);
    operatorAndSignal.Stop();
    giveUp.Stop();
    EXPECT_TRUE(signalled);

    ASSERT_TRUE(PumpUntilClosed());
    const std::string state = simulator->Control("state");
    EXPECT_NE(state.find(" air=on "), std::string::npos) << "as after OK to the question: " << state;
    EXPECT_EQ(Count(LogFile(), ": Application shut down...\n"), 1u) << LogFile();
}

} // namespace
