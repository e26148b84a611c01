/*
 * Writes timestamped lines to an optional trace file. Without a successful Open, Line does
 * nothing, so callers need not check whether tracing is on.
 */
#include "nimbosim/Trace.h"

#include <chrono>
#include <ctime>

namespace nimbosim {

Trace::~Trace()
{
    if (file_)
        std::fclose(file_);
}

bool Trace::Open(const std::string& path)
{
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::Line(const std::string& text)
{
    if (!file_)
        return;
    // One clock reading supplies both parts, so seconds and milliseconds agree; 42 ms past the
    // second prints as .042.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    // Flushed per line so that a killed simulator leaves a complete trace.
    std::fprintf(file_, "%s.%03d %s\n", stamp, static_cast<int>(ms), text.c_str());
    std::fflush(file_);
}

} // namespace nimbosim
