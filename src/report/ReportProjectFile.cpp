/*
 * Turns the XML of a report design into a ReportProject and back, checking limits on the way in.
 * Read loads the bytes and hands them to Parse, which refuses oversized or deeply nested input
 * before an XML tree exists, lets Reader copy elements and attributes into the project, and ends
 * with Validate for the sizes. Errors travel as a ReportCodes value with the text in the caller's
 * detail string, and the first one stops the work. Format goes the other way through the writing
 * helpers. Both directions share the name tables, so an attribute added to one side needs its
 * counterpart on the other, or a load and save would lose it.
 */
#include "report/ReportProjectFile.h"

#include "report/ReportCodes.h"
#include "util/AtomicFile.h"

#include <charconv>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kRoot = "report";

// The largest page edge (a roll of 2 m) and the most objects of one area:
// beyond them a file is taken as damaged, not as a design.
constexpr double kMaxPageEdge = 2000;
// Also the least width and height that must remain between the margins, not just the smallest page
// edge.
constexpr double kMinPageEdge = 10;
constexpr double kMaxFontSize = 500;
// Applied separately to the objects of an area, to the columns and lines of the table taken
// together, and to the cells of one table line.
constexpr size_t kMaxObjects = 10000;
// A design is a few kilobytes and nests four elements deep; a larger or
// deeper file is refused before it is parsed, since the XML tree is built
// and freed recursively.
constexpr size_t kMaxFileBytes = 1024 * 1024;
// A depth of exactly 32 still passes; 33 is refused.
constexpr int kMaxDepth = 32;

