#include "nimbosim/Server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace nimbosim {

namespace {

// Same value as OutputQueue::NextDueUs gives for an empty queue, so one comparison in Run covers
// both cases.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

} // namespace

// output_ is declared before engine_ and is therefore ready when its character time is passed on.
Server::Server(const Options& options)
    : options_(options),
      output_(options.baud),
      engine_(options.device, output_.CharacterUs(), NowUs(), &trace_),
      replugAtUs_(kNever)
{
}

Server::~Server()
{
    Stop();
    port_.Close();
    control_.Close();
    for (int fd : wakePipe_)
        if (fd >= 0)
            close(fd);
}

bool Server::Open(std::string& error)
{
    for (const std::string& rule : options_.faults)
        if (!engine_.Faults().Add(rule, error)) {
            error = "fault '" + rule + "': " + error;
            return false;
        }
    if (wakePipe_[0] < 0 && pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (!options_.tracePath.empty() && !trace_.Open(options_.tracePath)) {
        error = "cannot write trace " + options_.tracePath + ": " + std::strerror(errno);
        return false;
    }
    if (!options_.controlPath.empty() && !control_.Open(options_.controlPath, error))
        return false;
    for (const Options::ModbusBus& bus : options_.modbus) {
        modbus_.push_back(std::make_unique<ModbusLine>(bus.linkPath, bus.devices, options_.modbusBaud));
        if (!modbus_.back()->Open(error)) {
            error = "Modbus bus " + bus.linkPath + ": " + error;
            return false;
        }
    }
    return Plug(error);
}

std::vector<std::string> Server::ModbusPaths() const
{
    std::vector<std::string> paths;
    for (const auto& bus : modbus_)
        paths.push_back(bus->SlavePath());
    return paths;
}

std::string Server::SlavePath() const
{
    std::lock_guard lock(pathMutex_);
    return slavePath_;
}

void Server::SetSlavePath(const std::string& path)
{
    std::lock_guard lock(pathMutex_);
    slavePath_ = path;
}

int64_t Server::NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Server::Run()
{
    {
        std::lock_guard lock(requestMutex_);
        looping_ = true;
    }
    std::vector<pollfd> fds;
    while (!stop_) {
        const int64_t now = NowUs();
        if (!port_.IsOpen() && now >= replugAtUs_) {
            std::string error;
            if (!Plug(error)) {
                trace_.Line("-- plug in failed: " + error);
                replugAtUs_ = now + 1000000;
            }
        }

        fds.clear();
        fds.push_back({wakePipe_[0], POLLIN, 0});
        const bool portPolled = port_.IsOpen();
        if (portPolled)
            fds.push_back({port_.MasterFd(), static_cast<short>(unwritten_.empty() ? POLLIN : POLLIN | POLLOUT), 0});
        const size_t modbusAt = fds.size();
        int64_t modbusDue = kNever;
        for (const auto& bus : modbus_) {
            fds.push_back({bus->Fd(), POLLIN, 0});
            modbusDue = std::min(modbusDue, bus->NextDueUs());
        }
        const size_t controlAt = fds.size();
        control_.AppendPollFds(fds);

        const int64_t next = std::min({unwritten_.empty() ? output_.NextDueUs() : kNever,
                                       port_.IsOpen() ? kNever : replugAtUs_, modbusDue});
        int timeoutMs = -1;
        if (next != kNever)
            timeoutMs = static_cast<int>(std::clamp<int64_t>((next - now + 999) / 1000, 0, INT_MAX));

        if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            break;

        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wakePipe_[0], drain, sizeof drain) > 0) {
            }
        }
        ServeRequests();
        if (portPolled && port_.IsOpen() && (fds[1].revents & POLLIN))
            ReadPort();
        control_.HandlePoll(fds.data() + controlAt, fds.size() - controlAt,
                            [this](const std::string& line) { return Execute(line); });
        WritePort();
        for (size_t i = 0; i < modbus_.size(); ++i) {
            const int64_t at = NowUs();
            if (fds[modbusAt + i].revents & POLLIN) {
                const DeviceModel& model = engine_.Model();
                modbus_[i]->OnReadable(at, {model.ChamberHumidity(at / 1000), model.ChamberTemperature()});
            }
            modbus_[i]->WriteDue(at);
        }
    }

    std::lock_guard lock(requestMutex_);
    looping_ = false;
    for (Request* request : requests_) {
        request->answer = Execute(request->line);
        request->done = true;
    }
    requests_.clear();
    requestDone_.notify_all();
}

