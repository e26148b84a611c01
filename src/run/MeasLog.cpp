/*
 * Formats the semicolon-separated lines of the measurement log and appends them to a file. Header
 * and data lines have the same field order, date, time, temperature, humidity and candidates, so a
 * change to one needs the same change in the other.
 */
#include "run/MeasLog.h"

#include "util/TextEncoding.h"

#include <cfloat>
#include <cstdio>
#include <string>

namespace MeasLog {

namespace {

// The locale's decimal separator, as the C library formats it.
wxString Field(double value)
{
    // DBL_MAX marks a missing value and must not be printed as a number of some 300 digits.
    return value == DBL_MAX ? wxString() : wxString::Format("%.2f", value);
}

} // namespace

wxString HeaderLine(size_t candidates, bool celsius)
{
    wxString line = "Datum;Zeit;Nimbo Temp.";
    line += wxString::FromUTF8(celsius ? " [°C];" : " [°F];");
    line += "Nimbo RH;";
    for (size_t i = 1; i <= candidates; ++i)
        line += wxString::Format("Prfl. %zu;", i);
    return line;
}

wxString DataLine(const wxDateTime& requestTime, double refTemperature, double humidity,
                  const std::vector<double>& candidateValues)
{
    wxString line = requestTime.Format("%Y-%m-%d;%H:%M:%S;");
    line += Field(refTemperature) + ";" + Field(humidity) + ";";
    for (double value : candidateValues)
        line += Field(value) + ";";
    return line;
}

bool Append(const wxString& path, const wxString& line)
{
    FILE* file = std::fopen(path.fn_str(), "a");
    if (!file)
        return false;
    const std::string bytes = TextEncoding::ToCp1252(line) + "\n";
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result also
    // reports a failed flush.
    return std::fclose(file) == 0 && written;
}

} // namespace MeasLog
