// Ten digital probes on one Modbus RTU bus at 19200 baud, read by the
// program's reading thread against the simulator, which paces its answers
// as the wire would; against the wire time of the same frames: request,
// the 3.5-character silence that ends it, answer, and the silence after it.
#include "modbus/ModbusBus.h"
#include "modbus/ModbusReader.h"
#include "nimbosim/Server.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kBaud = 19200;
constexpr int kDevices = 10;
// Function 03/04 request: address, function, register, count, CRC.
constexpr int kRequestBytes = 8;
// Its answer for n registers: address, function, byte count, data, CRC.
constexpr int AnswerBytes(int registers)
{
    return 5 + 2 * registers;
}

// The simulator in-process, its files in a folder of its own.
class Simulator
{
public:
    Simulator()
    {
        char pattern[] = "/tmp/modbus-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        std::vector<std::string> args = {"nimbosim", "--link", m_dir + "/ttyNimbo", "--tau", "0", "--drift", "0",
                                         "--modbus-link", Bus(), "--modbus-baud", std::to_string(kBaud)};
        for (int slave = 1; slave <= kDevices; ++slave) {
            args.push_back("--modbus-slave");
            args.push_back(std::to_string(slave));
        }
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        nimbosim::Options options;
        std::string error;
        if (!nimbosim::Options::Parse(static_cast<int>(argv.size()), argv.data(), options, error))
            std::abort();
        m_server = std::make_unique<nimbosim::Server>(options);
        if (!m_server->Open(error) || !m_server->Start())
            std::abort();
    }
    ~Simulator()
    {
        m_server->Stop();
        m_server.reset();
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }
    std::string Bus() const { return m_dir + "/ttyModbus"; }

private:
    std::string m_dir;
    std::unique_ptr<nimbosim::Server> m_server;
};

// One cycle of the run: every probe read once, humidity and optionally
// temperature, in turn on the port's thread.
void ReadTenDevices(benchmark::State& state)
{
    const bool temperature = state.range(0) != 0;
    Simulator simulator;
    std::mutex mutex;
    std::condition_variable done;
    int answered = 0;
    int failed = 0;
    ModbusReader reader(simulator.Bus(), [&](const ModbusReader::Result& result) {
        std::lock_guard lock(mutex);
        ++answered;
        failed += result.reading.ok ? 0 : 1;
        done.notify_one();
    });
    std::vector<ModbusReader::Request> requests;
    for (int slave = 1; slave <= kDevices; ++slave) {
        ModbusReader::Request request;
        request.index = slave - 1;
        request.settings.Slave = slave;
        request.settings.Baud = kBaud;
        request.settings.TemperatureRegister = temperature ? 2 : ModbusSettings::kNoRegister;
        requests.push_back(request);
    }
    // The port opens at the first read.
    reader.Submit({requests.front()});
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return answered == 1; });
        answered = 0;
    }
    for (auto _ : state) {
        reader.Submit(requests);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return answered == kDevices; });
        answered = 0;
    }
    if (failed != 0)
        state.SkipWithError("a probe did not answer");

    const double character = ModbusBus::CharacterTime(kBaud).count() / 1e6;
    const double gap = ModbusBus::FrameGap(kBaud).count() / 1e6;
    const int transactions = kDevices * (temperature ? 2 : 1);
    const double wire = transactions * ((kRequestBytes + AnswerBytes(2)) * character + 2 * gap);
    state.counters["wire_ms"] = wire * 1000;
    state.counters["transactions"] = transactions;
}

BENCHMARK(ReadTenDevices)->ArgName("temperature")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
