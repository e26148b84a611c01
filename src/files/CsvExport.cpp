/*
 * Exports a measurement file as separated text in three steps: Export reads the document, Lines
 * builds the text in memory, and Write encodes it and replaces the target. The candidates come
 * first, then the points, the warnings if there are any, and the calibrator's data. The first step
 * that fails ends the export, so the opener runs only for a committed file.
 */
#include "files/CsvExport.h"

#include "base/ProgramLauncher.h"
#include "base/PathNames.h"
#include "files/DateTimeText.h"
#include "files/MeasDocumentFile.h"
#include "util/AtomicFile.h"
#include "util/TextEncoding.h"
#include "util/wxMyString.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

constexpr char kSep = ';';
constexpr char kQuote = '"';
const wxString kCsvExtension = ".csv";
// The file is written in pieces of about this size.
constexpr size_t kPieceBytes = 64 * 1024;
// Beyond this a double no longer counts whole seconds exactly.
constexpr double kMaxSpanSeconds = 1e12;

const char* const kCandidateTitles[] = {
    "Nr.", "Ausgang", "Ber./Prot.", "Port", "Pruefling", "Ser.Nr.", "Type", "Hersteller", "Kunde", "Kal.Nr.",
};
const char* const kPointTitles[] = {
    "Uhrzeit", "Nr.", "Soll RH", "max. zul. Abw. RH", "Sollzeit", "Istzeit",
};

// A line whose every field is followed by the separator.
class CsvLine
{
public:
    CsvLine& operator<<(const wxString& field)
    {
        // Table rows therefore end with a separator, unlike the lines made by Joined.
        m_text << field << kSep;
        return *this;
    }
    // Without wxString's formatting, which costs more than the rest of a field.
    CsvLine& operator<<(size_t number)
    {
        m_text << std::to_wstring(number) << kSep;
        return *this;
    }
    const wxString& Text() const { return m_text; }

private:
    wxString m_text;
};

// Fields between separators, none after the last.
wxString Joined(std::initializer_list<wxString> fields)
{
    // At least one field is needed, since the last separator is removed without a check.
    wxString text;
    for (const wxString& field : fields)
        text << field << kSep;
    text.RemoveLast();
    return text;
}

// In the current numeric locale; missing values are empty.
wxString Number(double value)
{
    wxMyString text;
    return text.SetDouble(value);
}

wxString Quoted(const wxString& text)
{
    wxMyString field(text);
    return field.QuoteField(kSep, kQuote);
}

// Whole seconds as a time span "%H:%M:%S" whose hours go beyond 24.
wxString TimeSpan(double seconds)
{
    // Written as a negated comparison so that NaN is turned away too, along with DBL_MAX; both
    // give an empty field. The limit also keeps the conversion to an integer within range.
    if (!(std::fabs(seconds) < kMaxSpanSeconds))
        return wxString();
    // The fraction is cut off toward zero: 3725.9 gives 01:02:05, 90000 gives 25:00:00, and -0.5
    // gives 00:00:00 without a sign.
    const long long whole = static_cast<long long>(seconds);
    const unsigned long long span = whole < 0 ? -whole : whole;
    char text[32];
    std::snprintf(text, sizeof text, "%s%02llu:%02llu:%02llu", whole < 0 ? "-" : "", span / 3600, span / 60 % 60,
                  span % 60);
    return wxString::FromAscii(text);
}

void AddCandidates(std::vector<wxString>& lines, const std::vector<Candidate>& candidates)
{
    lines.push_back("Prueflinge");
    CsvLine header;
    for (const char* title : kCandidateTitles)
        header << title;
    lines.push_back(header.Text());

    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        CsvLine line;
        // The row number and the two texts fill the first three columns; the seven texts of the
        // candidate fill the other seven of kCandidateTitles.
        line << i + 1 << Candidate::OutputKinds().TextOf(candidate.OutputKind);
        // "Not chosen" and the codes of the protocol list have no range text.
        line << (candidate.RangeCode == 0 ? wxString() : Candidate::AnalogRanges().TextOf(candidate.RangeCode));
        for (const wxString* text : candidate.Texts())
            line << Quoted(*text);
        lines.push_back(line.Text());
    }
    lines.push_back(wxString());
}

