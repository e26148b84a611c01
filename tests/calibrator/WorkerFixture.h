#pragma once
#include "SimDevice.h"
#include "TempDir.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboHost.h"
#include "calibrator/NimboStatus.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class wxMyINIConfig;

// The application as far as the calibrator side sees it. Log lines may come
// from the worker thread; everything else runs on the test's thread.
class TestHost : public NimboHost
{
public:
    void LogLine(const wxString& text) override;
    void LogInfo(const wxString& text) override;
    bool IsClosingDown() const override { return closingDown; }
    void ShowStatus(const wxString& text) override;
    wxWindow* GetMainWindow() const override { return mainWindow; }
    bool GetAutoPressureAdjust() const override { return autoPressureAdjust; }

    // "line: ..." for LogLine, "info: ..." for LogInfo, in order.
    std::vector<std::string> Log() const;

    bool closingDown = false;
    bool autoPressureAdjust = false;
    wxWindow* mainWindow = nullptr;
    std::vector<std::string> statuses;
    // Runs inside the notification, before the worker is acknowledged.
    std::function<void(const std::string&)> onStatus;

private:
    mutable std::mutex m_logLock;
    std::vector<std::string> m_log;
};

// Records the calibrator events a window would receive.
class EventRecorder : public wxEvtHandler
{
public:
    struct Entry
    {
        wxEventType type;
        NimboResult result;
    };

    EventRecorder();
    std::vector<Entry> entries;
    std::vector<wxEventType> Types() const;

private:
    void OnEvent(NimboResultEvent& event);
};

// A program folder whose user settings map COM7 to the simulator, the
// application side (NimboStatus with a TestHost) and a subscriber to every
// result event. Tests run the GUI side by pumping events themselves.
class WorkerFixture : public testing::Test
{
protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override;
    void TearDown() override;

    // Starts the simulator with these options and then the worker on COM7.
    void Start(const std::vector<std::string>& simOptions = {});
    // The two halves of Start, for tests that prepare the simulator first.
    void StartSimulator(const std::vector<std::string>& simOptions = {});
    void StartWorker();
    // Starts the worker on a port that does not exist.
    void StartDisconnected();
    // Maps a COM name to the simulator's link.
    void MapToSimulator(const wxString& comName);

    // Processes posted events until done() holds; false after timeoutMs.
    bool Pump(const std::function<bool()>& done, int timeoutMs = 15000);
    // Waits for the device read queued through nimbo to report back.
    bool WaitForDeviceRead();
    // Queues a reading job and waits for its event: every job queued
    // before it has run.
    bool Barrier();
    // Waits until n statuses (after those already seen) were shown.
    bool WaitForStatuses(size_t n);
    DeviceInfo Info();

    TempDir dir;
    std::unique_ptr<SimDevice> sim;
    wxMyINIConfig* settings = nullptr;
    TestHost host;
    NimboStatus nimbo{host};
    EventRecorder recorder;

private:
    size_t m_statusesSeen = 0;
};

// The job texts as shown.
std::string Progress(int kind);
std::string Error(int kind);
