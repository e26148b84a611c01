#pragma once
#include <cstdio>
#include <string>

namespace nimbosim {

// The frame trace: one line per event, local time with milliseconds first.
class Trace {
public:
    Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace();

    // Starts a fresh file; false when it cannot be created.
    bool Open(const std::string& path);
    void Line(const std::string& text);

private:
    std::FILE* file_ = nullptr;
};

} // namespace nimbosim
