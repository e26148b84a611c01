/*
 * Keeps named texts together with their numeric values in a map whose nodes never move, so a
 * pointer to a number outlives redefinition and Clear. Lookups try the own defined entries first
 * and then go down the chain of fallbacks.
 */
#include "report/ReportValues.h"

#include <cmath>
#include <limits>

void ReportValues::Define(const wxString& name, const wxString& text)
{
    // Reuses the entry of a known name, so expressions already pointing at its number see the new
    // value.
    Entry& entry = m_entries[name];
    entry.slot.text = text;
    entry.slot.number = ToNumber(text);
    entry.defined = true;
}

void ReportValues::Clear()
{
    for (auto& [name, entry] : m_entries) {
        entry.defined = false;
        entry.slot.text.clear();
        // An expression still pointing here then computes with NaN instead of a stale number.
        entry.slot.number = std::numeric_limits<double>::quiet_NaN();
    }
}

const ReportValues::Slot* ReportValues::Find(const wxString& name) const
{
    const auto found = m_entries.find(name);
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
    // The isfinite test also turns texts such as "inf" into NaN; "1,5" fails in ToCDouble.
    if (trimmed.empty() || !trimmed.ToCDouble(&value) || !std::isfinite(value))
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}
