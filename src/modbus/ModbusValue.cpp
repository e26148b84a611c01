/*
 * Ties each value type to its text, register count and decoding; a new type needs an entry in the
 * table and a case in Decode.
 */
#include "modbus/ModbusValue.h"

#include <wx/intl.h>

#include <modbus.h>

#include <cfloat>
#include <cmath>

namespace {

constexpr ModbusValue::Entry kTypes[] = {
    {ModbusValue::FLOAT_HIGH_WORD_FIRST, wxTRANSLATE("Float 32 Bit, High-Wort zuerst"), 2},
    {ModbusValue::FLOAT_LOW_WORD_FIRST, wxTRANSLATE("Float 32 Bit, Low-Wort zuerst"), 2},
    {ModbusValue::INT16_SCALED, wxTRANSLATE("Integer 16 Bit mit Faktor"), 1},
};

} // namespace

std::span<const ModbusValue::Entry> ModbusValue::Types()
{
    return kTypes;
}

const ModbusValue::Entry* ModbusValue::Find(int type)
{
    for (const Entry& entry : kTypes) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

double ModbusValue::Decode(int type, std::span<const uint16_t> registers, double scale)
{
    const Entry* entry = Find(type);
    // The size is checked first because the float decoders read two registers.
    if (!entry || registers.size() < static_cast<size_t>(entry->registers))
        return DBL_MAX;
    double value = DBL_MAX;
    switch (type) {
    case FLOAT_HIGH_WORD_FIRST:
        // Registers 0x4248, 0x0000 give 50.0; the low-word-first type gets the same value from
        // 0x0000, 0x4248.
        value = modbus_get_float_abcd(registers.data());
        break;
    case FLOAT_LOW_WORD_FIRST:
        value = modbus_get_float_cdab(registers.data());
        break;
    case INT16_SCALED:
        // The cast restores the sign: 0xFFFE is -2, which a factor of 0.1 turns into -0.2.
        value = static_cast<int16_t>(registers[0]) * scale;
        break;
    }
    // A device may send NaN or infinity as a float; both become DBL_MAX, which the caller treats
    // as no reading.
    return std::isfinite(value) ? value : DBL_MAX;
}
