/*
 * Turns a MeasDocument into INI text and back. Layout builds the whole text in memory;
 * WriteMeasDocument encodes it and passes it to AtomicFile, with Commit as the last step.
 * ReadMeasDocument checks the size, parses the file once through Reader, checks the format version
 * and then fills the document section by section. Both directions share the key constants and the
 * numbering from 1. The ";"-fields of candidates and points carry no names, so CandidateValue and
 * ParseCandidate, and likewise PointValue and ParsePoint, must keep the same field order.
 */
#include "files/MeasDocumentFile.h"

#include "base/TextFiles.h"
#include "base/PathNames.h"
#include "files/DateTimeText.h"
#include "files/IniReader.h"
#include "util/AtomicFile.h"
#include "util/TextEncoding.h"
#include "util/wxMyString.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>
#include <vector>

namespace {

// Written to each file and also the highest version accepted when reading. A file without the key
// reads as version 0, whose points have fewer fields (see ParsePoint).
constexpr int kFormatVersion = 1;
// Fields of a point value of format version 1 that no program uses.
constexpr int kReservedPointFields = 5;
constexpr char kSep = ';';
constexpr char kQuote = '"';
// Line feeds of the warnings log are stored as this character.
const wxString kLogLineSep = "|";

namespace Head {
// These names are the file format: a renamed key would no longer be found in files already
// written, and its value would read as missing.
const wxString Section = "Head";
const wxString FormatVersion = "FormatVersion";
const wxString StartTS = "StartTS";
const wxString EndTS = "EndTS";
const wxString AutoSetValues = "AutoSetValues";
const wxString AddLogEnabled = "AddLogEnabled";
const wxString AddLogIntervalSecs = "AddLogIntervalSecs";
const wxString AddLogFilename = "AddLogFilename";
const wxString WarnErrLog = "WarnErrLog";
const wxString EndReason = "EndReason";
const wxString DecisionRule = "DecisionRule";
} // namespace Head

// Section and key share the name: [Cdt] holds Cdt01, Cdt02 and so on.
const wxString kCandidateSection = "Cdt";
const wxString kCandidateKey = "Cdt";
// "Cdt02-Modbus": how candidate 2 is read over Modbus RTU; a section of its
// own, which readers that do not know it pass over.
const wxString kModbusSectionSuffix = "-Modbus";
namespace Modbus {
const wxString Slave = "Slave";
const wxString Function = "Function";
const wxString RegisterRH = "RegisterRH";
const wxString RegisterT = "RegisterT";
const wxString ValueType = "ValueType";
const wxString Scale = "Scale";
const wxString Baud = "Baud";
const wxString Parity = "Parity";
} // namespace Modbus
const wxString kPointSection = "MeasPts";
const wxString kPointKey = "Pt";
// "MeasPt01-Cdt02": the values of candidate 2 at point 1.
const wxString kValueSectionPoint = "MeasPt";
const wxString kValueSectionCandidate = "-Cdt";
const wxString kValueRH = "RH";
const wxString kValueDevRH = "DevRH";
// The uncertainty budget of the value, in files of runs that made one.
namespace Budget {
const wxString U = "U";
const wxString uRef = "uRef";
const wxString uStab = "uStab";
const wxString uRep = "uRep";
const wxString uRes = "uRes";
const wxString N = "N";
} // namespace Budget

namespace App {
const wxString Section = "App";
const wxString Version = "Version";
const wxString QualifiedVersion = "QualifiedVersion";
} // namespace App

namespace Nimbo {
const wxString Section = "Nimbo";
const wxString FactoryMode = "FactoryMode";
const wxString TempUnitCelsius = "TempUnitCelsius";
const wxString DevID = "DevID";
const wxString DevType = "DevType";
const wxString ElecID = "ElecID";
const wxString FW = "FW";
const wxString AutoNimDevID = "AutoNimDevID";
const wxString AutoNimDevType = "AutoNimDevType";
const wxString AutoNimElecID = "AutoNimElecID";
const wxString AutoNimFW = "AutoNimFW";
const wxString OffsetP1 = "OffsetP1";
const wxString OffsetP2 = "OffsetP2";
const wxString OffsetT = "OffsetT";
} // namespace Nimbo

// "%02d" of the number after the prefix, the names of numbered keys; built
// without wxString's formatting, which costs more than the key's lookup.
void AppendNumbered(std::wstring& name, const wxString& prefix, size_t number)
{
    // Number 7 after "Pt" gives "Pt07", 12 gives "Pt12" and 123 gives "Pt123": two digits are the
    // least, not the limit. Writer and reader both build their names here, since a key spelled
    // "Pt7" would not be found.
    name += prefix.ToStdWstring();
    if (number < 10)
        name += L'0';
    name += std::to_wstring(number);
}

wxString Numbered(const wxString& prefix, size_t number)
{
    std::wstring name;
    AppendNumbered(name, prefix, number);
    return name;
}

wxString ModbusSection(size_t candidate)
{
    return Numbered(kCandidateKey, candidate) + kModbusSectionSuffix;
}

wxString ValueSection(size_t point, size_t candidate)
{
    // Both numbers count from 1, so callers add 1 to a vector index.
    std::wstring name;
    AppendNumbered(name, kValueSectionPoint, point);
    AppendNumbered(name, kValueSectionCandidate, candidate);
    return name;
}

// A missing value (DBL_MAX, DBL_MIN) is an empty text; files always use ".".
wxString Number(double value)
{
    wxMyString text;
    text.SetDouble(value);
    return text.DotDecimal(false);
}

wxString Flag(bool value)
{
    return value ? "1" : "0";
}

// A line break inside a value would end its line in the file.
wxString OneLine(wxString text)
{
    // Both characters must go, because IniReader ends a line at a lone "\r" too. A "\r\n" becomes
    // two spaces.
    text.Replace("\r", " ");
    text.Replace("\n", " ");
    return text;
}

wxString Field(const wxString& text)
{
    // The separator and quote must be the ones NextField reads with. The ";" is added after each
    // field, the last one included.
    wxMyString field(text);
    return field.QuoteField(kSep, kQuote) + kSep;
}

// The INI text in wxMyINIConfig's layout, sections and keys in file order.
class IniText
{
public:
    // A key belongs to the section opened last, so Section comes before its keys. Names are
    // written without the escapes IniReader knows; the constants and numbered names used here need
    // none.
    void Section(const wxString& name) { m_text << '[' << name << "]\n"; }
    void Key(const wxString& key, const wxString& value) { m_text << key << '=' << OneLine(value) << '\n'; }
    const wxString& Text() const { return m_text; }

private:
    wxString m_text;
};

wxString CandidateValue(const Candidate& candidate)
{
    wxString value;
    // The separators are written even when the texts are empty, so the value is never empty. That
    // matters because the reader takes an empty value as the end of the list.
    value << candidate.OutputKind << kSep << candidate.RangeCode << kSep;
    for (const wxString* text : candidate.Texts())
        value << Field(*text);
    return value;
}

wxString PointValue(const MeasPoint& point)
{
    wxString value;
    value << Number(point.RH) << kSep;
    // A deviation of 0 means none given and is written as an empty field.
    value << (point.MaxDeviationRH == 0 ? wxString() : Number(point.MaxDeviationRH)) << kSep;
    // Gives ";;;;;", five empty fields, which ParsePoint skips by the same constant. Note that
    // wxString takes the character first and the count second, the reverse of std::wstring.
    value << wxString(kSep, kReservedPointFields);
    value << Number(point.StabTime) << kSep << Number(point.ActualStabTime) << kSep;
    value << DateTimeText::DateAndTime(point.DateTimeStart) << kSep;
    value << DateTimeText::DateAndTime(point.DateTimeEnd) << kSep;
    value << Number(point.NimboTemp) << kSep << Number(point.NimboRH) << kSep;
    return value;
}

wxString Layout(const MeasDocument& document)
{
    // The reader finds keys by name, so the order of the sections is free. What matters is that
    // each key follows its own section heading.
    IniText ini;
    ini.Section(Head::Section);
    ini.Key(Head::FormatVersion, wxString::Format("%d", kFormatVersion));
    ini.Key(Head::StartTS, DateTimeText::DateAndTime(document.DateTimeStart));
    ini.Key(Head::EndTS, DateTimeText::DateAndTime(document.DateTimeEnd));
    ini.Key(Head::AutoSetValues, Flag(document.AutoTake));
    ini.Key(Head::AddLogEnabled, Flag(document.LogEnabled));
    ini.Key(Head::AddLogIntervalSecs, wxString::Format("%ld", document.LogIntervalSecs));
    ini.Key(Head::AddLogFilename, document.LogFileName);
    wxString log = document.WarningsLog;
    // Must happen before Key, whose OneLine would turn the line feeds into spaces and lose the
    // division into lines. ReadMeasDocument turns the character back.
    log.Replace("\n", kLogLineSep);
    ini.Key(Head::WarnErrLog, log);
    // Only a run that ended early says why; other files stay as they were.
    if (!document.EndReason.empty())
        ini.Key(Head::EndReason, document.EndReason);
    // Left out when empty; a missing key reads as an empty text, so the document comes back the
    // same.
    if (!document.DecisionRule.empty())
        ini.Key(Head::DecisionRule, document.DecisionRule);

    ini.Section(kCandidateSection);
    for (size_t i = 0; i < document.Candidates.size(); ++i)
        ini.Key(Numbered(kCandidateKey, i + 1), CandidateValue(document.Candidates[i]));

    for (size_t i = 0; i < document.Candidates.size(); ++i) {
        // The section carries the candidate's place in the whole list, not a count of the Modbus
        // devices: if only the third candidate is one, its section is "Cdt03-Modbus".
        if (!document.Candidates[i].IsModbus())
            continue;
        const ModbusSettings& modbus = document.Candidates[i].Modbus;
        ini.Section(ModbusSection(i + 1));
        ini.Key(Modbus::Slave, wxString::Format("%d", modbus.Slave));
        ini.Key(Modbus::Function, wxString::Format("%d", modbus.Function));
        ini.Key(Modbus::RegisterRH, wxString::Format("%d", modbus.HumidityRegister));
        // The key is written even without a temperature register; ReadModbus takes its empty value
        // as kNoRegister.
        ini.Key(Modbus::RegisterT,
                modbus.HasTemperature() ? wxString::Format("%d", modbus.TemperatureRegister) : wxString());
        ini.Key(Modbus::ValueType, wxString::Format("%d", modbus.ValueType));
        ini.Key(Modbus::Scale, Number(modbus.Scale));
        ini.Key(Modbus::Baud, wxString::Format("%d", modbus.Baud));
        ini.Key(Modbus::Parity, wxString(modbus.Parity));
    }

    ini.Section(kPointSection);
    for (size_t i = 0; i < document.Points.size(); ++i)
        ini.Key(Numbered(kPointKey, i + 1), PointValue(document.Points[i]));

    for (size_t p = 0; p < document.Points.size(); ++p) {
        const std::vector<CdtValue>& values = document.Points[p].Values;
        // A point without values gets no section at all, which is how the reader recognises it.
        for (size_t m = 0; m < values.size(); ++m) {
            ini.Section(ValueSection(p + 1, m + 1));
            // Both keys are written for a missing reading too, with an empty value. The reader
            // goes by the presence of the key to see that the point has values.
            ini.Key(kValueRH, Number(values[m].CdtRH));
            ini.Key(kValueDevRH, Number(values[m].DeviationRH));
            const MeasUncertainty& budget = values[m].Uncertainty;
            // Without these keys the reader sets each term to DBL_MAX and N to 0, which are the
            // defaults of a budget that was not made.
            if (!budget.IsComputed())
                continue;
            ini.Key(Budget::U, Number(budget.U));
            ini.Key(Budget::uRef, Number(budget.uRef));
            ini.Key(Budget::uStab, Number(budget.uStab));
            ini.Key(Budget::uRep, Number(budget.uRep));
            ini.Key(Budget::uRes, Number(budget.uRes));
            ini.Key(Budget::N, wxString::Format("%ld", budget.N));
        }
    }

    ini.Section(App::Section);
    ini.Key(App::Version, document.ProgramVersion.GetNumericText());
    ini.Key(App::QualifiedVersion, Flag(document.ProgramVersion.IsQualified()));

    const CalibratorSnapshot& nimbo = document.Calibrator;
    ini.Section(Nimbo::Section);
    // Key and field names differ here, for instance FactoryMode for calMode and ElecID for devEl1.
    // ReadMeasDocument repeats the same pairs, so a change belongs in both places.
    ini.Key(Nimbo::FactoryMode, Flag(nimbo.calMode));
    ini.Key(Nimbo::TempUnitCelsius, Flag(nimbo.tempUnitC));
    ini.Key(Nimbo::DevID, nimbo.devSerNr);
    ini.Key(Nimbo::DevType, nimbo.devType);
    ini.Key(Nimbo::ElecID, nimbo.devEl1);
    ini.Key(Nimbo::FW, nimbo.devFW);
    ini.Key(Nimbo::AutoNimDevID, nimbo.autoDevSerNr);
    ini.Key(Nimbo::AutoNimDevType, nimbo.autoDevType);
    ini.Key(Nimbo::AutoNimElecID, nimbo.autoDevEl1);
    ini.Key(Nimbo::AutoNimFW, nimbo.autoDevFW);
    ini.Key(Nimbo::OffsetP1, Number(nimbo.offsP1));
    ini.Key(Nimbo::OffsetP2, Number(nimbo.offsP2));
    ini.Key(Nimbo::OffsetT, Number(nimbo.offsT));
    return ini.Text();
}

// Reads the keys of one file; every value is text that may be anything.
class Reader
{
public:
    // IniReader can be neither copied nor moved. The object FromFile returns is constructed
    // directly in m_ini, so its views keep pointing into its own text.
    explicit Reader(const wxString& path)
        : m_ini(IniReader::FromFile(path))
    {
    }

