// Test main for the application shell: the application object is a real
// MyApp under Xvfb whose start steps the tests drive themselves.
#include "app/MyApp.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace {

class ShellTestApp : public MyApp
{
public:
    bool OnInit() override
    {
        SetLogFileNamePattern("!Log-%Y-%m.txt");
        InstallLogFileTarget();
        wxInitAllImageHandlers();
        return true;
    }
    int OnRun() override { return RUN_ALL_TESTS(); }
};

wxAppConsole* CreateApp()
{
    return new ShellTestApp;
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
    wxSetAssertHandler(&FailOnAssert);
    return wxEntry(argc, argv);
}
