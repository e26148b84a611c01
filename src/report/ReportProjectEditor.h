#pragma once
#include "report/ReportProject.h"

#include <deque>

// The designer's changes to a project, without a window: objects of the
// three areas, table columns and line layouts are added, changed, removed and
// moved; every change can be undone, the last one first.
class ReportProjectEditor
{
public:
    enum class Area { Header, Footer, After };

    // What the designer has selected.
    struct Item
    {
        enum class Kind { Page, Object, Column, Line };
        Kind kind = Kind::Page;
        Area area = Area::Header;
        size_t index = 0;
        bool operator==(const Item&) const = default;
    };

    explicit ReportProjectEditor(ReportProject project);

    const ReportProject& GetProject() const { return m_project; }
    bool IsModified() const { return m_modified; }
    void MarkSaved() { m_modified = false; }

    ReportArea& AreaOf(Area area);
    const ReportArea& AreaOf(Area area) const;
    bool IsValid(const Item& item) const;

    // Each returns the item it added or moved to.
    Item AddObject(Area area, ReportObject::Kind kind);
    Item AddColumn();
    Item AddLine();
    // The item left selected afterwards: the previous one of the list, else
    // the page.
    Item Remove(const Item& item);
    // One place up (-1) or down (+1) in its list; unchanged at either end.
    Item Move(const Item& item, int step);

    void SetPage(const ReportProject& page);
    void SetObject(Area area, size_t index, const ReportObject& object);
    void SetColumn(size_t index, const ReportTable::Column& column);
    void SetLine(size_t index, const ReportTable::Line& line);

    bool CanUndo() const { return !m_undo.empty(); }
    bool Undo();

private:
    // The state before a change, kept for undo.
    void Remember();
    ReportTable& Table();

    ReportProject m_project;
    std::deque<ReportProject> m_undo;
    bool m_modified = false;
};
