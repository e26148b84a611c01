#include "nimbosim/Options.h"

#include "nimbosim/FaultPlan.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace nimbosim {

namespace {

// The finite check is needed for "nan", which would pass both range comparisons because they are
// false for it. out is written only on success, so a default survives a bad value.
bool ToDouble(const std::string& text, double min, double max, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value < min || value > max)
        return false;
    out = value;
    return true;
}

// Decimal only, with the whole text consumed; out keeps its old value on failure.
bool ToInt(const std::string& text, long min, long max, long& out)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < min || value > max)
        return false;
    out = value;
    return true;
}

bool IsValueOption(const std::string& name)
{
    static const char* const kNames[] = {"--link", "--control", "--trace", "--fw", "--serial", "--tau",
                                         "--humidity", "--drift", "--warmup", "--table-size", "--messages",
                                         "--baud", "--fault", "--modbus-link", "--modbus-slave",
                                         "--modbus-baud"};
    for (const char* known : kNames)
        if (name == known)
            return true;
    return false;
}

} // namespace

const char* Options::Usage()
{
    return "usage: nimbosim --link PATH [options]\n"
           "  --link PATH          symlink to the pseudo-terminal the program opens\n"
           "  --no-auto            no automatic humidity unit (0x90..0x9D unanswered)\n"
           "  --fw TEXT            calibrator firmware text (default 2.10)\n"
           "  --serial TEXT        calibrator serial number (empty: replacement electronics)\n"
           "  --fahrenheit         temperatures in degrees Fahrenheit\n"
           "  --factory            factory calibration active (default customer)\n"
           "  --no-mode-range      old firmware: 0x67/0x68 unsupported, switches set by hand\n"
           "  --tau SECONDS        time constant of the chamber humidity (default 60)\n"
           "  --humidity PERCENT   room humidity (default 45)\n"
           "  --drift PERCENT      amplitude of the slow wander around it (default 0.2)\n"
           "  --warmup SECONDS     warm-up time still to run at start (default 0)\n"
           "  --table-size N       capacity of the fine-calibration table (default 10)\n"
           "  --messages HEX,...   codes in the calibrator's message list\n"
           "  --baud N             pace answers at N baud 8N1 (default instant)\n"
           "  --fault RULE         inject a fault (repeatable; see README)\n"
           "  --control PATH       Unix socket for control commands\n"
           "  --trace FILE         trace of every frame received and sent\n"
           "  --modbus-link PATH   a Modbus RTU bus of digital probes on its own terminal (repeatable)\n"
           "  --modbus-slave N[:OFFSET]  a probe with address N on the last bus, reading the\n"
           "                       chamber plus OFFSET %RH (default 0; repeatable)\n"
           "  --modbus-baud N      pace the probes' answers at N baud (default instant)\n";
}

bool Options::Parse(int argc, const char* const* argv, Options& out, std::string& error)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool hasValue = false;
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
            hasValue = true;
        }
        auto flag = [&]() {
            if (hasValue)
                error = name + " takes no value";
            return !hasValue;
        };
        auto take = [&]() {
            if (!hasValue) {
                if (i + 1 >= argc) {
                    error = name + " needs a value";
                    return false;
                }
                value = argv[++i];
            }
            return true;
        };
        auto bad = [&]() {
            error = "bad value for " + name + ": '" + value + "'";
            return false;
        };
        long number = 0;
        double real = 0;

        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--no-auto") {
            if (!flag())
                return false;
            options.device.autoUnit = false;
        } else if (name == "--fahrenheit") {
            if (!flag())
                return false;
            options.device.fahrenheit = true;
        } else if (name == "--factory") {
            if (!flag())
                return false;
            options.device.factoryCal = true;
        } else if (name == "--no-mode-range") {
            if (!flag())
                return false;
            options.device.modeRangeCommands = false;
        } else if (!IsValueOption(name)) {
            error = "unknown option " + name;
            return false;
        } else if (!take()) {
            return false;
        } else if (name == "--link") {
            options.linkPath = value;
        } else if (name == "--control") {
            options.controlPath = value;
        } else if (name == "--trace") {
            options.tracePath = value;
        } else if (name == "--fw") {
            if (value.size() > Frame::kMaxData - 3)
                return bad();
            options.device.firmware = value;
        } else if (name == "--serial") {
            if (value.size() > Frame::kMaxData - 4)
                return bad();
            options.device.serial = value;
        } else if (name == "--tau") {
            if (!ToDouble(value, 0, 86400, options.device.tauSeconds))
                return bad();
        } else if (name == "--humidity") {
            if (!ToDouble(value, 0, 100, options.device.roomHumidity))
                return bad();
        } else if (name == "--drift") {
            if (!ToDouble(value, 0, 10, real))
                return bad();
            options.device.driftAmplitude = real;
        } else if (name == "--warmup") {
            if (!ToInt(value, 0, 86400, number))
                return bad();
            options.device.warmUpSeconds = static_cast<int>(number);
        } else if (name == "--table-size") {
            if (!ToInt(value, 0, 255, number))
                return bad();
            options.device.calTableCapacity = static_cast<size_t>(number);
        } else if (name == "--messages") {
            if (!ByteCodec::ParseHexList(value, options.device.messages))
                return bad();
        } else if (name == "--baud") {
            if (!ToInt(value, 50, 4000000, number))
                return bad();
            options.baud = static_cast<int>(number);
        } else if (name == "--modbus-link") {
            options.modbus.push_back({value, {}});
        } else if (name == "--modbus-slave") {
            if (options.modbus.empty()) {
                error = "--modbus-slave needs a --modbus-link before it";
                return false;
            }
            ModbusLine::Device device;
            const size_t colon = value.find(':');
            if (!ToInt(value.substr(0, colon), 1, 247, number))
                return bad();
            device.slave = static_cast<int>(number);
            if (colon != std::string::npos && !ToDouble(value.substr(colon + 1), -100, 100, device.offset))
                return bad();
            for (const ModbusLine::Device& other : options.modbus.back().devices)
                if (other.slave == device.slave)
                    return bad();
            options.modbus.back().devices.push_back(device);
        } else if (name == "--modbus-baud") {
            if (!ToInt(value, 50, 4000000, number))
                return bad();
            options.modbusBaud = static_cast<int>(number);
        } else if (name == "--fault") {
            FaultPlan check;
            std::string why;
            if (!check.Add(value, why)) {
                error = "bad --fault '" + value + "': " + why;
                return false;
            }
            options.faults.push_back(value);
        }
    }
    if (!options.help && options.linkPath.empty()) {
        error = "--link PATH is required";
        return false;
    }
    out = std::move(options);
    return true;
}

} // namespace nimbosim
