/*
 * Schedules byte chunks on one simulated line. Push fixes each chunk's start from its due time and
 * wireFreeUs_, TakeDue hands over the bytes that have finished by now, and NextDueUs tells when
 * the next call to TakeDue will yield something.
 */
#include "nimbosim/OutputQueue.h"

#include <algorithm>
#include <limits>

namespace nimbosim {

// Rounds up so that pacing never runs faster than the baud rate: 9600 baud gives 1042 us per
// character, not 1041.
OutputQueue::OutputQueue(int baud)
    : characterUs_(baud > 0 ? (10 * int64_t(1000000) + baud - 1) / baud : 0)
{
}

void OutputQueue::Push(int64_t dueUs, Bytes bytes)
{
    if (bytes.empty())
        return;
    // At 1042 us, three bytes due at 0 free the wire at 3126, so a chunk due at 1000 starts only
    // then.
    const int64_t start = std::max(dueUs, wireFreeUs_);
    wireFreeUs_ = start + characterUs_ * int64_t(bytes.size());
    chunks_.push_back(Chunk{start, std::move(bytes)});
}

void OutputQueue::TakeDue(int64_t nowUs, Bytes& out, std::vector<Bytes>& started)
{
    while (!chunks_.empty()) {
        Chunk& chunk = chunks_.front();
        if (nowUs < chunk.startUs)
            return;
        // A paced byte reaches the other end once its last bit is on the wire.
        size_t due = chunk.bytes.size();
        if (characterUs_ > 0)
            due = std::min(due, static_cast<size_t>((nowUs - chunk.startUs) / characterUs_));
        if (due <= chunk.sent)
            return;
        if (chunk.sent == 0)
            started.push_back(chunk.bytes);
        out.insert(out.end(), chunk.bytes.begin() + static_cast<std::ptrdiff_t>(chunk.sent),
                   chunk.bytes.begin() + static_cast<std::ptrdiff_t>(due));
        chunk.sent = due;
        if (chunk.sent < chunk.bytes.size())
            return;
        chunks_.pop_front();
    }
}

int64_t OutputQueue::NextDueUs() const
{
    if (chunks_.empty())
        return std::numeric_limits<int64_t>::max();
    const Chunk& chunk = chunks_.front();
    return chunk.startUs + characterUs_ * int64_t(chunk.sent + (characterUs_ > 0 ? 1 : 0));
}

void OutputQueue::Clear()
{
    chunks_.clear();
    // Otherwise the next chunk would wait for bytes that were dropped.
    wireFreeUs_ = 0;
}

} // namespace nimbosim