    wxString Text(const wxString& section, const wxString& key) const { return m_ini.Get(section, key); }

    // 0 when missing or not a number.
    int Int(const wxString& section, const wxString& key) const
    {
        wxMyString text(Text(section, key));
        int value = 0;
        text.ToInt(value);
        return value;
    }

    // Any number but 0 counts as true; a missing or unreadable value is false.
    bool Flag(const wxString& section, const wxString& key) const { return Int(section, key) != 0; }

    // The value when the key holds a number, else `value` as it was.
    void IntIfAny(const wxString& section, const wxString& key, int& value) const
    {
        wxMyString text(Text(section, key));
        int number = 0;
        if (text.ToInt(number))
            value = number;
    }

    // A measured value (see ToMeasured); whether the file has the key at all.
    bool Measured(const wxString& section, const wxString& key, double& value) const
    {
        // Without the key `text` stays empty and `value` becomes DBL_MAX, so unlike IntIfAny this
        // does not keep what the caller had there.
        wxString text;
        const bool found = m_ini.Find(section, key, text);
        value = ToMeasured(text);
        return found;
    }

    double Double(const wxString& section, const wxString& key) const { return ToDouble(Text(section, key)); }

    static double ToDouble(const wxString& text)
    {
        // For settings, where a missing number may count as 0. Readings go through ToMeasured,
        // which keeps a measured 0 apart from no reading.
        wxMyString number(text);
        double value = 0;
        number.ToDouble(value, true);
        return value;
    }

