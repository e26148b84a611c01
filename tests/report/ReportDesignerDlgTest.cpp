/*
 * Drives the report designer without showing it: the tests select items, change properties in its
 * grid, insert names and look at the sample page that results. Edits go through the grid or the
 * project editor into one project, from which both the sample and the saved file are made. An item
 * must be selected before its properties can be changed, and a property must be selected before a
 * name is inserted into it.
 */
#include "report/ReportDesignerDlg.h"
#include "report/ReportProjectFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

namespace {

class ReportDesignerDlgTest : public testing::Test
{
protected:
    ReportDesignerDlgTest()
    {
        // The names the designer knows. Expressions in the sample are checked against them, so a
        // test can use just these.
        variables.Add("Company.Name");
        variables.Add("Cdt1.SerNo");
        fields.Add("Cfg.RH");
    }

    TempDir dir;
    wxArrayString variables;
    wxArrayString fields;
};

TEST_F(ReportDesignerDlgTest, ALabChangesItsCompanyBlockAndColumnsAndSaves)
{
    const wxString path = dir.File("Protokoll.lst");
    ReportDesignerDlg designer(nullptr, "Designer", path, ReportDesignerDlg::NewProject(), variables, fields);
    ReportProjectEditor& editor = designer.GetEditor();

    // AddObject returns the new item, and selecting it fills the grid with its properties.
    designer.Select(editor.AddObject(ReportProjectEditor::Area::Header, ReportObject::Kind::Text));
    wxPropertyGrid* grid = designer.GetPropertyGrid();
    ASSERT_TRUE(grid->GetPropertyByName("text"));
    // ChangePropertyValue acts like a user's input and sends the change event; SetPropertyValue
    // would not, and the designer would not hear of the edit.
    grid->ChangePropertyValue("text", "Labor: ");
    grid->SelectProperty("text");
    // The name goes into the selected property, in braces and behind the text that is there:
    // "Labor: " becomes "Labor: {Company.Name}".
    designer.Insert("Company.Name");
    grid->ChangePropertyValue("fontSize", 16.0);

    designer.Select({ReportProjectEditor::Item::Kind::Column, ReportProjectEditor::Area::Header, 0});
    designer.GetPropertyGrid()->ChangePropertyValue("title", "Sollwert");
    designer.Select(editor.AddColumn());
    designer.Select({ReportProjectEditor::Item::Kind::Line, ReportProjectEditor::Area::Header, 0});
    // Cells are counted from 0, so "cell1" belongs to the column just added. The first cell stays
    // empty, as the saved line shows at the end.
    designer.GetPropertyGrid()->SelectProperty("cell1");
    designer.Insert("Cfg.RH");

    // The sample page shows the names in place of the values.
    const auto& sample = designer.GetSample();
    ASSERT_FALSE(sample.pages.empty());
    std::vector<wxString> texts;
    for (const ReportDrawItem& item : sample.pages[0].items)
        texts.push_back(item.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Labor: Company.Name"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Cfg.RH"), texts.end());
    EXPECT_TRUE(sample.problem.empty()) << sample.problem;

    // Save writes to the path given to the constructor, so no file dialog is involved.
    ASSERT_TRUE(designer.Save());
    ReportProject saved;
    wxString detail;
    ASSERT_EQ(ReportProjectFile::Read(path, saved, detail), 0) << detail;
    // Comparing the whole project shows that nothing is lost in writing and reading; the checks
    // after it show that the edits had reached the project at all.
    EXPECT_EQ(saved, editor.GetProject());
    ASSERT_EQ(saved.header.objects.size(), 1u);
    EXPECT_EQ(saved.header.objects[0].text, "Labor: {Company.Name}");
    EXPECT_EQ(saved.header.objects[0].fontSize, 16);
    EXPECT_EQ(saved.table->columns[0].title, "Sollwert");
    EXPECT_EQ(saved.table->lines[0].cells, (std::vector<wxString>{"", "{Cfg.RH}"}));
}

// A project with a fault still opens, and the sample's problem text quotes the expression with its
// blanks, so the user can find and mend it.
TEST_F(ReportDesignerDlgTest, AFaultyExpressionIsShownNotSavedSilentlyAway)
{
    ReportProject project = ReportDesignerDlg::NewProject();
    project.table->lines[0].cells[0] = "{Cfg.RH * }";
    ReportDesignerDlg designer(nullptr, "Designer", dir.File("p.lst"), project, variables, fields);
    EXPECT_NE(designer.GetSample().problem.Find("Cfg.RH * "), wxNOT_FOUND) << designer.GetSample().problem;
}

} // namespace