// The deepest nesting of elements in the bytes; comments, processing
// instructions, declarations and quoted attribute values do not count.
int NestingDepth(const std::string& bytes)
{
    int depth = 0;
    int deepest = 0;
    size_t index = 0;
    // Moves index behind the next occurrence of the terminator. When there is none, index goes to
    // the end of the bytes, where the next search for "<" finds nothing and the loop ends.
    const auto skipPast = [&](const char* end) {
        const size_t found = bytes.find(end, index);
        index = found == std::string::npos ? bytes.size() : found + std::char_traits<char>::length(end);
    };
    while ((index = bytes.find('<', index)) != std::string::npos) {
        // The comment and CDATA tests must stay ahead of the plain "<!" test: that prefix matches
        // both, and it would stop at the first ">" inside their content and then count the markup
        // that follows as elements.
        if (bytes.compare(index, 4, "<!--") == 0) {
            skipPast("-->");
        } else if (bytes.compare(index, 9, "<![CDATA[") == 0) {
            skipPast("]]>");
        } else if (bytes.compare(index, 2, "<?") == 0) {
            skipPast("?>");
        } else if (bytes.compare(index, 2, "<!") == 0) {
            skipPast(">");
        } else if (bytes.compare(index, 2, "</") == 0) {
            --depth;
            skipPast(">");
        } else {
            // The start tag's end, past quoted attribute values.
            char quote = 0;
            size_t end = index + 1;
            // Tracks which quote character is open, so a ">" inside a value does not end the tag.
            // In <text condition="a > b"> the scan stops at the last character, not at the one
            // between a and b. The other kind of quote inside a value is plain text.
            for (; end < bytes.size(); ++end) {
                const char c = bytes[end];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            // A slash right before the ">" marks an element without content, which adds no level.
            // A tag that is cut off by the end of the bytes is counted as opened.
            if (end >= bytes.size() || bytes[end - 1] != '/')
                deepest = std::max(deepest, ++depth);
            index = end + 1;
        }
    }
    return deepest;
}

// Ties an object kind to its element name. Object searches by name when reading and WriteObject by
// kind when writing.
struct KindName
{
    ReportObject::Kind kind;
    const char* name;
};
// The first entry doubles as the fallback in WriteObject: a kind without an entry here would be
// saved as "text" and could not be read under a name of its own. A new kind therefore needs a row
// and a larger array size.
constexpr std::array<KindName, 5> kKindNames = {{
    {ReportObject::Kind::Text, "text"},
    {ReportObject::Kind::Line, "line"},
    {ReportObject::Kind::Rect, "rect"},
    {ReportObject::Kind::Image, "image"},
    {ReportObject::Kind::Chart, "chart"},
}};

// Used for objects and for table columns alike. The strings are part of the file format, so
// renaming one makes existing files fail in Choice.
constexpr std::array<std::pair<ReportObject::Align, const char*>, 3> kAlignNames = {{
    {ReportObject::Align::Left, "left"},
    {ReportObject::Align::Center, "center"},
    {ReportObject::Align::Right, "right"},
}};

constexpr std::array<std::pair<ReportObject::Pages, const char*>, 3> kPagesNames = {{
    {ReportObject::Pages::All, "all"},
    {ReportObject::Pages::First, "first"},
    {ReportObject::Pages::Following, "following"},
}};

// "#RRGGBB" only: colour names would depend on the toolkit.
bool IsColour(const wxString& text)
{
    if (text.length() != 7 || text[0] != '#')
        return false;
    for (size_t index = 1; index < text.length(); ++index) {
        if (!wxIsxdigit(text[index]))
            return false;
    }
    return true;
}

// The writing counterpart of Choice. A value missing from the table comes out as the first entry's
// name, so the caller gets a valid string in every case.
template <typename Enum, size_t N>
const char* NameOf(const std::array<std::pair<Enum, const char*>, N>& table, Enum value)
{
    for (const auto& [entry, name] : table) {
        if (entry == value)
            return name;
    }
    return table[0].second;
}

// Reads the elements into the project; the first problem ends reading.
class Reader
{
public:
    // The detail string belongs to the caller and must outlive the reader, which keeps a reference
    // to it.
    explicit Reader(wxString& detail) : m_detail(detail) {}

    // Checks the root and the version, then hands each child element to the method for its name.
    // The children may come in any order. After an error the project is partly filled, which is
    // why Parse resets it.
    int Root(const wxXmlNode& root, ReportProject& project)
    {
        if (root.GetName() != kRoot)
            return Fail(wxString::Format("the root element is <%s>, not <%s>", root.GetName(), kRoot));
        wxString versionText;
        long version = 0;
        if (!root.GetAttribute("version", &versionText) || !versionText.ToLong(&version) || version < 1)
            return Fail("the format version is missing or not a positive number");
        // Tested before the children are looked at, so that a file from a newer format is reported
        // as such and not as one with an unknown element or attribute value.
        if (version > ReportProject::kFormatVersion) {
            m_detail = wxString::Format("format version %ld, this engine reads up to %d", version,
                                        ReportProject::kFormatVersion);
            return ReportCodes::NewerProjectVersion;
        }
        for (const wxXmlNode* node = root.GetChildren(); node; node = node->GetNext()) {
            // Text and comment nodes between the elements are passed over here and in the loops
            // further down; a comment inside the root does not reach the project.
            if (node->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const wxString name = node->GetName();
            int code = ReportCodes::Ok;
            if (name == "page")
                code = Page(*node, project);
            else if (name == "header")
                code = Area(*node, project.header, true);
            else if (name == "footer")
                code = Area(*node, project.footer, false);
            else if (name == "after")
                code = Area(*node, project.after, false);
            else if (name == "table")
                code = Table(*node, project.table.emplace());
            else
                code = Unknown(*node);
            if (code != ReportCodes::Ok)
                return code;
        }
        return ReportCodes::Ok;
    }

private:
    // Returns the code as well, so a method can set the text and leave in one statement. The bool
    // readers below call it for the text alone and return false, which their callers turn into the
    // same BadProject.
    int Fail(const wxString& text)
    {
        m_detail = text;
        return ReportCodes::BadProject;
    }

    int Unknown(const wxXmlNode& node)
    {
        return Fail(wxString::Format("unknown element <%s> in line %d", node.GetName(), node.GetLineNumber()));
    }

    // A missing attribute counts as success and leaves value untouched, so the defaults of the
    // project structures apply. The value also stays as it was when the text is malformed.
    bool Number(const wxXmlNode& node, const char* name, double& value)
    {
        wxString text;
        if (!node.GetAttribute(name, &text))
            return true;
        double parsed = 0;
        // ToCDouble expects a point as the decimal separator whatever the locale, so a file reads
        // the same on every machine. Infinity and NaN are refused here because a NaN makes
        // comparisons false: a test such as margin < 0 in Validate would let it through.
        if (!text.Trim(true).Trim(false).ToCDouble(&parsed) || !std::isfinite(parsed)) {
            Fail(wxString::Format("attribute %s of <%s> in line %d is not a number: \"%s\"", name, node.GetName(),
                                  node.GetLineNumber(), text));
            return false;
        }
        value = parsed;
        return true;
    }

    bool Flag(const wxXmlNode& node, const char* name, bool& value)
    {
        wxString text;
        if (!node.GetAttribute(name, &text))
            return true;
        // Compared without trimming, so "true", "yes" and " 1" are errors and not a silent false.
        if (text != "0" && text != "1") {
            Fail(wxString::Format("attribute %s of <%s> in line %d is not 0 or 1", name, node.GetName(),
                                  node.GetLineNumber()));
            return false;
        }
        value = text == "1";
        return true;
    }

    // Looks the text up in a name table, case-sensitively. As with Number, a missing attribute
    // keeps the current value and succeeds, while an unknown name is an error rather than a
    // fallback to the default.
    template <typename Enum, size_t N>
    bool Choice(const wxXmlNode& node, const char* name, const std::array<std::pair<Enum, const char*>, N>& table,
                Enum& value)
    {
        wxString text;
        if (!node.GetAttribute(name, &text))
            return true;
        for (const auto& [entry, entryName] : table) {
            if (text == entryName) {
                value = entry;
                return true;
            }
        }
        Fail(wxString::Format("attribute %s of <%s> in line %d has the unknown value \"%s\"", name, node.GetName(),
                              node.GetLineNumber(), text));
        return false;
    }

    int Page(const wxXmlNode& node, ReportProject& project)
    {
        // The chain stops at the first attribute that fails, so detail describes that one and is
        // not overwritten by a later message.
        const bool ok = Number(node, "width", project.pageWidth) && Number(node, "height", project.pageHeight) &&
                        Number(node, "margin-left", project.marginLeft) &&
                        Number(node, "margin-top", project.marginTop) &&
                        Number(node, "margin-right", project.marginRight) &&
                        Number(node, "margin-bottom", project.marginBottom);
        return ok ? ReportCodes::Ok : ReportCodes::BadProject;
    }

    // Serves the header, the footer and the area after the table. The flag matters because the
    // header alone has a separate height for the first page.
    int Area(const wxXmlNode& node, ReportArea& area, bool isHeader)
    {
        if (!Number(node, "height", area.height))
            return ReportCodes::BadProject;
        if (isHeader) {
            // Set from the height that was just read, before first-height is looked up. A header
            // with height 20 and no first-height thus gets 20 on the first page too, not the
            // structure's default.
            area.firstHeight = area.height;
            if (!Number(node, "first-height", area.firstHeight))
                return ReportCodes::BadProject;
        }
        // If the element occurs twice, the objects of the later one replace those of the earlier
        // one.
        area.objects.clear();
        for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            // Checked before the object is built, so the element after the last permitted one ends
            // reading without being parsed.
            if (area.objects.size() >= kMaxObjects)
                return Fail(wxString::Format("more than %zu objects in <%s>", kMaxObjects, node.GetName()));
            ReportObject object;
            const int code = Object(*child, object);
            if (code != ReportCodes::Ok)
                return code;
            area.objects.push_back(std::move(object));
        }
        return ReportCodes::Ok;
    }

    // Reads the full set of attributes whatever the kind is, so a value that the kind does not use
    // is kept and can be written again by WriteObject.
    int Object(const wxXmlNode& node, ReportObject& object)
    {
        const KindName* kind = nullptr;
        for (const KindName& entry : kKindNames) {
            if (node.GetName() == entry.name)
                kind = &entry;
        }
        if (!kind)
            return Unknown(node);
        object.kind = kind->kind;
        object.text = node.GetNodeContent();
        const bool ok = Number(node, "x", object.x) && Number(node, "y", object.y) &&
                        Number(node, "width", object.width) && Number(node, "height", object.height) &&
                        Number(node, "size", object.fontSize) && Number(node, "line-width", object.lineWidth) &&
                        Flag(node, "bold", object.bold) && Flag(node, "italic", object.italic) &&
                        Flag(node, "grow", object.grow) &&
                        Choice(node, "align", kAlignNames, object.align) &&
                        Choice(node, "pages", kPagesNames, object.pages);
        if (!ok)
            return ReportCodes::BadProject;
        object.condition = node.GetAttribute("condition");
        // The colour falls back to the structure's default when the attribute is missing. The
        // strings around it fall back to empty, which is also how WriteObject decides to leave
        // them out.
        object.colour = node.GetAttribute("colour", object.colour);
        object.fill = node.GetAttribute("fill");
        object.file = node.GetAttribute("file");
        object.series = node.GetAttribute("series");
        object.xValue = node.GetAttribute("x-value");
        object.yValue = node.GetAttribute("y-value");
        object.band = node.GetAttribute("band");
        object.xLabel = node.GetAttribute("x-label");
        object.yLabel = node.GetAttribute("y-label");
        // An empty fill is permitted and skips the format check; an empty colour is not, so
        // colour="" is an error while a missing colour attribute is fine.
        if (!IsColour(object.colour) || (!object.fill.empty() && !IsColour(object.fill)))
            return Fail(wxString::Format("<%s> in line %d has a colour that is not \"#RRGGBB\"", node.GetName(),
                                         node.GetLineNumber()));
        return ReportCodes::Ok;
    }

    int Table(const wxXmlNode& node, ReportTable& table)
    {
        if (!Number(node, "size", table.fontSize) || !Number(node, "header-height", table.headerHeight) ||
            !Number(node, "grid-width", table.gridWidth))
            return ReportCodes::BadProject;
        // The default applies when the attribute is missing. An attribute that is present but
        // empty stays empty and passes the check below, so the two cases differ.
        table.headerFill = node.GetAttribute("header-fill", table.headerFill);
        if (!table.headerFill.empty() && !IsColour(table.headerFill))
            return Fail("the header fill of the table is not \"#RRGGBB\"");
        for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            // Columns and lines share one limit: 9000 columns leave room for 1000 lines.
            if (table.columns.size() + table.lines.size() >= kMaxObjects)
                return Fail("too many columns and lines in the table");
            int code = ReportCodes::Ok;
            if (child->GetName() == "column")
                code = Column(*child, table.columns.emplace_back());
            else if (child->GetName() == "line")
                code = Line(*child, table.lines.emplace_back());
            else
                code = Unknown(*child);
            if (code != ReportCodes::Ok)
                return code;
        }
        return ReportCodes::Ok;
    }

    int Column(const wxXmlNode& node, ReportTable::Column& column)
    {
        column.title = node.GetNodeContent();
        const bool ok = Number(node, "width", column.width) && Choice(node, "align", kAlignNames, column.align);
        return ok ? ReportCodes::Ok : ReportCodes::BadProject;
    }

    int Line(const wxXmlNode& node, ReportTable::Line& line)
    {
        line.name = node.GetAttribute("name");
        line.condition = node.GetAttribute("condition");
        if (!Number(node, "height", line.height) || !Flag(node, "bold", line.bold))
            return ReportCodes::BadProject;
        for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (child->GetName() != "cell")
                return Unknown(*child);
            if (line.cells.size() >= kMaxObjects)
                return Fail("too many cells in a table line");
            // The position in the vector is the cell's place in the line, so empty cells are
            // stored as well. The number of cells is not compared with the number of columns here.
            line.cells.push_back(child->GetNodeContent());
        }
        return ReportCodes::Ok;
    }

    wxString& m_detail;
};

