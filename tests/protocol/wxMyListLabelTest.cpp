/*
 * Runs print jobs of wxMyListLabel from end to end, with the modal dialogs answered by hooks, and
 * checks the returned codes, the project file that was used and the events sent to the owner. The
 * fixture opens the job, gives it an Owner and points it at a temporary folder; the tests write
 * project files there and call Print or Design inside wxTEST_DIALOG. While the job prints, Owner
 * answers its events by defining the values the report needs and keeps a log that is compared
 * afterwards. The job has to be open before Print can succeed.
 */
#include "protocol/wxMyListLabel.h"
#include "report/ReportCodes.h"
#include "report/ReportDesignerDlg.h"
#include "report/ReportFileDlg.h"
#include "report/ReportJob.h"
#include "report/ReportPrintOptionsDlg.h"
#include "report/ReportProgressBox.h"
#include "report/ReportProjectFile.h"

#include "TempDir.h"
#include "TestModalHook.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <vector>

namespace {

// The project file dialog answered with a path.
class ExpectFile : public wxExpectModalBase<ReportFileDlg>
{
public:
    // The id is what ShowModal returns to the job; wxID_CANCEL plays a user who leaves the dialog
    // without a choice.
    explicit ExpectFile(const wxString& path, int id = wxID_OK) : m_path(path), m_id(id) {}

protected:
    int OnInvoked(ReportFileDlg* dialog) const override
    {
        // An empty path leaves the dialog's own path as it is, which is what the cancel case
        // wants.
        if (!m_path.empty())
            dialog->SetPath(m_path);
        return m_id;
    }

private:
    wxString m_path;
    int m_id;
};

// The options dialog answered with a PDF file as the target.
class ExpectPdf : public wxExpectModalBase<ReportPrintOptionsDlg>
{
public:
    explicit ExpectPdf(const wxString& path) : m_path(path) {}

protected:
    int OnInvoked(ReportPrintOptionsDlg* dialog) const override
    {
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, and this method has to
        // return the dialog's answer.
        EXPECT_EQ(dialog->GetTarget(), ReportJob::kTargetPreview) << "the preview is preselected";
        dialog->SetTarget(ReportJob::kTargetPdf);
        dialog->SetPdfPath(m_path);
        return wxID_OK;
    }

private:
    wxString m_path;
};

// A page with room for six 9 mm lines below the table header.
ReportProject SmallList()
{
    // Of the 100 mm height, 20 go to the margins, 10 each to header and footer and 6 to the table
    // header. The 54 mm left hold 6 lines of 9 mm, so the seventh line, index 6, is the first that
    // needs a new page. The page-full test below depends on these sizes.
    ReportProject project;
    project.pageWidth = 100;
    project.pageHeight = 100;
    project.marginLeft = project.marginTop = project.marginRight = project.marginBottom = 10;
    project.header.height = project.header.firstHeight = 10;
    project.footer.height = 10;
    ReportObject title;
    // Owner defines Title but not Program.Name, so the second name has to be supplied by the job
    // side.
    title.text = "{Title} {Program.Name}";
    project.header.objects.push_back(title);
    ReportTable table;
    table.headerHeight = 6;
    table.columns.push_back({"Nr.", 20, ReportObject::Align::Right});
    table.lines.push_back({"Punkt", "", 9, false, {"{LineCnt}"}});
    project.table = table;
    return project;
}

// The owner: defines a variable and a field, records every notification
// with the line index it came at, and can press abort in the progress box.
class Owner : public wxEvtHandler
{
public:
    struct Call
    {
        wxEventType type;
        int value;
        int line;
        int record;
        // The progress box as it was when the event came.
        wxString boxText;
        int percent;
    };

    // One handler takes the four events, so the log keeps them in the order in which they came,
    // across types.
    Owner()
    {
        for (const auto& type : {wxEVT_LISTLABEL_DEFINE_VARIABLES, wxEVT_LISTLABEL_DEFINE_FIELDS,
                                 wxEVT_LISTLABEL_PRINT_VARIABLES, wxEVT_LISTLABEL_PRINT_FIELDS})
            Bind(type, &Owner::OnEvent, this);
    }

