/*
 * Runs the listening socket and its clients without blocking, driven by the caller's poll loop.
 * AppendPollFds lists the listener first and then the clients in clients_ order; HandlePoll relies
 * on those positions, so clients_ must not change between the two calls. Serve moves bytes from
 * the socket to a client's input buffer, through the handler line by line, and out again from its
 * output buffer.
 */
#include "nimbosim/ControlServer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace nimbosim {

ControlServer::~ControlServer()
{
    Close();
}

bool ControlServer::Open(const std::string& path, std::string& error)
{
    Close();
    sockaddr_un address{};
    // A path that fills sun_path exactly is refused too, because the last byte is needed for the
    // terminating zero that the cleared address provides.
    if (path.size() >= sizeof address.sun_path) {
        error = "control path too long: " + path;
        return false;
    }
    struct stat info{};
    // lstat looks at the entry itself, so a symbolic link is refused even if it points to a
    // socket.
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = path + " exists and is not a socket";
            return false;
        }
        unlink(path.c_str());
    }
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0) {
        // errno is read before close, which could overwrite it.
        error = "control socket " + path + ": " + std::strerror(errno);
        if (listener_ >= 0)
            close(listener_);
        listener_ = -1;
        return false;
    }
    path_ = path;
    return true;
}

void ControlServer::Close()
{
    for (Client& client : clients_)
        close(client.fd);
    clients_.clear();
    // The path is removed only while this object is listening on it, so a second Close does
    // nothing.
    if (listener_ >= 0) {
        close(listener_);
        unlink(path_.c_str());
    }
    listener_ = -1;
    path_.clear();
}

void ControlServer::AppendPollFds(std::vector<pollfd>& fds) const
{
    if (listener_ < 0)
        return;
    fds.push_back({listener_, POLLIN, 0});
    for (const Client& client : clients_) {
        // A client that does not read its answers is not read from either.
        const bool reading = !client.eof && client.out.size() <= kMaxPending;
        fds.push_back({client.fd, static_cast<short>((reading ? POLLIN : 0) | (client.out.empty() ? 0 : POLLOUT)), 0});
    }
}

void ControlServer::HandlePoll(const pollfd* fds, size_t count, const Handler& handler)
{
    if (listener_ < 0 || count == 0)
        return;
    // The poll saw the clients that existed then; new ones wait for the next round.
    const size_t polled = count - 1;
    std::vector<Client> kept;
    for (size_t i = 0; i < clients_.size(); ++i) {
        // Clients beyond the polled ones get no events, which keeps the index inside fds.
        const short revents = i < polled ? fds[i + 1].revents : 0;
        if (Serve(clients_[i], revents, handler))
            kept.push_back(std::move(clients_[i]));
        else
            close(clients_[i].fd);
    }
    clients_ = std::move(kept);
    // Accepting comes last, since a new client would otherwise join clients_ without a matching
    // poll entry.
    if (fds[0].revents & POLLIN)
        Accept();
}

void ControlServer::Accept()
{
    // Takes the whole queue; the non-blocking listener ends the loop with an error once it is
    // empty.
    for (;;) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        clients_.push_back(Client{fd, {}, {}});
    }
}

bool ControlServer::Serve(Client& client, short revents, const Handler& handler)
{
    // Input is tried before the error bits count, so data that arrives together with an error is
    // still read.
    if ((revents & POLLIN) && !client.eof) {
        char buffer[1024];
        const ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // A client that has sent its last line still gets its answers.
        client.eof = n == 0;
        if (n > 0)
            client.in.append(buffer, static_cast<size_t>(n));
    } else if (revents & (POLLERR | POLLNVAL)) {
        return false;
    }

    for (;;) {
        size_t end;
        while (client.out.size() <= kMaxPending && (end = client.in.find('\n')) != std::string::npos) {
            std::string line = client.in.substr(0, end);
            client.in.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            client.out += handler(line) + "\n";
        }
        // True here means the loop above stopped at kMaxPending, not for lack of a complete line.
        const bool linesLeft = client.in.find('\n') != std::string::npos;
        // Only an unfinished line counts against kMaxLine; complete lines may add up to more.
        if (client.in.size() > kMaxLine && !linesLeft) {
            send(client.fd, "ERR line too long\n", 18, MSG_NOSIGNAL);
            return false;
        }
        while (!client.out.empty()) {
            const ssize_t n = send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
            if (n < 0)
                return errno == EAGAIN || errno == EINTR; // POLLOUT tells when to go on
            client.out.erase(0, static_cast<size_t>(n));
        }
        // Lines already buffered raise no new POLLIN, so they are handled now that the output is
        // empty. After end of input the client is dropped once its answers are sent.
        if (!linesLeft)
            return !client.eof;
    }
}

} // namespace nimbosim
