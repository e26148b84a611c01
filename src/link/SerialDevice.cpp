/*
 * Drives one serial line through a non-blocking descriptor, with poll() where it has to wait. A
 * method that uses the descriptor outside the mutex first counts itself in m_users; CloseDevice
 * bars new users, signals the eventfd to end a poll() for input, and closes once the count is
 * zero. A wake-up travels two ways: m_wakePending reaches a thread waiting on the condition
 * variable, the eventfd one inside poll().
 */
#include "link/SerialDevice.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// termios takes speed constants, not numbers. Only exact matches count: 9600 gives B9600, while
// 14400 fails and leaves speed unset.
bool SpeedOf(long baud, speed_t& speed)
{
    static const struct { long baud; speed_t speed; } table[] = {
        {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
        {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
        {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const auto& entry : table) {
        if (entry.baud == baud) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

bool SizeOf(int dataBits, tcflag_t& size)
{
    switch (dataBits) {
    case 5: size = CS5; return true;
    case 6: size = CS6; return true;
    case 7: size = CS7; return true;
    case 8: size = CS8; return true;
    default: return false;
    }
}

} // namespace

bool SerialDevice::IsSupportedBaudRate(long baud)
{
    speed_t speed;
    return SpeedOf(baud, speed);
}

SerialDevice::SerialDevice()
    : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

SerialDevice::~SerialDevice()
{
    // The line goes first, because CloseDevice still signals through m_wakeFd.
    CloseDevice();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool SerialDevice::MakeTermios(termios& tio) const
{
    speed_t speed;
    tcflag_t size;
    if (!SpeedOf(m_baudRate, speed) || !SizeOf(m_dataBits, size))
        return false;
    if (m_parity < ParityNone || m_parity > ParityEven || m_stopBits < 1 || m_stopBits > 2)
        return false;

    // Has to precede the settings below, as cfmakeraw itself selects 8 data bits without parity.
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= size | CLOCAL | CREAD;
    // PARENB alone means even parity. Seven bits, odd parity and two stop bits give CS7, PARENB,
    // PARODD and CSTOPB.
    if (m_parity != ParityNone)
        tio.c_cflag |= PARENB | (m_parity == ParityOdd ? PARODD : 0);
    if (m_stopBits == 2)
        tio.c_cflag |= CSTOPB;
    if (m_rtsCts)
        tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (m_xonXoff)
        tio.c_iflag |= IXON | IXOFF;
    // Reads return at once with whatever is buffered.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return cfsetispeed(&tio, speed) == 0 && cfsetospeed(&tio, speed) == 0;
}

int SerialDevice::OpenDevice(const wxString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd >= 0 || m_wakeFd < 0)
        return -1;
    // O_NONBLOCK also keeps open() from waiting for a carrier, and O_NOCTTY keeps the line from
    // becoming the process's controlling terminal.
    const int fd = ::open(path.fn_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The advisory lock keeps a second user out even where TIOCEXCL does not
    // (a privileged process); it is taken first so that a refused open leaves
    // the other user's line untouched.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !isatty(fd)) {
        ::close(fd);
        return -1;
    }
    termios tio {};
    if (ioctl(fd, TIOCEXCL) != 0 || tcgetattr(fd, &tio) != 0 || !MakeTermios(tio)
        || tcsetattr(fd, TCSANOW, &tio) != 0) {
        // Exclusive mode belongs to the terminal, not to the descriptor, so it is taken back
        // explicitly.
        ioctl(fd, TIOCNXCL);
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    // A WaitForInput that found the line closed goes on from here.
    m_cond.notify_all();
    return 0;
}

int SerialDevice::CloseDevice()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_fd < 0)
        return 0;
    // Set before waiting: BeginUse and WaitForInput now take no new users, so the count can only
    // fall. The wait releases the mutex to let them finish.
    m_closing = true;
    SignalWakeFd();
    m_cond.wait(lock, [this] { return m_users == 0; });
    ioctl(m_fd, TIOCNXCL);
    const int rc = ::close(m_fd);
    // The line counts as closed even when close() reports an error.
    m_fd = -1;
    m_closing = false;
    // A leftover signal would end the first poll() after the next open. A pending WakeUp() is not
    // lost, since m_wakePending stays set.
    DrainWakeFd();
    m_cond.notify_all();
    return rc == 0 ? 0 : -1;
}

bool SerialDevice::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fd >= 0 && !m_closing;
}

int SerialDevice::BeginUse()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd < 0 || m_closing)
        return -1;
    ++m_users;
    return m_fd;
}

