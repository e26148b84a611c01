#pragma once
#include "nimbosim/Frame.h"

#include <cstdint>

namespace nimbosim {

// Collects request bytes as they come off the wire and cuts them into frames.
// A candidate whose checksum fails is skipped byte by byte, so the reader
// resynchronises on the next frame; partial data older than the gap time-out
// is dropped, as a device does when a sender stalls mid-frame.
class FrameReader {
public:
    static constexpr int64_t kGapTimeoutMs = 500;

    struct Result {
        std::vector<Frame> frames;
        Bytes skipped; // bytes that belonged to no valid frame
    };

    Result Feed(const uint8_t* data, size_t size, int64_t nowMs);

    // Forgets everything buffered, as after a power cycle.
    void Reset();

private:
    Bytes buffer_;
    int64_t lastRxMs_ = 0;
};

} // namespace nimbosim
