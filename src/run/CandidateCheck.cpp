/*
 * Checks the configured outputs of the candidates and stops at the first one that cannot be run.
 * CheckRow judges a row by itself and normalises its unit text; Validate adds what needs the whole
 * list, namely that no analogue unit is used twice.
 */
#include "run/CandidateCheck.h"

#include "util/wxMyString.h"

#include <wx/intl.h>

#include <set>

namespace {

// Firmware from which the calibrator has four analogue input units.
constexpr char kFourUnitsFirmware[] = "2.00";
constexpr int kUnitsBefore = 2;
constexpr int kUnitsFrom = 4;

wxString Problem(const wxString& detail)
{
    wxString message = _("Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!");
    if (!detail.empty())
        message += "\n\n" + detail;
    return message;
}

} // namespace

CandidateCheck::CandidateCheck(const wxMyVersionInfo& firmware)
    : m_highestUnit(firmware.IsAtLeast(wxMyVersionInfo(kFourUnitsFirmware)) ? kUnitsFrom : kUnitsBefore)
{
}

CandidateCheck::Row CandidateCheck::CheckRow(const Candidate& candidate) const
{
    Row row;
    row.outputKind = candidate.OutputKind;
    row.rangeCode = candidate.RangeCode;
    if (!candidate.UnitPort.StartsWith("<"))
        row.unitPort = candidate.UnitPort;

    if (row.outputKind == Candidate::KIND_ANALOG) {
        if (row.rangeCode == 0)
            row.error += _("Ausgangs-Bereich waehlen.");
        // Reduces a text such as "Unit 3" to "3" before the range test, so Validate and the caller
        // see the bare number.
        wxMyString digits(row.unitPort);
        digits.KeepDigits(wxString());
        row.unitPort = digits;
        if (!digits.ToInt(row.unit) || row.unit < 1 || row.unit > m_highestUnit)
            row.error += wxString::Format(_("Unit ist ungueltig, nur %d bis %d erlaubt."), 1, m_highestUnit);
    } else if (row.outputKind == Candidate::KIND_DIGITAL && row.unitPort.empty()) {
        // Leaves ok false with an empty error; Problem then shows its general message without a
        // detail.
        return row;
    }
    row.ok = row.error.empty();
    return row;
}

CandidateCheck::Result CandidateCheck::Validate(const std::vector<Candidate>& candidates) const
{
    std::set<int> usedUnits;
    Result result;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Row row = CheckRow(candidates[i]);
        // CheckRow accepts a digital row without a range, so the missing range is caught here.
        const bool incomplete =
            row.outputKind != Candidate::KIND_MANUAL && (row.rangeCode == 0 || row.unitPort.empty());
        if (!row.ok || incomplete) {
            result = {false, static_cast<int>(i), Problem(row.error)};
            return result;
        }
        // The insertion fails when an earlier row took the unit: of two rows with unit 2 the later
        // one is reported.
        if (row.outputKind == Candidate::KIND_ANALOG && !usedUnits.insert(row.unit).second) {
            result = {false, static_cast<int>(i), Problem(_("Unit-Nummer bereits verwendet!"))};
            return result;
        }
    }
    return result;
}