// The counterpart of Reader::Fail for the size checks: it stores the text and returns the code, so
// a check is one return statement.
int OutOfRange(wxString& detail, const wxString& text)
{
    detail = text;
    return ReportCodes::SizeOutOfRange;
}

// Zero and 2000 both pass. A NaN fails, since both comparisons are false for it.
bool IsSize(double value)
{
    return value >= 0 && value <= kMaxPageEdge;
}

// The width is the printable one, so positions are measured from the left margin. Objects are
// numbered from 1 in the messages.
int ValidateArea(const ReportArea& area, const char* name, double width, wxString& detail)
{
    for (size_t index = 0; index < area.objects.size(); ++index) {
        const ReportObject& object = area.objects[index];
        const bool placed = std::abs(object.x) <= kMaxPageEdge && std::abs(object.y) <= kMaxPageEdge &&
                            IsSize(object.width) && IsSize(object.height);
        // The hundredth of a millimetre absorbs rounding in files whose numbers were converted:
        // with 190 mm available, an object at 100 that is 90.005 wide passes, and one 90.02 wide
        // does not.
        if (!placed || object.x + object.width > width + 0.01)
            return OutOfRange(detail, wxString::Format("object %zu of the %s lies outside the page", index + 1, name));
        if (object.fontSize <= 0 || object.fontSize > kMaxFontSize || !IsSize(object.lineWidth))
            return OutOfRange(detail,
                              wxString::Format("object %zu of the %s has an impossible font size or line width",
                                               index + 1, name));
    }
    return ReportCodes::Ok;
}

