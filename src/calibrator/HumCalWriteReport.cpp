/*
 * Judges the outcome of a fine-calibration table write and puts it into words, in a translated
 * form and in a fixed one. Both texts follow the order of the write itself: an incomplete table
 * first, then the reset, the answers point by point, and last the table read back. A stage that
 * stopped the write ends the text, since nothing after it has a meaning. The functions only read
 * the write they are given.
 */
#include "calibrator/HumCalWriteReport.h"

#include "calibrator/NimboCodes.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

using Write = DeviceInfo::HumCalWrite;

// The record's own texts, whatever language the program shows.
constexpr char kRecordOk[] = "OK";
constexpr char kRecordIncomplete[] = "Unvollstaendige Tabelle, nicht gesendet";
constexpr char kRecordOverflow[] = "Listenueberlauf";
constexpr char kRecordRefused[] = "Abgelehnt";
constexpr char kRecordNoAnswer[] = "Keine Antwort";
// The number taken comes first, then the total; the arguments in RecordResult keep this order.
constexpr char kRecordTaken[] = "%d von %d Punkten uebernommen";
constexpr char kRecordNotReadBack[] = "Nicht zurueckgelesen";
constexpr char kRecordDiffers[] = "Abweichung beim Zuruecklesen";

wxString PointText(const DeviceInfo::HumCalPoint& p)
{
    // "%g" keeps six significant digits, so values that differ only beyond them give the same
    // text.
    return wxString::Format("%g;%g;%g", p.a, p.b, p.c);
}

wxString NumberedPoint(size_t index, const DeviceInfo::HumCalPoint& p)
{
    return wxString::Format(_("Punkt %d (%s)"), static_cast<int>(index + 1), PointText(p));
}

// Code 0 stands for no answer, so it is never looked up as a message.
wxString Cause(unsigned char code)
{
    return code != 0 ? GetMessageText(code) : _("Der Nimbo hat nicht geantwortet.");
}

// True for a table without points, so emptying the table can count as a success.
bool AllTaken(const Write& write)
{
    return std::all_of(write.points.begin(), write.points.end(),
                       [](const Write::Point& point) { return point.answer == Write::Taken; });
}

// The pointer leads into write.points and holds only as long as that vector is unchanged; null
// when no point has the answer.
const Write::Point* FirstWith(const Write& write, Write::Answer answer)
{
    const auto it = std::find_if(write.points.begin(), write.points.end(),
                                 [answer](const Write::Point& point) { return point.answer == answer; });
    return it != write.points.end() ? &*it : nullptr;
}

} // namespace

bool HumCalWriteReport::Succeeded(const Write& write)
{
    return write.reset && AllTaken(write) && write.readBack && write.matches;
}

int HumCalWriteReport::TakenCount(const Write& write)
{
    return static_cast<int>(std::count_if(write.points.begin(), write.points.end(),
                                          [](const Write::Point& point) { return point.answer == Write::Taken; }));
}

// 0 does not mean success: a reset or a point left without an answer also gives 0. Use Succeeded
// for that.
unsigned char HumCalWriteReport::Status(const Write& write)
{
    if (!write.reset)
        return write.resetCode;
    for (const Write::Point& point : write.points) {
        if (point.code != 0)
            return point.code;
    }
    return 0;
}

wxString HumCalWriteReport::Describe(const Write& write, const std::vector<DeviceInfo::HumCalPoint>& readBack)
{
    if (write.incomplete)
        return _("Die Tabelle ist unvollstaendig und wurde nicht gesendet.");
    if (!write.reset)
        return _("Die Kalibrationstabelle im Nimbo konnte nicht zurueckgesetzt werden:") + " " + Cause(write.resetCode);

    wxString text = wxString::Format(_("Der Nimbo hat %d von %d Punkten uebernommen."), TakenCount(write),
                                     static_cast<int>(write.points.size()));
    wxString overflowed;
    for (size_t i = 0; i < write.points.size(); ++i) {
        const Write::Point& point = write.points[i];
        // Overflowed points share one cause and are gathered into a single line after the loop.
        // Other refusals get a line each, as their codes may differ. Points never sent show only
        // in the count.
        if (point.answer == Write::Overflow)
            overflowed += (overflowed.empty() ? "" : ", ") + NumberedPoint(i, point.values);
        else if (point.answer == Write::Refused || point.answer == Write::NoAnswer)
            text += "\n" + wxString::Format(_("Nicht uebernommen: %s"), NumberedPoint(i, point.values)) + ": " +
                    Cause(point.code);
    }
    if (!overflowed.empty())
        text += "\n" + wxString::Format(_("Abgelehnt: %s"), overflowed) + ": " + GetMessageText(NimboCode::ListOverflow);

    if (!write.readBack) {
        text += "\n" + _("Die Tabelle konnte nicht zurueckgelesen werden.");
    } else if (!write.matches) {
        // The calibrator should hold just the points it took, so these, not all points sent, are
        // what the table read back is compared with.
        std::vector<DeviceInfo::HumCalPoint> taken;
        for (const Write::Point& point : write.points) {
            if (point.answer == Write::Taken)
                taken.push_back(point.values);
        }
        // Finds the first differing entry, or the end of the shorter list. With three points taken
        // and only the first two read back, at stops at 2 and the text says that entry 3 is "leer"
        // where the third point was expected.
        size_t at = 0;
        while (at < taken.size() && at < readBack.size() && PointText(taken[at]) == PointText(readBack[at]))
            ++at;
        text += "\n" + _("Die zurueckgelesene Tabelle weicht von der gesendeten ab:") + " ";
        text += wxString::Format(_("Eintrag %d ist %s, erwartet %s."), static_cast<int>(at + 1),
                                 at < readBack.size() ? PointText(readBack[at]) : _("leer"),
                                 at < taken.size() ? PointText(taken[at]) : _("kein Eintrag"));
    }
    return text;
}

wxString HumCalWriteReport::RecordResult(const Write& write)
{
    if (Succeeded(write))
        return kRecordOk;
    if (write.incomplete)
        return kRecordIncomplete;
    if (!write.reset)
        return write.resetCode != 0 ? kRecordRefused : kRecordNoAnswer;

    wxString result;
    if (!AllTaken(write)) {
        // One word has to cover a mix, so a refusal outranks a missing answer, and that outranks
        // an overflow. Of 10 points with 7 taken, 1 refused and 2 overflowed the result is
        // "Abgelehnt (7 von 10 Punkten uebernommen)".
        if (FirstWith(write, Write::Refused))
            result = kRecordRefused;
        else if (FirstWith(write, Write::NoAnswer))
            result = kRecordNoAnswer;
        else
            result = kRecordOverflow;
        result += " (" + wxString::Format(kRecordTaken, TakenCount(write), static_cast<int>(write.points.size())) + ")";
    }
    // A table not read back cannot have been compared, so that is tested before matches. If all
    // points were taken, one of the two texts applies, as Succeeded was false; the result is
    // therefore never empty. Both parts can appear, joined by "; ".
    const char* readBack = !write.readBack ? kRecordNotReadBack : !write.matches ? kRecordDiffers : nullptr;
    if (readBack)
        result += (result.empty() ? "" : "; ") + wxString(readBack);
    return result;
}
