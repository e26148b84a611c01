/*
 * Parses fault rules from text, keeps them in the order they were added and uses them up as
 * requests and answers pass. Loss rules are consumed through TakeLoss, before the device acts; all
 * other kinds are merged by Take into one Shape that tells the caller how to alter an answer. Both
 * count a rule down on each hit and erase it at zero, so calling either has a lasting effect and
 * must happen once per request or answer.
 */
#include "nimbosim/FaultPlan.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace nimbosim {

namespace {

struct KindName {
    FaultPlan::Kind kind;
    const char* name;
};

// Serves both directions, parsing in Add and printing in NameOf, so a new kind needs its entry
// here as well as a case in the switches.
constexpr KindName kKindNames[] = {
    {FaultPlan::Kind::Drop, "drop"},       {FaultPlan::Kind::Checksum, "checksum"},
    {FaultPlan::Kind::Split, "split"},     {FaultPlan::Kind::Garbage, "garbage"},
    {FaultPlan::Kind::Foreign, "foreign"}, {FaultPlan::Kind::Nak, "nak"},
    {FaultPlan::Kind::Delay, "delay"},     {FaultPlan::Kind::Unplug, "unplug"},
    {FaultPlan::Kind::Lose, "lose"},
};

const char* NameOf(FaultPlan::Kind kind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "?";
}

// The upper bound keeps the value within int before the cast. out is left alone on failure, so
// defaults set by the caller survive.
bool ParseCount(const std::string& text, int min, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || value < min || value > 3600000)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

// Writes the rule in the syntax Add reads, with the hits that remain and the defaults filled in: a
// plain "split" comes back as "split 2 100 times=1".
std::string FaultPlan::Rule::Text() const
{
    std::string text = NameOf(kind);
    switch (kind) {
    case Kind::Split: text += " " + std::to_string(a) + " " + std::to_string(b); break;
    case Kind::Garbage: text += " " + ByteCodec::ToHex(bytes, ","); break;
    case Kind::Nak: text += " " + ByteCodec::ToHex(bytes); break;
    case Kind::Delay:
    case Kind::Unplug: text += " " + std::to_string(a); break;
    default: break;
    }
    if (command >= 0)
        text += " cmd=" + ByteCodec::ToHex(Bytes{static_cast<uint8_t>(command)});
    text += times < 0 ? " times=always" : " times=" + std::to_string(times);
    return text;
}

bool FaultPlan::Add(const std::string& text, std::string& error)
{
    std::istringstream in(text);
    std::vector<std::string> args;
    std::string word;
    Rule rule;
    bool known = false;
    in >> word;
    for (const KindName& k : kKindNames)
        if (word == k.name) {
            rule.kind = k.kind;
            known = true;
        }
    if (!known) {
        error = "unknown fault '" + word + "'";
        return false;
    }
    // Words with a known prefix are taken out wherever they stand and the rest keep their order as
    // arguments, so "split cmd=10 5" and "split 5 cmd=10" mean the same.
    while (in >> word) {
        uint8_t code = 0;
        if (word.rfind("cmd=", 0) == 0) {
            if (!ByteCodec::ParseHexByte(word.substr(4), code)) {
                error = "bad command in '" + word + "'";
                return false;
            }
            rule.command = code;
        } else if (word.rfind("times=", 0) == 0) {
            // The minimum of 1 keeps 0 from being stored, as the countdown treats only positive
            // counts as limited.
            if (word == "times=always")
                rule.times = -1;
            else if (!ParseCount(word.substr(6), 1, rule.times)) {
                error = "bad count in '" + word + "'";
                return false;
            }
        } else {
            args.push_back(word);
        }
    }

    bool ok = true;
    switch (rule.kind) {
    case Kind::Drop:
    case Kind::Checksum:
    case Kind::Foreign:
    case Kind::Lose:
        ok = args.empty();
        break;
    case Kind::Split:
        // Defaults are set before parsing so that "split 5" gives size 5 and pause 100. A size of
        // 0 is refused because it means "in one piece" in a Shape.
        rule.a = 2;
        rule.b = 100;
        ok = args.size() <= 2 && (args.size() < 1 || ParseCount(args[0], 1, rule.a)) &&
             (args.size() < 2 || ParseCount(args[1], 0, rule.b));
        break;
    case Kind::Garbage:
        ok = args.size() == 1 && ByteCodec::ParseHexList(args[0], rule.bytes) && !rule.bytes.empty();
        break;
    case Kind::Nak: {
        uint8_t code = 0;
        ok = args.size() == 1 && ByteCodec::ParseHexByte(args[0], code);
        // Stores exactly one byte, which Take relies on when it reads bytes[0].
        rule.bytes = {code};
        break;
    }
    case Kind::Delay:
        ok = args.size() == 1 && ParseCount(args[0], 0, rule.a);
        break;
    case Kind::Unplug:
        // Without an argument a stays 0, which means the device is not plugged in again.
        ok = args.size() <= 1 && (args.empty() || ParseCount(args[0], 0, rule.a));
        break;
    }
    if (!ok) {
        error = "bad arguments for '" + std::string(NameOf(rule.kind)) + "'";
        return false;
    }
    rules_.push_back(std::move(rule));
    return true;
}

void FaultPlan::Clear()
{
    rules_.clear();
}

std::string FaultPlan::Describe() const
{
    std::string text;
    for (const Rule& rule : rules_)
        text += (text.empty() ? "" : "; ") + rule.Text();
    return text.empty() ? "none" : text;
}

// At most one rule of each kind is used per answer, the earliest that matches. With "delay 10" and
// "delay 50" queued, the first answer is delayed by 10 ms and the next by 50; the second rule is
// not counted down while it waits.
FaultPlan::Shape FaultPlan::Take(uint8_t command)
{
    Shape shape;
    std::vector<Kind> taken;
    for (auto it = rules_.begin(); it != rules_.end();) {
        Rule& rule = *it;
        const bool hits = rule.kind != Kind::Lose && (rule.command < 0 || rule.command == command);
        bool duplicate = false;
        for (Kind kind : taken)
            duplicate = duplicate || kind == rule.kind;
        if (!hits || duplicate) {
            ++it;
            continue;
        }
        taken.push_back(rule.kind);
        // The text is taken before the countdown, so it shows the count including this hit.
        shape.applied.push_back(rule.Text());
        switch (rule.kind) {
        case Kind::Drop: shape.drop = true; break;
        case Kind::Checksum: shape.badChecksum = true; break;
        case Kind::Split:
            shape.splitSize = static_cast<size_t>(rule.a);
            shape.splitPauseMs = rule.b;
            break;
        case Kind::Garbage: shape.garbage = rule.bytes; break;
        case Kind::Foreign: shape.foreign = true; break;
        case Kind::Nak: shape.nak = rule.bytes[0]; break;
        case Kind::Delay: shape.delayMs = rule.a; break;
        case Kind::Unplug:
            shape.unplug = true;
            shape.replugMs = rule.a;
            break;
        case Kind::Lose: break;
        }
        // Unlimited rules hold -1 and are skipped by the first test. With times=2 the first hit
        // leaves 1 and the second erases the rule; erase already returns the next element, so the
        // iterator must not be advanced again.
        if (rule.times > 0 && --rule.times == 0)
            it = rules_.erase(it);
        else
            ++it;
    }
    return shape;
}

// Uses the first matching rule and returns at once, so the iterator is not touched after erase.
bool FaultPlan::TakeLoss(uint8_t command)
{
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (it->kind != Kind::Lose || (it->command >= 0 && it->command != command))
            continue;
        if (it->times > 0 && --it->times == 0)
            rules_.erase(it);
        return true;
    }
    return false;
}

} // namespace nimbosim
