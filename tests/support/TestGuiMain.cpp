// Test main for GUI tests: a real wxApp under Xvfb, tests run from OnRun so
// that windows, timers and the clipboard behave as in the program.
#include <gtest/gtest.h>
#include <wx/app.h>

namespace {

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
    int OnRun() override { return RUN_ALL_TESTS(); }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return wxEntry(argc, argv);
}
