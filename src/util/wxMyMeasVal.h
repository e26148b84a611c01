#pragma once
#include <deque>

// Bounded history of the readings of one device under test, oldest first.
// Each reading carries a companion stamp value.
class wxMyMeasVal
{
public:
    wxMyMeasVal() = default;
    virtual ~wxMyMeasVal() = default;
    wxMyMeasVal(const wxMyMeasVal&) = default;
    wxMyMeasVal& operator=(const wxMyMeasVal&) = default;

    // Drops the oldest readings beyond the history limit, then appends.
    bool Add(double value, double stamp);
    // The newest value, DBL_MAX when there is none.
    double Last() const;

    // 0 or less keeps every reading.
    void SetHistoryLimit(int limit) { m_historyLimit = limit; }
    int GetHistoryLimit() const { return m_historyLimit; }
    const std::deque<double>& GetValues() const { return m_values; }
    const std::deque<double>& GetStamps() const { return m_stamps; }

private:
    int m_historyLimit = 50;
    std::deque<double> m_values;
    std::deque<double> m_stamps;
};
