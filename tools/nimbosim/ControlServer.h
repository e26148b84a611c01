#pragma once
#include <functional>
#include <poll.h>
#include <string>
#include <vector>

namespace nimbosim {

// The control socket: a Unix stream socket that takes one command per line
// and answers each with one line. Several clients may be connected.
class ControlServer {
public:
    using Handler = std::function<std::string(const std::string& line)>;

    static constexpr size_t kMaxLine = 4096;
    static constexpr size_t kMaxPending = 1 << 20; // unread answers before a client is no longer read

    ControlServer() = default;
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;
    ~ControlServer();

    // A stale socket at path is replaced; any other file there is refused.
    bool Open(const std::string& path, std::string& error);
    void Close();

    // The descriptors to wait on, appended in an order HandlePoll expects.
    void AppendPollFds(std::vector<pollfd>& fds) const;

    // Serves what the poll found on the descriptors AppendPollFds gave.
    void HandlePoll(const pollfd* fds, size_t count, const Handler& handler);

private:
    struct Client {
        int fd;
        std::string in;
        std::string out;
        bool eof = false;
    };

    void Accept();
    // False when the client has gone or misbehaved.
    bool Serve(Client& client, short revents, const Handler& handler);

    int listener_ = -1;
    std::string path_;
    std::vector<Client> clients_;
};

} // namespace nimbosim