// The constructor with a parent puts a node in front of its siblings;
// AddChild keeps the order of writing.
wxXmlNode* AddElement(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}

void AddText(wxXmlNode* parent, const wxString& text)
{
    parent->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), text));
}

// The shortest text that reads back as the same number: six significant
// digits would change a size on every save.
void WriteNumber(wxXmlNode& node, const char* name, double value)
{
    char text[32];
    // to_chars ignores the locale and writes a point, which matches ToCDouble in the reader. It
    // adds no terminating zero, so the string is made from the range up to written.ptr. The
    // shortest form of a double fits into the 32 characters: 0.1 becomes "0.1".
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    node.AddAttribute(name, wxString(text, written.ptr));
}

void WriteObject(wxXmlNode& parent, const ReportObject& object)
{
    const char* name = kKindNames[0].name;
    for (const KindName& entry : kKindNames) {
        if (entry.kind == object.kind)
            name = entry.name;
    }
    auto* node = AddElement(&parent, name);
    // A default object is the yardstick for what can be left out. It works because Object starts
    // from the same defaults when it reads a missing attribute.
    const ReportObject defaults;
    // In the order of the shipped designs, so that a saved design reads as
    // it was written.
    WriteNumber(*node, "x", object.x);
    WriteNumber(*node, "y", object.y);
    WriteNumber(*node, "width", object.width);
    WriteNumber(*node, "height", object.height);
    // What an object's kind does not use is still written when it was read,
    // so that saving a project never loses a value.
    const bool hasText = object.kind == ReportObject::Kind::Text || object.kind == ReportObject::Kind::Chart;
    if (hasText || object.fontSize != defaults.fontSize)
        WriteNumber(*node, "size", object.fontSize);
    const bool hasLine = object.kind != ReportObject::Kind::Text && object.kind != ReportObject::Kind::Image;
    if (hasLine || object.lineWidth != defaults.lineWidth)
        WriteNumber(*node, "line-width", object.lineWidth);
    if (object.bold)
        node->AddAttribute("bold", "1");
    if (object.italic)
        node->AddAttribute("italic", "1");
    if (object.grow)
        node->AddAttribute("grow", "1");
    if (object.align != defaults.align)
        node->AddAttribute("align", NameOf(kAlignNames, object.align));
    if (object.colour != defaults.colour)
        node->AddAttribute("colour", object.colour);
    // Leaving out an empty fill loses nothing, since Object reads a missing one as empty.
    if (!object.fill.empty())
        node->AddAttribute("fill", object.fill);
    if (object.pages != defaults.pages)
        node->AddAttribute("pages", NameOf(kPagesNames, object.pages));
    if (!object.condition.empty())
        node->AddAttribute("condition", object.condition);
    if (!object.file.empty())
        node->AddAttribute("file", object.file);
    const std::pair<const char*, const wxString*> chart[] = {
        {"series", &object.series}, {"x-value", &object.xValue}, {"y-value", &object.yValue},
        {"band", &object.band},     {"x-label", &object.xLabel}, {"y-label", &object.yLabel},
    };
    for (const auto& [attribute, value] : chart) {
        if (!value->empty())
            node->AddAttribute(attribute, *value);
    }
    if (!object.text.empty())
        AddText(node, object.text);
}

