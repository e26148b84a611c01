/*
 * Runs the modal window in which an operator edits a report project beside a live sample page.
 * Every change goes into m_editor, which holds the project and its undo steps; the tree, the
 * property grid and the canvas only show it and are refilled from it. m_selection ties them
 * together: Select sets it and refreshes all three, while a click in the tree or an edit in the
 * grid refreshes only what it must. Tables of property keys serve both directions, filling the
 * grid from a record and reading the grid back into a copy that the editor then takes. Save checks
 * the formatted project with the reader before it replaces the file.
 */
#include "report/ReportDesignerDlg.h"

#include "base/wxMyUpdateUI.h"
#include "base/ConfirmBox.h"
#include "base/ErrorBox.h"
#include "base/wxMyApp.h"
#include "report/ReportCodes.h"
#include "report/ReportDesignerCanvas.h"
#include "report/ReportProjectFile.h"
#include "util/AtomicFile.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <array>
#include <variant>

namespace {

using Item = ReportProjectEditor::Item;
using Area = ReportProjectEditor::Area;

// The tree's link from a node to the item it stands for.
class ItemData : public wxTreeItemData
{
public:
    // Holds a copy of the item, so a node stays readable whatever the editor does meanwhile. The
    // tree control owns the object and deletes it with its node.
    explicit ItemData(const Item& item) : item(item) {}
    Item item;
};

// One button of the top row; the label is the untranslated text, looked up when the button is
// made.
struct ButtonEntry
{
    int id;
    const char* label;
};

// The order here is the order on the screen and of the Tab key. An id added here must also lie
// between ID_ADD_TEXT and ID_SAVE, since the constructor binds the handlers to that range, and
// needs its case in OnButton.
constexpr std::array<ButtonEntry, 11> kButtons = {{
    {ReportDesignerDlg::ID_ADD_TEXT, wxTRANSLATE("&Text")},
    {ReportDesignerDlg::ID_ADD_LINE, wxTRANSLATE("&Linie")},
    {ReportDesignerDlg::ID_ADD_RECT, wxTRANSLATE("&Rechteck")},
    {ReportDesignerDlg::ID_ADD_IMAGE, wxTRANSLATE("&Bild")},
    {ReportDesignerDlg::ID_ADD_CHART, wxTRANSLATE("&Diagramm")},
    {ReportDesignerDlg::ID_ADD_COLUMN, wxTRANSLATE("S&palte")},
    {ReportDesignerDlg::ID_ADD_TABLE_LINE, wxTRANSLATE("Tabellen&zeile")},
    {ReportDesignerDlg::ID_REMOVE, wxTRANSLATE("&Entfernen")},
    {ReportDesignerDlg::ID_MOVE_UP, wxTRANSLATE("Nach &oben")},
    {ReportDesignerDlg::ID_MOVE_DOWN, wxTRANSLATE("Nach &unten")},
    {ReportDesignerDlg::ID_UNDO, wxTRANSLATE("&Rueckgaengig")},
}};

// The position of a label is the numeric value of the enumerator it stands for: EnumProperty
// numbers the choices by index and ReadProperty casts the number back. Reordering these would
// change the meaning of the choice without any compile error.
const char* const kAlignLabels[] = {wxTRANSLATE("Links"), wxTRANSLATE("Mitte"), wxTRANSLATE("Rechts")};
// Follows the values of ReportObject::Pages in the same way.
const char* const kPagesLabels[] = {wxTRANSLATE("Alle Seiten"), wxTRANSLATE("Erste Seite"),
                                    wxTRANSLATE("Folgeseiten")};

// Returns the untranslated text, so callers pass the result through wxGetTranslation. The empty
// string after the switch is reached only by a value that is none of the listed kinds.
const char* KindLabel(ReportObject::Kind kind)
{
    switch (kind) {
    case ReportObject::Kind::Text:
        return wxTRANSLATE("Text");
    case ReportObject::Kind::Line:
        return wxTRANSLATE("Linie");
    case ReportObject::Kind::Rect:
        return wxTRANSLATE("Rechteck");
    case ReportObject::Kind::Image:
        return wxTRANSLATE("Bild");
    case ReportObject::Kind::Chart:
        return wxTRANSLATE("Diagramm");
    }
    return "";
}

// Builds a choice property whose stored number is the index into labels; N is deduced from the
// array, so a label more or less needs no other change here.
template <size_t N>
wxPGProperty* EnumProperty(const wxString& label, const char* name, const char* const (&labels)[N], int value)
{
    wxPGChoices choices;
    for (size_t index = 0; index < N; ++index)
        choices.Add(wxGetTranslation(labels[index]), static_cast<int>(index));
    return new wxEnumProperty(label, name, choices, value);
}

// A short label of an object for the tree: its kind and the start of its text.
wxString ObjectLabel(const ReportObject& object)
{
    // For an image the file name tells more than its text, so that is shown. Line breaks become
    // blanks before the cut, as a tree node has one line. A text of 30 characters stays whole; one
    // of 31 shows its first 30 and "...".
    wxString label = wxGetTranslation(KindLabel(object.kind));
    wxString text = object.kind == ReportObject::Kind::Image ? object.file : object.text;
    text.Replace("\n", " ");
    if (!text.empty())
        label += ": " + (text.length() > 30 ? text.Left(30) + "..." : text);
    return label;
}

// The field of the record that a property edits; none where the record
// has no such property.
using Field = std::variant<std::monostate, double*, wxString*, bool*, ReportObject::Align*, ReportObject::Pages*>;

// How a property is shown; Number, Flag and the choices follow from the
// field, the kinds of text are told apart here.
enum class Shown { Plain, LongText, File };

// One property of the grid: its label (translated when shown), its key and
// the field it edits.
template <class Record>
struct PropertyKey
{
    // Marked for translation in the tables and translated only in AppendProperties, because the
    // tables are constants set up independently of the language.
    const char* label;
    // The name of the property inside the grid, by which ReadProperties finds it again; it must be
    // unique among the properties shown at one time.
    const char* key;
    // Gives the address of the member inside the record passed in, or an empty Field where the
    // record has no such property. The address is good only as long as that record lives and is
    // not reassigned.
    Field (*field)(Record&, Area);
    Shown shown = Shown::Plain;
};

using Kind = ReportObject::Kind;

// A chart counts as well because its title is kept in the text member and takes the same font
// settings.
bool HasText(const ReportObject& object)
{
    return object.kind == Kind::Text || object.kind == Kind::Chart;
}

// The address is worked out before the call even when present is false. That is harmless for a
// plain member of an existing record, but not for something reached through an optional; the
// table's entries in kPageKeys therefore test p.table with a conditional expression instead.
template <class T>
Field If(bool present, T* field)
{
    return present ? Field(field) : Field();
}

// Besides the paper itself these cover the heights of the bands and the table's general settings.
// The last four give an empty Field for a project without a table, so their rows are then missing
// from the grid.
const PropertyKey<ReportProject> kPageKeys[] = {
    {wxTRANSLATE("Seitenbreite (mm)"), "pageWidth", [](ReportProject& p, Area) -> Field { return &p.pageWidth; }},
    {wxTRANSLATE("Seitenhoehe (mm)"), "pageHeight", [](ReportProject& p, Area) -> Field { return &p.pageHeight; }},
    {wxTRANSLATE("Rand links (mm)"), "marginLeft", [](ReportProject& p, Area) -> Field { return &p.marginLeft; }},
    {wxTRANSLATE("Rand oben (mm)"), "marginTop", [](ReportProject& p, Area) -> Field { return &p.marginTop; }},
    {wxTRANSLATE("Rand rechts (mm)"), "marginRight", [](ReportProject& p, Area) -> Field { return &p.marginRight; }},
    {wxTRANSLATE("Rand unten (mm)"), "marginBottom", [](ReportProject& p, Area) -> Field { return &p.marginBottom; }},
    {wxTRANSLATE("Seitenkopf, Hoehe (mm)"), "headerHeight",
     [](ReportProject& p, Area) -> Field { return &p.header.height; }},
    {wxTRANSLATE("Seitenkopf erste Seite, Hoehe (mm)"), "headerFirstHeight",
     [](ReportProject& p, Area) -> Field { return &p.header.firstHeight; }},
    {wxTRANSLATE("Seitenfuss, Hoehe (mm)"), "footerHeight",
     [](ReportProject& p, Area) -> Field { return &p.footer.height; }},
    {wxTRANSLATE("Nach der Tabelle, Hoehe (mm)"), "afterHeight",
     [](ReportProject& p, Area) -> Field { return &p.after.height; }},
    {wxTRANSLATE("Tabelle, Schriftgroesse (pt)"), "tableFontSize",
     [](ReportProject& p, Area) { return p.table ? Field(&p.table->fontSize) : Field(); }},
    {wxTRANSLATE("Tabellenkopf, Hoehe (mm)"), "tableHeaderHeight",
     [](ReportProject& p, Area) { return p.table ? Field(&p.table->headerHeight) : Field(); }},
    {wxTRANSLATE("Tabellenkopf, Fuellfarbe"), "tableHeaderFill",
     [](ReportProject& p, Area) { return p.table ? Field(&p.table->headerFill) : Field(); }},
    {wxTRANSLATE("Gitterlinien, Breite (mm)"), "tableGridWidth",
     [](ReportProject& p, Area) { return p.table ? Field(&p.table->gridWidth) : Field(); }},
};

// The key "text" occurs twice with different labels. An object is either a text or a chart, so at
// most one of the two yields a field and the name stays unique in the grid. Header objects alone
// get the choice of pages, and growing is offered only for texts in the area after the table.
const PropertyKey<ReportObject> kObjectKeys[] = {
    {wxTRANSLATE("X (mm)"), "x", [](ReportObject& o, Area) -> Field { return &o.x; }},
    {wxTRANSLATE("Y (mm)"), "y", [](ReportObject& o, Area) -> Field { return &o.y; }},
    {wxTRANSLATE("Breite (mm)"), "width", [](ReportObject& o, Area) -> Field { return &o.width; }},
    {wxTRANSLATE("Hoehe (mm)"), "height", [](ReportObject& o, Area) -> Field { return &o.height; }},
    {wxTRANSLATE("Bedingung"), "condition", [](ReportObject& o, Area) -> Field { return &o.condition; }},
    {wxTRANSLATE("Seiten"), "pages", [](ReportObject& o, Area area) { return If(area == Area::Header, &o.pages); }},
    {wxTRANSLATE("Text"), "text", [](ReportObject& o, Area) { return If(o.kind == Kind::Text, &o.text); },
     Shown::LongText},
    {wxTRANSLATE("Titel"), "text", [](ReportObject& o, Area) { return If(o.kind == Kind::Chart, &o.text); },
     Shown::LongText},
    {wxTRANSLATE("Schriftgroesse (pt)"), "fontSize", [](ReportObject& o, Area) { return If(HasText(o), &o.fontSize); }},
    {wxTRANSLATE("Fett"), "bold", [](ReportObject& o, Area) { return If(HasText(o), &o.bold); }},
    {wxTRANSLATE("Kursiv"), "italic", [](ReportObject& o, Area) { return If(HasText(o), &o.italic); }},
    {wxTRANSLATE("Ausrichtung"), "align", [](ReportObject& o, Area) { return If(HasText(o), &o.align); }},
    {wxTRANSLATE("Waechst mit dem Text"), "grow",
     [](ReportObject& o, Area area) { return If(o.kind == Kind::Text && area == Area::After, &o.grow); }},
    {wxTRANSLATE("Farbe"), "colour", [](ReportObject& o, Area) -> Field { return &o.colour; }},
    {wxTRANSLATE("Linienbreite (mm)"), "lineWidth",
     [](ReportObject& o, Area) { return If(o.kind != Kind::Text && o.kind != Kind::Image, &o.lineWidth); }},
    {wxTRANSLATE("Fuellfarbe"), "fill", [](ReportObject& o, Area) { return If(o.kind == Kind::Rect, &o.fill); }},
    {wxTRANSLATE("Datei"), "file", [](ReportObject& o, Area) { return If(o.kind == Kind::Image, &o.file); },
     Shown::File},
    {wxTRANSLATE("Reihe (Bedingung)"), "series",
     [](ReportObject& o, Area) { return If(o.kind == Kind::Chart, &o.series); }},
    {wxTRANSLATE("X-Wert"), "xValue", [](ReportObject& o, Area) { return If(o.kind == Kind::Chart, &o.xValue); }},
    {wxTRANSLATE("Y-Wert"), "yValue", [](ReportObject& o, Area) { return If(o.kind == Kind::Chart, &o.yValue); }},
    {wxTRANSLATE("Toleranzband"), "band", [](ReportObject& o, Area) { return If(o.kind == Kind::Chart, &o.band); }},
    {wxTRANSLATE("X-Beschriftung"), "xLabel",
     [](ReportObject& o, Area) { return If(o.kind == Kind::Chart, &o.xLabel); }},
    {wxTRANSLATE("Y-Beschriftung"), "yLabel",
     [](ReportObject& o, Area) { return If(o.kind == Kind::Chart, &o.yLabel); }},
};

// Columns and lines ignore the area; the parameter is there so that one PropertyKey template fits
// every record.
const PropertyKey<ReportTable::Column> kColumnKeys[] = {
    {wxTRANSLATE("Titel"), "title", [](ReportTable::Column& c, Area) -> Field { return &c.title; }},
    {wxTRANSLATE("Breite (mm)"), "width", [](ReportTable::Column& c, Area) -> Field { return &c.width; }},
    {wxTRANSLATE("Ausrichtung"), "align", [](ReportTable::Column& c, Area) -> Field { return &c.align; }},
};

// A line's cells follow these, one per column.
const PropertyKey<ReportTable::Line> kLineKeys[] = {
    {wxTRANSLATE("Name"), "name", [](ReportTable::Line& l, Area) -> Field { return &l.name; }},
    {wxTRANSLATE("Bedingung"), "condition", [](ReportTable::Line& l, Area) -> Field { return &l.condition; }},
    {wxTRANSLATE("Hoehe (mm)"), "height", [](ReportTable::Line& l, Area) -> Field { return &l.height; }},
    {wxTRANSLATE("Fett"), "bold", [](ReportTable::Line& l, Area) -> Field { return &l.bold; }},
};

// Joins several lambdas into one object with an overloaded call operator, so that std::visit picks
// the lambda matching the pointer type held. A type added to Field without a lambda for it fails
// to compile.
template <class... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};
// clang before 17 deduces no aggregate's arguments by itself.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// An image file is kept relative to the project's folder.
wxPGProperty* NewProperty(const wxString& label, const char* key, const Field& field, Shown shown,
                          const wxString& folder)
{
    // std::visit needs the same result type from all handlers, hence the explicit wxPGProperty* on
    // those that return a derived class. The property copies the value; it keeps no pointer into
    // the record. The caller owns the result until it is appended to a grid.
    return std::visit(
        Overloaded{
            [](std::monostate) -> wxPGProperty* { return nullptr; },
            [&](double* value) -> wxPGProperty* { return new wxFloatProperty(label, key, *value); },
            [&](wxString* value) -> wxPGProperty* {
                // Long texts get the property with an editor window of its own, as they may have
                // several lines.
                if (shown == Shown::LongText)
                    return new wxLongStringProperty(label, key, *value);
                if (shown == Shown::Plain)
                    return new wxStringProperty(label, key, *value);
                auto* file = new wxFileProperty(label, key, *value);
                // Shows the chosen file relative to the project's folder, the form in which
                // ReadProperty stores it.
                file->SetAttribute(wxPG_FILE_SHOW_RELATIVE_PATH, folder);
                file->SetAttribute(wxPG_FILE_WILDCARD, _("Bilder (*.png;*.jpg;*.bmp)|*.png;*.jpg;*.jpeg;*.bmp"));
                return file;
            },
            [&](bool* value) -> wxPGProperty* { return new wxBoolProperty(label, key, *value); },
            [&](ReportObject::Align* value) {
                return EnumProperty(label, key, kAlignLabels, static_cast<int>(*value));
            },
            [&](ReportObject::Pages* value) {
                return EnumProperty(label, key, kPagesLabels, static_cast<int>(*value));
            },
        },
        field);
}

