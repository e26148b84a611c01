#pragma once
#include "nimbosim/DeviceModel.h"
#include "nimbosim/ModbusLine.h"

#include <string>
#include <vector>

namespace nimbosim {

// The simulator's command line.
struct Options {
    std::string linkPath;
    std::string controlPath;
    std::string tracePath;
    int baud = 0; // 0 = answers go out at once
    DeviceModel::Config device;
    std::vector<std::string> faults;
    // Digital probes on Modbus RTU buses of their own.
    struct ModbusBus {
        std::string linkPath;
        std::vector<ModbusLine::Device> devices;
    };
    std::vector<ModbusBus> modbus;
    int modbusBaud = 0; // 0 = answers go out at once
    bool help = false;

    // Fills out from the arguments; false with a reason on bad input.
    static bool Parse(int argc, const char* const* argv, Options& out, std::string& error);
    static const char* Usage();
};

} // namespace nimbosim
