/*
 * Gives names to the protocol's byte values and ties each command code to a printable name and an
 * exact request length. DeviceModel::Handle first asks IsUnitCommand whether the command may be
 * answered, then looks up its length with FindCommand, and only then runs it. The two tests are
 * independent: one checks a numeric range, the other the table.
 */
#pragma once
#include <cstdint>

// Byte values of the calibrator's command set as the simulator answers them.
// Everything the device model needs to know about a command's shape lives in
// kCommands below, once.
namespace nimbosim::Codes {

// First data byte of an answer: after kAck come the status byte and the payload, after kNak a
// single error code.
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kNak = 0x15;

// Message codes of the lists 0x80 / 0x90, also used as NAK codes.
inline constexpr uint8_t kMsgNotWarm = 0x2F;
// ReadInput refuses with this code while the selected range differs from the requested one, and
// with kMsgUnitSwitch while the channel differs.
inline constexpr uint8_t kMsgRangeSwitch = 0x32;
inline constexpr uint8_t kMsgUnitSwitch = 0x33;
// Stands first in the automatic unit's message list while a humidity setpoint is being run.
inline constexpr uint8_t kStatusAutoRunning = 0xB0;
// The request names a calibration set other than the active one.
inline constexpr uint8_t kErrWrongCalMode = 0xE0;
inline constexpr uint8_t kErrNoFactoryCal = 0xE1;
inline constexpr uint8_t kErrListFull = 0xEE;
// No further table point to read, or no table read in progress.
inline constexpr uint8_t kErrListEnd = 0xEF;
inline constexpr uint8_t kErrBadParameter = 0xFC;
// Answers unknown commands, and also the two mode commands when the configuration turns them off.
inline constexpr uint8_t kErrUnsupported = 0xFE;

// Status byte bits: which message list changed since it was last read.
inline constexpr uint8_t kStatusCalListChanged = 0x01;
// The bits are independent, so 0x03 reports a change in both lists.
inline constexpr uint8_t kStatusAutoListChanged = 0x02;

// Unscoped, so the values work without casts as uint8_t table entries and as case labels for the
// raw command byte.
enum Command : uint8_t {
    kReadHumidity = 0x41,
    kReadTemperature = 0x44,
    kReadOffsetT = 0x45,
    kReadOffsetP1 = 0x46,
    kReadOffsetP2 = 0x47,
    kReadMonitorTolerance = 0x48,
    kReadPressureP1 = 0x4A,
    kReadPressureP2 = 0x4B,
    kReadInput = 0x4F,
    kReadCalMode = 0x50,
    kReadBroadcast = 0x51,
    kSelectFactoryCal = 0x52,
    kSelectCustomerCal = 0x53,
    kAbortWarmUp = 0x54,
    kReadTempUnit = 0x55,
    kReadBaseCalDone = 0x56,
    kResetToFactorySettings = 0x58,
    kReadDevSerNr = 0x5A,
    kReadDevEl1 = 0x5B,
    kReadDevType = 0x5C,
    kReadDevFW = 0x5D,
    kWriteHumCalPoint = 0x62,
    kWriteReferenceTemperature = 0x65,
    kWriteMonitorSetpoint = 0x66,
    kSetModeChannel = 0x67,
    kSetModeRange = 0x68,
    kReadAnalogCalMode = 0x6E,
    kSetAnalogCalMode = 0x6F,
    kHello = 0x70,
    kReadHumCalTable = 0x75,
    kSetTempUnit = 0x76,
    kResetFactoryHumCal = 0x77,
    kResetCustomerHumCal = 0x78,
    kAdjustPressureTransmitter = 0x79,
    kReadMessages = 0x80,
    kReadAutoMessages = 0x90,
    kWriteHumiditySetpoint = 0x91,
    kReadAutoClock = 0x96,
    kWriteAutoClock = 0x97,
    kSetDacValue = 0x99,
    kReadAutoDevSerNr = 0x9A,
    kReadAutoDevEl1 = 0x9B,
    kReadAutoDevType = 0x9C,
    kReadAutoDevFW = 0x9D,
};

// The automatic humidity unit owns this command range; without the unit
// nothing in it is answered.
inline constexpr uint8_t kFirstUnitCommand = 0x90;
// The range is inclusive and covers codes without a table entry. 0x92, for example, gets
// kErrUnsupported with the unit present and silence without it.
inline constexpr uint8_t kLastUnitCommand = 0x9D;

// requestLength counts the data bytes after the command code and must match exactly.
// WriteHumCalPoint has 13: one set byte and three floats of four bytes.
struct CommandInfo {
    uint8_t code;
    const char* name;
    uint8_t requestLength;
};

// A command needs an entry here as well as a case in DeviceModel::Execute; without the entry it is
// refused before Execute is called.
inline constexpr CommandInfo kCommands[] = {
    {kReadHumidity, "ReadHumidity", 0},
    {kReadTemperature, "ReadTemperature", 0},
    {kReadOffsetT, "ReadOffsetT", 1},
    {kReadOffsetP1, "ReadOffsetP1", 1},
    {kReadOffsetP2, "ReadOffsetP2", 1},
    {kReadMonitorTolerance, "ReadMonitorTolerance", 0},
    {kReadPressureP1, "ReadPressureP1", 0},
    {kReadPressureP2, "ReadPressureP2", 0},
    {kReadInput, "ReadInput", 2},
    {kReadCalMode, "ReadCalMode", 0},
    {kReadBroadcast, "ReadBroadcast", 0},
    {kSelectFactoryCal, "SelectFactoryCal", 0},
    {kSelectCustomerCal, "SelectCustomerCal", 0},
    {kAbortWarmUp, "AbortWarmUp", 0},
    {kReadTempUnit, "ReadTempUnit", 0},
    {kReadBaseCalDone, "ReadBaseCalDone", 0},
    {kResetToFactorySettings, "ResetToFactorySettings", 0},
    {kReadDevSerNr, "ReadDevSerNr", 0},
    {kReadDevEl1, "ReadDevEl1", 1},
    {kReadDevType, "ReadDevType", 0},
    {kReadDevFW, "ReadDevFW", 0},
    {kWriteHumCalPoint, "WriteHumCalPoint", 13},
    {kWriteReferenceTemperature, "WriteReferenceTemperature", 5},
    {kWriteMonitorSetpoint, "WriteMonitorSetpoint", 6},
    {kSetModeChannel, "SetModeChannel", 1},
    {kSetModeRange, "SetModeRange", 1},
    {kReadAnalogCalMode, "ReadAnalogCalMode", 0},
    {kSetAnalogCalMode, "SetAnalogCalMode", 1},
    {kHello, "Hello", 1},
    {kReadHumCalTable, "ReadHumCalTable", 2},
    {kSetTempUnit, "SetTempUnit", 1},
    {kResetFactoryHumCal, "ResetFactoryHumCal", 0},
    {kResetCustomerHumCal, "ResetCustomerHumCal", 0},
    {kAdjustPressureTransmitter, "AdjustPressureTransmitter", 0},
    {kReadMessages, "ReadMessages", 0},
    {kReadAutoMessages, "ReadAutoMessages", 0},
    {kWriteHumiditySetpoint, "WriteHumiditySetpoint", 4},
    {kReadAutoClock, "ReadAutoClock", 0},
    {kWriteAutoClock, "WriteAutoClock", 7},
    {kSetDacValue, "SetDacValue", 6},
    {kReadAutoDevSerNr, "ReadAutoDevSerNr", 0},
    {kReadAutoDevEl1, "ReadAutoDevEl1", 1},
    {kReadAutoDevType, "ReadAutoDevType", 0},
    {kReadAutoDevFW, "ReadAutoDevFW", 0},
};

// The table entry of a command, or null for a command the calibrator lacks.
constexpr const CommandInfo* FindCommand(uint8_t code)
{
    // The first match wins, so codes must stay unique. The returned pointer refers to the static
    // table and remains valid.
    for (const CommandInfo& info : kCommands)
        if (info.code == code)
            return &info;
    return nullptr;
}

constexpr bool IsUnitCommand(uint8_t code)
{
    return code >= kFirstUnitCommand && code <= kLastUnitCommand;
}

} // namespace nimbosim::Codes
