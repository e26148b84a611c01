/*
 * Runs the staged simulator as a child process and talks to it through a Unix socket and a trace
 * file. The constructor only spawns it, so WaitUntilReady() has to succeed before the link or the
 * socket is used. Each control command gets a connection of its own, while the trace is read
 * afresh for each count.
 */
#include "SimulatorProcess.h"

#include <wx/filename.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kEndMs = 30000;
constexpr int kAnswerSeconds = 10;

bool IsSocket(const wxString& path)
{
    struct stat info {};
    return stat(path.utf8_string().c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

SimulatorProcess::SimulatorProcess(const ProgramFolder& folder, const std::vector<std::string>& options)
    : m_link(folder.File("ttyNimbo")), m_socket(folder.File("sim.sock")), m_trace(folder.File("trace.txt"))
{
    std::vector<std::string> args{"--link", m_link.utf8_string(), "--control", m_socket.utf8_string(), "--trace",
                                  m_trace.utf8_string()};
    args.insert(args.end(), options.begin(), options.end());
    m_process = std::make_unique<Process>(wxString(NIMBO_STAGE_DIR "/nimbosim"), args, folder.Home(),
                                          folder.File("sim.txt"));
}

SimulatorProcess::~SimulatorProcess()
{
    // The simulator gets time to end by itself; if it outlasts the wait, the destructor of
    // m_process kills it.
    m_process->Signal(SIGTERM);
    int exitCode = -1;
    m_process->WaitForExit(kEndMs, exitCode);
}

bool SimulatorProcess::WaitUntilReady(int timeoutMs) const
{
    return m_process->Started() && WaitUntil(timeoutMs, [this] {
               return wxFileName::Exists(m_link, wxFILE_EXISTS_SYMLINK) && IsSocket(m_socket);
           });
}

std::string SimulatorProcess::Control(const std::string& command) const
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = m_socket.utf8_string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const timeval timeout{kAnswerSeconds, 0};
    // The limit holds for each recv, thus for each byte, not for the answer as a whole.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    const std::string line = command + "\n";
    // MSG_NOSIGNAL turns a connection closed by the simulator into a failed send; otherwise
    // SIGPIPE would end the test process.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
        char c = 0;
        // Reading stops at the newline, which is dropped, or at a close, error or time-out; what
        // came until then is still returned.
        while (recv(fd, &c, 1, 0) == 1 && c != '\n')
            answer += c;
    }
    close(fd);
    return answer;
}

std::string SimulatorProcess::Trace() const
{
    return ReadBytes(m_trace);
}

size_t SimulatorProcess::TraceCount(const std::string& part) const
{
    const std::string trace = Trace();
    size_t count = 0;
    // The search resumes one character further on, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    for (size_t at = trace.find(part); at != std::string::npos; at = trace.find(part, at + 1))
        ++count;
    return count;
}

// For 60 the bits are 0x42700000, which gives "RX 91 04 00 00 70 42". The text must match the
// trace's spacing and upper-case digits exactly, since TraceCount() compares plain characters.
std::string SimulatorProcess::SetpointRequest(float percent)
{
    // Command, length and the float, least significant byte first as on the wire.
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof percent);
    std::memcpy(&bits, &percent, sizeof bits);
    std::string text = "RX 91 04";
    for (int byte = 0; byte < 4; ++byte)
        text += wxString::Format(" %02X", (bits >> (8 * byte)) & 0xFF).utf8_string();
    return text;
}
