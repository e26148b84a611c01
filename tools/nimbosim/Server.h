#pragma once
#include "nimbosim/ControlServer.h"
#include "nimbosim/Engine.h"
#include "nimbosim/ModbusLine.h"
#include "nimbosim/Options.h"
#include "nimbosim/OutputQueue.h"
#include "nimbosim/PtyPort.h"
#include "nimbosim/Trace.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace nimbosim {

// The running simulator: one poll() loop over the pseudo-terminal, the
// control socket and a wake-up pipe, sending timed answers as they fall due.
// Tests run it in-process on a thread (Start/Stop); the program nimbosim
// runs it on its main thread.
class Server {
public:
    explicit Server(const Options& options);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    // Creates the terminal, its link, the control socket and the trace.
    bool Open(std::string& error);

    // The slave device the link points at; empty while unplugged.
    std::string SlavePath() const;

    // Serves until RequestStop.
    void Run();
    bool Start();
    void Stop();

    // Safe from a signal handler and from any thread.
    void RequestStop();

    // One control command from any thread, answered as on the socket.
    std::string Control(const std::string& line);

    // The slave path of each Modbus bus, in the order of the options.
    std::vector<std::string> ModbusPaths() const;

private:
    struct Request {
        std::string line;
        std::string answer;
        bool done = false;
    };

    std::string Execute(const std::string& line);
    void ServeRequests();
    void ReadPort();
    void WritePort();
    std::string ModbusControl(std::istringstream& in);
    void Unplug(int replugMs);
    bool Plug(std::string& error);
    void SetSlavePath(const std::string& path);
    static int64_t NowUs();

    Options options_;
    Trace trace_;
    OutputQueue output_;
    Engine engine_;
    PtyPort port_;
    ControlServer control_;
    std::vector<std::unique_ptr<ModbusLine>> modbus_;
    Bytes unwritten_;
    int64_t replugAtUs_;
    int wakePipe_[2] = {-1, -1};
    std::atomic<bool> stop_{false};

    std::mutex requestMutex_;
    std::condition_variable requestDone_;
    std::deque<Request*> requests_;
    bool looping_ = false;

    mutable std::mutex pathMutex_;
    std::string slavePath_;

    std::thread thread_;
};

} // namespace nimbosim
