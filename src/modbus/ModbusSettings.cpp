/*
 * Checks the settings of a device and collects every problem in one text instead of stopping at
 * the first.
 */
#include "modbus/ModbusSettings.h"

#include "modbus/ModbusValue.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The last register allowed is the one from which the whole value still fits: 65535 for one
// register, 65534 for a float of two. An empty text means the register is usable.
wxString RegisterProblem(const wxString& format, int reg, int registers)
{
    const int last = ModbusSettings::kLastRegister - (registers - 1);
    if (reg >= 0 && reg <= last)
        return wxString();
    return wxString::Format(format, 0, last);
}

} // namespace

std::span<const int> ModbusSettings::BaudRates()
{
    return kBaudRates;
}

wxString ModbusSettings::Problems() const
{
    wxString problems;
    if (Slave < kFirstSlave || Slave > kLastSlave)
        problems += wxString::Format(_("Modbus-Adresse ist ungueltig, nur %d bis %d erlaubt."), kFirstSlave, kLastSlave);
    if (Function != READ_HOLDING_REGISTERS && Function != READ_INPUT_REGISTERS)
        problems += _("Modbus-Funktion ist ungueltig, nur 03 oder 04 erlaubt.");
    const ModbusValue::Entry* type = ModbusValue::Find(ValueType);
    // With an unknown type the registers are still checked, as if the value took one register.
    const int registers = type ? type->registers : 1;
    if (!type)
        problems += _("Modbus-Datentyp waehlen.");
    problems += RegisterProblem(_("Feuchte-Register ist ungueltig, nur %d bis %d erlaubt."), HumidityRegister, registers);
    if (HasTemperature())
        problems += RegisterProblem(_("Temperatur-Register ist ungueltig, nur %d bis %d erlaubt."),
                                    TemperatureRegister, registers);
    // The factor matters for the scaled integer alone, so a useless one does not block a float
    // type.
    if (ValueType == ModbusValue::INT16_SCALED && (!std::isfinite(Scale) || Scale == 0))
        problems += _("Faktor ist ungueltig, er darf nicht 0 sein.");
    if (std::ranges::find(kBaudRates, Baud) == std::end(kBaudRates))
        problems += _("Baudrate ist ungueltig.");
    // strchr also finds the terminating zero of the string, so a zero parity has to be refused
    // separately.
    if (Parity == '\0' || !std::strchr(kParities, Parity))
        problems += _("Paritaet ist ungueltig.");
    return problems;
}
