/*
 * Builds calibrator frames from hex text and runs a thread that answers requests arriving on a
 * pseudo-terminal master. Run cuts the byte stream into frames, records each under the mutex and
 * hands its index to Answer, which writes the scripted chunks and sleeps in Pause. The destructor
 * ends both blocking points, the poll through an eventfd and the pause through the condition
 * variable, before it joins.
 */
#include "ScriptedPeer.h"

#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

std::string FromHex(const std::string& hex)
{
    // Steps three characters per byte, so "5C 00" is read at 0 and 3; a lone last digit is
    // dropped.
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::string Frame(unsigned char cmd, const std::string& dataHex, int address)
{
    std::string frame;
    if (address >= 0) {
        frame += static_cast<char>(address & 0xFF);
        frame += static_cast<char>(address >> 8);
    }
    const std::string data = FromHex(dataHex);
    frame += static_cast<char>(cmd);
    frame += static_cast<char>(data.size());
    frame += data;
    // The sum covers everything before it, modulo 256: 70 02 01 02 gives 75.
    unsigned char sum = 0;
    for (char c : frame)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
    return frame + static_cast<char>(sum);
}

// The thread is the last member declared, so what Run uses is initialised before it starts.
ScriptedPeer::ScriptedPeer(int masterFd, std::vector<Reply> replies, bool repeatLast, bool addressed)
    : m_master(masterFd)
    , m_replies(std::move(replies))
    , m_repeatLast(repeatLast)
    , m_addressed(addressed)
    , m_wakeFd(eventfd(0, EFD_CLOEXEC))
    , m_thread([this] { Run(); })
{
}

ScriptedPeer::~ScriptedPeer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cond.notify_all();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t rc = write(m_wakeFd, &one, sizeof one);
    // The descriptor may go only after the join, since Run polls it.
    m_thread.join();
    close(m_wakeFd);
}

std::vector<ScriptedPeer::Request> ScriptedPeer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool ScriptedPeer::WaitForRequests(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return m_requests.size() >= count; });
}

bool ScriptedPeer::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_cond.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stop; });
}

void ScriptedPeer::Answer(size_t index)
{
    // With two replies and repeatLast, request index 5 gets reply 1.
    if (m_replies.empty() || (index >= m_replies.size() && !m_repeatLast))
        return;
    for (const Chunk& chunk : m_replies[std::min(index, m_replies.size() - 1)]) {
        if (chunk.delayMs > 0 && !Pause(chunk.delayMs))
            return;
        if (write(m_master, chunk.bytes.data(), chunk.bytes.size()) < 0)
            return;
    }
}

void ScriptedPeer::Run()
{
    const size_t header = m_addressed ? 5 : 3;
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        char buf[1024];
        const ssize_t n = read(m_master, buf, sizeof buf);
        if (n <= 0)
            return;
        pending.append(buf, static_cast<size_t>(n));
        while (pending.size() >= header) {
            // The length byte is at index 1, or 3 behind an address; 70 02 01 02 75 gives 3 + 2 =
            // 5 bytes.
            const size_t length = header + static_cast<unsigned char>(pending[header - 2]);
            if (pending.size() < length)
                break;
            size_t index;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back({pending.substr(0, length), Clock::now()});
                index = m_requests.size() - 1;
            }
            // Answer runs without the lock because Pause takes the same mutex.
            m_cond.notify_all();
            pending.erase(0, length);
            Answer(index);
        }
    }
}