bool Server::Start()
{
    if (thread_.joinable())
        return false;
    // Reset before the thread exists, so a RequestStop right after Start is not lost.
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void Server::Stop()
{
    RequestStop();
    if (thread_.joinable())
        thread_.join();
}

void Server::RequestStop()
{
    stop_ = true;
    if (wakePipe_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(wakePipe_[1], &byte, 1);
    }
}

std::string Server::Control(const std::string& line)
{
    std::unique_lock lock(requestMutex_);
    if (!looping_)
        return Execute(line);
    // Lives on this stack while the loop holds a pointer to it, so the wait must not end before
    // done is set.
    Request request{line, {}, false};
    requests_.push_back(&request);
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(wakePipe_[1], &byte, 1);
    requestDone_.wait(lock, [&] { return request.done; });
    return request.answer;
}

void Server::ServeRequests()
{
    std::deque<Request*> batch;
    {
        std::lock_guard lock(requestMutex_);
        batch.swap(requests_);
    }
    if (batch.empty())
        return;
    for (Request* request : batch)
        request->answer = Execute(request->line);
    // Setting done under the lock keeps each caller from returning and destroying its Request
    // while the loop still uses it.
    std::lock_guard lock(requestMutex_);
    for (Request* request : batch)
        request->done = true;
    requestDone_.notify_all();
}

std::string Server::Execute(const std::string& line)
{
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "path")
        return port_.IsOpen() ? "OK " + port_.SlavePath() : "ERR unplugged";
    if (command == "unplug") {
        std::string ms;
        in >> ms;
        char* end = nullptr;
        const long replugMs = ms.empty() ? 0 : std::strtol(ms.c_str(), &end, 10);
        if (!ms.empty() && (*end != '\0' || replugMs < 0 || replugMs > 3600000))
            return "ERR bad arguments";
        Unplug(static_cast<int>(replugMs));
        return "OK";
    }
    if (command == "plug") {
        std::string error;
        if (!port_.IsOpen() && !Plug(error))
            return "ERR " + error;
        return "OK " + port_.SlavePath();
    }
    if (command == "modbus")
        return ModbusControl(in);
    return engine_.Control(line, NowUs());
}

std::string Server::ModbusControl(std::istringstream& in)
{
    int slave = 0;
    if (!(in >> slave))
        return "ERR bad arguments";
    std::string args;
    std::getline(in, args);
    // Each device of that address, on whichever bus it is.
    std::string answer = "ERR no such slave";
    for (const auto& bus : modbus_)
        if (bus->HasSlave(slave))
            answer = bus->Control(slave, args);
    return answer;
}

void Server::ReadPort()
{
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = port_.Read(buffer, sizeof buffer);
        if (n <= 0)
            return;
        const Engine::Reaction reaction = engine_.OnReceive(buffer, static_cast<size_t>(n), NowUs());
        for (const Engine::Chunk& chunk : reaction.chunks)
            output_.Push(chunk.dueUs, chunk.bytes);
        if (reaction.unplug) {
            Unplug(reaction.replugMs);
            return;
        }
    }
}

void Server::WritePort()
{
    if (!port_.IsOpen())
        return;
    // Takes more from the queue only once the last batch is fully written, so a partial write just
    // leaves its tail for the next call.
    if (unwritten_.empty()) {
        std::vector<Bytes> started;
        output_.TakeDue(NowUs(), unwritten_, started);
        for (const Bytes& chunk : started)
            trace_.Line("TX " + ByteCodec::ToHex(chunk));
    }
    while (!unwritten_.empty()) {
        const ssize_t n = port_.Write(unwritten_.data(), unwritten_.size());
        if (n < 0)
            return; // full: POLLOUT tells when to go on
        unwritten_.erase(unwritten_.begin(), unwritten_.begin() + n);
    }
}

// Drops everything still meant for the old terminal. While already unplugged it still replaces the
// planned replug: 500 sets one 500000 us ahead, 0 cancels it.
void Server::Unplug(int replugMs)
{
    if (port_.IsOpen()) {
        trace_.Line("-- unplugged");
        port_.Close();
        SetSlavePath({});
    }
    output_.Clear();
    unwritten_.clear();
    engine_.ResetLine();
    replugAtUs_ = replugMs > 0 ? NowUs() + int64_t(replugMs) * 1000 : kNever;
}

// On failure replugAtUs_ stays as it was; Run then moves it one second on, while a plug command
// leaves an earlier plan in force.
bool Server::Plug(std::string& error)
{
    if (!port_.Open(options_.linkPath, error))
        return false;
    replugAtUs_ = kNever;
    SetSlavePath(port_.SlavePath());
    trace_.Line("-- plugged in at " + port_.SlavePath());
    return true;
}

} // namespace nimbosim
