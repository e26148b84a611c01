// Test main for GUI tests: a real wxApp under Xvfb, tests run from OnRun so
// that windows, timers and the clipboard behave as in the program.
#include "base/wxMyUpdateUI.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

namespace {

class TestApp : public wxApp
{
public:
    bool OnInit() override
    {
        // The program's lines go to its log file; here they go to stderr
        // instead of boxes that nobody would close.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        // Windows are updated as in the program: only those that ask.
        wxMyUpdateUI::ProcessSpecifiedOnly();
        return true;
    }
    int OnRun() override { return RUN_ALL_TESTS(); }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return wxEntry(argc, argv);
}
