// SIGTERM and SIGINT end the program as closing its main window does, also
// while a modal dialog is open.
#include "app/MyApp.h"

#include "ShellFixture.h"
#include "StartEnvironment.h"
#include "StderrCapture.h"
#include "WorkerSupport.h"
#include "base/WindowIds.h"

#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/timer.h>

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

class TerminateSignalTest : public ShellFixture, public testing::WithParamInterface<int>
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
        std::raise(GetParam());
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

INSTANTIATE_TEST_SUITE_P(Signals, TerminateSignalTest, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

} // namespace
