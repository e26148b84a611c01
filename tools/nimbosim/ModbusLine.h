#pragma once
#include "nimbosim/PtyPort.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

namespace nimbosim {

// Digital humidity probes on one Modbus RTU bus, on a pseudo-terminal of
// their own, answering through libmodbus's server side. Each device reads
// the chamber plus its own offset; the register map is in README.md.
class ModbusLine {
public:
    struct Device {
        int slave = 1;
        double offset = 0;
    };

    // What the chamber holds when a request comes in.
    struct Chamber {
        double humidity = 0;
        double temperature = 0;
    };

    // Register map (holding and input registers alike).
    static constexpr int kHumidityHighFirst = 0;
    static constexpr int kTemperatureHighFirst = 2;
    static constexpr int kHumidityLowFirst = 10;
    static constexpr int kTemperatureLowFirst = 12;
    static constexpr int kHumidityInt16 = 20;   // %RH x 10
    static constexpr int kTemperatureInt16 = 21; // degrees C x 10
    static constexpr int kRegisters = 32;

    // baud paces the answers as on a wire of that speed (0 = at once).
    ModbusLine(const std::string& linkPath, const std::vector<Device>& devices, int baud);
    ModbusLine(const ModbusLine&) = delete;
    ModbusLine& operator=(const ModbusLine&) = delete;
    ~ModbusLine();

    bool Open(std::string& error);
    int Fd() const { return port_.MasterFd(); }
    const std::string& SlavePath() const { return port_.SlavePath(); }
    bool HasSlave(int slave) const { return devices_.count(slave) != 0; }

    // Takes what came in; a whole request is answered when it falls due.
    void OnReadable(int64_t nowUs, const Chamber& chamber);
    // Steady microseconds of the next answer, INT64_MAX when none waits.
    int64_t NextDueUs() const { return dueUs_; }
    void WriteDue(int64_t nowUs);

    // "SLAVE silent|crc|exception CODE|ok|noident|ident|offset VALUE" and
    // "SLAVE reads": the answer line starts with OK or ERR.
    std::string Control(int slave, const std::string& args);

private:
    struct State {
        Device device;
        enum Fault { NONE, SILENT, CRC, EXCEPTION } fault = NONE;
        int exception = 0;
        bool identifies = true;
        long reads = 0;
    };

    // The answer to one whole request, empty when the device keeps silent.
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& request, const Chamber& chamber);
    std::vector<uint8_t> Identification(State& state, const std::vector<uint8_t>& request);
    std::vector<uint8_t> Exchange(const std::vector<uint8_t>& request, State& state, const Chamber& chamber);
    // What libmodbus wrote to its end of the socket pair.
    std::vector<uint8_t> TakeReply();
    void SetRegisters(const State& state, const Chamber& chamber);
    // The request's length from its function, 0 while it is unknown.
    static size_t RequestLength(const std::vector<uint8_t>& bytes);
    int64_t WireUs(size_t characters) const;

    std::string linkPath_;
    int baud_;
    PtyPort port_;
    std::map<int, State> devices_;
    // libmodbus parses and answers on one end, this object reads the other.
    int pair_[2] = {-1, -1};
    modbus_t* context_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    std::vector<uint8_t> received_;
    int64_t receivedAtUs_ = 0;
    std::vector<uint8_t> answer_;
    int64_t dueUs_;
};

} // namespace nimbosim
