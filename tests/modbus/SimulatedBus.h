#pragma once
#include "TempDir.h"
#include "nimbosim/Server.h"

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

// The simulator in-process with one Modbus bus of probes over a chamber at
// a steady 40 %RH and 23 degrees C.
class SimulatedBus
{
public:
    // "N:OFFSET" per probe, as on the simulator's command line.
    explicit SimulatedBus(const std::vector<std::string>& slaves, int baud = 0);
    ~SimulatedBus();

    bool IsOk() const { return m_ok; }
    wxString BusPath() const { return m_dir.File("ttyModbus"); }
    std::string Control(const std::string& line) { return m_server->Control(line); }

    static constexpr double kHumidity = 40.0;
    static constexpr double kTemperature = 23.0;

private:
    TempDir m_dir;
    std::unique_ptr<nimbosim::Server> m_server;
    bool m_ok = false;
};
