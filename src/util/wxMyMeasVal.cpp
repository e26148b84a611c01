/*
 * Values and stamps sit in two parallel queues that are filled and emptied together, so the same
 * index means the same reading.
 */
#include "util/wxMyMeasVal.h"

#include <cfloat>
#include <cstddef>

bool wxMyMeasVal::Add(double value, double stamp)
{
    // A loop, because lowering the limit does not itself drop anything.
    while (m_historyLimit > 0 && m_values.size() >= static_cast<std::size_t>(m_historyLimit)) {
        m_values.pop_front();
        m_stamps.pop_front();
    }
    m_values.push_back(value);
    m_stamps.push_back(stamp);
    return true;
}

double wxMyMeasVal::Last() const
{
    return m_values.empty() ? DBL_MAX : m_values.back();
}
