/*
 * Builds the wire form of a frame, with a checksum over command, length and data.
 */
#include "nimbosim/Frame.h"

#include <algorithm>

namespace nimbosim {

uint8_t Frame::Checksum(const uint8_t* bytes, size_t size)
{
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

Bytes Frame::Encode() const
{
    // The length travels in one byte, so the cut keeps it equal to the number of data bytes that
    // follow.
    const size_t length = std::min(data.size(), kMaxData);
    Bytes bytes;
    bytes.reserve(length + kOverhead);
    bytes.push_back(command);
    bytes.push_back(static_cast<uint8_t>(length));
    bytes.insert(bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
    bytes.push_back(Checksum(bytes.data(), bytes.size()));
    return bytes;
}

} // namespace nimbosim
