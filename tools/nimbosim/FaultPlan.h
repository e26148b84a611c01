#pragma once
#include "nimbosim/ByteCodec.h"

#include <optional>
#include <string>
#include <vector>

namespace nimbosim {

// Line faults waiting to hit the next answers. A rule is written as
//   KIND [ARGS] [cmd=HEX] [times=N|always]
// and applies to the next N answers (default 1) to any command or to the one
// given; rules of different kinds combine on the same answer.
class FaultPlan {
public:
    enum class Kind { Drop, Checksum, Split, Garbage, Foreign, Nak, Delay, Unplug, Lose };

    // What happens to one answer.
    struct Shape {
        bool drop = false;
        bool badChecksum = false;
        size_t splitSize = 0; // 0 = in one piece
        int splitPauseMs = 0;
        Bytes garbage;
        bool foreign = false;
        std::optional<uint8_t> nak;
        int delayMs = 0;
        bool unplug = false;
        int replugMs = 0; // 0 = stays unplugged
        std::vector<std::string> applied; // rule texts, for the trace
    };

    bool Add(const std::string& text, std::string& error);
    void Clear();
    std::string Describe() const;

    // Consumes the rules that hit the answer to this command; `lose` rules
    // are left for TakeLoss.
    Shape Take(uint8_t command);
    // Consumes a `lose` rule that hits this request: the request is lost on
    // the way, so the device neither acts on it nor answers.
    bool TakeLoss(uint8_t command);

private:
    struct Rule {
        Kind kind = Kind::Drop;
        int command = -1;
        int times = 1; // -1 = always
        int a = 0;
        int b = 0;
        Bytes bytes;
        std::string Text() const;
    };

    std::vector<Rule> rules_;
};

} // namespace nimbosim