void SerialDevice::EndUse()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_users;
    m_cond.notify_all();
}

int SerialDevice::QueryInputQueue(int& count)
{
    count = 0;
    const int fd = BeginUse();
    if (fd < 0)
        return -1;
    const int rc = ioctl(fd, FIONREAD, &count);
    EndUse();
    return rc == 0 ? 0 : -1;
}

int SerialDevice::ReadBytes(void* buf, int len)
{
    const int fd = BeginUse();
    if (fd < 0)
        return -1;
    ssize_t n;
    do
        n = ::read(fd, buf, static_cast<size_t>(len));
    while (n < 0 && errno == EINTR);
    EndUse();
    if (n < 0)
        return errno == EAGAIN ? 0 : -1;
    return static_cast<int>(n);
}

int SerialDevice::WriteBytes(const void* buf, int len)
{
    const int fd = BeginUse();
    if (fd < 0)
        return -1;
    const char* p = static_cast<const char*>(buf);
    int left = len;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n > 0) {
            // If the driver takes 6 of 10 bytes, the next round offers the remaining 4.
            p += n;
            left -= static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The driver's queue is full: wait until it takes more.
            pollfd out {fd, POLLOUT, 0};
            // No time limit: the call stays a user of the line until there is room or poll()
            // reports an error or hang-up.
            const int rc = poll(&out, 1, -1);
            if (rc > 0 && !(out.revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            if (rc < 0 && errno == EINTR)
                continue;
        }
        break;
    }
    EndUse();
    // A partial write also gives -1; how many bytes went out is not reported.
    return left == 0 ? len : -1;
}

void SerialDevice::SignalWakeFd()
{
    // Fails only when the counter is at its maximum, that is, signalled already.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t rc = ::write(m_wakeFd, &one, sizeof one);
}

void SerialDevice::DrainWakeFd()
{
    uint64_t count;
    // One read returns the sum of all signals and resets it to zero; the next finds nothing and
    // ends the loop.
    while (::read(m_wakeFd, &count, sizeof count) > 0) {
    }
}

SerialDevice::WaitResult SerialDevice::WaitForInput()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return m_wakePending || (m_fd >= 0 && !m_closing); });
    // A pending wake-up wins over waiting input, which the next call then reports.
    if (m_wakePending) {
        m_wakePending = false;
        DrainWakeFd();
        return WaitResult::Idle;
    }
    // Counted before the mutex is released, so CloseDevice cannot close the descriptor under the
    // poll().
    ++m_users;
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    lock.unlock();

    int rc;
    do
        rc = poll(fds, 2, -1);
    while (rc < 0 && errno == EINTR);

    lock.lock();
    --m_users;
    // Flag and eventfd stand for the same request, so both are cleared, or the next wait would
    // return for it again.
    if (fds[1].revents) {
        DrainWakeFd();
        m_wakePending = false;
    }
    // CloseDevice may be waiting for this user to leave.
    m_cond.notify_all();
    // When input and a wake-up come together the result is Ready, and the wake-up is used up.
    return rc > 0 && fds[0].revents ? WaitResult::Ready : WaitResult::Idle;
}

void SerialDevice::WaitForWakeUp(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition also announces opening, closing and departing users; only the flag ends this
    // wait.
    const auto woken = [this] { return m_wakePending; };
    if (timeoutMs < 0)
        m_cond.wait(lock, woken);
    else
        m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
    if (m_wakePending) {
        m_wakePending = false;
        DrainWakeFd();
    }
}

void SerialDevice::WakeUp()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag stays set until a wait takes it, so a call made before the wait is not lost, and
    // several such calls count as one.
    m_wakePending = true;
    SignalWakeFd();
    m_cond.notify_all();
}