    // A measured value: DBL_MAX, the missing value, when empty or unreadable.
    static double ToMeasured(const wxString& text)
    {
        // Most of a configuration's values, which were never measured.
        if (text.empty())
            return DBL_MAX;
        wxMyString number(text);
        double value = 0;
        return number.ToDouble(value, true) ? value : DBL_MAX;
    }

    // Invalid when empty or not a complete date and time.
    static wxDateTime ToDateTime(wxString text)
    {
        // Each Trim call handles one end: true the right, false the left. It changes the string in
        // place, hence the parameter by value.
        return DateTimeText::Parse(text.Trim(true).Trim(false));
    }

private:
    IniReader m_ini;
};

// The next ";"-field of a value, empty when there is none.
wxString NextField(wxMyString& rest)
{
    // The fields are taken from the front of `rest`, so the order of the calls decides which field
    // goes where. A value with fewer fields than expected leaves the remaining ones empty.
    wxString field;
    rest.GetNextToken(field, kSep, kQuote, true);
    return field;
}

int IntField(wxMyString& rest)
{
    // 0 for an empty or unreadable field, as in Reader::Int.
    wxMyString text(NextField(rest));
    int value = 0;
    text.ToInt(value);
    return value;
}

Candidate ParseCandidate(const wxString& value)
{
    wxMyString rest(value);
    Candidate candidate;
    candidate.OutputKind = IntField(rest);
    candidate.RangeCode = IntField(rest);
    // Texts() gives pointers to the candidate's own strings, so this fills them in the order
    // CandidateValue wrote them.
    for (wxString* text : candidate.Texts())
        *text = NextField(rest);
    return candidate;
}

// Keys that are missing or unreadable keep the defaults; an empty
// temperature register means the temperature is not read.
void ReadModbus(const Reader& file, const wxString& section, ModbusSettings& modbus)
{
    file.IntIfAny(section, Modbus::Slave, modbus.Slave);
    file.IntIfAny(section, Modbus::Function, modbus.Function);
    file.IntIfAny(section, Modbus::RegisterRH, modbus.HumidityRegister);
    // Text returns the same empty string for a missing key, so a candidate without a Modbus
    // section also gets kNoRegister here. A text that is present but no number leaves the register
    // as it was.
    if (file.Text(section, Modbus::RegisterT).empty())
        modbus.TemperatureRegister = ModbusSettings::kNoRegister;
    else
        file.IntIfAny(section, Modbus::RegisterT, modbus.TemperatureRegister);
    file.IntIfAny(section, Modbus::ValueType, modbus.ValueType);
    const wxString scale = file.Text(section, Modbus::Scale);
    // The number is read into a variable of its own, so an unreadable text cannot disturb the
    // default scale.
    double number = 0;
    if (wxMyString(scale).ToDouble(number, true))
        modbus.Scale = number;
    file.IntIfAny(section, Modbus::Baud, modbus.Baud);
    const wxString parity = file.Text(section, Modbus::Parity).Upper();
    // Only a single character is accepted, in either letter case: "e" is stored as 'E', while
    // "even" leaves the default.
    if (parity.length() == 1)
        modbus.Parity = static_cast<char>(parity[0].GetValue());
}

MeasPoint ParsePoint(const wxString& value, int formatVersion)
{
    wxMyString rest(value);
    MeasPoint point;
    point.RH = Reader::ToDouble(NextField(rest));
    // Version 0 has neither the deviation nor the reserved fields. There "50;60;" means RH 50 and
    // StabTime 60; in version 1 the same point with a deviation of 2 starts "50;2;;;;;;60;".
    // Reading with the wrong version would shift the fields after the first.
    if (formatVersion > 0) {
        point.MaxDeviationRH = Reader::ToDouble(NextField(rest));
        for (int i = 0; i < kReservedPointFields; ++i)
            NextField(rest);
    }
    point.StabTime = Reader::ToDouble(NextField(rest));
    point.ActualStabTime = Reader::ToDouble(NextField(rest));
    point.DateTimeStart = Reader::ToDateTime(NextField(rest));
    point.DateTimeEnd = Reader::ToDateTime(NextField(rest));
    // An empty field becomes DBL_MAX, not 0, matching Number, which writes a missing value as an
    // empty text.
    point.NimboTemp = Reader::ToMeasured(NextField(rest));
    point.NimboRH = Reader::ToMeasured(NextField(rest));
    return point;
}

} // namespace

