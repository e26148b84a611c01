/*
 * Cuts a byte stream into checked frames, keeping an incomplete tail in the buffer for the next
 * Feed.
 */
#include "nimbosim/FrameReader.h"

namespace nimbosim {

FrameReader::Result FrameReader::Feed(const uint8_t* data, size_t size, int64_t nowMs)
{
    Result result;
    // Staleness is noticed only when new bytes arrive; no timer runs here.
    if (!buffer_.empty() && nowMs - lastRxMs_ > kGapTimeoutMs) {
        result.skipped = buffer_;
        buffer_.clear();
    }
    lastRxMs_ = nowMs;
    buffer_.insert(buffer_.end(), data, data + size);

    size_t start = 0;
    while (buffer_.size() - start >= Frame::kOverhead) {
        const size_t total = Frame::kOverhead + buffer_[start + 1];
        // A wrong length byte can make the reader wait here for up to 258 bytes, until enough
        // arrive or the gap time-out clears them.
        if (buffer_.size() - start < total)
            break;
        const uint8_t* candidate = buffer_.data() + start;
        if (Frame::Checksum(candidate, total - 1) == candidate[total - 1]) {
            result.frames.push_back(Frame{candidate[0], Bytes(candidate + 2, candidate + total - 1)});
            start += total;
        } else {
            result.skipped.push_back(candidate[0]);
            ++start;
        }
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
    return result;
}

void FrameReader::Reset()
{
    buffer_.clear();
    lastRxMs_ = 0;
}

} // namespace nimbosim
