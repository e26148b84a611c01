/*
 * Turns floats into four bytes, lowest byte first, and bytes into hex text, and reads both forms
 * back. The functions keep no state. The hex parsers write their output only on success, so a
 * failed parse leaves the caller's old value in place.
 */
#include "nimbosim/ByteCodec.h"

#include <bit>
#include <cstdio>
#include <sstream>

namespace nimbosim::ByteCodec {

void AppendFloat(Bytes& out, float value)
{
    // The bit pattern is copied, not converted, and shifting makes the order independent of the
    // host: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
    const auto bits = std::bit_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(bits >> shift));
}

float ReadFloat(const uint8_t* p)
{
    // The caller must supply four readable bytes. Widening to uint32_t first keeps the shift by 24
    // out of the sign bit of int.
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return std::bit_cast<float>(bits);
}

std::string ToHex(const uint8_t* data, size_t size, const char* separator)
{
    std::string text;
    char digits[3];
    for (size_t i = 0; i < size; ++i) {
        if (i > 0)
            text += separator;
        std::snprintf(digits, sizeof digits, "%02X", data[i]);
        text += digits;
    }
    return text;
}

std::string ToHex(const Bytes& bytes, const char* separator)
{
    return ToHex(bytes.data(), bytes.size(), separator);
}

bool ParseHexByte(const std::string& text, uint8_t& out)
{
    std::string digits = text;
    // "0x2F" is cut to "2F". A bare "0x" has only two characters, keeps its x and fails in the
    // digit loop.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    if (digits.empty() || digits.size() > 2)
        return false;
    unsigned value = 0;
    for (char c : digits) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= unsigned(c - 'A' + 10);
        else
            return false;
    }
    out = static_cast<uint8_t>(value);
    return true;
}

bool ParseHexList(const std::string& text, Bytes& out)
{
    Bytes list;
    if (!text.empty()) {
        std::istringstream in(text);
        std::string item;
        while (std::getline(in, item, ',')) {
            uint8_t value = 0;
            if (!ParseHexByte(item, value))
                return false;
            list.push_back(value);
        }
        // getline yields no empty item after a final comma, so "2F," would otherwise pass as one
        // byte. "2F,,30" already fails on its empty item.
        if (text.back() == ',')
            return false;
    }
    out = std::move(list);
    return true;
}

} // namespace nimbosim::ByteCodec
