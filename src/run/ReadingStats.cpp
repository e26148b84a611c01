/*
 * Updates a running mean and sum of squared deviations with each reading and derives the standard
 * deviation from them.
 */
#include "run/ReadingStats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

void ReadingStats::Add(double value)
{
    ++m_count;
    const double delta = value - m_mean;
    m_mean += delta / static_cast<double>(m_count);
    // One factor uses the old mean, the other the new: 30 then 32 adds 2 * (32 - 31) = 2, so
    // StdDev gives sqrt(2 / 1), about 1.41.
    m_squares += delta * (value - m_mean);
}

double ReadingStats::StdDev() const
{
    if (m_count < 2)
        return DBL_MAX;
    return std::sqrt(std::max(0.0, m_squares) / static_cast<double>(m_count - 1));
}
