/*
 * Keeps received bytes in a circular buffer and searches it for frames, trying one offset after
 * another from the head as a possible start. Offsets count from the head, so Drop only moves the
 * head and copies nothing.
 */
#include "link/TraxFrameRing.h"

#include <algorithm>
#include <cstring>

int TraxFrameRing::Append(const unsigned char* data, int count)
{
    const int stored = std::clamp(count, 0, kCapacity - m_count);
    if (stored == 0)
        return 0;
    // With the head at 1000 and 20 bytes held, ten new ones go to 1020..1023 and then 0..5.
    const int tail = (m_head + m_count) % kCapacity;
    const int first = std::min(stored, kCapacity - tail);
    std::memcpy(m_bytes + tail, data, static_cast<size_t>(first));
    std::memcpy(m_bytes, data + first, static_cast<size_t>(stored - first));
    m_count += stored;
    return stored;
}

void TraxFrameRing::Clear()
{
    m_head = 0;
    m_count = 0;
}

void TraxFrameRing::Drop(int count)
{
    count = std::clamp(count, 0, m_count);
    m_head = (m_head + count) % kCapacity;
    m_count -= count;
}

int TraxFrameRing::FrameLength(bool addressed) const
{
    // The length byte sits at offset minFrame - 2: 3 in addressed mode, 1 without an address.
    const int minFrame = addressed ? kMinAddressedFrame : kMinFrame;
    return minFrame + At(minFrame - 2);
}

bool TraxFrameRing::FindFrame(bool addressed, std::optional<unsigned char> deadlineCmd)
{
    const int minFrame = addressed ? kMinAddressedFrame : kMinFrame;
    const int cmdAt = minFrame - 3;
    int firstUnfinished = -1;
    int start = 0;
    for (; m_count - start >= minFrame; ++start) {
        const int length = minFrame + At(start + minFrame - 2);
        if (m_count - start < length) {
            if (firstUnfinished < 0)
                firstUnfinished = start;
            if (!deadlineCmd || At(start + cmdAt) == *deadlineCmd)
                break;
            continue;
        }
        unsigned char sum = 0;
        for (int i = 0; i < length - 1; ++i)
            sum = static_cast<unsigned char>(sum + At(start + i));
        if (sum == At(start + length - 1)) {
            if (start > 0)
                ++m_badFrames;
            Drop(start);
            return true;
        }
    }
    // A complete candidate with a wrong sum never becomes a frame; dropping it
    // now keeps noise from filling the ring and pushing out a later answer.
    const int dropped = firstUnfinished < 0 ? start : firstUnfinished;
    // Counted once per search, however many bytes go. Eight bytes of addressed noise whose
    // candidates are all complete but fail the sum lose four; the last four stay, as they may
    // begin a frame.
    if (dropped > 0)
        ++m_badFrames;
    Drop(dropped);
    return false;
}

int TraxFrameRing::TakeBadFrames()
{
    const int count = m_badFrames;
    m_badFrames = 0;
    return count;
}
