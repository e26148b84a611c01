/*
 * Turns calibration entries into lines of a quoted text table and back. Append formats the entry
 * through Fields and FormatLine, adds it to the text already in the file and replaces the file as
 * a whole, all under one process-wide lock. ReadNewestFirst takes no lock, because a replaced file
 * is seen either before or after the change. SplitLines and ParseLine must follow the same quoting
 * rules as Quoted, or lines written here would not read back.
 */
#include "files/CalibrationRecord.h"

#include "base/TextFiles.h"
#include "base/ProgramPaths.h"
#include "base/PathNames.h"
#include "util/AtomicFile.h"
#include "util/TextEncoding.h"

#include <cstring>
#include <mutex>

namespace {

constexpr char kSeparator = ';';
constexpr char kQuote = '"';
constexpr char kTimeFormat[] = "%Y-%m-%d %H:%M:%S";
constexpr char kDataFolder[] = "/MeasData";

// The file's own texts, whatever language the program shows.
const char* const kColumns[] = {"Zeit",       "Typ",      "Seriennummer",      "Elektronik",
                                "Firmware",   "Auto-Typ", "Auto-Seriennummer", "Auto-Firmware",
                                "Aenderung",  "Werte",    "Benutzer",          "Ergebnis",
                                "Status"};
constexpr char kResultOk[] = "OK";
constexpr char kResultRefused[] = "Abgelehnt";
constexpr char kResultNoAnswer[] = "Keine Antwort";

// Appends from the worker's notifications and the tests' threads never mix.
std::mutex& AppendLock()
{
    static std::mutex lock;
    return lock;
}

wxString Quoted(const wxString& field)
{
    // Only a field that could be mistaken for structure gets quotes: a;b "c" becomes "a;b ""c""",
    // while plain text stays as it is.
    if (field.find_first_of(wxString(kSeparator) + kQuote + "\r\n") == wxString::npos)
        return field;
    wxString doubled(field);
    doubled.Replace(wxString(kQuote), wxString(kQuote) + kQuote);
    return kQuote + doubled + kQuote;
}

wxString ResultText(const CalibrationRecord::Entry& entry)
{
    // An explicit result wins over ok and status; after that ok wins over the status byte.
    if (!entry.result.empty())
        return entry.result;
    if (entry.ok)
        return kResultOk;
    return entry.status != 0 ? kResultRefused : kResultNoAnswer;
}

// The file's text split into lines; a quoted field may hold line ends.
std::vector<wxString> SplitLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString line;
    bool quoted = false;
    for (wxUniChar c : text) {
        // A doubled quote flips the state twice and so leaves it unchanged. The quotes stay in the
        // line, since ParseLine still needs them.
        if (c == kQuote)
            quoted = !quoted;
        if (!quoted && (c == '\n' || c == '\r')) {
            // Empty lines are dropped, which also makes CR LF count as a single line end.
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

wxString CalibrationRecord::DefaultPath()
{
    return ProgramPaths::GetProgramDir() + kDataFolder + "/" + kFileName;
}

CalibrationRecord::Row CalibrationRecord::Header()
{
    return Row(std::begin(kColumns), std::end(kColumns));
}

CalibrationRecord::Row CalibrationRecord::Fields(const Entry& entry)
{
    // The order must match kColumns, thirteen fields in both; nothing checks this at run time.
    return {entry.time.Format(kTimeFormat),
            entry.devType,
            entry.devSerNr,
            entry.devEl1,
            entry.devFW,
            entry.autoDevType,
            entry.autoDevSerNr,
            entry.autoDevFW,
            entry.change,
            entry.values,
            entry.user,
            ResultText(entry),
            wxString::Format("%d", entry.status)};
}

wxString CalibrationRecord::FormatLine(const Row& fields)
{
    wxString line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += kSeparator;
        line += Quoted(fields[i]);
    }
    return line;
}

CalibrationRecord::Row CalibrationRecord::ParseLine(const wxString& line)
{
    // Starting with one field means that an empty line gives one empty field, and n separators
    // outside quotes give n + 1 fields.
    Row fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.length(); ++i) {
        const wxUniChar c = line[i];
        if (quoted) {
            if (c != kQuote)
                fields.back() += c;
            else if (i + 1 < line.length() && line[i + 1] == kQuote)
                fields.back() += line[++i];
            else
                quoted = false;
        } else if (c == kQuote) {
            quoted = true;
        } else if (c == kSeparator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool CalibrationRecord::Append(const wxString& path, const Entry& entry, wxString& reason)
{
    // Held from reading to committing: two appends that read the same old text would otherwise
    // lose one of the entries.
    const std::lock_guard<std::mutex> guard(AppendLock());
    wxString text;
    if (TextFiles::FileExists(path)) {
        if (!TextFiles::ReadTextFile(path, text, "rb")) {
            reason = "cannot read " + path;
            return false;
        }
        // A last line without its line end would otherwise run together with the new entry.
        if (!text.empty() && !text.EndsWith("\n"))
            text += "\n";
    } else {
        if (!TextFiles::CreateDirectoryTree(PathNames::GetDirOfPath(path))) {
            reason = "cannot create the folder of " + path;
            return false;
        }
        text = FormatLine(Header()) + "\n";
    }
    text += FormatLine(Fields(entry)) + "\n";

    AtomicFile file(path);
    // Commit runs only after a complete write.
    if (file.Write(TextEncoding::EncodeFile(text)) && file.Commit())
        return true;
    reason = wxString::Format("%s: %s", path, std::strerror(file.GetError()));
    return false;
}

bool CalibrationRecord::ReadNewestFirst(const wxString& path, std::vector<Row>& rows)
{
    rows.clear();
    if (!TextFiles::FileExists(path))
        return true;
    wxString text;
    if (!TextFiles::ReadTextFile(path, text, "rb"))
        return false;
    const std::vector<wxString> lines = SplitLines(text);
    // Stopping at 1 leaves out the header at index 0: three lines give rows from lines[2], then
    // lines[1]. With no line or only the header, the result is empty.
    for (size_t i = lines.size(); i > 1; --i)
        rows.push_back(ParseLine(lines[i - 1]));
    return true;
}