// Writes first-height for the header even if it equals the height, so the file states both.
void WriteArea(wxXmlNode& root, const char* name, const ReportArea& area, bool isHeader)
{
    auto* node = AddElement(&root, name);
    WriteNumber(*node, "height", area.height);
    if (isHeader)
        WriteNumber(*node, "first-height", area.firstHeight);
    for (const ReportObject& object : area.objects)
        WriteObject(*node, object);
}

void WriteTable(wxXmlNode& root, const ReportTable& table)
{
    auto* node = AddElement(&root, "table");
    WriteNumber(*node, "size", table.fontSize);
    WriteNumber(*node, "header-height", table.headerHeight);
    // Written even when empty. Left out, it would come back from Table as the default fill, and a
    // header without a fill would gain one by saving and loading.
    node->AddAttribute("header-fill", table.headerFill);
    WriteNumber(*node, "grid-width", table.gridWidth);
    for (const ReportTable::Column& column : table.columns) {
        auto* child = AddElement(node, "column");
        WriteNumber(*child, "width", column.width);
        child->AddAttribute("align", NameOf(kAlignNames, column.align));
        if (!column.title.empty())
            AddText(child, column.title);
    }
    // Columns go first and lines second. The reader sorts them into two vectors, so just the order
    // within each kind carries meaning.
    for (const ReportTable::Line& line : table.lines) {
        auto* child = AddElement(node, "line");
        if (!line.name.empty())
            child->AddAttribute("name", line.name);
        if (!line.condition.empty())
            child->AddAttribute("condition", line.condition);
        WriteNumber(*child, "height", line.height);
        if (line.bold)
            child->AddAttribute("bold", "1");
        for (const wxString& cell : line.cells) {
            // An empty cell still gets its element. Without it, the cells after it would move one
            // place to the left when the file is read again.
            auto* cellNode = AddElement(child, "cell");
            if (!cell.empty())
                AddText(cellNode, cell);
        }
    }
}

} // namespace