void AddPoints(std::vector<wxString>& lines, const MeasDocument& document)
{
    lines.push_back(Joined({"Messwerte", DateTimeText::Date(document.DateTimeStart)}));

    CsvLine header;
    for (const char* title : kPointTitles)
        header << title;
    // The degree sign is UTF-8 in the source.
    header << wxString::FromUTF8(document.Calibrator.tempUnitC ? "Nim T [°C]" : "Nim T [°F]") << "Nim RH";
    // Two columns for each candidate. The values of a point are written in their own order below,
    // so they line up only if they follow the order of the candidates.
    for (size_t i = 1; i <= document.Candidates.size(); ++i)
        header << wxString::Format("#%zu RH", i) << wxString::Format("#%zu Abw.", i);
    lines.push_back(header.Text());

    for (size_t i = 0; i < document.Points.size(); ++i) {
        const MeasPoint& point = document.Points[i];
        CsvLine line;
        line << DateTimeText::Time(point.DateTimeEnd) << i + 1 << Number(point.RH);
        // Zero stands for no allowed deviation and becomes an empty field, so that it is not read
        // as a limit of 0.
        line << (point.MaxDeviationRH == 0 ? wxString() : Number(point.MaxDeviationRH));
        line << TimeSpan(point.StabTime) << TimeSpan(point.ActualStabTime);
        line << Number(point.NimboTemp) << Number(point.NimboRH);
        for (const CdtValue& value : point.Values)
            line << Number(value.CdtRH) << Number(value.DeviationRH);
        lines.push_back(line.Text());
    }
    // The end of the whole measurement stands alone below the points, in the column of their
    // times.
    lines.push_back(DateTimeText::Time(document.DateTimeEnd));
    lines.push_back(wxString());
}

void AddCalibrator(std::vector<wxString>& lines, const MeasDocument& document)
{
    const CalibratorSnapshot& nimbo = document.Calibrator;
    lines.push_back(Joined({"Software", document.ProgramVersion.GetLongText()}));
    lines.push_back(Joined({nimbo.devType, nimbo.devFW, nimbo.devSerNr, nimbo.devEl1}));
    lines.push_back(Joined({nimbo.autoDevType, nimbo.autoDevFW, nimbo.autoDevSerNr, nimbo.autoDevEl1}));
    lines.push_back(Joined({"Temperatureinheit", nimbo.tempUnitC ? "Celsius" : "Fahrenheit"}));
    lines.push_back(Joined({"Kalibrationsmodus", nimbo.calMode ? "Werk" : "Kunde"}));
}

} // namespace

wxString CsvExport::CsvPath(const wxString& measPath)
{
    wxString path = measPath;
    PathNames::RemoveExtension(path);
    return path + kCsvExtension;
}

std::vector<wxString> CsvExport::Lines(const MeasDocument& document)
{
    std::vector<wxString> lines;
    // Up to fourteen lines come on top of the candidates and points: titles, blank lines, end
    // time, warnings and calibrator data. The 16 covers them without a reallocation.
    lines.reserve(document.Candidates.size() + document.Points.size() + 16);
    AddCandidates(lines, document.Candidates);
    AddPoints(lines, document);
    if (!document.WarningsLog.empty()) {
        lines.push_back(document.WarningsLog);
        lines.push_back(wxString());
    }
    AddCalibrator(lines, document);
    return lines;
}

bool CsvExport::Write(const wxString& csvPath, const MeasDocument& document, wxString& reason)
{
    const std::vector<wxString> lines = Lines(document);
    // The encoding must be settled before the first byte, because the byte order mark comes first
    // and a file cannot change its encoding midway. One character outside code page 1252 in any
    // line switches the whole file to UTF-8.
    bool fits = true;
    for (const wxString& line : lines)
        fits = fits && TextEncoding::FitsCp1252(line);

    AtomicFile file(PathNames::NormalizeSeparators(csvPath));
    std::string piece = fits ? std::string() : std::string(TextEncoding::kUtf8Bom);
    bool written = true;
    for (const wxString& line : lines) {
        const wxString text = line + '\n';
        piece += fits ? TextEncoding::ToCp1252(text) : text.utf8_string();
        if (piece.size() >= kPieceBytes) {
            // After a failed write, no further piece is tried and the commit below is skipped.
            written = written && file.Write(piece);
            piece.clear();
        }
    }
    // The rest, which may be empty, is written before the commit puts the new file in place.
    if (written && file.Write(piece) && file.Commit())
        return true;
    reason = wxSysErrorMsgStr(file.GetError());
    return false;
}

void CsvExport::OpenExportedFile(const wxString& csvPath)
{
    ProgramLauncher::OpenWithAssociatedProgram(csvPath, false);
}

wxString CsvExport::Export(const wxString& measPath, const Opener& open)
{
    const wxString csvPath = CsvPath(measPath);
    MeasDocument document;
    wxString refusal;
    // A refusal returns before Write is reached, so an existing CSV is not touched.
    if (!ReadMeasDocument(measPath, document, &refusal))
        return refusal;
    wxString reason;
    if (!Write(csvPath, document, reason))
        return wxString::Format(_("Schreiben der Export-Datei fehlgeschlagen!\n\n%s\n%s"), csvPath, reason);
    open(csvPath);
    return wxString();
}
