/*
 * Reads a thread's switch count and name from the text files Linux keeps under /proc/self/task.
 */
#include "ThreadSwitches.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ThreadSwitches {

namespace {

std::string TaskFile(pid_t thread, const char* name)
{
    return "/proc/self/task/" + std::to_string(thread) + "/" + name;
}

} // namespace

pid_t CurrentThread()
{
    return gettid();
}

long Voluntary(pid_t thread)
{
    std::ifstream status(TaskFile(thread, "status"));
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        // Matching at position 0 only keeps out the "nonvoluntary_ctxt_switches:" line, which
        // contains the key further on.
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

std::vector<pid_t> Named(const std::string& name)
{
    std::vector<pid_t> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const pid_t thread = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        std::ifstream comm(TaskFile(thread, "comm"));
        std::string threadName;
        // A thread may end between the listing and this read; it is then skipped. Linux keeps at
        // most 15 characters of a name, so a longer one finds nothing.
        if (std::getline(comm, threadName) && threadName == name)
            threads.push_back(thread);
    }
    return threads;
}

} // namespace ThreadSwitches