    std::vector<Call> calls;
    // The default of -1 matches none of the line indexes, which start at 0, so nothing is aborted
    // unless a test sets it.
    int abortAtLine = -1;

private:
    void OnEvent(wxCommandEvent& event)
    {
        auto* job = wxDynamicCast(event.GetEventObject(), wxMyListLabel);
        // A failing ASSERT in a void handler leaves just the handler; the print run itself goes
        // on.
        ASSERT_TRUE(job);
        // The box is looked up by its window name because the owner has no pointer to it. When
        // there is no box, the call is logged with an empty text and -1, which cannot be mistaken
        // for 0 percent.
        const auto* box = wxDynamicCast(wxWindow::FindWindowByName(ReportProgressBox::kName), ReportProgressBox);
        calls.push_back({event.GetEventType(), event.GetInt(), job->GetLineIndex(), job->GetRecordIndex(),
                         box ? box->GetText() : wxString(), box ? box->GetPercent() : -1});
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LISTLABEL_DEFINE_VARIABLES || type == wxEVT_LISTLABEL_PRINT_VARIABLES)
            job->DefineVariable("Title", "Protokoll");
        // The field counts from 1 and the index from 0: line index 6 prints as 7.
        if (type == wxEVT_LISTLABEL_DEFINE_FIELDS || type == wxEVT_LISTLABEL_PRINT_FIELDS)
            job->DefineField("LineCnt", wxString::Format("%d", job->GetLineIndex() + 1));
        if (type == wxEVT_LISTLABEL_PRINT_FIELDS && job->GetLineIndex() == abortAtLine) {
            auto* box = wxDynamicCast(wxWindow::FindWindowByName(ReportProgressBox::kName), ReportProgressBox);
            ASSERT_TRUE(box);
            // The click is queued, not handled here. It takes effect once the job lets events
            // through, so a line or two may still print. The queue takes ownership of the event.
            wxQueueEvent(box, new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL));
        }
    }
};

class wxMyListLabelTest : public testing::Test
{
protected:
    // The folder is passed with a trailing separator on purpose; the first test checks that it
    // comes back without one.
    void SetUp() override
    {
        wxString error;
        ASSERT_TRUE(job.JobOpen(error));
        job.SetOwner(&owner);
        job.SetFormsDirectory(dir.Path() + "/");
    }