bool WriteMeasDocument(const wxString& path, const MeasDocument& document, wxString* reason)
{
    AtomicFile file(PathNames::NormalizeSeparators(path));
    // Commit is reached only after a successful Write. If either fails, the error code held by
    // `file` is turned into the system's message, so it is fetched while `file` still exists.
    if (file.Write(TextEncoding::EncodeFile(Layout(document))) && file.Commit())
        return true;
    if (reason)
        *reason = wxSysErrorMsgStr(file.GetError());
    return false;
}

bool ReadMeasDocument(const wxString& path, MeasDocument& document, wxString* refusal)
{
    // Clears what the caller's object held; the lists below are only appended to and would
    // otherwise grow on top of old entries.
    document = MeasDocument();
    // Shared exit of the checks. It clears the document again because the limit on points is
    // noticed when candidates and points are already stored. FindUnfinishedRuns passes no
    // `refusal`, hence the test for null.
    const auto refuse = [&](const wxString& text) {
        document = MeasDocument();
        if (refusal)
            *refusal = text;
        return false;
    };
    wxFileOffset length = 0;
    // Comes before Reader, which loads and parses the whole file. Exactly 64 MiB is still
    // accepted. If the length cannot be found the check is passed over, and a file that cannot be
    // read then counts as one without keys.
    if (TextFiles::GetFileLength(path, length) && length > kMaxMeasDocumentSize)
        return refuse(wxString::Format(_("Laden der Messdaten fehlgeschlagen! Die Datei ist groesser als %d MiB."),
                                       static_cast<int>(kMaxMeasDocumentSize >> 20)));
    const Reader file(path);

    const int formatVersion = file.Int(Head::Section, Head::FormatVersion);
    // Tested before any value is taken over, since the fields of a newer format may mean something
    // else. Version 0, also the result of a missing key, passes.
    if (formatVersion > kFormatVersion)
        return refuse(MeasDocumentRefusedText());

    document.DateTimeStart = Reader::ToDateTime(file.Text(Head::Section, Head::StartTS));
    document.DateTimeEnd = Reader::ToDateTime(file.Text(Head::Section, Head::EndTS));
    document.AutoTake = file.Flag(Head::Section, Head::AutoSetValues);
    document.LogEnabled = file.Flag(Head::Section, Head::AddLogEnabled);
    document.LogIntervalSecs = file.Int(Head::Section, Head::AddLogIntervalSecs);
    document.LogFileName = file.Text(Head::Section, Head::AddLogFilename);
    document.WarningsLog = file.Text(Head::Section, Head::WarnErrLog);
    // Undoes the replacement made in Layout.
    document.WarningsLog.Replace(kLogLineSep, "\n");
    document.EndReason = file.Text(Head::Section, Head::EndReason);
    document.DecisionRule = file.Text(Head::Section, Head::DecisionRule);

    // Each list ends at its first gap.
    for (size_t n = 1;; ++n) {
        // With Cdt01 and Cdt03 but no Cdt02 only the first is read. A key with an empty value ends
        // the list as well, as Text does not tell it from a missing one.
        const wxString value = file.Text(kCandidateSection, Numbered(kCandidateKey, n));
        if (value.empty())
            break;
        document.Candidates.push_back(ParseCandidate(value));
        // Must follow push_back, as it fills the stored candidate. The reference is used only
        // during this call, because the next push_back may move the elements.
        ReadModbus(file, ModbusSection(n), document.Candidates.back().Modbus);
    }
    for (size_t n = 1;; ++n) {
        const wxString value = file.Text(kPointSection, Numbered(kPointKey, n));
        if (value.empty())
            break;
        // Stands after the test for the end of the list, so exactly 10000 points are accepted:
        // number 10001 is then empty and ends the loop. Only a value found there is refused.
        if (n > kMaxMeasPoints)
            return refuse(wxString::Format(_("Laden der Messdaten fehlgeschlagen! Die Datei hat mehr als %d "
                                             "Messpunkte."),
                                           static_cast<int>(kMaxMeasPoints)));
        document.Points.push_back(ParsePoint(value, formatVersion));
    }
    // One value per candidate: a device without a reading at a point is
    // missing there and does not end the list for the devices after it. A
    // point without any value section has no values, as it was written.
    for (size_t p = 0; p < document.Points.size(); ++p) {
        std::vector<CdtValue> values;
        bool written = false;
        // Runs over the candidates read above, so that list must be complete by now; sections with
        // higher numbers are not looked at. With three candidates and a section for the third
        // alone, the point gets three entries, the first two DBL_MAX.
        for (size_t m = 1; m <= document.Candidates.size(); ++m) {
            const wxString section = ValueSection(p + 1, m);
            CdtValue value;
            const bool rh = file.Measured(section, kValueRH, value.CdtRH);
            const bool devRH = file.Measured(section, kValueDevRH, value.DeviationRH);
            // Both keys were read into variables first; calling Measured inside this expression
            // would skip reads once `written` is true.
            written = written || rh || devRH;
            MeasUncertainty& budget = value.Uncertainty;
            // The results are ignored: budget keys alone do not make a point count as having
            // values.
            file.Measured(section, Budget::U, budget.U);
            file.Measured(section, Budget::uRef, budget.uRef);
            file.Measured(section, Budget::uStab, budget.uStab);
            file.Measured(section, Budget::uRep, budget.uRep);
            file.Measured(section, Budget::uRes, budget.uRes);
            // A negative count becomes 0, the value for no budget.
            budget.N = std::max(0, file.Int(section, Budget::N));
            values.push_back(value);
        }
        // Otherwise the entries collected here, all without a reading, are dropped and Values
        // stays empty.
        if (written)
            document.Points[p].Values = std::move(values);
    }

    document.ProgramVersion.Parse(file.Text(App::Section, App::Version));
    document.ProgramVersion.SetQualified(file.Flag(App::Section, App::QualifiedVersion));

    CalibratorSnapshot& nimbo = document.Calibrator;
    nimbo.calMode = file.Flag(Nimbo::Section, Nimbo::FactoryMode);
    nimbo.tempUnitC = file.Flag(Nimbo::Section, Nimbo::TempUnitCelsius);
    nimbo.devSerNr = file.Text(Nimbo::Section, Nimbo::DevID);
    nimbo.devType = file.Text(Nimbo::Section, Nimbo::DevType);
    nimbo.devEl1 = file.Text(Nimbo::Section, Nimbo::ElecID);
    nimbo.devFW = file.Text(Nimbo::Section, Nimbo::FW);
    nimbo.autoDevSerNr = file.Text(Nimbo::Section, Nimbo::AutoNimDevID);
    nimbo.autoDevType = file.Text(Nimbo::Section, Nimbo::AutoNimDevType);
    nimbo.autoDevEl1 = file.Text(Nimbo::Section, Nimbo::AutoNimElecID);
    nimbo.autoDevFW = file.Text(Nimbo::Section, Nimbo::AutoNimFW);
    // A missing offset reads as 0 here, not as DBL_MAX like the readings.
    nimbo.offsP1 = file.Double(Nimbo::Section, Nimbo::OffsetP1);
    nimbo.offsP2 = file.Double(Nimbo::Section, Nimbo::OffsetP2);
    nimbo.offsT = file.Double(Nimbo::Section, Nimbo::OffsetT);
    return true;
}

wxString MeasDocumentRefusedText()
{
    // The translation is looked up at each call, so the text follows the language set at that
    // time.
    return _("Laden der Messdaten fehlgeschlagen! Mit neuerer Programmversion gespeichert?");
}
