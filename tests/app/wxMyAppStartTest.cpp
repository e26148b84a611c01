#include "app/MyApp.h"

#include "ShellFixture.h"
#include "TestModalHook.h"
#include "base/SerialDeviceMap.h"

#include <wx/confbase.h>

namespace {

struct BadLineCase {
    const char* name;
    const char* line;
};

class MalformedSettingsTest : public ShellFixture, public testing::WithParamInterface<BadLineCase>
{
};

// A damaged line costs that line only: the start goes on without a box,
// with every good line before and after it, and the log tells what was wrong.
TEST_P(MalformedSettingsTest, StartLogsTheLineAndReadsTheRest)
{
    const wxString settings = m_dir.File("NimboCal.ini");
    ASSERT_TRUE(WriteBytes(settings, std::string("[General]\nFontSize=2\n") + GetParam().line +
                                         "\nCOMPort=COM7\n[SerialDevices]\nCOM7=/dev/ttyUSB0\n"));
    NIMBO_TEST_NO_DIALOG(StartFramework());
    NIMBO_TEST_NO_DIALOG(wxGetApp().LoadSettings());

    EXPECT_EQ(wxGetApp().GetFontSize(), 2);
    EXPECT_EQ(wxGetApp().GetComPort(), "COM7");
    EXPECT_EQ(SerialDeviceMap::Read(wxConfigBase::Get()).DevicePath("COM7"), "/dev/ttyUSB0");
    const std::string log = LogFile();
    const std::string named = ": Error: file '" + settings.utf8_string() + "'";
    EXPECT_NE(log.find(named), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Lines, MalformedSettingsTest,
                         testing::Values(BadLineCase{"UnclosedSection", "[General"},
                                         BadLineCase{"NoEqualsSign", "Baud 9600"},
                                         BadLineCase{"Junk", "\x01\x02\xFF\x7F"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
