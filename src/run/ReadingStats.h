#pragma once

// Count, mean and standard deviation of a series of readings, kept as they
// come (Welford's method), so a long stabilisation costs no memory.
class ReadingStats
{
public:
    void Add(double value);
    void Clear() { *this = ReadingStats(); }

    long Count() const { return m_count; }
    // The sample standard deviation (n - 1); DBL_MAX, not available, with
    // fewer than two readings.
    double StdDev() const;

private:
    long m_count = 0;
    double m_mean = 0;
    double m_squares = 0;
};
