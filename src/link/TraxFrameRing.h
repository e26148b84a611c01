#pragma once
#include <optional>

// The receive ring of the Trax frame layer with its frame scanner. A frame is
// [address low, address high,] command, length N, N data bytes and the sum of
// all bytes before it modulo 256. The ring counts its bytes, so a full ring
// stays distinguishable from an empty one. It has no lock: its owner
// serialises every call.
class TraxFrameRing
{
public:
    static constexpr int kCapacity = 1024;
    // Header (address, command, length) and checksum without data.
    static constexpr int kMinFrame = 3;
    static constexpr int kMinAddressedFrame = 5;
    static constexpr int kMaxFrame = kMinAddressedFrame + 255;
    // The longest frame always fits, so no candidate is ever too long to wait for.
    static_assert(kMaxFrame <= kCapacity);

    int Size() const { return m_count; }
    bool IsFull() const { return m_count == kCapacity; }
    // Stores what fits at the tail and drops the rest; returns the number stored.
    int Append(const unsigned char* data, int count);
    void Clear();
    // The byte at offset from the head (offset < Size()).
    unsigned char At(int offset) const { return m_bytes[(m_head + offset) % kCapacity]; }
    // Removes count bytes (at most Size()) at the head.
    void Drop(int count);

    // Searches from the head for the next complete frame with a correct
    // checksum and moves the head to its first byte. An unfinished candidate
    // (fewer bytes than its length byte asks for) ends the search so that its
    // bytes can still complete. At a deadline, given the request's command,
    // the search goes on behind unfinished candidates of other commands, but
    // never behind one of the request's command: that may be the answer with
    // bytes lost, and a run of its data can look like a frame. Candidates
    // that are complete but fail the checksum are dropped; an unfinished one
    // and everything behind it stay.
    bool FindFrame(bool addressed, std::optional<unsigned char> deadlineCmd);
    // Length of the frame at the head (after FindFrame found one).
    int FrameLength(bool addressed) const;
    // How many searches since the last call had to drop bytes that made no
    // frame (a wrong checksum, noise); resets the count.
    int TakeBadFrames();

private:
    unsigned char m_bytes[kCapacity] = {};
    int m_head = 0;
    int m_count = 0;
    int m_badFrames = 0;
};
