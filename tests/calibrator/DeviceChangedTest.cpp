// What the main window learns from the application after a device read.
#include "WorkerFixture.h"
#include "base/wxMyINIConfig.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboThread.h"

#include <wx/frame.h>

namespace {

// The main window as far as the device-data-changed event goes: the read
// results it was told, in order (1 read, 0 failed).
class ChangeRecorder : public wxFrame
{
public:
    ChangeRecorder() : wxFrame(nullptr, 10000, "NimboCal")
    {
        Bind(wxEVT_NIMBO_DEVICE_CHANGED, [this](wxNotifyEvent& event) {
            if (event.GetInt() == 0)
                readResults.push_back(event.GetExtraLong());
        });
    }

    std::vector<long> readResults;
};

class DeviceChangedTest : public WorkerFixture
{
protected:
    void SetUp() override
    {
        WorkerFixture::SetUp();
        window = new ChangeRecorder;
        host.mainWindow = window;
    }
    void TearDown() override
    {
        WorkerFixture::TearDown();
        host.mainWindow = nullptr;
        window->Destroy();
    }

    ChangeRecorder* window = nullptr;
};

TEST_F(DeviceChangedTest, TellsWhetherTheReadSucceeded)
{
    // A port name that names no device.
    ASSERT_TRUE(settings->WriteString(dir.File("no-such-tty"), "SerialDevices", "COM8"));
    Start();
    ASSERT_TRUE(WaitForDeviceRead());
    ASSERT_TRUE(Pump([&] { return window->readResults.size() == 1; }));

    ASSERT_TRUE(nimbo.GetWorker()->Request(Job::Reconnect("COM8")));
    ASSERT_TRUE(Pump([&] { return window->readResults.size() == 2; }));
    // The record still names the calibrator read before.
    EXPECT_EQ(Info().devSerNr, "NC-24017");
    EXPECT_EQ(window->readResults, (std::vector<long>{1, 0}));
}

} // namespace
