#pragma once
#include "nimbosim/ByteCodec.h"

#include <cstdint>
#include <deque>

namespace nimbosim {

// Answer bytes waiting for their time on the wire. Without a baud rate a
// chunk goes out whole when it is due; with one, its bytes leave one by one
// at the speed of 8N1 characters and a chunk waits for the previous one.
class OutputQueue {
public:
    explicit OutputQueue(int baud);

    // Microseconds one character takes on the wire; 0 without pacing.
    int64_t CharacterUs() const { return characterUs_; }

    void Push(int64_t dueUs, Bytes bytes);

    // Appends the bytes due by now to out; each chunk that starts here is
    // also appended to started (for the trace).
    void TakeDue(int64_t nowUs, Bytes& out, std::vector<Bytes>& started);

    // When the next byte is due; INT64_MAX when nothing waits.
    int64_t NextDueUs() const;

    bool Empty() const { return chunks_.empty(); }
    void Clear();

private:
    struct Chunk {
        int64_t startUs;
        Bytes bytes;
        size_t sent = 0;
    };

    int64_t characterUs_;
    int64_t wireFreeUs_ = 0;
    std::deque<Chunk> chunks_;
};

} // namespace nimbosim
