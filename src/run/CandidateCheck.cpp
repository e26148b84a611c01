/*
 * Checks the output settings of a list of candidates in two stages. CheckRow judges one candidate
 * alone and brings its port or unit into a uniform form; Validate runs it on the candidates in
 * order, compares those forms across the list and stops at the first fault, returning its index
 * and message.
 */
#include "run/CandidateCheck.h"

#include "util/wxMyString.h"

#include <wx/intl.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace {

// Firmware from which the calibrator has four analogue input units.
constexpr char kFourUnitsFirmware[] = "2.00";
constexpr int kUnitsBefore = 2;
constexpr int kUnitsFrom = 4;

// "COM3" for " com3 "; empty when the text names no COM port from 1.
wxString PortName(const wxString& text)
{
    // Rebuilding the name from the parsed number drops leading zeros, so "com03" and "COM3" both
    // give "COM3" and compare equal in Validate. A number too large for unsigned long gives an
    // empty name.
    wxString name = text;
    name.Trim(true).Trim(false).MakeUpper();
    const wxString digits = name.Mid(3);
    unsigned long number = 0;
    if (!name.StartsWith("COM") || digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; }) ||
        !digits.ToULong(&number) || number < 1)
        return wxString();
    return wxString::Format("COM%lu", number);
}

// The general sentence stands alone when there is no detail, as for a row that is merely
// incomplete.
wxString Problem(const wxString& detail)
{
    wxString message = _("Prueflings-Ausgang falsch bzw. unvollstaendig konfiguriert!");
    if (!detail.empty())
        message += "\n\n" + detail;
    return message;
}

} // namespace

// The firmware only sets the upper limit for analogue units: 1 to 4 from "2.00" on, 1 to 2 before.
CandidateCheck::CandidateCheck(const wxMyVersionInfo& firmware)
    : m_highestUnit(firmware.IsAtLeast(wxMyVersionInfo(kFourUnitsFirmware)) ? kUnitsFrom : kUnitsBefore)
{
}

CandidateCheck::Row CandidateCheck::CheckRow(const Candidate& candidate) const
{
    Row row;
    row.outputKind = candidate.OutputKind;
    row.rangeCode = candidate.RangeCode;
    // A text starting with "<" does not count as a port or unit; unitPort then stays empty, and
    // Validate treats the row as incomplete unless its kind is manual.
    if (!candidate.UnitPort.StartsWith("<"))
        row.unitPort = candidate.UnitPort;

    if (row.outputKind == Candidate::KIND_ANALOG) {
        if (row.rangeCode == 0)
            row.error += _("Ausgangs-Bereich waehlen.");
        wxMyString digits(row.unitPort);
        digits.KeepDigits(wxString());
        row.unitPort = digits;
        if (!digits.ToInt(row.unit) || row.unit < 1 || row.unit > m_highestUnit)
            row.error += wxString::Format(_("Unit ist ungueltig, nur %d bis %d erlaubt."), 1, m_highestUnit);
    } else if (row.outputKind == Candidate::KIND_DIGITAL && row.unitPort.empty()) {
        // Leaves without an error text and without setting ok; Validate refuses the empty port in
        // any case.
        return row;
    } else if (candidate.IsModbus()) {
        row.unitPort = PortName(row.unitPort);
        if (row.unitPort.empty())
            row.error += _("COM-Port ist ungueltig, z.B. COM3 erwartet.");
        row.error += candidate.Modbus.Problems();
    }
    row.ok = row.error.empty();
    return row;
}

CandidateCheck::Result CandidateCheck::Validate(const std::vector<Candidate>& candidates) const
{
    // These sets hold what earlier rows have taken, so of two clashing rows the later one is
    // reported.
    std::set<int> usedUnits;
    // The first Modbus device of each port, whose line settings the others share.
    std::map<wxString, const Candidate*> portLines;
    std::set<std::pair<wxString, int>> usedAddresses;
    Result result;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Row row = CheckRow(candidates[i]);
        // A missing range or port is no error text in every kind, so it is tested here as well;
        // manual outputs need neither.
        const bool incomplete =
            row.outputKind != Candidate::KIND_MANUAL && (row.rangeCode == 0 || row.unitPort.empty());
        if (!row.ok || incomplete) {
            result = {false, static_cast<int>(i), Problem(row.error)};
            return result;
        }
        if (row.outputKind == Candidate::KIND_ANALOG && !usedUnits.insert(row.unit).second) {
            result = {false, static_cast<int>(i), Problem(_("Unit-Nummer bereits verwendet!"))};
            return result;
        }
        if (!candidates[i].IsModbus())
            continue;
        const ModbusSettings& modbus = candidates[i].Modbus;
        // The port is part of the key: address 5 may occur on COM3 and on COM4, but not twice on
        // COM3.
        if (!usedAddresses.insert({row.unitPort, modbus.Slave}).second) {
            result = {false, static_cast<int>(i), Problem(_("Modbus-Adresse an diesem Port bereits verwendet!"))};
            return result;
        }
        // emplace leaves an existing entry alone, so this gives the port's first device, or the
        // current one, which then matches itself. The pointers refer into candidates, which does
        // not change during the call.
        const Candidate* first = portLines.emplace(row.unitPort, &candidates[i]).first->second;
        if (first->Modbus.Baud != modbus.Baud || first->Modbus.Parity != modbus.Parity) {
            result = {false, static_cast<int>(i),
                      Problem(_("Baudrate und Paritaet muessen an einem Port fuer alle Prueflinge gleich sein!"))};
            return result;
        }
    }
    return result;
}
