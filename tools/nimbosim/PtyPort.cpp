/*
 * Creates a pseudo-terminal, publishes its slave through a symbolic link and tears both down
 * again. Open first closes any earlier terminal and records linkPath_ only once the link is in
 * place, so Close, which also runs when linking fails and from the destructor, removes a link only
 * if this object made it. Read and Write pass straight through to the non-blocking master.
 */
#include "nimbosim/PtyPort.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace nimbosim {

PtyPort::~PtyPort()
{
    Close();
}

bool PtyPort::Open(const std::string& linkPath, std::string& error)
{
    Close();
    struct stat info{};
    // lstat looks at the link itself, so a dangling link left by a killed run still counts as
    // replaceable.
    if (lstat(linkPath.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        error = linkPath + " exists and is not a symbolic link";
        return false;
    }

    char name[PATH_MAX] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error = std::string("openpty: ") + std::strerror(errno);
        master_ = slave_ = -1;
        return false;
    }
    slavePath_ = name;
    // Raw from the start: no echo or line editing before the program has
    // configured the line itself.
    termios raw{};
    if (tcgetattr(slave_, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
    }
    // Server::ReadPort reads until nothing is left; a blocking master would stall it there.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    // Replace any old link in one step, so the name never points nowhere.
    const std::string temporary = linkPath + ".nimbosim-" + std::to_string(getpid());
    // symlink fails on an existing name, so a leftover from an earlier process with this id goes
    // first.
    unlink(temporary.c_str());
    if (symlink(slavePath_.c_str(), temporary.c_str()) != 0 || rename(temporary.c_str(), linkPath.c_str()) != 0) {
        error = "cannot create link " + linkPath + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        Close();
        return false;
    }
    linkPath_ = linkPath;
    return true;
}

void PtyPort::Close()
{
    if (!linkPath_.empty()) {
        char target[PATH_MAX] = {};
        const ssize_t length = readlink(linkPath_.c_str(), target, sizeof target - 1);
        // Another instance may have repointed the link since; then it stays.
        if (length > 0 && slavePath_ == std::string(target, static_cast<size_t>(length)))
            unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
    master_ = slave_ = -1;
    slavePath_.clear();
}

ssize_t PtyPort::Read(uint8_t* buffer, size_t size)
{
    return read(master_, buffer, size);
}

ssize_t PtyPort::Write(const uint8_t* data, size_t size)
{
    return write(master_, data, size);
}

} // namespace nimbosim
