#pragma once
#include <cstdint>
#include <span>

// How a device keeps a reading in its registers, and the decoding of each
// kind: the one table of value types that the settings, the dialog and the
// reader share.
class ModbusValue
{
public:
    enum Type { FLOAT_HIGH_WORD_FIRST = 0, FLOAT_LOW_WORD_FIRST = 1, INT16_SCALED = 2 };

    struct Entry
    {
        int type;
        // Untranslated; the dialog shows the translation.
        const char* text;
        int registers;
    };

    static std::span<const Entry> Types();
    // Nullptr for an unknown type.
    static const Entry* Find(int type);
    // The reading of the registers as the device sent them (each register
    // high byte first, as on the wire); DBL_MAX for an unknown type or a
    // value that is not a number.
    static double Decode(int type, std::span<const uint16_t> registers, double scale);
};
