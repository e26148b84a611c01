/*
 * Supplies the current time through a stored callable, by default wxDateTime::UNow.
 */
#include "run/RunClock.h"

#include <utility>

RunClock::RunClock()
    : m_source([] { return wxDateTime::UNow(); })
{
}

RunClock::RunClock(Source source)
    : m_source(std::move(source))
{
}
