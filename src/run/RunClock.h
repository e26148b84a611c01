#pragma once
#include <wx/datetime.h>

#include <functional>

// Where the run takes the time of day from. The program uses the local
// clock; a test hands in its own so that a long countdown runs in an instant.
class RunClock
{
public:
    using Source = std::function<wxDateTime()>;

    // The local time with milliseconds, so that a reading that arrives in the
    // same second as a later request is told apart from a fresh one.
    RunClock();
    explicit RunClock(Source source);

    wxDateTime Now() const { return m_source(); }

private:
    Source m_source;
};
