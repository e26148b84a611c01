/*
 * Runs the application side of the calibrator for tests, with the test's own thread acting as the
 * GUI. The host keeps log lines and status texts, the recorder keeps result events, and both grow
 * in arrival order. Nothing posted is handled until Pump runs, so the waiting helpers are built on
 * it and check what has been collected. They share a mark into the status list that separates
 * texts already accounted for from new ones.
 */
#include "WorkerFixture.h"

#include "base/AppSettings.h"
#include "base/wxMyApp.h"
#include "base/wxMyINIConfig.h"
#include "calibrator/NimboEvents.h"
#include "calibrator/NimboJob.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/intl.h>

#include <algorithm>
#include <thread>

void TestHost::LogLine(const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    m_log.push_back("line: " + text.utf8_string());
}

void TestHost::LogInfo(const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    m_log.push_back("info: " + text.utf8_string());
}

// Returns a copy made under the lock, so a test can inspect it while the worker goes on logging.
std::vector<std::string> TestHost::Log() const
{
    std::lock_guard<std::mutex> lock(m_logLock);
    return m_log;
}

void TestHost::ShowStatus(const wxString& text)
{
    // As the application shows it.
    if (auto* frame = dynamic_cast<wxFrame*>(mainWindow); frame && frame->GetStatusBar())
        frame->SetStatusText(text.empty() ? _("Bereit") : text, 0);
    // The text is kept as passed: an empty one is recorded as empty although the status bar shows
    // the idle text.
    statuses.push_back(text.utf8_string());
    if (onStatus)
        onStatus(statuses.back());
}

EventRecorder::EventRecorder()
{
    for (wxEventType type :
         {wxEVT_NIMBO_PRESSURE, wxEVT_NIMBO_HUMIDITY, wxEVT_NIMBO_REF_TEMPERATURE, wxEVT_NIMBO_TEMPERATURE,
          wxEVT_NIMBO_MONITOR_TOLERANCE, wxEVT_NIMBO_CANDIDATE_VALUE, wxEVT_NIMBO_ANALOG_CAL_MODE,
          wxEVT_NIMBO_PRESSURE_ADJUST, wxEVT_NIMBO_WRITE_DONE})
        Bind(wxEventTypeTag<NimboResultEvent>(type), &EventRecorder::OnEvent, this);
}

void EventRecorder::OnEvent(NimboResultEvent& event)
{
    entries.push_back({event.GetEventType(), event.Result()});
}

std::vector<wxEventType> EventRecorder::Types() const
{
    std::vector<wxEventType> types;
    for (const Entry& entry : entries)
        types.push_back(entry.type);
    return types;
}

void WorkerFixture::SetUp()
{
    wxMyApp::SetProgramDir(dir.Path());
    settings = new wxMyINIConfig(dir.File("NimboCal.ini"));
    // Set hands back the previous global config, which the caller then owns; deleting null is
    // harmless.
    delete wxConfigBase::Set(settings);
    for (wxEventType type :
         {wxEVT_NIMBO_PRESSURE, wxEVT_NIMBO_HUMIDITY, wxEVT_NIMBO_REF_TEMPERATURE, wxEVT_NIMBO_TEMPERATURE,
          wxEVT_NIMBO_MONITOR_TOLERANCE, wxEVT_NIMBO_CANDIDATE_VALUE, wxEVT_NIMBO_ANALOG_CAL_MODE,
          wxEVT_NIMBO_PRESSURE_ADJUST})
        nimbo.Subscribe(&recorder, type);
}

void WorkerFixture::TearDown()
{
    // Set before the worker is stopped, so the host already reports closing down during the stop.
    // The settings go last because the worker was started with a reference to them.
    host.closingDown = true;
    nimbo.StopWorker();
    nimbo.ClearSubscriptions();
    delete wxConfigBase::Set(nullptr);
    settings = nullptr;
    wxMyApp::SetProgramDir(wxString());
}

// Needs a simulator in sim, since the link path is read from it.
void WorkerFixture::MapToSimulator(const wxString& comName)
{
    ASSERT_TRUE(settings->WriteString(wxString::FromUTF8(sim->LinkPath()), "SerialDevices", comName));
}

void WorkerFixture::Start(const std::vector<std::string>& simOptions)
{
    StartSimulator(simOptions);
    StartWorker();
}

void WorkerFixture::StartSimulator(const std::vector<std::string>& simOptions)
{
    sim = std::make_unique<SimDevice>(dir.Path().utf8_string(), simOptions);
    ASSERT_TRUE(sim->IsOk()) << sim->Error();
    MapToSimulator("COM7");
}

void WorkerFixture::StartDisconnected()
{
    ASSERT_TRUE(settings->WriteString(dir.File("no-such-tty"), "SerialDevices", "COM7"));
    StartWorker();
}

void WorkerFixture::StartWorker()
{
    AppSettings app;
    app.COMPort = "COM7";
    ASSERT_TRUE(nimbo.StartWorker(app, *settings));
}

// The condition is tested after each round of events and before the clock, so it is checked at
// least once, even with a timeout of 0.
bool WorkerFixture::Pump(const std::function<bool()>& done, int timeoutMs)
{
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        if (done())
            return true;
        if (Clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool WorkerFixture::WaitForDeviceRead()
{
    const std::string progress = Progress(NimboJob::DeviceData);
    const size_t from = m_statusesSeen;
    const bool done = Pump([&] {
        // Searches only statuses past the mark: with 3 seen and 5 shown, indices 3 and 4. The
        // iterator is fetched anew in each round because a push_back may move the vector, and min
        // keeps it in range if a test has cleared the list.
        const auto first = host.statuses.begin() + static_cast<long>(std::min(from, host.statuses.size()));
        return std::find(first, host.statuses.end(), progress) != host.statuses.end() &&
               !nimbo.IsDeviceReadPending();
    });
    m_statusesSeen = host.statuses.size();
    return done;
}

bool WorkerFixture::Barrier()
{
    const auto count = [&] {
        return std::count_if(recorder.entries.begin(), recorder.entries.end(), [](const auto& entry) {
            return entry.type == wxEVT_NIMBO_MONITOR_TOLERANCE;
        });
    };
    // Compares with the earlier count because the recorder keeps old events: with 2 tolerance
    // events recorded, the third ends the wait.
    const auto before = count();
    if (!nimbo.Request(Job::MonitorTolerance()))
        return false;
    const bool done = Pump([&] { return count() > before; });
    m_statusesSeen = host.statuses.size();
    return done;
}

bool WorkerFixture::WaitForStatuses(size_t n)
{
    // With 4 seen and n = 2 the wait ends at 6. If 7 are there by then, the mark moves to 7 and
    // the surplus does not count for the next call.
    const size_t target = m_statusesSeen + n;
    const bool done = Pump([&] { return host.statuses.size() >= target; });
    m_statusesSeen = host.statuses.size();
    return done;
}

DeviceInfo WorkerFixture::Info()
{
    // The copy is complete before the unlock, so the caller holds no lock.
    const DeviceInfo info = nimbo.LockDeviceInfo();
    nimbo.UnlockDeviceInfo();
    return info;
}

std::string Progress(int kind)
{
    return NimboJob::ProgressText(kind).utf8_string();
}

std::string Error(int kind)
{
    return NimboJob::ErrorText(kind).utf8_string();
}