// A missing file and one that cannot be opened give the same code and differ in the detail text.
// In both cases the project keeps its former content, since Parse is what resets it.
int ReportProjectFile::Read(const wxString& path, ReportProject& project, wxString& detail)
{
    if (!wxFileName::FileExists(path)) {
        detail = wxString::Format("\"%s\" does not exist", path);
        return ReportCodes::ProjectNotFound;
    }
    wxFFile file;
    std::string bytes;
    {
        // Keeps the toolkit from logging its own message about the failed open; the caller gets
        // the reason through detail.
        wxLogNull quiet;
        if (!file.Open(path, "rb")) {
            detail = wxString::Format("\"%s\" cannot be read", path);
            return ReportCodes::ProjectNotFound;
        }
    }
    char buffer[65536];
    size_t count = 0;
    // One byte more than allowed is enough to refuse the file.
    while (bytes.size() <= kMaxFileBytes && (count = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    return Parse(bytes, project, detail);
}

int ReportProjectFile::Parse(const std::string& bytes, ReportProject& project, wxString& detail)
{
    // Start from the defaults, so nothing of an earlier project shows through where the file
    // leaves an attribute out.
    project = ReportProject();
    detail.clear();
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
        detail = "the file is empty";
        return ReportCodes::BadProject;
    }
    // Repeated for callers that pass bytes directly and not through Read. The size and depth
    // checks must both come before Load, which builds the tree.
    if (bytes.size() > kMaxFileBytes) {
        project = ReportProject();
        detail = wxString::Format("the file is larger than %zu KiB, which no design needs", kMaxFileBytes / 1024);
        return ReportCodes::BadProject;
    }
    if (NestingDepth(bytes) > kMaxDepth) {
        project = ReportProject();
        detail = wxString::Format("the elements are nested deeper than %d levels", kMaxDepth);
        return ReportCodes::BadProject;
    }
    wxXmlDocument document;
    {
        wxLogNull quiet;
        // The stream reads from the string's memory and makes no copy; bytes outlives it here.
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        if (!document.Load(stream) || !document.GetRoot()) {
            detail = "the file is not a complete XML document (damaged or truncated)";
            return ReportCodes::BadProject;
        }
    }
    // The comments before the root are the design's description.
    for (const wxXmlNode* node = document.GetDocumentNode()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() == wxXML_COMMENT_NODE)
            project.comments.push_back(node->GetContent());
    }
    Reader reader(detail);
    const int code = reader.Root(*document.GetRoot(), project);
    if (code != ReportCodes::Ok) {
        project = ReportProject();
        return code;
    }
    // A size error leaves the values that were read in the project, while a structure error above
    // resets it to the defaults.
    return Validate(project, detail);
}

