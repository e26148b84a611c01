// The NimboCal executable: the application object in a wxWidgets main.
#include "app/MyApp.h"

namespace {

wxAppConsole* CreateApp()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "NimboCal");
    return new MyApp;
}

wxAppInitializer appInitializer(&CreateApp);

} // namespace

wxIMPLEMENT_WXWIN_MAIN
