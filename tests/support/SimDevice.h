#pragma once
#include "nimbosim/Options.h"
#include "nimbosim/Server.h"

#include <memory>
#include <string>
#include <vector>

// The calibrator simulator in-process on a pseudo-terminal, running on a
// thread of its own; the one simulator fixture of all tests.
class SimDevice
{
public:
    // The link in a test folder; options as on nimbosim's command line
    // (without --link).
    SimDevice(const std::string& folder, const std::vector<std::string>& options = {});
    // The link the options name.
    explicit SimDevice(const nimbosim::Options& options);
    ~SimDevice();

    bool IsOk() const { return m_ok; }
    const std::string& Error() const { return m_error; }
    // The symbolic link to the terminal that the program opens.
    const std::string& LinkPath() const { return m_linkPath; }

    // One control command; the answer line.
    std::string Control(const std::string& line);
    // Frames received with that command (-1: all) so far.
    int Count(int command = -1);
    // Those frames as hex without blanks, oldest first.
    std::vector<std::string> Frames(int command = -1);
    // Every frame's command byte, oldest first.
    std::vector<int> Commands();
    void ClearFrames() { Control("frames clear"); }

private:
    void Start(const nimbosim::Options& options);

    std::string m_linkPath;
    std::unique_ptr<nimbosim::Server> m_server;
    bool m_ok = false;
    std::string m_error;
};