// The checks build on each other: the page size first, then the margins, then the room for the
// table, and last the parts that must fit into it. Changing the order would compare sizes with a
// width or room that has not been checked itself.
int ReportProjectFile::Validate(const ReportProject& project, wxString& detail)
{
    const auto inRange = [](double edge) { return edge >= kMinPageEdge && edge <= kMaxPageEdge; };
    if (!inRange(project.pageWidth) || !inRange(project.pageHeight))
        return OutOfRange(detail, wxString::Format("the page size %g x %g mm is out of range", project.pageWidth,
                                                   project.pageHeight));
    const double margins[] = {project.marginLeft, project.marginTop, project.marginRight, project.marginBottom};
    for (double margin : margins) {
        if (margin < 0)
            return OutOfRange(detail, "a page margin is negative");
    }
    const double width = project.PrintableWidth();
    // Both directions must keep at least 10 mm. A page 297 high with margins of 145 at top and
    // bottom leaves 7 and is refused.
    if (width < kMinPageEdge || project.pageHeight - project.marginTop - project.marginBottom < kMinPageEdge)
        return OutOfRange(detail, "the margins leave no room on the page");
    const double heights[] = {project.header.height, project.header.firstHeight, project.footer.height,
                              project.after.height};
    for (double height : heights) {
        if (!IsSize(height))
            return OutOfRange(detail, "an area has a negative or impossible height");
    }
    // The smallest room the table has on a page.
    const double room = project.TableBottom() - std::max(project.TableTop(true), project.TableTop(false));
    if (room <= 0)
        return OutOfRange(detail, "the page header and footer leave no room for the table");
    if (project.after.height > room)
        return OutOfRange(detail, "the area after the table is taller than the room on a page");
    const std::pair<const ReportArea*, const char*> areas[] = {
        {&project.header, "page header"}, {&project.footer, "page footer"}, {&project.after, "area after the table"}};
    for (const auto& [area, name] : areas) {
        const int code = ValidateArea(*area, name, width, detail);
        if (code != ReportCodes::Ok)
            return code;
    }
    // A report without a table is valid, but the room and the areas were checked all the same.
    if (!project.table)
        return ReportCodes::Ok;
    const ReportTable& table = *project.table;
    if (table.fontSize <= 0 || table.fontSize > kMaxFontSize || !IsSize(table.gridWidth))
        return OutOfRange(detail, "the table has an impossible font size or grid width");
    // Checked one by one before the sum, so that the message can name the column that is too wide.
    for (const ReportTable::Column& column : table.columns) {
        if (column.width <= 0 || column.width > width)
            return OutOfRange(detail, wxString::Format("the column \"%s\" is %g mm wide, the page has room for %g mm",
                                                       column.title, column.width, width));
    }
    // Three columns of 63.335 mm add up to 190.005 and still pass on a printable width of 190,
    // since the sum may exceed it by 0.01.
    if (table.Width() > width + 0.01)
        return OutOfRange(detail, wxString::Format("the columns are %g mm wide together, the page has room for %g mm",
                                                   table.Width(), width));
    if (table.headerHeight < 0 || table.headerHeight >= room)
        return OutOfRange(detail, "the table header is taller than the room on a page");
    for (const ReportTable::Line& line : table.lines) {
        // A line is tested together with the header above it. With a room of 200 and a header of
        // 10, a line of 190 passes and one of 191 is refused; without this a line could fit on no
        // page at all.
        if (line.height <= 0 || table.headerHeight + line.height > room)
            return OutOfRange(detail,
                              wxString::Format("the table line \"%s\" is %g mm tall, a page has room for %g mm",
                                               line.name, line.height, room - table.headerHeight));
    }
    return ReportCodes::Ok;
}

// The project is written as it stands, without a call to Validate. The tree belongs to the
// document, which frees it at the end of the function.
std::string ReportProjectFile::Format(const ReportProject& project)
{
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, kRoot);
    // The current format version goes into the file, so a project read from an older version is
    // saved in the present one.
    root->AddAttribute("version", wxString::Format("%d", ReportProject::kFormatVersion));
    document.SetRoot(root);
    for (const wxString& comment : project.comments)
        document.GetDocumentNode()->InsertChild(new wxXmlNode(wxXML_COMMENT_NODE, wxString(), comment), root);
    auto* page = AddElement(root, "page");
    WriteNumber(*page, "width", project.pageWidth);
    WriteNumber(*page, "height", project.pageHeight);
    WriteNumber(*page, "margin-left", project.marginLeft);
    WriteNumber(*page, "margin-top", project.marginTop);
    WriteNumber(*page, "margin-right", project.marginRight);
    WriteNumber(*page, "margin-bottom", project.marginBottom);
    WriteArea(*root, "header", project.header, true);
    WriteArea(*root, "footer", project.footer, false);
    if (project.table)
        WriteTable(*root, *project.table);
    WriteArea(*root, "after", project.after, false);
    wxMemoryOutputStream stream;
    document.Save(stream, 2);
    // The string is sized from the stream first, because CopyTo fills existing memory and does not
    // grow it.
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

bool ReportProjectFile::Write(const wxString& path, const ReportProject& project)
{
    return WriteFileAtomically(path, Format(project));
}
