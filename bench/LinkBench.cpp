// Round trip of one Transact over a pseudo-terminal pair against a bare
// termios write/poll/read loop doing the same exchange, and the CPU time of
// an open, idle port with its receive thread.
#include "link/MyTraxProtocol.h"
#include "link/wxMySerialPort.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/memconf.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>

namespace {

// Each round-trip benchmark opens its own Pty, works on the slave side and leaves the master to an
// InstantPeer thread, so the two times differ by what port and protocol add. Link puts both on the
// slave through an in-memory configuration, while the bare loop opens the same path itself. The
// idle case has no peer, so nothing arrives during its sleep. Reverse destruction of the locals
// joins the peer and closes the port before Pty closes its descriptors.
const unsigned char kRequest[] = {0x5C, 0x00, 0x5C};
// ACK, status 0: the shortest answer the calibrator gives.
const unsigned char kAnswer[] = {0x5C, 0x02, 0x06, 0x00, 0x64};

// The calibrator's side: answers every request frame at once.
class InstantPeer
{
public:
    explicit InstantPeer(int master)
        : m_master(master)
        , m_wake(eventfd(0, EFD_CLOEXEC))
        , m_thread([this] { Run(); })
    {
    }
    ~InstantPeer()
    {
        // An eventfd takes an eight-byte integer. Run never reads it back, so it stays readable
        // even if Run is not in poll yet.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t rc = write(m_wake, &one, sizeof one);
        m_thread.join();
        close(m_wake);
    }

private:
    void Run()
    {
        std::string pending;
        for (;;) {
            pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || fds[1].revents)
                return;
            char buf[512];
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n <= 0)
                return;
            pending.append(buf, static_cast<size_t>(n));
            // The second byte is the payload length, so a frame is 3 bytes longer than it says:
            // length 0 gives 3, length 2 gives 5. One read may bring several frames or part of
            // one; an incomplete one waits in pending.
            while (pending.size() >= 3 && pending.size() >= 3u + static_cast<unsigned char>(pending[1])) {
                pending.erase(0, 3u + static_cast<unsigned char>(pending[1]));
                if (write(m_master, kAnswer, sizeof kAnswer) != sizeof kAnswer)
                    return;
            }
        }
    }

    int m_master;
    int m_wake;
    // Declared last, so both descriptors are set before the thread enters Run.
    std::thread m_thread;
};

struct Pty {
    Pty()
    {
        termios raw {};
        cfmakeraw(&raw);
        char name[256] = {};
        if (openpty(&master, &slave, name, &raw, nullptr) == 0)
            path = name;
    }
    ~Pty()
    {
        close(slave);
        close(master);
    }
    int master = -1;
    // Kept open beside the descriptor under test, because a Linux master reports a hang-up once no
    // slave is open.
    int slave = -1;
    std::string path;
};

// Port and protocol as the worker sets them up, on COM3 mapped to the pty.
struct Link {
    explicit Link(const Pty& pty)
    {
        auto* config = new wxMemoryConfig;
        config->Write("/SerialDevices/COM3", wxString::FromUTF8(pty.path));
        delete wxConfigBase::Set(config);
        port.Open("COM3");
        protocol.SetSerialPort(&port);
        protocol.SetAddressedMode(false);
        protocol.SetRxGapTimeout(500);
        port.SetProtocol(&protocol);
    }
    // Runs before either member is destroyed, while the pointers port and protocol were given are
    // still valid.
    ~Link() { port.Close(); }
    wxMySerialPort port;
    MyTraxProtocol protocol;
};

void BM_TransactRoundTrip(benchmark::State& state)
{
    Pty pty;
    Link link(pty);
    InstantPeer peer(pty.master);
    unsigned char answer[MyTraxProtocol::kAnswerSize];
    int answerLen = 0;
    for (auto _ : state) {
        if (!link.protocol.Transact(0x5C, nullptr, 0, answer, answerLen, 500, 0)) {
            state.SkipWithError("no answer");
            break;
        }
    }
}
// Wall time counts here, as the main thread uses little CPU while it waits for the peer.
BENCHMARK(BM_TransactRoundTrip)->UseRealTime()->MinTime(2.0);

// The floor: the same exchange with nothing but write, poll and read.
void BM_BareTermiosRoundTrip(benchmark::State& state)
{
    Pty pty;
    // Non-blocking, so a read after a poll that timed out returns at once instead of hanging.
    const int fd = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    InstantPeer peer(pty.master);
    unsigned char buf[256];
    for (auto _ : state) {
        if (write(fd, kRequest, sizeof kRequest) != sizeof kRequest) {
            state.SkipWithError("write failed");
            break;
        }
        size_t got = 0;
        while (got < sizeof kAnswer) {
            pollfd in {fd, POLLIN, 0};
            poll(&in, 1, 500);
            const ssize_t n = read(fd, buf + got, sizeof buf - got);
            if (n > 0)
                got += static_cast<size_t>(n);
        }
    }
    close(fd);
}
BENCHMARK(BM_BareTermiosRoundTrip)->UseRealTime()->MinTime(2.0);

double ProcessCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// While the main thread sleeps, the process's CPU time is the receive thread's.
void BM_IdleOpenPortCpu(benchmark::State& state)
{
    Pty pty;
    Link link(pty);
    const double seconds = 10.0;
    double used = 0;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        used = ProcessCpuSeconds() - start;
    }
    // For example, 0.01 s of CPU in the 10 s sleep gives 0.1 percent.
    state.counters["cpu_percent_of_core"] = used / seconds * 100.0;
}
BENCHMARK(BM_IdleOpenPortCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!init.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the configuration the last Link left current, while the toolkit is still initialised.
    delete wxConfigBase::Set(nullptr);
    return 0;
}
