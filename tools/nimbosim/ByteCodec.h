#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nimbosim {

using Bytes = std::vector<uint8_t>;

// Little-endian IEEE-754 single floats as they travel on the wire, and the
// hex notation used by options, control answers and the trace.
namespace ByteCodec {

void AppendFloat(Bytes& out, float value);
float ReadFloat(const uint8_t* p);

// "5C 00 5C" (separator " ") or "5C005C" (separator "").
std::string ToHex(const uint8_t* data, size_t size, const char* separator = " ");
std::string ToHex(const Bytes& bytes, const char* separator = " ");

// One byte in hex, with or without 0x: "2f", "0x2F". False on anything else.
bool ParseHexByte(const std::string& text, uint8_t& out);

// Comma-separated bytes ("2F,0x30"); the empty text is the empty list.
bool ParseHexList(const std::string& text, Bytes& out);

} // namespace ByteCodec

} // namespace nimbosim
