#pragma once

// The columns of the points grid; from FirstCandidate one pair per candidate.
namespace PointColumns {

inline constexpr int SetRH = 0;
inline constexpr int StabTime = 1;
inline constexpr int MaxDeviation = 2;
inline constexpr int ActualStabTime = 3;
inline constexpr int RefTemperature = 4;
inline constexpr int RefRH = 5;
inline constexpr int FirstCandidate = 6;

inline constexpr int Reading(int candidate) { return FirstCandidate + 2 * candidate; }
inline constexpr int Deviation(int candidate) { return FirstCandidate + 2 * candidate + 1; }
inline constexpr int Count(int candidates) { return FirstCandidate + 2 * candidates; }

} // namespace PointColumns