// The way back from NewProperty: it writes through the pointer in field. Both must treat a type
// alike, since the getter used here has to suit the kind of property made there; the enumerations,
// for one, come back as the number of the choice.
void ReadProperty(const wxPGProperty& property, const Field& field, Shown shown, const wxString& folder)
{
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](double* value) { *value = property.GetValue().GetDouble(); },
                   [&](wxString* value) {
                       if (shown == Shown::LongText) {
                           *value = property.GetValue().GetString();
                       } else if (shown == Shown::Plain) {
                           *value = property.GetValueAsString();
                       } else {
                           // The property may give the path relative to the project's
                           // folder: it is resolved there, not in the working folder.
                           wxFileName file(property.GetValue().GetString());
                           // With the folder /forms, the value "img/logo.png" becomes
                           // /forms/img/logo.png here and "img/logo.png" again in the next step. A
                           // file picked as /forms/img/logo.png ends up the same, so both
                           // spellings are stored alike.
                           file.MakeAbsolute(folder);
                           // A file on another volume cannot be made relative and keeps its full
                           // path. The result is written with forward slashes on every platform.
                           file.MakeRelativeTo(folder);
                           *value = file.GetFullPath(wxPATH_UNIX);
                       }
                   },
                   [&](bool* value) { *value = property.GetValue().GetBool(); },
                   [&](ReportObject::Align* value) {
                       *value = static_cast<ReportObject::Align>(property.GetValue().GetLong());
                   },
                   [&](ReportObject::Pages* value) {
                       *value = static_cast<ReportObject::Pages>(property.GetValue().GetLong());
                   },
               },
               field);
}

