/*
 * Checks that a project editor keeps table columns and line cells in step, keeps objects within
 * their area and takes changes back one by one. Each test starts from a project with three
 * columns, edits it through items holding a kind, an area and an index, and compares the resulting
 * project. Moving, adding and removing give back the item to go on with, so its index is checked
 * too.
 */
#include "report/ReportProjectEditor.h"

#include <gtest/gtest.h>

namespace {

using Item = ReportProjectEditor::Item;
using Area = ReportProjectEditor::Area;

ReportProject ThreeColumns()
{
    ReportProject project;
    ReportTable table;
    table.columns = {{"A", 10}, {"B", 20}, {"C", 30}};
    table.lines.push_back({"Punkt", "DataType == 0", 5, false, {"{a}", "{b}", "{c}"}});
    project.table = table;
    return project;
}

std::vector<wxString> Titles(const ReportProject& project)
{
    std::vector<wxString> titles;
    for (const auto& column : project.table->columns)
        titles.push_back(column.title);
    return titles;
}

TEST(ReportProjectEditorTest, MovingAndRemovingAColumnTakesItsCellsAlong)
{
    ReportProjectEditor editor(ThreeColumns());
    Item moved = editor.Move({Item::Kind::Column, Area::Header, 0}, 1);
    EXPECT_EQ(moved.index, 1u);
    EXPECT_EQ(Titles(editor.GetProject()), (std::vector<wxString>{"B", "A", "C"}));
    EXPECT_EQ(editor.GetProject().table->lines[0].cells, (std::vector<wxString>{"{b}", "{a}", "{c}"}));
    // At the end of the list nothing moves and nothing is remembered.
    editor.Move({Item::Kind::Column, Area::Header, 2}, 1);
    // A now stands at index 1. Once it is gone, the item given back points to its left neighbour B
    // at index 0.
    const Item left = editor.Remove({Item::Kind::Column, Area::Header, 1});
    EXPECT_EQ(left.index, 0u);
    EXPECT_EQ(Titles(editor.GetProject()), (std::vector<wxString>{"B", "C"}));
    EXPECT_EQ(editor.GetProject().table->lines[0].cells, (std::vector<wxString>{"{b}", "{c}"}));
    const Item added = editor.AddColumn();
    EXPECT_EQ(added.index, 2u);
    // The new column must give the existing line a third cell, or cells and columns would differ
    // in number.
    EXPECT_EQ(editor.GetProject().table->lines[0].cells.size(), 3u);
}

TEST(ReportProjectEditorTest, UndoGoesBackOneChangeAtATime)
{
    const ReportProject original = ThreeColumns();
    ReportProjectEditor editor(original);
    EXPECT_FALSE(editor.CanUndo());
    const Item logo = editor.AddObject(Area::Header, ReportObject::Kind::Image);
    ReportObject changed = editor.GetProject().header.objects[logo.index];
    changed.file = "logo.png";
    editor.SetObject(Area::Header, logo.index, changed);
    const ReportProject withLogo = editor.GetProject();
    editor.Remove({Item::Kind::Column, Area::Header, 0});
    // Setting the same values again is no change.
    editor.SetObject(Area::Header, logo.index, changed);
    EXPECT_TRUE(editor.IsModified());

    // Three steps are remembered: object added, file set, column removed. They are undone in
    // reverse order, and a fourth call has nothing left and returns false.
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.GetProject(), withLogo);
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.GetProject().header.objects[0].file, "");
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.GetProject(), original);
    EXPECT_FALSE(editor.Undo());
}

TEST(ReportProjectEditorTest, ObjectsMoveWithinTheirArea)
{
    ReportProjectEditor editor(ThreeColumns());
    editor.AddObject(Area::After, ReportObject::Kind::Text);
    const Item chart = editor.AddObject(Area::After, ReportObject::Kind::Chart);
    const Item up = editor.Move(chart, -1);
    EXPECT_EQ(up.index, 0u);
    EXPECT_EQ(editor.GetProject().after.objects[0].kind, ReportObject::Kind::Chart);
    EXPECT_TRUE(editor.GetProject().header.objects.empty());
    // The text slides up into index 0, so the same item stays valid. The second removal empties
    // the area and gives a default item.
    EXPECT_EQ(editor.Remove(up), up);
    EXPECT_EQ(editor.GetProject().after.objects[0].kind, ReportObject::Kind::Text);
    EXPECT_EQ(editor.Remove(up), Item());
}

} // namespace
