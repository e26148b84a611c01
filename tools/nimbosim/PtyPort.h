#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace nimbosim {

// The simulator's end of the line: a pseudo-terminal whose slave side a
// symbolic link names. The slave stays open here as well, so the terminal
// lives on while the program closes and reopens it; closing the port is
// what unplugging the device looks like to the program.
class PtyPort {
public:
    PtyPort() = default;
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;
    ~PtyPort();

    // Creates the terminal and points linkPath at its slave. An existing
    // symbolic link is replaced; any other file at linkPath is refused.
    bool Open(const std::string& linkPath, std::string& error);

    // Hangs up and removes the link if it still points at this terminal.
    void Close();

    bool IsOpen() const { return master_ >= 0; }
    int MasterFd() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }

    // Non-blocking; -1 with errno as read(2)/write(2).
    ssize_t Read(uint8_t* buffer, size_t size);
    ssize_t Write(const uint8_t* data, size_t size);

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};

} // namespace nimbosim
