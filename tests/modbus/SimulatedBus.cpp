/*
 * Builds a simulator command line, lets the simulator's own parser read it and starts the server
 * in this process. Tests must check IsOk() first: it turns true only after parsing, opening and
 * starting have all succeeded, and the destructor stops the server.
 */
#include "SimulatedBus.h"

#include <gtest/gtest.h>

SimulatedBus::SimulatedBus(const std::vector<std::string>& slaves, int baud)
{
    std::vector<std::string> args = {"nimbosim", "--link", m_dir.File("ttyNimbo").ToStdString(), "--tau", "0",
                                     "--drift", "0", "--humidity", "40", "--modbus-link",
                                     BusPath().ToStdString()};
    for (const std::string& slave : slaves) {
        args.push_back("--modbus-slave");
        args.push_back(slave);
    }
    if (baud > 0) {
        args.push_back("--modbus-baud");
        args.push_back(std::to_string(baud));
    }
    // Holds pointers into the strings of args, so it is filled once args is complete; a later
    // push_back could move the strings.
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    nimbosim::Options options;
    std::string error;
    if (!nimbosim::Options::Parse(static_cast<int>(argv.size()), argv.data(), options, error)) {
        ADD_FAILURE() << error;
        return;
    }
    m_server = std::make_unique<nimbosim::Server>(options);
    if (!m_server->Open(error)) {
        ADD_FAILURE() << error;
        return;
    }
    m_ok = m_server->Start();
}

SimulatedBus::~SimulatedBus()
{
    // Stays null when the options were refused.
    if (m_server)
        m_server->Stop();
}
