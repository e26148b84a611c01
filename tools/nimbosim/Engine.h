#pragma once
#include "nimbosim/DeviceModel.h"
#include "nimbosim/FaultPlan.h"
#include "nimbosim/FrameReader.h"

#include <deque>
#include <string>

namespace nimbosim {

class Trace;

// The simulator without its I/O: cuts received bytes into requests, lets the
// device model answer them, shapes the answers by the fault plan into timed
// chunks, keeps the record of received frames and runs the control commands
// that concern the device. Times are steady-clock microseconds.
class Engine {
public:
    struct Chunk {
        int64_t dueUs;
        Bytes bytes;
    };

    struct Reaction {
        std::vector<Chunk> chunks;
        bool unplug = false;
        int replugMs = 0;
    };

    static constexpr size_t kMaxRecordedFrames = 100000;

    // characterUs paces the answers: an answer starts once the request
    // would have been received in full at that speed.
    Engine(const DeviceModel::Config& device, int64_t characterUs, int64_t nowUs, Trace* trace);

    FaultPlan& Faults() { return faults_; }
    const DeviceModel& Model() const { return model_; }

    Reaction OnReceive(const uint8_t* data, size_t size, int64_t nowUs);

    // One control line; the answer line starts with OK or ERR.
    std::string Control(const std::string& line, int64_t nowUs);

    // The line went dead: partial requests are gone.
    void ResetLine();

private:
    void Note(const std::string& text) const;
    std::string FramesAnswer(const std::string& args, bool countOnly) const;

    DeviceModel model_;
    FaultPlan faults_;
    FrameReader reader_;
    std::deque<Frame> received_;
    int64_t characterUs_;
    Trace* trace_;
};

} // namespace nimbosim
