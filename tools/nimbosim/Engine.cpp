/*
 * Turns raw request bytes into timed answer chunks, and runs text commands that query or change
 * the same simulated device. Received bytes go through the reader; each frame it yields is
 * recorded, checked against the loss rules, handed to the device model, and its answer is then
 * bent by the fault plan. Nothing is sent from here: due times and an unplug request go back to
 * the caller. Control commands work on the same model, fault plan and frame record, so a change
 * applies from the next request on.
 */
#include "nimbosim/Engine.h"

#include "nimbosim/Codes.h"
#include "nimbosim/Trace.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace nimbosim {

namespace {

// The whole text must be a number: strtod stops at the first character it cannot use, so "12x"
// leaves end on the x and fails. errno is zeroed first because strtod sets it on overflow but does
// not clear it on success.
bool ParseNumber(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && errno == 0;
}

// Decimal only, with both bounds inclusive. out is written even when the range check fails, so
// callers must look at the result first.
bool ParseInteger(const std::string& text, long min, long max, long& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0 && out >= min && out <= max;
}

// Returns an empty string when only blanks are left: skipping them hits the end of the stream,
// getline then fails and rest stays empty. Commands use this to refuse surplus arguments.
std::string RestOf(std::istringstream& in)
{
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

std::string FrameText(const Frame& frame)
{
    const Codes::CommandInfo* info = Codes::FindCommand(frame.command);
    return ByteCodec::ToHex(frame.Encode()) + (info ? std::string("  ") + info->name : std::string());
}

const char* const kBadArguments = "ERR bad arguments";

} // namespace

// The trace is kept as a plain pointer and not deleted here, so it must outlive the engine; null
// turns tracing off.
Engine::Engine(const DeviceModel::Config& device, int64_t characterUs, int64_t nowUs, Trace* trace)
    : model_(device, nowUs / 1000), characterUs_(characterUs), trace_(trace)
{
}

// A frame may arrive over several calls, since the reader keeps the incomplete part. One call may
// also yield several frames, each adding its own chunks to the same reaction.
Engine::Reaction Engine::OnReceive(const uint8_t* data, size_t size, int64_t nowUs)
{
    Reaction reaction;
    const int64_t nowMs = nowUs / 1000;
    FrameReader::Result result = reader_.Feed(data, size, nowMs);
    if (!result.skipped.empty())
        Note("RX? " + ByteCodec::ToHex(result.skipped) + "  (no frame)");

    for (const Frame& request : result.frames) {
        // Drops the oldest record first, so the counts reported by the control commands stop
        // growing at the limit.
        if (received_.size() >= kMaxRecordedFrames)
            received_.pop_front();
        received_.push_back(request);
        Note("RX " + FrameText(request));
        // Must come before the model sees the request, as a lost request may not change the
        // device. It is already in the record by now, so "count" includes it.
        if (faults_.TakeLoss(request.command)) {
            Note("-- fault lose: request not taken");
            continue;
        }

        std::optional<Frame> answer = model_.Handle(request, nowMs);
        // Leaves before the fault plan is asked, so a request without an answer uses up no answer
        // fault.
        if (!answer) {
            Note("-- no answer: no automatic unit");
            continue;
        }
        const FaultPlan::Shape shape = faults_.Take(request.command);
        for (const std::string& applied : shape.applied)
            Note("-- fault " + applied);
        // Later frames of the same batch are neither recorded nor handled, while chunks already
        // queued for earlier frames stay in the reaction.
        if (shape.unplug) {
            reaction.unplug = true;
            reaction.replugMs = shape.replugMs;
            break;
        }
        // The model has handled the request by now, so its effects remain and just the answer is
        // missing.
        if (shape.drop)
            continue;
        // Replaces the answer before anything is encoded, so a foreign frame added below carries
        // the NAK data as well.
        if (shape.nak)
            answer = Frame{request.command, {Codes::kNak, *shape.nak}};

        // Wire order is garbage, foreign frame, then the real answer. The foreign frame has the
        // top bit of the command flipped but a valid checksum; the checksum fault touches the real
        // answer alone.
        Bytes wire = shape.garbage;
        if (shape.foreign) {
            const Bytes foreign = Frame{static_cast<uint8_t>(request.command ^ 0x80), answer->data}.Encode();
            wire.insert(wire.end(), foreign.begin(), foreign.end());
        }
        Bytes encoded = answer->Encode();
        if (shape.badChecksum)
            encoded.back() = static_cast<uint8_t>(encoded.back() + 1);
        wire.insert(wire.end(), encoded.begin(), encoded.end());

        // With characterUs 1000, two data bytes and a 20 ms delay, the answer is due 5 * 1000 +
        // 20000 = 25000 us after nowUs.
        int64_t dueUs = nowUs + characterUs_ * int64_t(request.data.size() + Frame::kOverhead) + shape.delayMs * int64_t(1000);
        // An encoded frame is never empty, so the step is at least 1 and the loop ends. Five bytes
        // split by 2 with a 100 ms pause, at 1000 us per character, leave as 2, 2 and 1 bytes at
        // 0, 102000 and 204000 us after the first due time.
        const size_t step = shape.splitSize > 0 ? shape.splitSize : wire.size();
        for (size_t at = 0; at < wire.size(); at += step) {
            const size_t end = std::min(wire.size(), at + step);
            reaction.chunks.push_back(Chunk{dueUs, Bytes(wire.begin() + static_cast<std::ptrdiff_t>(at),
                                                         wire.begin() + static_cast<std::ptrdiff_t>(end))});
            dueUs += characterUs_ * int64_t(end - at) + shape.splitPauseMs * int64_t(1000);
        }
    }
    return reaction;
}

std::string Engine::Control(const std::string& line, int64_t nowUs)
{
    const int64_t nowMs = nowUs / 1000;
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string a, b;

    if (command == "ping")
        return "OK";
    if (command == "state")
        return "OK " + model_.Describe(nowMs);
    if (command == "humidity") {
        double value = 0;
        if (!(in >> a) || !ParseNumber(a, value) || value < 0 || value > 100 || !RestOf(in).empty())
            return kBadArguments;
        model_.SetHumidity(value, nowMs);
        return "OK";
    }
    if (command == "autostop") {
        if (!RestOf(in).empty())
            return kBadArguments;
        model_.StopAuto();
        return "OK";
    }
    if (command == "messages" || command == "automessages") {
        std::string list = RestOf(in);
        Bytes codes;
        // A lone dash stands for the empty list, the same as giving no argument.
        if (list == "-")
            list.clear();
        if (!ByteCodec::ParseHexList(list, codes))
            return kBadArguments;
        if (command == "messages")
            model_.SetMessages(codes);
        else
            model_.SetAutoMessages(codes);
        return "OK";
    }
    if (command == "skew") {
        long seconds = 0;
        if (!(in >> a) || !ParseInteger(a, -100L * 365 * 86400, 100L * 365 * 86400, seconds))
            return kBadArguments;
        model_.SetClockSkew(seconds);
        return "OK";
    }
    if (command == "deadclock") {
        if (!RestOf(in).empty())
            return kBadArguments;
        model_.KillClock();
        return "OK";
    }
    if (command == "switch") {
        long range = 0, channel = 0;
        // Both numbers are checked against 0 to 255 before the casts, so neither is truncated, and
        // the model may still refuse the pair.
        if (!(in >> a >> b) || !ParseInteger(a, 0, 255, range) || !ParseInteger(b, 0, 255, channel) ||
            !model_.SetSwitches(static_cast<uint8_t>(range), static_cast<uint8_t>(channel)))
            return kBadArguments;
        return "OK";
    }
    if (command == "input") {
        long unit = 0;
        double offset = 0;
        if (!(in >> a >> b) || !ParseInteger(a, 1, DeviceModel::kUnits, unit))
            return kBadArguments;
        if (b == "none")
            model_.SetInput(static_cast<int>(unit), std::nullopt);
        else if (ParseNumber(b, offset))
            model_.SetInput(static_cast<int>(unit), offset);
        else
            return kBadArguments;
        return "OK";
    }
    if (command == "temperature") {
        double celsius = 0;
        if (!(in >> a) || !ParseNumber(a, celsius) || celsius < -50 || celsius > 150)
            return kBadArguments;
        model_.SetTemperature(celsius);
        return "OK";
    }
    if (command == "warmup") {
        long seconds = 0;
        if (!(in >> a) || !ParseInteger(a, 0, 86400, seconds))
            return kBadArguments;
        model_.StartWarmUp(static_cast<int>(seconds), nowMs);
        return "OK";
    }
    if (command == "ident") {
        if (!(in >> a) || !model_.SetIdentity(a, RestOf(in)))
            return kBadArguments;
        return "OK";
    }
    if (command == "broadcast") {
        long on = 0, value = 0;
        if (!(in >> a >> b) || !ParseInteger(a, 0, 255, on) || !ParseInteger(b, 0, 255, value))
            return kBadArguments;
        model_.SetBroadcast(static_cast<uint8_t>(on), static_cast<uint8_t>(value));
        return "OK";
    }
    if (command == "table") {
        if (!(in >> a) || (a != "factory" && a != "customer"))
            return kBadArguments;
        std::istringstream numbers(RestOf(in));
        std::vector<double> values;
        std::string item;
        double value = 0;
        // An empty item in the middle, as in "1;;3", is refused, but a single trailing semicolon
        // is accepted because getline yields no item after it.
        while (std::getline(numbers, item, ';')) {
            if (!ParseNumber(item, value))
                return kBadArguments;
            values.push_back(value);
        }
        // Three values make one point: six values give two points, five are refused. The table is
        // set only after the whole list has parsed, so a bad line leaves the old one in place.
        if (values.size() % 3 != 0)
            return kBadArguments;
        std::vector<DeviceModel::CalPoint> points;
        for (size_t i = 0; i < values.size(); i += 3)
            points.push_back({float(values[i]), float(values[i + 1]), float(values[i + 2])});
        model_.SetCalTable(a == "factory" ? DeviceModel::kFactorySet : DeviceModel::kCustomerSet, points);
        return "OK";
    }
    if (command == "fault") {
        const std::string rule = RestOf(in);
        if (rule == "clear") {
            faults_.Clear();
            return "OK";
        }
        std::string error;
        return faults_.Add(rule, error) ? "OK" : "ERR " + error;
    }
    if (command == "faults")
        return "OK " + faults_.Describe();
    if (command == "frames" || command == "count") {
        const std::string args = RestOf(in);
        if (command == "frames" && args == "clear") {
            received_.clear();
            return "OK";
        }
        return FramesAnswer(args, command == "count");
    }
    return "ERR unknown command '" + command + "'";
}

// An empty args selects every frame, otherwise it is one command byte in hex. The filter is an int
// so that -1 can mean no filter beside all 256 codes. Two matches answer "OK 2" followed by both
// frames, or just "OK 2" when countOnly is set.
std::string Engine::FramesAnswer(const std::string& args, bool countOnly) const
{
    int filter = -1;
    uint8_t code = 0;
    if (!args.empty()) {
        if (!ByteCodec::ParseHexByte(args, code))
            return kBadArguments;
        filter = code;
    }
    size_t count = 0;
    std::string list;
    for (const Frame& frame : received_) {
        if (filter >= 0 && frame.command != filter)
            continue;
        ++count;
        if (!countOnly)
            list += " " + ByteCodec::ToHex(frame.Encode(), "");
    }
    return "OK " + std::to_string(count) + list;
}

// Clears the reader only; the device state, the fault rules and the frame record survive.
void Engine::ResetLine()
{
    reader_.Reset();
}

void Engine::Note(const std::string& text) const
{
    if (trace_)
        trace_->Line(text);
}

} // namespace nimbosim
