/*
 * Keeps one project and a limited stack of complete earlier copies. A change first checks its item
 * or compares the values, then stores the current state and alters the project, so calls without
 * effect normally leave no undo step. Items name their target by kind, area and index and can
 * become stale after a change, which IsValid detects. Columns and the cells of each line belong
 * together by position, so adding, removing or moving a column also adjusts the lines.
 */
#include "report/ReportProjectEditor.h"

#include <utility>

namespace {

// Steps that can be undone; older ones are dropped.
constexpr size_t kUndoDepth = 100;

// Swaps the element with the one step places away and returns its new index, or the old index if
// the target lies outside the list. The target is signed so that index 0 with step -1 gives -1 and
// is rejected instead of wrapping round.
template <typename T>
size_t MoveInList(std::vector<T>& list, size_t index, int step)
{
    const long target = static_cast<long>(index) + step;
    if (index >= list.size() || target < 0 || target >= static_cast<long>(list.size()))
        return index;
    std::swap(list[index], list[static_cast<size_t>(target)]);
    return static_cast<size_t>(target);
}

} // namespace

ReportProjectEditor::ReportProjectEditor(ReportProject project) : m_project(std::move(project)) {}

// Has to run before the project is altered, since it copies the current state. With 100 copies
// stored, the next one pushes out the oldest.
void ReportProjectEditor::Remember()
{
    m_undo.push_back(m_project);
    if (m_undo.size() > kUndoDepth)
        m_undo.pop_front();
    m_modified = true;
}

// Sets the modified mark even when the result equals the saved state, because no record is kept of
// which state was saved. The undone state is discarded; there is no redo.
bool ReportProjectEditor::Undo()
{
    if (m_undo.empty())
        return false;
    m_project = std::move(m_undo.back());
    m_undo.pop_back();
    m_modified = true;
    return true;
}

// Changes made through this reference are not recorded for undo; callers in this class call
// Remember first.
ReportArea& ReportProjectEditor::AreaOf(Area area)
{
    switch (area) {
    case Area::Footer:
        return m_project.footer;
    case Area::After:
        return m_project.after;
    case Area::Header:
        break;
    }
    return m_project.header;
}

const ReportArea& ReportProjectEditor::AreaOf(Area area) const
{
    return const_cast<ReportProjectEditor*>(this)->AreaOf(area);
}

// Creates the table on first use. Adding a column or line calls Remember before this, so undoing
// it also removes a table created that way.
ReportTable& ReportProjectEditor::Table()
{
    if (!m_project.table)
        m_project.table.emplace();
    return *m_project.table;
}

// The index is unsigned, so the upper bound is enough; columns and lines also need an existing
// table.
bool ReportProjectEditor::IsValid(const Item& item) const
{
    switch (item.kind) {
    case Item::Kind::Page:
        return true;
    case Item::Kind::Object:
        return item.index < AreaOf(item.area).objects.size();
    case Item::Kind::Column:
        return m_project.table && item.index < m_project.table->columns.size();
    case Item::Kind::Line:
        return m_project.table && item.index < m_project.table->lines.size();
    }
    return false;
}

// Sizes not set for a kind keep the defaults of ReportObject.
ReportProjectEditor::Item ReportProjectEditor::AddObject(Area area, ReportObject::Kind kind)
{
    Remember();
    ReportObject object;
    object.kind = kind;
    switch (kind) {
    case ReportObject::Kind::Text:
        object.text = "Text";
        break;
    case ReportObject::Kind::Line:
        object.height = 0;
        break;
    case ReportObject::Kind::Rect:
        object.height = 20;
        break;
    case ReportObject::Kind::Image:
        object.width = object.height = 20;
        break;
    case ReportObject::Kind::Chart:
        object.width = 120;
        object.height = 60;
        break;
    }
    std::vector<ReportObject>& objects = AreaOf(area).objects;
    objects.push_back(object);
    return {Item::Kind::Object, area, objects.size() - 1};
}

ReportProjectEditor::Item ReportProjectEditor::AddColumn()
{
    Remember();
    ReportTable& table = Table();
    table.columns.push_back({"Spalte", 20, ReportObject::Align::Left});
    // Gives each line an empty cell for the new column.
    for (ReportTable::Line& line : table.lines)
        line.cells.resize(table.columns.size());
    // The area matters only for objects; Header is just a filler here.
    return {Item::Kind::Column, Area::Header, table.columns.size() - 1};
}

ReportProjectEditor::Item ReportProjectEditor::AddLine()
{
    Remember();
    ReportTable& table = Table();
    ReportTable::Line line;
    line.name = "Zeile";
    line.cells.resize(table.columns.size());
    table.lines.push_back(line);
    return {Item::Kind::Line, Area::Header, table.lines.size() - 1};
}

