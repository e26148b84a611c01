// Test main for the application shell: the application object is a real
// MyApp under Xvfb whose start steps the tests drive themselves.
//
// Every test gets an application object of its own, as every start of the
// program does: what one test does to it (shutting it down, installing a log
// window, reading a font size) is gone for the next, in any order, in one
// process.
#include "app/MyApp.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <memory>

namespace {

class ShellTestApp : public MyApp
{
public:
    // The log file target as the program's start installs it.
    void InstallLog()
    {
        SetLogFileNamePattern("!Log-%Y-%m.txt");
        InstallLogFileTarget();
    }
};

// The application object that wxEntry runs; it runs the tests and is the
// application only between them.
class ShellTestHost : public ShellTestApp
{
public:
    bool OnInit() override
    {
        InstallLog();
        wxInitAllImageHandlers();
        return true;
    }
    int OnRun() override { return RUN_ALL_TESTS(); }
    // It never ran as the program: nothing to shut down, no line for the log.
    int OnExit() override { return wxApp::OnExit(); }
};

class AppPerTest : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        m_host = static_cast<ShellTestApp*>(wxApp::GetInstance());
        // Yielding drops the application's pending idle source, which would
        // otherwise run for the test's application; the host's clean-up at
        // the end would then try to remove a source that is gone.
        m_host->Yield();
        m_app = std::make_unique<ShellTestApp>();
        wxApp::SetInstance(m_app.get());
        m_app->InstallLog();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        // What the test left queued (events, windows to delete) is handled
        // while its application still exists.
        m_app->Yield();
        // Its destruction took the log target with it.
        m_app.reset();
        wxApp::SetInstance(m_host);
        m_host->InstallLog();
    }

private:
    ShellTestApp* m_host = nullptr;
    std::unique_ptr<ShellTestApp> m_app;
};

wxAppConsole* CreateApp()
{
    return new ShellTestHost;
}

wxAppInitializer appInitializer(&CreateApp);

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line) << func << ": " << cond << " " << msg;
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Test discovery runs at build time, where there may be no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    testing::UnitTest::GetInstance()->listeners().Append(new AppPerTest);
    wxSetAssertHandler(&FailOnAssert);
    return wxEntry(argc, argv);
}