// The record's properties of the table, in its order.
template <class Record, size_t N>
void AppendProperties(wxPropertyGrid& grid, const PropertyKey<Record> (&keys)[N], Record record, Area area,
                      const wxString& folder)
{
    // The record is taken by value because the field functions want a modifiable one while callers
    // hold a const reference from the editor. The pointers lead into this copy and are used up
    // before it goes.
    for (const PropertyKey<Record>& key : keys) {
        // A null property means the record has no such field, and the row is left out. Append
        // hands the new property over to the grid, which deletes it on Clear.
        if (wxPGProperty* property =
                NewProperty(wxGetTranslation(key.label), key.key, key.field(record, area), key.shown, folder))
            grid.Append(property);
    }
}

// What the grid holds of the record's properties, back into the record.
template <class Record, size_t N>
void ReadProperties(const wxPropertyGrid& grid, const PropertyKey<Record> (&keys)[N], Record& record, Area area,
                    const wxString& folder)
{
    // Members without a row in the grid keep what record already holds, so callers pass a copy of
    // the current record and not a fresh one.
    for (const PropertyKey<Record>& key : keys) {
        const Field field = key.field(record, area);
        const wxPGProperty* property = grid.GetPropertyByName(key.key);
        // Finding the name is not enough: for a chart, the entry labelled "Text" finds the title's
        // row under the shared key "text", but its field is empty and it must be passed over.
        if (property && !std::holds_alternative<std::monostate>(field))
            ReadProperty(*property, field, key.shown, folder);
    }
}

