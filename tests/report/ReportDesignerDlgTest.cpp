/*
 * Drives the report designer dialog from code: the tests pick an item, change its values through
 * the property grid or insert a name, then look at the sample page, the problem text and the saved
 * file. The grid shows the selected item, so Select comes before each group of edits. Saved
 * results are checked by reading the file back with ReportProjectFile::Read, which does not depend
 * on what the dialog still holds in memory. One test needs no dialog and checks reading and
 * formatting alone.
 */
#include "report/ReportDesignerDlg.h"
#include "report/ReportProjectFile.h"

#include "TempDir.h"

#include "TestModalHook.h"
#include "report/ReportCodes.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>

namespace {

// gtest builds a new fixture object for each test, so neither the folder nor the name lists carry
// over. A designer is local to its test body and is therefore destroyed before the folder member.
class ReportDesignerDlgTest : public testing::Test
{
protected:
    ReportDesignerDlgTest()
    {
        // Names are listed without braces; Insert adds those when it puts a name into a text.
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

    // AddObject returns the item it made, and selecting that item is what fills the grid with its
    // properties.
    designer.Select(editor.AddObject(ReportProjectEditor::Area::Header, ReportObject::Kind::Text));
    wxPropertyGrid* grid = designer.GetPropertyGrid();
    ASSERT_TRUE(grid->GetPropertyByName("text"));
    grid->ChangePropertyValue("text", "Labor: ");
    // Insert writes into the property selected in the grid, so the text must be selected first.
    // "Labor: " then becomes "Labor: {Company.Name}".
    grid->SelectProperty("text");
    designer.Insert("Company.Name");
    grid->ChangePropertyValue("fontSize", 16.0);

    // A new project already has a table with one column and one line, so index 0 is valid for
    // both.
    designer.Select({ReportProjectEditor::Item::Kind::Column, ReportProjectEditor::Area::Header, 0});
    designer.GetPropertyGrid()->ChangePropertyValue("title", "Sollwert");
    // The added column gives the line a second cell. Cells count from zero, so it appears in the
    // grid as "cell1".
    designer.Select(editor.AddColumn());
    designer.Select({ReportProjectEditor::Item::Kind::Line, ReportProjectEditor::Area::Header, 0});
    designer.GetPropertyGrid()->SelectProperty("cell1");
    designer.Insert("Cfg.RH");

    // The sample page shows the names in place of the values.
    const auto& sample = designer.GetSample();
    // Stops here if there is no page, because pages[0] below would be out of range.
    ASSERT_FALSE(sample.pages.empty());
    std::vector<wxString> texts;
    for (const ReportDrawItem& item : sample.pages[0].items)
        texts.push_back(item.text);
    // The sample draws the name without its braces, while the project and the file keep them.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Labor: Company.Name"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Cfg.RH"), texts.end());
    EXPECT_TRUE(sample.problem.empty()) << sample.problem;

    ASSERT_TRUE(designer.Save());
    ReportProject saved;
    wxString detail;
    ASSERT_EQ(ReportProjectFile::Read(path, saved, detail), 0) << detail;
    // Compares the whole project, so a value lost in writing or reading fails even if it is not
    // named below.
    EXPECT_EQ(saved, editor.GetProject());
    ASSERT_EQ(saved.header.objects.size(), 1u);
    EXPECT_EQ(saved.header.objects[0].text, "Labor: {Company.Name}");
    EXPECT_EQ(saved.header.objects[0].fontSize, 16);
    EXPECT_EQ(saved.table->columns[0].title, "Sollwert");
    // Nothing was inserted into the first column's cell, so it stays empty beside the filled one.
    EXPECT_EQ(saved.table->lines[0].cells, (std::vector<wxString>{"", "{Cfg.RH}"}));
}

TEST_F(ReportDesignerDlgTest, AFaultyExpressionIsShownNotSavedSilentlyAway)
{
    ReportProject project = ReportDesignerDlg::NewProject();
    // The multiplication has no right-hand operand, so the expression cannot be parsed.
    project.table->lines[0].cells[0] = "{Cfg.RH * }";
    ReportDesignerDlg designer(nullptr, "Designer", dir.File("p.lst"), project, variables, fields);
    // The problem text must quote the faulty expression, so that the operator can find it.
    EXPECT_NE(designer.GetSample().problem.Find("Cfg.RH * "), wxNOT_FOUND) << designer.GetSample().problem;
}

// A message box whose caption is checked and whose text holds a part.
class ExpectError : public wxExpectModalBase<wxMessageDialog>
{
public:
    explicit ExpectError(const wxString& part) : m_part(part) {}

protected:
    // Runs in place of the modal dialog, and the returned id is what the caller gets as the
    // answer. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetCaption(), "Fehler");
        EXPECT_NE(dialog->GetMessage().Find(m_part), wxNOT_FOUND) << dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString m_part;
};

TEST_F(ReportDesignerDlgTest, AValueTheReaderRefusesIsShownAndNeverSaved)
{
    const wxString path = dir.File("p.lst");
    ReportDesignerDlg designer(nullptr, "Designer", path, ReportDesignerDlg::NewProject(), variables, fields);
    designer.Select(designer.GetEditor().AddObject(ReportProjectEditor::Area::Header, ReportObject::Kind::Text));
    // "rot" is not of the form #RRGGBB. The grid takes it, and the problem text then names the
    // expected form.
    designer.GetPropertyGrid()->ChangePropertyValue("colour", "rot");
    EXPECT_NE(designer.GetProblemText().Find("#RRGGBB"), wxNOT_FOUND) << designer.GetProblemText();
    // Fails as well if Save shows no message box at all.
    wxTEST_DIALOG(EXPECT_FALSE(designer.Save()), ExpectError("#RRGGBB"));
    // A refused save must not leave a file behind.
    EXPECT_FALSE(wxFileName::FileExists(path));

    designer.GetPropertyGrid()->ChangePropertyValue("colour", "#C00000");
    EXPECT_TRUE(designer.GetProblemText().empty()) << designer.GetProblemText();
    ASSERT_TRUE(designer.Save());
    ReportProject saved;
    wxString detail;
    EXPECT_EQ(ReportProjectFile::Read(path, saved, detail), ReportCodes::Ok) << detail;
}

TEST_F(ReportDesignerDlgTest, AnImageIsKeptRelativeToTheProjectWhateverTheWorkingFolder)
{
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("forms/bilder"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("elsewhere/deep"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // Saving a PNG needs its handler, and handlers are registered once for the whole process.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    ASSERT_TRUE(wxImage(4, 4).SaveFile(dir.File("forms/bilder/logo.png"), wxBITMAP_TYPE_PNG));
    const wxString cwd = wxGetCwd();
    // From this folder "bilder/logo.png" leads nowhere, so a path resolved against the working
    // folder instead of the project's would show up.
    ASSERT_TRUE(wxSetWorkingDirectory(dir.File("elsewhere/deep")));
    const wxString path = dir.File("forms/p.lst");
    ReportDesignerDlg designer(nullptr, "Designer", path, ReportDesignerDlg::NewProject(), variables, fields);
    designer.Select(designer.GetEditor().AddObject(ReportProjectEditor::Area::Header, ReportObject::Kind::Image));
    // An absolute choice and one already relative to the project must both be stored as
    // "bilder/logo.png".
    for (const wxString& chosen : {dir.File("forms/bilder/logo.png"), wxString("bilder/logo.png")}) {
        designer.GetPropertyGrid()->ChangePropertyValue("file", chosen);
        // Moving the image keeps its file.
        designer.GetPropertyGrid()->ChangePropertyValue("x", 12.0);
        ASSERT_TRUE(designer.Save());
        ReportProject saved;
        wxString detail;
        ASSERT_EQ(ReportProjectFile::Read(path, saved, detail), ReportCodes::Ok) << detail;
        EXPECT_EQ(saved.header.objects.at(0).file, "bilder/logo.png") << chosen;
    }
    // The working folder belongs to the process, so it is put back for the tests that follow.
    wxSetWorkingDirectory(cwd);
}

TEST_F(ReportDesignerDlgTest, TheShippedDesignsSaveBackAsTheyWereWritten)
{
    for (const char* file : {"/designs/Protocol/Protokoll.lst", "/designs/Protocol/en/Protocol.lst"}) {
        const wxString path = wxString(NIMBO_SOURCE_DIR) + file;
        ReportProject project;
        wxString detail;
        ASSERT_EQ(ReportProjectFile::Read(path, project, detail), ReportCodes::Ok) << detail;
        // Compares bytes, so a change in order, spacing or line ends fails too.
        EXPECT_EQ(ReportProjectFile::Format(project), ReadBytes(path)) << file;
    }
}

TEST_F(ReportDesignerDlgTest, ATextAfterTheTableCanBeMadeToGrow)
{
    const wxString path = dir.File("p.lst");
    ReportDesignerDlg designer(nullptr, "Designer", path, ReportDesignerDlg::NewProject(), variables, fields);
    designer.Select(designer.GetEditor().AddObject(ReportProjectEditor::Area::Header, ReportObject::Kind::Text));
    // Only the text placed after the table offers "grow"; the one in the header does not.
    EXPECT_FALSE(designer.GetPropertyGrid()->GetPropertyByName("grow"));
    designer.Select(designer.GetEditor().AddObject(ReportProjectEditor::Area::After, ReportObject::Kind::Text));
    ASSERT_TRUE(designer.GetPropertyGrid()->GetPropertyByName("grow"));
    designer.GetPropertyGrid()->ChangePropertyValue("grow", true);
    ASSERT_TRUE(designer.Save());
    ReportProject saved;
    wxString detail;
    ASSERT_EQ(ReportProjectFile::Read(path, saved, detail), ReportCodes::Ok) << detail;
    ASSERT_EQ(saved.after.objects.size(), 1u);
    EXPECT_TRUE(saved.after.objects[0].grow);
}

// Every property of every kind of item, changed, is what the item holds
// when it is shown again.
TEST_F(ReportDesignerDlgTest, EveryPropertyShownKeepsWhatTheOperatorEntered)
{
    using Item = ReportProjectEditor::Item;
    using Area = ReportProjectEditor::Area;
    ReportDesignerDlg designer(nullptr, "Designer", dir.File("p.lst"), ReportDesignerDlg::NewProject(), variables,
                               fields);
    ReportProjectEditor& editor = designer.GetEditor();
    // The initialisers run left to right, so the objects are added in this order. Text appears
    // twice because its properties differ by area.
    const std::vector<Item> items = {
        {Item::Kind::Page, Area::Header, 0},
        editor.AddObject(Area::Header, ReportObject::Kind::Text),
        editor.AddObject(Area::After, ReportObject::Kind::Text),
        editor.AddObject(Area::Footer, ReportObject::Kind::Line),
        editor.AddObject(Area::Header, ReportObject::Kind::Rect),
        editor.AddObject(Area::Header, ReportObject::Kind::Image),
        editor.AddObject(Area::After, ReportObject::Kind::Chart),
        {Item::Kind::Column, Area::Header, 0},
        {Item::Kind::Line, Area::Header, 0},
    };
    for (const Item& item : items) {
        designer.Select(item);
        std::vector<wxString> names;
        for (wxPropertyGridIterator it = designer.GetPropertyGrid()->GetIterator(); !it.AtEnd(); ++it) {
            // Disabled properties cannot be edited by the operator, so they are left out.
            if (!(*it)->HasFlag(wxPG_PROP_DISABLED))
                names.push_back((*it)->GetName());
        }
        ASSERT_FALSE(names.empty());
        std::vector<wxVariant> entered;
        for (const wxString& name : names) {
            wxPropertyGrid& grid = *designer.GetPropertyGrid();
            const wxVariant old = grid.GetPropertyValue(name);
            wxVariant value;
            // The new value follows the type of the old one and differs from it: 10.0 becomes
            // 11.5, and a choice goes 0, 1, 2 and back to 0. Colours need a valid #RRGGBB value,
            // so adding "x" would not do.
            if (old.GetType() == "double")
                value = old.GetDouble() + 1.5;
            else if (old.GetType() == "bool")
                value = !old.GetBool();
            else if (old.GetType() == "long")
                value = (old.GetLong() + 1) % 3;
            else if (name == "file")
                value = wxString("bild.png");
            else if (name == "colour" || name == "fill" || name == "tableHeaderFill")
                value = wxString("#102030");
            else
                value = old.GetString() + "x";
            grid.ChangePropertyValue(name, value);
            entered.push_back(value);
        }
        // Selecting again refills the grid from the item, so the comparison sees what was stored.
        designer.Select(item);
        for (size_t index = 0; index < names.size(); ++index) {
            const wxVariant shown = designer.GetPropertyGrid()->GetPropertyValue(names[index]);
            // Compared as text, so a variant that comes back with another type but the same value
            // still matches.
            EXPECT_EQ(shown.MakeString(), entered[index].MakeString()) << names[index];
        }
    }
}

} // namespace