ReportProjectEditor::Item ReportProjectEditor::Remove(const Item& item)
{
    // Nothing is removed and no undo step is stored; the page becomes the selection.
    if (!IsValid(item) || item.kind == Item::Kind::Page)
        return {};
    Remember();
    switch (item.kind) {
    case Item::Kind::Object: {
        std::vector<ReportObject>& objects = AreaOf(item.area).objects;
        objects.erase(objects.begin() + static_cast<long>(item.index));
        break;
    }
    case Item::Kind::Column: {
        ReportTable& table = Table();
        table.columns.erase(table.columns.begin() + static_cast<long>(item.index));
        // A line's cells belong to the columns by position.
        for (ReportTable::Line& line : table.lines) {
            // A line may have fewer cells than there are columns; then it has nothing to lose
            // here.
            if (item.index < line.cells.size())
                line.cells.erase(line.cells.begin() + static_cast<long>(item.index));
        }
        break;
    }
    case Item::Kind::Line:
        Table().lines.erase(Table().lines.begin() + static_cast<long>(item.index));
        break;
    case Item::Kind::Page:
        break;
    }
    // After removing index 2 the selection is 1. After removing index 0 it stays 0 if another
    // element moved up, otherwise it falls back to the page.
    if (item.index == 0)
        return IsValid(item) ? item : Item();
    Item previous = item;
    --previous.index;
    return previous;
}

ReportProjectEditor::Item ReportProjectEditor::Move(const Item& item, int step)
{
    if (!IsValid(item) || item.kind == Item::Kind::Page)
        return item;
    // The copy is taken first but stored only if the project differs afterwards, so a move past
    // either end of a list normally adds no undo step.
    const ReportProject before = m_project;
    Item moved = item;
    switch (item.kind) {
    case Item::Kind::Object:
        moved.index = MoveInList(AreaOf(item.area).objects, item.index, step);
        break;
    case Item::Kind::Column: {
        ReportTable& table = Table();
        moved.index = MoveInList(table.columns, item.index, step);
        for (ReportTable::Line& line : table.lines) {
            // Short lines are padded first. With three columns and one cell, moving column 0 down
            // would otherwise find no cell 1 to swap with, and the text would end up under the
            // wrong column.
            line.cells.resize(std::max(line.cells.size(), table.columns.size()));
            MoveInList(line.cells, item.index, step);
        }
        break;
    }
    case Item::Kind::Line:
        moved.index = MoveInList(Table().lines, item.index, step);
        break;
    case Item::Kind::Page:
        break;
    }
    if (m_project != before) {
        m_undo.push_back(before);
        if (m_undo.size() > kUndoDepth)
            m_undo.pop_front();
        m_modified = true;
    }
    return moved;
}

// Takes only page size, margins, area heights and table settings from the argument; its objects,
// columns and lines are ignored. All of them go into a copy first, so together they make one undo
// step, or none if nothing differs.
void ReportProjectEditor::SetPage(const ReportProject& page)
{
    ReportProject changed = m_project;
    changed.pageWidth = page.pageWidth;
    changed.pageHeight = page.pageHeight;
    changed.marginLeft = page.marginLeft;
    changed.marginTop = page.marginTop;
    changed.marginRight = page.marginRight;
    changed.marginBottom = page.marginBottom;
    changed.header.height = page.header.height;
    changed.header.firstHeight = page.header.firstHeight;
    changed.footer.height = page.footer.height;
    changed.after.height = page.after.height;
    // Settings are copied only when both projects have a table; none is created or removed here.
    if (page.table && changed.table) {
        changed.table->fontSize = page.table->fontSize;
        changed.table->headerHeight = page.table->headerHeight;
        changed.table->headerFill = page.table->headerFill;
        changed.table->gridWidth = page.table->gridWidth;
    }
    if (changed == m_project)
        return;
    Remember();
    m_project = std::move(changed);
}

void ReportProjectEditor::SetObject(Area area, size_t index, const ReportObject& object)
{
    std::vector<ReportObject>& objects = AreaOf(area).objects;
    if (index >= objects.size() || objects[index] == object)
        return;
    Remember();
    AreaOf(area).objects[index] = object;
}

void ReportProjectEditor::SetColumn(size_t index, const ReportTable::Column& column)
{
    // The validity check must come first: it keeps Table() from creating a table and the index
    // from running past the columns.
    if (!IsValid({Item::Kind::Column, Area::Header, index}) || Table().columns[index] == column)
        return;
    Remember();
    Table().columns[index] = column;
}

// The line is stored as given; its number of cells is not matched to the columns.
void ReportProjectEditor::SetLine(size_t index, const ReportTable::Line& line)
{
    if (!IsValid({Item::Kind::Line, Area::Header, index}) || Table().lines[index] == line)
        return;
    Remember();
    Table().lines[index] = line;
}