// Room around the dialog's rows, pixels.
constexpr int kBorder = 6;

// Sizes the window for the row of buttons on one line where the screen is
// wide enough; where it is not, the row wraps and the window is as tall as
// its lines then need.
void FitToScreen(wxTopLevelWindow& window, const wxSizer& row)
{
    // The usable area of the display the window is on, less the window's own frame and title bar,
    // since all sizes below are client sizes.
    const wxSize screen = window.WindowToClientSize(wxDisplay(&window).GetClientArea().GetSize());
    // Starts with the border left and right of the row, then adds each button with its own border.
    int oneLine = 2 * kBorder;
    for (const wxSizerItem* item : row.GetChildren())
        oneLine += item->GetMinSizeWithBorder().x;
    // On a screen 1200 wide, with 700 needed by the other rows, a button row of 900 gives a width
    // of 900; a button row of 1500 gives 1200, and the row wraps.
    const int width = std::min(screen.x, std::max(window.GetSizer()->GetMinSize().x, oneLine));
    // Laid out once at that width, the row knows its lines.
    window.SetClientSize(width, screen.y);
    // The height of a wrapping row depends on the width it was given, so the minimum height may be
    // asked for only after this layout. Asked earlier, it would not count the extra lines.
    window.Layout();
    const wxSize size(width, std::min(screen.y, window.GetSizer()->GetMinSize().y));
    // Keeps the operator from shrinking the window until rows are cut off.
    window.SetMinClientSize(size);
    window.SetClientSize(size);
}

} // namespace

// The project a new file starts with: one column and one line, so that the table can be edited at
// once. The page size, margins and other settings stay at the defaults of ReportProject.
ReportProject ReportDesignerDlg::NewProject()
{
    ReportProject project;
    // Both header heights are set, as the first page uses its own; left at zero, it would give the
    // header no room there.
    project.header.height = project.header.firstHeight = 20;
    project.footer.height = 10;
    project.after.height = 20;
    ReportTable table;
    table.columns.push_back({_("Spalte"), 30, ReportObject::Align::Left});
    // The single empty cell belongs to the single column above; a line has one cell per column.
    table.lines.push_back({_("Zeile"), "", 5, false, {""}});
    project.table = table;
    return project;
}

