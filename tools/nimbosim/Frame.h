#pragma once
#include "nimbosim/ByteCodec.h"

namespace nimbosim {

// One frame of the link: command, length, data, additive checksum.
struct Frame {
    uint8_t command = 0;
    Bytes data;

    static constexpr size_t kOverhead = 3;
    static constexpr size_t kMaxData = 255;

    // Sum of all bytes modulo 256.
    static uint8_t Checksum(const uint8_t* bytes, size_t size);

    // The wire bytes; data beyond 255 bytes cannot be framed and is cut off.
    Bytes Encode() const;
};

} // namespace nimbosim
