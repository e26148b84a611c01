#pragma once
#include "ProgramFolder.h"

#include <memory>
#include <string>
#include <vector>

// The staged nimbosim in its own process, with its link, control socket and
// trace in the program folder's test directory; ended with SIGTERM.
class SimulatorProcess
{
public:
    SimulatorProcess(const ProgramFolder& folder, const std::vector<std::string>& options);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // The link and the control socket are there.
    bool WaitUntilReady(int timeoutMs) const;
    const wxString& Link() const { return m_link; }
    // The answer line to one control command, empty when there is none.
    std::string Control(const std::string& command) const;
    std::string Trace() const;
    // How often the trace holds this text.
    size_t TraceCount(const std::string& part) const;
    // The trace's text of a humidity set point request (0x91) for this value.
    static std::string SetpointRequest(float percent);

private:
    wxString m_link;
    wxString m_socket;
    wxString m_trace;
    std::unique_ptr<Process> m_process;
};