    // The name may hold a subfolder, as in "en/Protocol.lst". Its directories are created first,
    // and one that exists already is no error with wxPATH_MKDIR_FULL.
    void WriteProject(const wxString& name)
    {
        const wxFileName path(dir.Path() + "/" + name);
        ASSERT_TRUE(path.Mkdir(wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        ASSERT_TRUE(ReportProjectFile::Write(path.GetFullPath(), SmallList()));
    }

    TempDir dir;
    Owner owner;
    // Declared last and so destroyed first: the owner and the folder outlive the job that was
    // given them.
    wxMyListLabel job;
};

TEST_F(wxMyListLabelTest, AJobOpensWithTheEngineOptionsAndCloses)
{
    ASSERT_TRUE(job.IsJobOpen());
    ASSERT_TRUE(job.GetJob());
    EXPECT_EQ(job.GetJob()->GetOption(21), 1);
    EXPECT_EQ(job.GetJob()->GetOption(51), 0);
    EXPECT_EQ(job.GetJob()->GetOption(42), 0);
    EXPECT_EQ(job.GetFormsDirectory(), dir.Path());
    job.JobClose();
    EXPECT_FALSE(job.IsJobOpen());
    // Printing on a closed job returns false at once, and GetLastError then gives both the code
    // and its text.
    EXPECT_FALSE(job.Print(""));
    wxString error;
    EXPECT_EQ(job.GetLastError(error), ReportCodes::JobNotOpen);
    EXPECT_EQ(error, "Job can't be initialized! (-1)");
}

// Slashes and backslashes are stripped in any mixture, until the last character is neither.
TEST_F(wxMyListLabelTest, TheFormsDirectoryLosesItsTrailingSeparators)
{
    job.SetFormsDirectory("/some/folder/\\/");
    EXPECT_EQ(job.GetFormsDirectory(), "/some/folder");
}

struct ResolutionCase
{
    const char* name;
    std::vector<const char*> files;
    // The file given to Print, relative to the forms directory; empty: none.
    const char* given;
    bool dialog;
    const char* used;
};

// A file that was given and exists wins. Without one, a single .lst file in the folder is taken
// without asking, and a file of another type such as .lbl does not count. In the other cases, with
// no file, with two, or with a given one that is missing, the file dialog decides.
TEST_F(wxMyListLabelTest, TheProjectFileIsTheGivenOneTheOnlyOneOrTheChosenOne)
{
    const ResolutionCase cases[] = {
        {"exactly one", {"Protokoll.lst"}, "", false, "Protokoll.lst"},
        {"one of its type", {"Protokoll.lst", "Etikett.lbl"}, "", false, "Protokoll.lst"},
        {"given", {"A.lst", "B.lst"}, "B.lst", false, "B.lst"},
        {"two", {"A.lst", "B.lst"}, "", true, "B.lst"},
        {"none", {}, "", true, "Neu.lst"},
        {"given but missing", {"A.lst", "B.lst"}, "C.lst", true, "A.lst"},
    };
    for (const ResolutionCase& c : cases) {
        // A new folder for each case, as files left from the case before would change how many
        // there are to choose from.
        TempDir forms;
        job.SetFormsDirectory(forms.Path());
        for (const char* file : c.files)
            ASSERT_TRUE(ReportProjectFile::Write(forms.File(file), SmallList()));
        // An empty string stands for no file and must stay empty; joined with the folder it would
        // become a path and count as given.
        const wxString given = *c.given ? forms.File(c.given) : wxString();
        const wxString chosen = forms.File(c.used);
        const wxString pdf = forms.File("out.pdf");
        bool printed = false;
        // With an empty folder the case goes through Design. The designer is dismissed with cancel
        // and Design still has to return true, since the path was settled before.
        if (c.dialog && c.files.empty()) {
            // Designing may name a new file.
            wxTEST_DIALOG(printed = job.Design(given), ExpectFile(chosen),
                          wxExpectDismissableModal<ReportDesignerDlg>(wxID_CANCEL));
        } else if (c.dialog) {
            wxTEST_DIALOG(printed = job.Print(given), ExpectFile(chosen), ExpectPdf(pdf));
        } else {
            // No file dialog is expected here, so one that opened would fail the case.
            wxTEST_DIALOG(printed = job.Print(given), ExpectPdf(pdf));
        }
        wxString error;
        // GetLastError fills the text before it is streamed, because C++17 evaluates the operands
        // of << from left to right.
        EXPECT_TRUE(printed) << c.name << ": " << job.GetLastError(error) << " " << error;
        EXPECT_EQ(job.GetProjectFilePath(), chosen) << c.name;
    }
}

// Cancelling is reported as UserAbort, the same code as an abort in the progress box, so a caller
// can tell it from a real fault.
TEST_F(wxMyListLabelTest, CancellingTheFileDialogIsASilentAbort)
{
    bool printed = true;
    wxTEST_DIALOG(printed = job.Print(""), ExpectFile(wxString(), wxID_CANCEL));
    EXPECT_FALSE(printed);
    wxString error;
    EXPECT_EQ(job.GetLastError(error), ReportCodes::UserAbort);
}

// Both designs exist, so the path at the end shows which one the language picked. The English one
// differs in folder and in file name.
TEST_F(wxMyListLabelTest, TheEnglishReportLanguageTakesTheEnglishDesign)
{
    WriteProject("Protokoll.lst");
    WriteProject("en/Protocol.lst");
    wxLocale english(wxLANGUAGE_ENGLISH_US, wxLOCALE_DONT_LOAD_DEFAULT);
    wxString error;
    // SetUp opened the job before this locale existed; it is opened again so that the report
    // language follows the new one.
    ASSERT_TRUE(job.JobOpen(error));
    ASSERT_EQ(job.GetReportLanguage(), wxMyListLabel::LANGUAGE_ENGLISH);
    job.SetOwner(&owner);
    job.SetFormsDirectory(dir.Path());
    bool printed = false;
    wxTEST_DIALOG(printed = job.Print(""), ExpectPdf(dir.File("out.pdf")));
    EXPECT_TRUE(printed);
    EXPECT_EQ(job.GetProjectFilePath(), dir.File("en/Protocol.lst"));
}

// The regions of German count as German; other languages, French among them, fall back to English.
TEST_F(wxMyListLabelTest, GermanAndItsRegionsPrintInGerman)
{
    const std::pair<int, int> cases[] = {
        {wxLANGUAGE_GERMAN, wxMyListLabel::LANGUAGE_GERMAN},
        {wxLANGUAGE_GERMAN_AUSTRIAN, wxMyListLabel::LANGUAGE_GERMAN},
        {wxLANGUAGE_GERMAN_SWISS, wxMyListLabel::LANGUAGE_GERMAN},
        {wxLANGUAGE_ENGLISH_UK, wxMyListLabel::LANGUAGE_ENGLISH},
        {wxLANGUAGE_FRENCH, wxMyListLabel::LANGUAGE_ENGLISH},
    };
    for (const auto& [language, expected] : cases) {
        // The locale lives for one pass of the loop. Its destructor restores the previous one, so
        // the cases do not affect each other.
        wxLocale locale(language, wxLOCALE_DONT_LOAD_DEFAULT);
        wxString error;
        ASSERT_TRUE(job.JobOpen(error));
        EXPECT_EQ(job.GetReportLanguage(), expected) << wxLocale::GetLanguageName(language);
        EXPECT_EQ(job.GetJob()->GetLanguage(), expected);
    }
}

// Compares the whole event log with a list built by hand. The owner must be asked for the
// variables again on the new page before the line that did not fit is repeated, or that page would
// start with old values.
TEST_F(wxMyListLabelTest, ALineThatDoesNotFitIsPrintedAgainAfterTheRecordsVariables)
{
    WriteProject("Protokoll.lst");
    job.SetRecordCount(1);
    job.SetLineCount(8);
    bool printed = false;
    wxTEST_DIALOG(printed = job.Print(""), ExpectPdf(dir.File("out.pdf")));
    wxString error;
    ASSERT_TRUE(printed) << job.GetLastError(error) << " " << error;

    // Design part, first call, then per page the variables and its lines;
    // line index 6 comes twice: the page was full the first time.
    std::vector<std::pair<wxEventType, int>> expected = {
        {wxEVT_LISTLABEL_DEFINE_VARIABLES, 0}, {wxEVT_LISTLABEL_DEFINE_FIELDS, 0},
        {wxEVT_LISTLABEL_PRINT_VARIABLES, 0},  {wxEVT_LISTLABEL_PRINT_VARIABLES, 0}};
    for (int line = 0; line <= 6; ++line)
        expected.push_back({wxEVT_LISTLABEL_PRINT_FIELDS, line});
    expected.push_back({wxEVT_LISTLABEL_PRINT_VARIABLES, 6});
    for (int line = 6; line <= 7; ++line)
        expected.push_back({wxEVT_LISTLABEL_PRINT_FIELDS, line});
    std::vector<std::pair<wxEventType, int>> calls;
    for (const Owner::Call& call : owner.calls)
        calls.push_back({call.type, call.line});
    EXPECT_EQ(calls, expected);
    // The first two entries belong to the design part; entries 2 and 3 are the two variable events
    // before the first line. The event's integer marks the first of them with 1.
    EXPECT_EQ(owner.calls[2].value, 1) << "the first call of the run";
    EXPECT_EQ(owner.calls[3].value, 0);

    // The box: an empty line, the printer and its port; the share of lines
    // and records done, of 8 lines and 1 record.
    for (const Owner::Call& call : owner.calls) {
        if (call.type != wxEVT_LISTLABEL_PRINT_FIELDS)
            continue;
        EXPECT_EQ(call.boxText, "\nPDF-Datei\n" + dir.File("out.pdf"));
        // The share is taken over 8 lines plus 1 record, so 9 steps, in whole numbers: line index
        // 6 gives 600 / 9 = 66. The repeated line gives 66 again, so the bar does not move
        // backwards.
        EXPECT_EQ(call.percent, call.line * 100 / 9) << "line " << call.line;
    }
}

TEST_F(wxMyListLabelTest, AbortInTheBoxEndsWithMinus99AndNoOutput)
{
    WriteProject("Protokoll.lst");
    job.SetRecordCount(1);
    job.SetLineCount(8);
    owner.abortAtLine = 2;
    bool printed = true;
    wxTEST_DIALOG(printed = job.Print(""), ExpectPdf(dir.File("out.pdf")));
    EXPECT_FALSE(printed);
    wxString error;
    EXPECT_EQ(job.GetLastError(error), ReportCodes::UserAbort);
    EXPECT_EQ(error, "Aborted by user! (-99)");
    // The pages printed before the abort must not end up in a file.
    EXPECT_FALSE(wxFileName::FileExists(dir.File("out.pdf")));
    // The box reacted within a line or two.
    EXPECT_LE(owner.calls.back().line, 4);
}

// Leaving the options dialog counts as an abort by the user too, although no page was started.
TEST_F(wxMyListLabelTest, CancellingTheOptionsDialogPrintsNothing)
{
    WriteProject("Protokoll.lst");
    bool printed = true;
    wxTEST_DIALOG(printed = job.Print(""), wxExpectDismissableModal<ReportPrintOptionsDlg>(wxID_CANCEL));
    EXPECT_FALSE(printed);
    wxString error;
    EXPECT_EQ(job.GetLastError(error), ReportCodes::UserAbort);
}

// Print runs without any expected dialog: the fault must show before the options dialog would
// open. The detail follows the code's text on a new line and quotes the expression without its
// braces.
TEST_F(wxMyListLabelTest, ABadExpressionGivesMinus23WithItsText)
{
    ReportProject project = SmallList();
    project.table->lines[0].cells[0] = "{LineCnt *}";
    ASSERT_TRUE(ReportProjectFile::Write(dir.File("Protokoll.lst"), project));
    EXPECT_FALSE(job.Print(""));
    wxString error;
    EXPECT_EQ(job.GetLastError(error), ReportCodes::ExpressionError);
    EXPECT_TRUE(error.StartsWith("LlPrint...Start(): error inside expression. (-23)\n\"LineCnt *\": ")) << error;
}

// The detail "why" is appended for -42 and -23 but dropped for the other codes here. A code
// without a text keeps the blank before its number, and an empty detail adds no line break.
TEST_F(wxMyListLabelTest, CodesBecomeTextsAndAnUnknownCodeOnlyItsNumber)
{
    const std::pair<int, const char*> cases[] = {
        {-5, " (-5)"},
        {-99, "Aborted by user! (-99)"},
        {-22, "LlPrint...Start(): Project file not found. (-22)"},
        {-1, "Job can't be initialized! (-1)"},
        {ReportCodes::SizeOutOfRange, "A size in the project file is out of range. (-42)\nwhy"},
        {-23, "LlPrint...Start(): error inside expression. (-23)\nwhy"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(wxMyListLabel::FormatError(code, "why"), text);
    EXPECT_EQ(wxMyListLabel::FormatError(-23, ""), "LlPrint...Start(): error inside expression. (-23)");
}

} // namespace
