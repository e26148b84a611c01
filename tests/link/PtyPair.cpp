/*
 * Opens a pseudo-terminal pair whose master end plays the device, while the slave's path can be
 * opened like a serial port. The slave descriptor also stays open here, so the master remains
 * readable between openings.
 */
#include "PtyPair.h"

#include <chrono>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    // Raw mode passes bytes unchanged, without echo or line-end conversion.
    termios raw {};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = wxString::FromUTF8(name);
}

PtyPair::~PtyPair()
{
    if (m_slave >= 0)
        close(m_slave);
    if (m_master >= 0)
        close(m_master);
}

void PtyPair::CloseMaster()
{
    if (m_master >= 0)
        close(m_master);
    // Keeps the destructor from closing the same number again, which may belong to another file by
    // then.
    m_master = -1;
}

bool PtyPair::Send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from there.
        const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string PtyPair::Receive(size_t count, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string got;
    while (got.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd in {m_master, POLLIN, 0};
        // A time-out or an interrupted poll returns to the deadline check; what has arrived by
        // then is returned.
        if (poll(&in, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(m_master, buf, std::min(sizeof buf, count - got.size()));
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}
