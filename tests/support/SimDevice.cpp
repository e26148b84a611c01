#include "SimDevice.h"

#include <cstdio>
#include <sstream>

namespace {

std::string Hex(int command)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X", command);
    return text;
}

} // namespace

SimDevice::SimDevice(const std::string& folder, const std::vector<std::string>& options)
    : m_linkPath(folder + "/ttyNimbo")
{
    std::vector<std::string> args = {"nimbosim", "--link", m_linkPath};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    nimbosim::Options parsed;
    if (nimbosim::Options::Parse(static_cast<int>(argv.size()), argv.data(), parsed, m_error))
        Start(parsed);
}

SimDevice::SimDevice(const nimbosim::Options& options) : m_linkPath(options.linkPath)
{
    Start(options);
}

void SimDevice::Start(const nimbosim::Options& options)
{
    m_server = std::make_unique<nimbosim::Server>(options);
    m_ok = m_server->Open(m_error) && m_server->Start();
}

SimDevice::~SimDevice()
{
    if (m_server)
        m_server->Stop();
}

std::string SimDevice::Control(const std::string& line)
{
    return m_server ? m_server->Control(line) : "ERR no simulator";
}

int SimDevice::Count(int command)
{
    std::istringstream answer(Control(command < 0 ? "count" : "count " + Hex(command)));
    std::string ok;
    int count = -1;
    answer >> ok >> count;
    return ok == "OK" ? count : -1;
}

std::vector<std::string> SimDevice::Frames(int command)
{
    std::istringstream answer(Control(command < 0 ? "frames" : "frames " + Hex(command)));
    std::string ok;
    int count = 0;
    answer >> ok >> count;
    std::vector<std::string> frames;
    std::string frame;
    while (answer >> frame)
        frames.push_back(frame);
    return frames;
}

std::vector<int> SimDevice::Commands()
{
    std::vector<int> commands;
    for (const std::string& frame : Frames())
        commands.push_back(std::stoi(frame.substr(0, 2), nullptr, 16));
    return commands;
}
