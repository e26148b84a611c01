#pragma once
#include <wx/string.h>

#include <span>

// How one Modbus RTU device under test is read: its address on the bus,
// the function and registers of its humidity (and temperature), the type of
// the value and the line settings of its port.
struct ModbusSettings
{
    enum Function { READ_HOLDING_REGISTERS = 3, READ_INPUT_REGISTERS = 4 };
    static constexpr int kNoRegister = -1;
    static constexpr int kFirstSlave = 1;
    static constexpr int kLastSlave = 247;
    static constexpr int kLastRegister = 65535;

    // The baud rates a device can be read at.
    static std::span<const int> BaudRates();
    // "N", "E", "O": none, even, odd.
    static constexpr char kParities[] = "NEO";

    // The reasons these settings cannot be used, one after the other;
    // empty when they can (translated).
    wxString Problems() const;
    bool HasTemperature() const { return TemperatureRegister != kNoRegister; }

    bool operator==(const ModbusSettings&) const = default;

    int Slave = kFirstSlave;
    int Function = READ_HOLDING_REGISTERS;
    int HumidityRegister = 0;
    // kNoRegister when the device's temperature is not read.
    int TemperatureRegister = kNoRegister;
    // A ModbusValue::Type.
    int ValueType = 0;
    // What a 16-bit integer is multiplied by.
    double Scale = 0.1;
    int Baud = 19200;
    char Parity = 'E';
};
