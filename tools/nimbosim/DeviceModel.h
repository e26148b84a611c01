#pragma once
#include "nimbosim/Frame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nimbosim {

// The calibrator with its optional automatic humidity unit, as far as its
// answers show it. One state feeds every command, so that a value written by
// one command is what the others read back. Time comes in from the caller
// (steady milliseconds) so the model runs without a clock of its own; only
// the unit's wall clock reads the system time.
class DeviceModel {
public:
    struct Config {
        bool autoUnit = true;
        bool factoryCal = false;
        bool fahrenheit = false;
        bool modeRangeCommands = true; // false: old firmware, 0x67/0x68 unsupported
        double tauSeconds = 60.0;
        double roomHumidity = 45.0;
        double driftAmplitude = 0.2; // %RH of the slow wander around the room value
        int warmUpSeconds = 0;
        size_t calTableCapacity = 10;
        Bytes messages;
        std::string firmware = "2.10";
        std::string serial = "NC-24017";
    };

    struct CalPoint {
        float setpoint = 0;
        float reading = 0;
        float reference = 0;
    };

    static constexpr int kFactorySet = 0;
    static constexpr int kCustomerSet = 1;
    static constexpr int kUnits = 4;

    DeviceModel(const Config& config, int64_t nowMs);

    // The answer to one request, or nothing when no device on the line would
    // answer it (the unit's commands while the unit is absent).
    std::optional<Frame> Handle(const Frame& request, int64_t nowMs);

    // The operator's side, used by the control socket.
    void SetHumidity(double percent, int64_t nowMs);
    void SetMessages(const Bytes& codes);
    void SetAutoMessages(const Bytes& codes);
    // The unit stops on its own, as after a fault of its own.
    void StopAuto();
    void SetClockSkew(int64_t seconds);
    // The unit's clock battery is dead: its clock reads zeros until 0x97 sets it.
    void KillClock();
    bool SetSwitches(uint8_t range, uint8_t wireChannel);
    bool SetInput(int unit, std::optional<double> offset);
    void SetTemperature(double celsius);
    void StartWarmUp(int seconds, int64_t nowMs);
    bool SetIdentity(const std::string& name, const std::string& text);
    void SetBroadcast(uint8_t on, uint8_t value);
    bool SetCalTable(int set, const std::vector<CalPoint>& points);

    // The chamber as the digital probes in it read it.
    double ChamberHumidity(int64_t nowMs) const { return HumidityAt(nowMs); }
    double ChamberTemperature() const { return temperatureC_; }

    // One line of key=value pairs with everything a test may want to check.
    std::string Describe(int64_t nowMs) const;

private:
    struct CalSet {
        double offsetTC = 0;
        double offsetP1 = 0;
        double offsetP2 = 0;
        std::vector<CalPoint> table;
        std::array<float, 2> monitorSetpoints{30.0f, 75.0f};
    };

    // Runs a command; 0 on success, else the NAK code.
    uint8_t Execute(const Frame& request, int64_t nowMs, Bytes& payload);
    uint8_t ReadInput(uint8_t wireChannel, uint8_t range, int64_t nowMs, Bytes& payload) const;
    uint8_t ReadCalTable(uint8_t set, uint8_t next, Bytes& payload);
    uint8_t WriteClock(const uint8_t* bytes);
    void AppendClock(Bytes& payload) const;

    uint8_t StatusByte(int64_t nowMs) const;
    Bytes CalibratorList(int64_t nowMs) const;
    Bytes UnitList() const;
    bool WarmingUp(int64_t nowMs) const;

    // What the chamber holds now, as the calibrator reads it.
    double HumidityAt(int64_t nowMs) const;
    double Target() const;
    double SettledAt(int64_t nowMs) const;
    void Retarget(int64_t nowMs);
    double TemperatureReading() const;
    double PressureP1() const;
    double PressureP2() const;

    Config config_;
    int64_t startMs_;

    std::string devType_ = "NimboCal";
    std::string devSerial_;
    std::string devEl1_ = "EL-31852";
    std::string devFirmware_;
    std::string autoType_ = "Auto-Nimbo";
    std::string autoSerial_ = "AN-24005";
    std::string autoEl1_ = "EL-41207";
    std::string autoFirmware_ = "1.05";

    std::array<CalSet, 2> sets_;
    int activeSet_;
    bool fahrenheit_;
    bool baseCalDone_ = true;
    uint8_t broadcastOn_ = 0;
    uint8_t broadcastValue_ = 0;
    uint8_t analogCalMode_ = 0;
    uint8_t switchRange_ = 0;
    uint8_t switchChannel_ = 0;
    std::array<std::optional<double>, kUnits> inputOffsets_{0.1, 0.2, 0.3, 0.4};
    size_t tableCursor_ = SIZE_MAX;
    int tableCursorSet_ = kFactorySet;

    double temperatureC_ = 23.0;
    double pressureP1Raw_ = 1015.0;
    double pressureP2Raw_ = 1013.0;
    float monitorTolerance_ = 2.5f;

    // Chamber humidity: relaxes from h0 at t0 towards the current target.
    double room_;
    double h0_;
    int64_t t0_;
    bool autoRunning_ = false;
    double setpoint_ = 121.0;
    bool airOff_ = false;
    uint8_t dacA_ = 0;
    uint8_t dacB_ = 0;
    float dacValue_ = 0;

    int64_t warmUpEndMs_;
    Bytes messages_;
    Bytes autoMessages_;
    Bytes calListRead_;
    Bytes unitListRead_;
    int64_t clockSkewS_ = 0;
    bool clockDead_ = false;
};

} // namespace nimbosim