// The order matters throughout: the panes are built while m_selection still has its initial value,
// and the first Select comes last because it writes to the tree, the grid, the canvas and
// m_problem, which must all exist by then.
ReportDesignerDlg::ReportDesignerDlg(wxWindow* parent, const wxString& title, const wxString& path,
                                     const ReportProject& project, const wxArrayString& variables,
                                     const wxArrayString& fields)
    : wxDialog(parent, wxID_ANY, title + " - " + wxFileName(path).GetFullName(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_editor(project), m_path(path), m_variables(variables), m_fields(fields)
{
    // Done before any child is created, because BuildPanes measures with the dialog's font and
    // hands it to the tree.
    if (const wxMyApp* app = wxMyApp::Current())
        app->ApplyFontSize(*this);
    // Sorted before the choices are filled, as wxChoice shows its entries in the order given. The
    // same lists later go to the sample layout.
    m_variables.Sort();
    m_fields.Sort();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxSizer* buttonRow = BuildButtons();
    sizer->Add(buttonRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBorder);
    sizer->Add(BuildPanes(), 1, wxEXPAND | wxLEFT | wxRIGHT, kBorder);

    auto* insert = new wxBoxSizer(wxHORIZONTAL);
    insert->Add(new wxStaticText(this, wxID_ANY, _("Variable:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_variableChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, m_variables);
    insert->Add(m_variableChoice, 0, wxRIGHT, 4);
    insert->Add(new wxButton(this, ID_INSERT_VARIABLE, _("&Variable einfuegen")), 0, wxRIGHT, 12);
    insert->Add(new wxStaticText(this, wxID_ANY, _("Feld:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_fieldChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, m_fields);
    insert->Add(m_fieldChoice, 0, wxRIGHT, 4);
    insert->Add(new wxButton(this, ID_INSERT_FIELD, _("&Feld einfuegen")));
    sizer->Add(insert, 0, wxALL, kBorder);
    // The first entry is preselected so that the insert buttons work at once; an empty list has no
    // entry to select.
    if (!m_variables.empty())
        m_variableChoice->SetSelection(0);
    if (!m_fields.empty())
        m_fieldChoice->SetSelection(0);

    // Shows why the project could not be saved or laid out. It stays empty while there is nothing
    // to report.
    m_problem = new wxStaticText(this, wxID_ANY, wxString());
    m_problem->SetForegroundColour(*wxRED);
    sizer->Add(m_problem, 0, wxEXPAND | wxLEFT | wxRIGHT, kBorder);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_SAVE, _("&Speichern")), 0, wxRIGHT, 12);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Abbrechen")));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, kBorder);
    SetSizer(sizer);
    // Needs the sizer to be set already, since the window's minimum size is read from it.
    FitToScreen(*this, *buttonRow);
    // Esc and the close box then act like the cancel button, so they also pass through the
    // question in OnCancel.
    SetEscapeId(wxID_CANCEL);

    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &ReportDesignerDlg::OnTreeSelection, this);
    m_properties->Bind(wxEVT_PG_CHANGED, &ReportDesignerDlg::OnPropertyChanged, this);
    // Binds a whole range of ids, which relies on ID_ADD_TEXT being the lowest and ID_SAVE the
    // highest of the dialog's own commands. OK and cancel have standard ids and are bound
    // separately.
    Bind(wxEVT_BUTTON, &ReportDesignerDlg::OnButton, this, ID_ADD_TEXT, ID_SAVE);
    for (int id = ID_ADD_TEXT; id <= ID_SAVE; ++id)
        wxMyUpdateUI::Bind(*this, id, &ReportDesignerDlg::OnUpdateButton, this);
    Bind(wxEVT_BUTTON, &ReportDesignerDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &ReportDesignerDlg::OnCancel, this, wxID_CANCEL);

    // A default Item is the one the tree's page node carries. This first call fills the tree and
    // draws the first sample page.
    Select(Item());
    Centre();
    ok->SetFocus();
}

// Returns the row so that the constructor can both add it to the dialog and have FitToScreen
// measure its buttons.
wxSizer* ReportDesignerDlg::BuildButtons()
{
    // At the larger font sizes the buttons take more than one line.
    auto* row = new wxWrapSizer(wxHORIZONTAL);
    for (const ButtonEntry& entry : kButtons)
        row->Add(new wxButton(this, entry.id, wxGetTranslation(entry.label)), 0, wxRIGHT | wxBOTTOM, 4);
    return row;
}

// Nests two splitters: the outer one has the tree on the left and the inner one on the right,
// which in turn holds the page and the properties. The children are sized from their content
// before each split, because the sash positions are taken from those sizes.
wxWindow* ReportDesignerDlg::BuildPanes()
{
    // The tree and the properties keep their widths as the dialog grows; the
    // page takes the rest, and the operator may move the sashes.
    auto* outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_LIVE_UPDATE | wxSP_NOBORDER);
    // The root is hidden so that the page, its areas and the table appear side by side at the top
    // level.
    m_tree = new wxTreeCtrl(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    // The tree draws with a font of its own, which passes over the inherited
    // one as unchanged: reset first, it takes the dialog's font size.
    m_tree->SetFont(wxNullFont);
    m_tree->SetFont(GetFont());
    // Room for about twenty characters of the dialog's font; the same width is the starting
    // position of the outer sash.
    m_tree->SetMinSize(wxSize(GetCharWidth() * 20, -1));
    auto* inner = new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_LIVE_UPDATE | wxSP_NOBORDER);
    m_canvas = new ReportDesignerCanvas(inner);
    m_properties = new wxPropertyGrid(inner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE);
    // The page's properties have the longest labels: the pane is as wide as they need.
    RebuildProperties();
    // Measured while the page's rows are in the grid; on an empty grid the best size would not
    // reflect any labels.
    m_properties->SetMinSize(wxSize(m_properties->GetBestSize().x, -1));
    // A gravity of 1 gives all added width to the left pane, the page. The outer splitter keeps
    // the default of 0, which leaves the tree as wide as it was.
    inner->SetSashGravity(1.0);
    // A negative position counts from the right edge, so the properties get exactly their minimum
    // width.
    inner->SplitVertically(m_canvas, m_properties, -m_properties->GetMinWidth());
    // The outer sash stops where the page and the properties would get less than they need.
    inner->SetMinSize(inner->GetBestSize());
    outer->SplitVertically(m_tree, inner, m_tree->GetMinWidth());
    return outer;
}

// The way to a new selection after every change of the project's structure. The selection is
// settled first because the three refreshes all read it.
void ReportDesignerDlg::Select(const Item& item)
{
    // After an undo or a removal the item may be gone. Falling back to the page keeps the rule
    // that m_selection is valid, on which the other methods rely when they use its index
    // unchecked.
    m_selection = m_editor.IsValid(item) ? item : Item();
    RebuildTree();
    RebuildProperties();
    RefreshPage();
}

void ReportDesignerDlg::RebuildTree()
{
    // Deleting and selecting nodes sends selection events. While this is set, OnTreeSelection
    // ignores them; otherwise they would change m_selection and refill the grid halfway through
    // the rebuild.
    m_rebuilding = true;
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot(wxString());
    const ReportProject& project = m_editor.GetProject();
    // Stays invalid if no node stands for m_selection; then nothing is selected below.
    wxTreeItemId selected;
    const auto add = [&](const wxTreeItemId& parent, const wxString& label, const Item& item) {
        // The tree takes over the ItemData. The two -1 mean that the node has no image.
        const wxTreeItemId node = m_tree->AppendItem(parent, label, -1, -1, new ItemData(item));
        if (item == m_selection)
            selected = node;
        return node;
    };
    add(root, _("Seite"), Item());
    const std::pair<Area, const char*> areas[] = {{Area::Header, wxTRANSLATE("Seitenkopf")},
                                                  {Area::Footer, wxTRANSLATE("Seitenfuss")},
                                                  {Area::After, wxTRANSLATE("Nach der Tabelle")}};
    for (const auto& [area, label] : areas) {
        // An area's node is an item of kind Page that carries the area. Selecting it shows the
        // page's properties, while a new object goes into that area, as TargetArea reads it from
        // the selection.
        const wxTreeItemId node = add(root, wxGetTranslation(label), Item{Item::Kind::Page, area, 0});
        const std::vector<ReportObject>& objects = m_editor.AreaOf(area).objects;
        for (size_t index = 0; index < objects.size(); ++index)
            add(node, ObjectLabel(objects[index]), Item{Item::Kind::Object, area, index});
        m_tree->Expand(node);
    }
    if (project.table) {
        // This node has no ItemData, so selecting it leaves the current selection, the grid and
        // the page as they are.
        const wxTreeItemId table = m_tree->AppendItem(root, _("Tabelle"));
        // A column or line lies in no area, but Item needs one. With the header given here, an
        // object added while a column or line is selected in the tree goes into the page header.
        for (size_t index = 0; index < project.table->columns.size(); ++index)
            add(table, _("Spalte") + ": " + project.table->columns[index].title,
                Item{Item::Kind::Column, Area::Header, index});
        for (size_t index = 0; index < project.table->lines.size(); ++index)
            add(table, _("Zeile") + ": " + project.table->lines[index].name,
                Item{Item::Kind::Line, Area::Header, index});
        m_tree->Expand(table);
    }
    if (selected.IsOk())
        m_tree->SelectItem(selected);
    // Cleared only after SelectItem, whose event must be ignored too.
    m_rebuilding = false;
}

// Replaces all rows with those of the selected record. The grid and m_selection must always belong
// together, because ApplyProperties writes the grid's content into whatever m_selection names.
void ReportDesignerDlg::RebuildProperties()
{
    wxPropertyGrid& grid = *m_properties;
    grid.Clear();
    const ReportProject& project = m_editor.GetProject();
    const wxString folder = wxFileName(m_path).GetPath();
    const Area area = m_selection.area;
    switch (m_selection.kind) {
    case Item::Kind::Page:
        AppendProperties(grid, kPageKeys, project, area, folder);
        break;
    case Item::Kind::Object: {
        const ReportObject& object = m_editor.AreaOf(area).objects[m_selection.index];
        auto* kind = new wxStringProperty(_("Art"), "kind", wxGetTranslation(KindLabel(object.kind)));
        grid.Append(kind);
        // The kind is shown for information only. It has no entry in kObjectKeys, so it is not
        // read back either.
        grid.DisableProperty(kind);
        AppendProperties(grid, kObjectKeys, object, area, folder);
        break;
    }
    case Item::Kind::Column:
        AppendProperties(grid, kColumnKeys, project.table->columns[m_selection.index], area, folder);
        break;
    case Item::Kind::Line: {
        const ReportTable::Line& line = project.table->lines[m_selection.index];
        AppendProperties(grid, kLineKeys, line, area, folder);
        for (size_t column = 0; column < project.table->columns.size(); ++column) {
            // Cells are named by column number and not by title, as two columns may have the same
            // title. With three columns and a line of one cell, cell0 shows its text while cell1
            // and cell2 start empty.
            const wxString name = wxString::Format("cell%zu", column);
            grid.Append(new wxStringProperty(_("Zelle") + ": " + project.table->columns[column].title, name,
                                             column < line.cells.size() ? line.cells[column] : wxString()));
        }
        break;
    }
    }
    // Applies to the rows present now, so it has to follow the filling.
    grid.SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
}

// Reads the grid into a copy of the selected record and passes the copy to the editor as a whole.
// The editor's own data is never changed through the grid directly, which lets it see every edit.
void ReportDesignerDlg::ApplyProperties()
{
    const wxPropertyGrid& grid = *m_properties;
    const wxString folder = wxFileName(m_path).GetPath();
    const Area area = m_selection.area;
    switch (m_selection.kind) {
    case Item::Kind::Page: {
        // A copy of the whole project, so the objects, columns and lines, which have no rows here,
        // are handed back unchanged.
        ReportProject page = m_editor.GetProject();
        ReadProperties(grid, kPageKeys, page, area, folder);
        m_editor.SetPage(page);
        break;
    }
    case Item::Kind::Object: {
        ReportObject object = m_editor.AreaOf(area).objects[m_selection.index];
        ReadProperties(grid, kObjectKeys, object, area, folder);
        m_editor.SetObject(area, m_selection.index, object);
        break;
    }
    case Item::Kind::Column: {
        ReportTable::Column column = m_editor.GetProject().table->columns[m_selection.index];
        ReadProperties(grid, kColumnKeys, column, area, folder);
        m_editor.SetColumn(m_selection.index, column);
        break;
    }
    case Item::Kind::Line: {
        const ReportTable& table = *m_editor.GetProject().table;
        ReportTable::Line line = table.lines[m_selection.index];
        ReadProperties(grid, kLineKeys, line, area, folder);
        // Brings the line to one cell per column: missing cells are added empty and surplus ones
        // dropped, so the loop below can write to every index.
        line.cells.resize(table.columns.size());
        for (size_t column = 0; column < table.columns.size(); ++column) {
            const wxPGProperty* cell = grid.GetPropertyByName(wxString::Format("cell%zu", column));
            line.cells[column] = cell ? cell->GetValueAsString() : wxString();
        }
        m_editor.SetLine(m_selection.index, line);
        break;
    }
    }
}

// Lays the project out afresh, shows the first problem found and frames the selected item. It must
// run after each change to the project or the selection, as the canvas and the message are not
// updated elsewhere.
void ReportDesignerDlg::RefreshPage()
{
    // Kept as a member; besides the pages it tells where the area after the table came to lie,
    // which the frame below needs.
    m_sample = ReportSampleLayout::Build(m_editor.GetProject(), wxFileName(m_path).GetPath(), m_variables, m_fields);
    // What the reader would refuse comes first: that is what Save refuses.
    wxString problem;
    // Only receives the result of the trial parse and is then dropped. When the parse fails,
    // problem already holds the reader's text; when it succeeds, the layout's own problem, if
    // there is one, takes its place.
    ReportProject check;
    if (ReportProjectFile::Parse(ReportProjectFile::Format(m_editor.GetProject()), check, problem) == ReportCodes::Ok)
        problem = m_sample.problem;
    m_problem->SetLabel(problem);
    const ReportProject& project = m_editor.GetProject();
    // The first page is shown unless the selection is in the area after the table, which may fall
    // on a later one.
    size_t page = 0;
    // Left empty for the page and its areas, so nothing is framed.
    wxRect2DDouble area;
    switch (m_selection.kind) {
    case Item::Kind::Page:
        break;
    case Item::Kind::Object: {
        const ReportObject& object = m_editor.AreaOf(m_selection.area).objects[m_selection.index];
        // Right for the header, which starts at the upper margin. The footer starts where the
        // table's space ends, and the area after the table starts where the layout put it.
        double top = project.marginTop;
        if (m_selection.area == Area::Footer)
            top = project.TableBottom();
        if (m_selection.area == Area::After) {
            top = m_sample.afterTop;
            page = m_sample.afterPage;
        }
        // Objects are placed relative to the left margin and the top of their area: with a margin
        // of 10 and an x of 5 the frame starts at 15 mm.
        area = wxRect2DDouble(project.marginLeft + object.x, top + object.y, object.width, object.height);
        break;
    }
    case Item::Kind::Column: {
        double x = project.marginLeft;
        // Adds up the columns to the left. With widths 30, 20 and 40, the third column starts 50
        // mm right of the margin.
        for (size_t index = 0; index < m_selection.index; ++index)
            x += project.table->columns[index].width;
        area = wxRect2DDouble(x, project.TableTop(true), project.table->columns[m_selection.index].width,
                              project.TableBottom() - project.TableTop(true));
        break;
    }
    case Item::Kind::Line: {
        // Below the table's header each line is counted at twice its height. With a header of 6
        // and lines of 5 and 8, the frame of the second line starts 6 + 10 = 16 mm below the
        // table's top and is 16 mm high.
        double y = project.TableTop(true) + project.table->headerHeight;
        for (size_t index = 0; index < m_selection.index; ++index)
            y += 2 * project.table->lines[index].height;
        area = wxRect2DDouble(project.marginLeft, y, project.table->Width(),
                              2 * project.table->lines[m_selection.index].height);
        break;
    }
    }
    // If the layout gave no such page, the canvas keeps the one it has.
    if (page < m_sample.pages.size())
        m_canvas->SetPage(m_sample.pages[page]);
    m_canvas->SetHighlight(area);
    // The problem text may have appeared, vanished or changed its length, which moves the rows
    // around it.
    Layout();
}

// Works for an object, which gives its own area, as well as for an area's node, so a new object
// joins the one selected.
ReportProjectEditor::Area ReportDesignerDlg::TargetArea() const
{
    return m_selection.area;
}

// The item returned by the editor is selected next, so the new object's properties are at hand at
// once.
void ReportDesignerDlg::AddObject(ReportObject::Kind kind)
{
    Select(m_editor.AddObject(TargetArea(), kind));
}

// Appends a reference in braces to the end of the selected text, not at the cursor: "Seite " with
// the name Nr becomes "Seite {Nr}".
void ReportDesignerDlg::Insert(const wxString& name)
{
    wxPGProperty* property = m_properties->GetSelection();
    // Numbers, check boxes and choices hold values of other types and are left alone, as is the
    // disabled row with the object's kind.
    if (!property || property->GetValue().GetType() != "string" || property->HasFlag(wxPG_PROP_DISABLED))
        return;
    // Unlike SetPropertyValue, this sends the changed event, so the edit reaches the editor
    // through OnPropertyChanged just as a typed one does.
    m_properties->ChangePropertyValue(property, property->GetValueAsString() + "{" + name + "}");
}

void ReportDesignerDlg::OnTreeSelection(wxTreeEvent& event)
{
    if (m_rebuilding)
        return;
    const auto* data = dynamic_cast<const ItemData*>(m_tree->GetItemData(event.GetItem()));
    if (!data)
        return;
    // Select is not used here because it would delete the tree's nodes while the tree is still
    // reporting its event.
    m_selection = data->item;
    RebuildProperties();
    RefreshPage();
}

void ReportDesignerDlg::OnPropertyChanged(wxPropertyGridEvent&)
{
    // Comes first, since the tree and the page are refilled from the editor. The grid itself is
    // not rebuilt: its property is still in use by this event.
    ApplyProperties();
    // The labels in the tree follow texts and titles.
    const wxString selected = m_properties->GetSelection() ? m_properties->GetSelection()->GetName() : wxString();
    RebuildTree();
    RefreshPage();
    // Makes the edited row the selected one again, so that the operator can go on there and the
    // insert buttons stay enabled.
    if (!selected.empty())
        m_properties->SelectProperty(selected);
}

// Commands that change the structure hand the item returned by the editor to Select, which brings
// all panes up to date. Inserting goes through the grid's event instead, and saving changes
// nothing that is shown.
void ReportDesignerDlg::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_ADD_TEXT:
        AddObject(ReportObject::Kind::Text);
        break;
    case ID_ADD_LINE:
        AddObject(ReportObject::Kind::Line);
        break;
    case ID_ADD_RECT:
        AddObject(ReportObject::Kind::Rect);
        break;
    case ID_ADD_IMAGE:
        AddObject(ReportObject::Kind::Image);
        break;
    case ID_ADD_CHART:
        AddObject(ReportObject::Kind::Chart);
        break;
    case ID_ADD_COLUMN:
        Select(m_editor.AddColumn());
        break;
    case ID_ADD_TABLE_LINE:
        Select(m_editor.AddLine());
        break;
    case ID_REMOVE:
        Select(m_editor.Remove(m_selection));
        break;
    case ID_MOVE_UP:
        Select(m_editor.Move(m_selection, -1));
        break;
    case ID_MOVE_DOWN:
        Select(m_editor.Move(m_selection, 1));
        break;
    case ID_UNDO:
        m_editor.Undo();
        // Undo gives no item to go to, so the old selection is tried again; if the step took it
        // away, Select turns to the page.
        Select(m_selection);
        break;
    case ID_INSERT_VARIABLE:
        // With an empty list nothing is selected and there is no name to insert.
        if (m_variableChoice->GetSelection() != wxNOT_FOUND)
            Insert(m_variableChoice->GetStringSelection());
        break;
    case ID_INSERT_FIELD:
        if (m_fieldChoice->GetSelection() != wxNOT_FOUND)
            Insert(m_fieldChoice->GetStringSelection());
        break;
    case ID_SAVE:
        Save();
        break;
    }
}

void ReportDesignerDlg::OnUpdateButton(wxUpdateUIEvent& event)
{
    // False for the area nodes too, which are of kind Page: the page and its areas cannot be
    // removed or moved.
    const bool listItem = m_selection.kind != Item::Kind::Page;
    switch (event.GetId()) {
    case ID_REMOVE:
    case ID_MOVE_UP:
    case ID_MOVE_DOWN:
        event.Enable(listItem);
        break;
    case ID_UNDO:
        event.Enable(m_editor.CanUndo());
        break;
    case ID_INSERT_VARIABLE:
    case ID_INSERT_FIELD:
        // Any selected row enables the buttons, even a number; Insert then does nothing for a row
        // that holds no text.
        event.Enable(m_properties->GetSelection() != nullptr);
        break;
    case ID_SAVE:
        event.Enable(m_editor.IsModified());
        break;
    // The buttons that add something are available with any selection.
    default:
        event.Enable(true);
        break;
    }
}

// Gives the message as RefreshPage last set it, empty when there was none.
wxString ReportDesignerDlg::GetProblemText() const
{
    return m_problem->GetLabel();
}

// Returns true only when the file has been written. Only the reader's rules can stop it; a problem
// found by the sample layout alone is shown but does not prevent saving.
bool ReportDesignerDlg::Save()
{
    // What is written is read back with the reader's own rules first: the
    // designer never writes a project that it or the printing cannot open.
    wxString detail;
    // The very bytes that pass the check are the ones written, so the two cannot differ.
    const std::string bytes = ReportProjectFile::Format(m_editor.GetProject());
    ReportProject check;
    if (ReportProjectFile::Parse(bytes, check, detail) != ReportCodes::Ok) {
        ErrorBox::Show(wxString::Format(_("Das Projekt kann so nicht gespeichert werden:\n%s"), detail), this);
        return false;
    }
    // On failure the editor stays marked as modified, so the button remains enabled and the
    // operator can try again.
    if (!WriteFileAtomically(m_path, bytes)) {
        ErrorBox::Show(wxString::Format(_("Die Datei \"%s\" konnte nicht geschrieben werden."), m_path), this);
        return false;
    }
    // Must not come before the write has succeeded: OnOk and OnCancel take an unmodified project
    // as one that needs no saving.
    m_editor.MarkSaved();
    return true;
}

// Without changes the dialog closes and the file is not touched. When saving fails it stays open,
// so that no edit is lost.
void ReportDesignerDlg::OnOk(wxCommandEvent&)
{
    if (!m_editor.IsModified() || Save())
        EndModal(wxID_OK);
}

// Asks only about changes since the last save; what was saved before stays in the file even though
// the dialog ends with wxID_CANCEL. Any answer but yes returns to the dialog.
void ReportDesignerDlg::OnCancel(wxCommandEvent&)
{
    if (m_editor.IsModified() &&
        !ConfirmBox::Ask(_("Die Aenderungen am Projekt verwerfen?"), this, ConfirmBox::Buttons::YesNo))
        return;
    EndModal(wxID_CANCEL);
}
