/*
 * Keeps named texts together with their numbers and turns numbers into text and back without
 * regard to the process's locale. Lookups try the own entries first and then go on to the
 * fallback. Both formatting functions go through Printed, which settles the decimal separator.
 */
#include "report/ReportValues.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// printf's text of one double, with "." as the decimal separator.
std::string Printed(const char* format, double value, int precision = -1)
{
    char buffer[512];
    const int length = precision < 0 ? std::snprintf(buffer, sizeof buffer, format, value)
                                     : std::snprintf(buffer, sizeof buffer, format, precision, value);
    // snprintf returns the length the full text needs, which can exceed the buffer, so the length
    // is capped at 511; an error (negative) gives an empty text.
    std::string text(buffer, length > 0 ? std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1) : 0);
    const char point = *std::localeconv()->decimal_point;
    if (point != '.') {
        for (char& c : text) {
            if (c == point)
                c = '.';
        }
    }
    return text;
}

} // namespace

void ReportValues::Define(const wxString& name, const wxString& text)
{
    Entry& entry = m_entries[name];
    entry.slot.text = text;
    entry.slot.number = ToNumber(text);
    entry.defined = true;
}

void ReportValues::Clear()
{
    // Erasing the entries would leave pointers from NumberOf dangling; a pointer kept over Clear
    // reads NaN until the name is defined again.
    for (auto& [name, entry] : m_entries) {
        entry.defined = false;
        entry.slot.text.clear();
        entry.slot.number = std::numeric_limits<double>::quiet_NaN();
    }
}

const ReportValues::Slot* ReportValues::Find(const wxString& name) const
{
    const auto found = m_entries.find(name);
    // A cleared entry is still in the map but counts as missing, so the fallback's value shows
    // through again.
    if (found != m_entries.end() && found->second.defined)
        return &found->second.slot;
    return m_fallback ? m_fallback->Find(name) : nullptr;
}

double* ReportValues::NumberOf(const wxString& name)
{
    const auto found = m_entries.find(name);
    if (found != m_entries.end() && found->second.defined)
        return &found->second.slot.number;
    return m_fallback ? m_fallback->NumberOf(name) : nullptr;
}

std::vector<wxString> ReportValues::Names() const
{
    std::vector<wxString> names;
    for (const auto& [name, entry] : m_entries) {
        if (entry.defined)
            names.push_back(name);
    }
    return names;
}

double ReportValues::ToNumber(const wxString& text)
{
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    double value = 0;
    if (trimmed.empty() || !trimmed.ToCDouble(&value) || !std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

wxString ReportValues::FormatNumber(const wxString& format, double value, wxUniChar separator)
{
    wxString text = wxString::FromUTF8(Printed(format.utf8_str(), value));
    if (separator != '.')
        text.Replace(".", wxString(separator));
    return text;
}

// Rounds the stored binary value: 2.675 with 2 digits prints as "2.67" and returns 2.67. digits
// must not be negative, as Printed takes that for a format without a precision argument.
double ReportValues::RoundAsPrinted(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    const std::string text = Printed("%.*f", value, digits);
    double rounded = value;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}
