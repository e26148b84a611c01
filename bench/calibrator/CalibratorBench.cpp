// Duration of a full device read (job 51) by the worker against the
// calibrator simulator on a pseudo-terminal, answers instant and paced at
// 9600 baud, beside the wire-time floor of the bytes that read put on the
// line (counted from the simulator's trace, 10 bits per byte).
#include "SimDevice.h"
#include "base/AppSettings.h"
#include "base/wxMyApp.h"
#include "base/wxMyINIConfig.h"
#include "calibrator/NimboHost.h"
#include "calibrator/NimboJob.h"
#include "calibrator/NimboStatus.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The application side reduced to what a device read needs.
class BenchHost : public NimboHost
{
public:
    void LogLine(const wxString&) override {}
    void LogInfo(const wxString&) override {}
    bool IsClosingDown() const override { return false; }
    void ShowStatus(const wxString&) override {}
    wxWindow* GetMainWindow() const override { return nullptr; }
    bool GetAutoPressureAdjust() const override { return false; }
};

// The GUI thread's part: dispatches the worker's notifications until the
// device read queued through nimbo has reported back.
void RunUntilRead(NimboStatus& nimbo)
{
    while (nimbo.IsDeviceReadPending()) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Bytes on the line in the trace from offset on: the request frames the
// simulator received (RX) and the answer pieces it sent (TX).
long WireBytes(const std::string& tracePath, std::streamoff from)
{
    std::ifstream trace(tracePath);
    trace.seekg(from);
    long bytes = 0;
    std::string line;
    while (std::getline(trace, line)) {
        std::istringstream words(line);
        std::string stamp, kind, word;
        words >> stamp >> kind;
        if (kind != "RX" && kind != "TX")
            continue;
        // Hex bytes up to the command name that RX lines carry.
        while (words >> word && word.size() == 2 && std::isxdigit(static_cast<unsigned char>(word[0])) &&
               std::isxdigit(static_cast<unsigned char>(word[1])))
            ++bytes;
    }
    return bytes;
}

std::streamoff FileSize(const std::string& path)
{
    std::ifstream file(path, std::ios::ate);
    return file ? static_cast<std::streamoff>(file.tellg()) : 0;
}

void BM_DeviceRead(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    char folderTemplate[] = "/tmp/nimbo-bench-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    const std::string tracePath = folder + "/sim-trace.txt";
    {
        std::vector<std::string> options = {"--trace", tracePath};
        if (baud > 0)
            options.insert(options.end(), {"--baud", std::to_string(baud)});
        SimDevice sim(folder, options);
        if (!sim.IsOk()) {
            state.SkipWithError(sim.Error().c_str());
            return;
        }
        wxMyApp::SetProgramDir(wxString::FromUTF8(folder));
        auto* settings = new wxMyINIConfig(wxString::FromUTF8(folder + "/NimboCal.ini"));
        delete wxConfigBase::Set(settings);
        settings->WriteString(wxString::FromUTF8(sim.LinkPath()), "SerialDevices", "COM7");
        settings->WriteString(wxString::Format("%d", baud > 0 ? baud : 9600), "General", "Baud");

        BenchHost host;
        NimboStatus nimbo(host);
        AppSettings app;
        app.COMPort = "COM7";
        if (!nimbo.StartWorker(app, *settings)) {
            state.SkipWithError("worker not started");
            return;
        }
        // The first read (queued once the port is open) also queues the
        // release of the unit's set point; both are done before timing.
        const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < settle) {
            wxAppConsole::GetInstance()->ProcessPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

        const std::streamoff traceStart = FileSize(tracePath);
        for (auto _ : state) {
            nimbo.Request(Job::DeviceData());
            RunUntilRead(nimbo);
        }
        const long bytes = WireBytes(tracePath, traceStart) / static_cast<long>(state.iterations());
        state.counters["wire_bytes"] = static_cast<double>(bytes);
        state.counters["wire_ms_9600"] = bytes * 10 * 1000.0 / 9600.0;
        const DeviceInfo& info = nimbo.LockDeviceInfo();
        const bool complete = info.autoPresent && !info.devType.empty() && info.messagesReadAt.IsValid();
        nimbo.UnlockDeviceInfo();
        if (!complete)
            state.SkipWithError("device read incomplete");
        nimbo.StopWorker();
        delete wxConfigBase::Set(nullptr);
        wxMyApp::SetProgramDir(wxString());
    }
    wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
}

BENCHMARK(BM_DeviceRead)
    ->ArgName("baud")
    ->Arg(0)
    ->Arg(9600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!init.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
