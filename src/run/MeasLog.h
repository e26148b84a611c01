#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// The interval log of the runs, MeasLog.csv in the program folder: one header
// per run and a line per cycle of reading requests, ";"-terminated fields,
// numbers in the current numeric locale, code page 1252. All runs append to
// the same file.
namespace MeasLog {

inline constexpr char kFileName[] = "MeasLog.csv";

wxString HeaderLine(size_t candidates, bool celsius);
// Missing values (DBL_MAX) give empty fields; so does a candidate without a
// fresh reading, which the caller passes as DBL_MAX.
wxString DataLine(const wxDateTime& requestTime, double refTemperature, double humidity,
                  const std::vector<double>& candidateValues);
// Opens the file for appending, writes the line and a line feed, closes it.
bool Append(const wxString& path, const wxString& line);

} // namespace MeasLog
