/*
 * Runs ReportJob from start to output and looks at what comes out: the codes returned, the words
 * of a PDF or a printed document, the preview window, and the pixels of a drawn page. A run keeps
 * one order: define variables and fields, PrintWithBoxStart with a project file, the options,
 * Print and PrintFields for the lines, PrintFieldsEnd, PrintEnd. The fixture writes the project
 * and defines the names, and PrintLines plays the calling program. Positions expected in the tests
 * follow from ListProject, so a change to its sizes moves them.
 */
#include "report/ReportCodes.h"
#include "report/ReportJob.h"
#include "report/ReportPrintOptionsDlg.h"
#include "report/ReportProgressBox.h"
#include "report/ReportPrintout.h"
#include "report/ReportProjectFile.h"

#include "CupsQueue.h"
#include "PdfTools.h"
#include "TempDir.h"
#include "TestModalHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/print.h>

namespace {

// An A5 list with a page header, a footer with the page count and a table
// of set points; 25 lines fill a page, 60 need three pages.
ReportProject ListProject()
{
    ReportProject project;
    project.pageWidth = 148;
    project.pageHeight = 210;
    project.header.height = project.header.firstHeight = 15;
    ReportObject title;
    title.text = "Messprotokoll {Cdt1.SerNo}";
    title.width = 100;
    title.fontSize = 14;
    title.bold = true;
    project.header.objects.push_back(title);
    project.footer.height = 8;
    ReportObject pageNumber;
    pageNumber.text = "Seite {Page} von {Pages}";
    pageNumber.width = 100;
    project.footer.objects.push_back(pageNumber);
    ReportTable table;
    // Widths are in millimetres. With the left margin of 20 the table ends at 80, which the last
    // test measures. The two cells of the line below belong to these columns in the same order.
    table.columns = {{"Sollwert", 30, ReportObject::Align::Right}, {"Abweichung", 30, ReportObject::Align::Right}};
    table.lines.push_back({"Punkt", "", 6, false, {"{Cfg.RH;%.1f}", "{Mes.DeviationRH;%.2f}"}});
    // Copies the table, so it has to be complete by now.
    project.table = table;
    project.after.height = 10;
    ReportObject signature;
    signature.text = wxString::FromUTF8("Gepr\u00fcft: ____________");
    signature.width = 100;
    project.after.objects.push_back(signature);
    return project;
}

// The options dialog answered with a printer that it must offer.
class ChoosePrinter : public wxExpectModalBase<ReportPrintOptionsDlg>
{
public:
    explicit ChoosePrinter(const wxString& printer) : m_printer(printer) {}

protected:
    // Called in place of showing the dialog, and its return value is what ShowModal gives back.
    // Reading the printer back after setting it shows whether the dialog offers that name; a
    // refused Accept comes out as a cancel.
    int OnInvoked(ReportPrintOptionsDlg* dialog) const override
    {
        dialog->SetTarget(ReportJob::kTargetPrinter);
        dialog->SetPrinter(m_printer);
        EXPECT_EQ(dialog->GetPrinter(), m_printer);
        return dialog->Accept() ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString m_printer;
};

constexpr const char* kQueue = "NimboTest";
// Half a millimetre in points.
constexpr double kHalfMmPt = 72 / 25.4 / 2;

class ReportJobTest : public testing::Test
{
protected:
    void SetUp() override
    {
        projectPath = dir.File("list.lst");
        ASSERT_TRUE(ReportProjectFile::Write(projectPath, ListProject()));
        job.DefineVariableStart();
        job.DefineVariable("Cdt1.SerNo", "SN-1");
        job.DefineFieldStart();
        // The fields only get their names here, with empty values; PrintLines fills them before
        // each line. The cells of the project's table refer to these names.
        job.DefineField("Cfg.RH", "");
        job.DefineField("Mes.DeviationRH", "");
    }

    // The loop of a caller that repeats a line after page-full; the box text
    // is updated after every line. Returns the code that ended it.
    int PrintLines(int count)
    {
        int code = job.Print();
        // Line n gets 10 + n and n * 0.25 - 1: the first line prints 10 and -1, and the last of
        // 60, with n = 59, prints 69 and 13.75. A code other than Ok at the end of a pass stops
        // the loop.
        for (int line = 0; line < count && code == ReportCodes::Ok; ++line) {
            job.DefineField("Cfg.RH", wxString::Format("%d", 10 + line));
            job.DefineField("Mes.DeviationRH", wxString::Format("%g", line * 0.25 - 1));
            code = job.PrintFields();
            // Print starts the next page, and PrintFields repeats the line from the fields that
            // are still defined. There is one repeat: a line that does not fit on the new page
            // either ends the loop with PageFull.
            if (code == ReportCodes::PageFull) {
                code = job.Print();
                if (code == ReportCodes::Ok)
                    code = job.PrintFields();
            }
            // Updating the box also lets a waiting click on abort be handled. The percentage is
            // cut to a whole number and stays below 100: with 3 lines it is 0, 33 and 66.
            if (code == ReportCodes::Ok)
                code = job.PrintSetBoxText("\nPDF\n", line * 100 / count);
        }
        // The end of the table can meet a full page just as a line can, and a second call then
        // carries on. After an abort or a fault the end is skipped and that first code is
        // returned.
        if (code == ReportCodes::Ok && (code = job.PrintFieldsEnd()) == ReportCodes::PageFull)
            code = job.PrintFieldsEnd();
        return code;
    }

    // One run of `lines` table lines to the target; the printer is the
    // test queue's.
    void PrintTo(const char* target, int lines)
    {
        // A failed ASSERT leaves this function but not the test that called it.
        ASSERT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."),
                  ReportCodes::Ok);
        job.PrintSetOptionString(ReportJob::OPTION_TARGET, target);
        job.PrintSetOptionString(ReportJob::OPTION_PDF_FILE, dir.File("out.pdf"));
        job.PrintSetOptionString(ReportJob::OPTION_PRINTER, kQueue);
        ASSERT_EQ(PrintLines(lines), ReportCodes::Ok) << job.GetErrorText();
        ASSERT_EQ(job.PrintEnd(), ReportCodes::Ok) << job.GetErrorText();
    }

    // Declared before the job and so destroyed after it, which keeps the directory in place for as
    // long as the job exists.
    TempDir dir;
    wxString projectPath;
    ReportJob job{0};
};

TEST_F(ReportJobTest, ThePrintedPagesHoldEveryWordWhereThePdfHasIt)
{
    const CupsQueue queue({kQueue});
    ASSERT_TRUE(queue.GetError().empty()) << queue.GetError();
    // Two pages: the second starts after a page break.
    PrintTo(ReportJob::kTargetPdf, 30);
    PrintTo(ReportJob::kTargetPrinter, 30);
    const std::vector<CupsQueue::Document> printed = queue.Documents(1);
    ASSERT_EQ(printed.size(), 1u);

    // Every word, the right-aligned column and the footer's page count at
    // the bottom among them, on the same page at the same place.
    const wxArrayString differences = PdfTools::WordDifferences(dir.File("out.pdf"), printed.front().path, kHalfMmPt);
    EXPECT_TRUE(differences.empty()) << differences.size() << " words differ, points from the top left:\n"
                                     << wxJoin(differences, '\n');
}

TEST_F(ReportJobTest, APrinterThatIsNotSetUpIsNamedAndNothingIsPrinted)
{
    const CupsQueue queue({kQueue});
    ASSERT_TRUE(queue.GetError().empty()) << queue.GetError();
    ASSERT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."), ReportCodes::Ok);
    job.PrintSetOptionString(ReportJob::OPTION_TARGET, ReportJob::kTargetPrinter);
    // Removed since it was chosen.
    job.PrintSetOptionString(ReportJob::OPTION_PRINTER, "Keller");
    // The lines still print with Ok although the printer does not exist; it is PrintEnd that
    // reports it, so a caller has to check that code too.
    ASSERT_EQ(PrintLines(3), ReportCodes::Ok) << job.GetErrorText();
    EXPECT_EQ(job.PrintEnd(), ReportCodes::NoPrinter);
    EXPECT_NE(job.GetErrorText().Find("\"Keller\""), wxNOT_FOUND) << job.GetErrorText();
    EXPECT_TRUE(queue.Documents(0).empty());
}

TEST_F(ReportJobTest, ThePrinterChosenInTheOptionsDialogPrintsWithoutAnotherDialog)
{
    const CupsQueue queue({kQueue});
    ASSERT_TRUE(queue.GetError().empty()) << queue.GetError();
    ASSERT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."), ReportCodes::Ok);
    // Starts with a code other than the expected one, so that a dialog call that sets nothing
    // cannot pass for success.
    int code = ReportCodes::UserAbort;
    wxTEST_DIALOG(code = job.PrintOptionsDialog(nullptr, "Drucken"), ChoosePrinter(kQueue));
    ASSERT_EQ(code, ReportCodes::Ok) << job.GetErrorText();
    wxString printer;
    wxString port;
    ASSERT_EQ(job.PrintGetPrinterInfo(printer, port), ReportCodes::Ok);
    // The progress box names the printer chosen.
    EXPECT_EQ(printer, kQueue);
    ASSERT_EQ(PrintLines(3), ReportCodes::Ok) << job.GetErrorText();
    // The system's print dialog would be one more.
    NIMBO_TEST_NO_DIALOG(code = job.PrintEnd());
    EXPECT_EQ(code, ReportCodes::Ok) << job.GetErrorText();
    const std::vector<CupsQueue::Document> printed = queue.Documents(1);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.front().printer, kQueue);
}

TEST_F(ReportJobTest, APdfHoldsTheTextsAsTextWithItsFontsEmbedded)
{
    ASSERT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."), ReportCodes::Ok)
        << job.GetErrorText();
    job.PrintSetOptionString(ReportJob::OPTION_TARGET, ReportJob::kTargetPdf);
    job.PrintSetOptionString(ReportJob::OPTION_PDF_FILE, dir.File("out.pdf"));
    ASSERT_EQ(PrintLines(60), ReportCodes::Ok) << job.GetErrorText();
    ASSERT_EQ(job.PrintEnd(), ReportCodes::Ok) << job.GetErrorText();

    // 60 lines at 25 a page make 25, 25 and 10. The footer of page 1 already prints this total,
    // though it is settled only once the last line is placed.
    EXPECT_EQ(PdfTools::PageCount(dir.File("out.pdf")), 3);
    const wxString text = PdfTools::Text(dir.File("out.pdf"));
    // The German report language prints its decimal comma.
    for (const char* expected : {"Messprotokoll SN-1", "Sollwert", "Abweichung", "10,0", "-1,00", "69,0", "13,75",
                                 "Seite 1 von 3", "Seite 3 von 3"})
        EXPECT_NE(text.Find(expected), wxNOT_FOUND) << expected << "\n" << text;
    EXPECT_NE(text.Find(wxString::FromUTF8("Gepr\u00fcft")), wxNOT_FOUND) << text;
    const wxArrayString fonts = PdfTools::Fonts(dir.File("out.pdf"));
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(fonts.empty());
    for (const wxString& font : fonts) {
        EXPECT_NE(font.Find("DejaVu"), wxNOT_FOUND) << font;
        // The "emb" column: every font is embedded.
        EXPECT_NE(font.Find(" yes "), wxNOT_FOUND) << font;
    }
}

TEST_F(ReportJobTest, ThePreviewFrameKeepsItsPagesWhenTheJobDeletesItsOwn)
{
    ASSERT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."), ReportCodes::Ok);
    job.PrintSetOptionString(ReportJob::OPTION_TARGET, ReportJob::kTargetPreview);
    ASSERT_EQ(PrintLines(60), ReportCodes::Ok);
    ASSERT_EQ(job.PrintEnd(), ReportCodes::Ok);
    ASSERT_EQ(job.PreviewDisplay(nullptr), ReportCodes::Ok);
    EXPECT_EQ(job.PreviewDeleteFiles(), ReportCodes::Ok);
    wxPreviewFrame* frame = nullptr;
    // PreviewDisplay returns a code and not the window, so the frame is looked up among the
    // top-level windows.
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* preview = dynamic_cast<wxPreviewFrame*>(window))
            frame = preview;
    }
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->GetTitle().StartsWith("Vorschau")) << frame->GetTitle();
    frame->Destroy();
    // The frame had its pages already, but after PreviewDeleteFiles the job itself has none left
    // to show.
    EXPECT_EQ(job.PreviewDisplay(nullptr), ReportCodes::NoPreviewFile);
}

TEST_F(ReportJobTest, APrintoutDrawsThePageOnToThePaper)
{
    ASSERT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."), ReportCodes::Ok);
    job.PrintSetOptionString(ReportJob::OPTION_TARGET, ReportJob::kTargetPreview);
    ASSERT_EQ(PrintLines(3), ReportCodes::Ok);
    ASSERT_EQ(job.PrintEnd(), ReportCodes::Ok);
    // A5 at 2 pixels per millimetre.
    const wxSize paper(296, 420);
    wxBitmap bitmap(paper);
    wxMemoryDC dc(bitmap);
    // A new bitmap has undefined contents. Cleared to white, it shows dark pixels only where the
    // printout draws.
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    ReportPrintout printout("A5", std::make_shared<const std::vector<ReportPage>>(job.GetPages()));
    printout.SetDC(&dc);
    printout.SetPageSizePixels(paper.x, paper.y);
    printout.SetPageSizeMM(148, 210);
    printout.SetPaperRectPixels(wxRect(paper));
    printout.SetPPIScreen(51, 51);
    printout.SetPPIPrinter(51, 51);
    ASSERT_TRUE(printout.OnPrintPage(1));
    // The bitmap has to be released from the DC before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // Dark pixels where a millimetre's place on the page has ink.
    const auto inked = [&](double x0, double y0, double x1, double y1) {
        for (int y = static_cast<int>(y0 * 2); y < static_cast<int>(y1 * 2); ++y) {
            for (int x = static_cast<int>(x0 * 2); x < static_cast<int>(x1 * 2); ++x) {
                if (image.GetRed(x, y) < 128)
                    return true;
            }
        }
        return false;
    };
    // The title in the top margin's corner, the table below the header, and
    // nothing in the margins.
    EXPECT_TRUE(inked(20, 15, 80, 21));
    // The table starts at 30 mm, after 15 of top margin and 15 of header.
    EXPECT_TRUE(inked(20, 30, 80, 40));
    EXPECT_FALSE(inked(0, 0, 19, 210));
    EXPECT_FALSE(inked(134, 0, 148, 210));
}

TEST_F(ReportJobTest, AbortInTheBoxEndsWithUserAbortAndNoOutput)
{
    ASSERT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."), ReportCodes::Ok);
    job.PrintSetOptionString(ReportJob::OPTION_TARGET, ReportJob::kTargetPdf);
    job.PrintSetOptionString(ReportJob::OPTION_PDF_FILE, dir.File("out.pdf"));
    ASSERT_EQ(job.PrintSetBoxText("\nPDF\n", 0), ReportCodes::Ok);
    ReportProgressBox* box = job.GetProgressBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(wxWindow::FindWindowByName(ReportProgressBox::kName), box);
    // A click on the abort button, handled while the box updates.
    wxQueueEvent(box, new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL));
    EXPECT_EQ(PrintLines(30), ReportCodes::UserAbort);
    // PrintEnd is still called after an abort: it repeats the code, and afterwards the job has no
    // box any more, so the pointer taken above must not be used again.
    EXPECT_EQ(job.PrintEnd(), ReportCodes::UserAbort);
    EXPECT_FALSE(wxFileExists(dir.File("out.pdf")));
    EXPECT_EQ(job.GetProgressBox(), nullptr);
}

TEST_F(ReportJobTest, ProjectFaultsStopTheStartWithTheirText)
{
    ReportProject project = ListProject();
    // The start reads the project file and checks the expression in this cell, so the fault shows
    // before a line is printed. The calls below start the same job again without a PrintEnd in
    // between.
    project.table->lines[0].cells[0] = "{Cfg.RH +* 2}";
    ASSERT_TRUE(ReportProjectFile::Write(projectPath, project));
    EXPECT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."),
              ReportCodes::ExpressionError);
    EXPECT_NE(job.GetErrorText().Find("Cfg.RH +* 2"), wxNOT_FOUND) << job.GetErrorText();

    // Removes the faulty cell together with the table, so the next start gets as far as noticing
    // that a list has no table.
    project.table.reset();
    ASSERT_TRUE(ReportProjectFile::Write(projectPath, project));
    EXPECT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."),
              ReportCodes::NoTable);
    EXPECT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, dir.File("missing.lst"), nullptr, "Printing..."),
              ReportCodes::ProjectNotFound);
}

TEST_F(ReportJobTest, APrinterWithUnprintableEdgesGetsThePageAtThePapersScaleAndPlace)
{
    ASSERT_EQ(job.PrintWithBoxStart(ReportJob::PROJECT_LIST, projectPath, nullptr, "Printing..."), ReportCodes::Ok);
    job.PrintSetOptionString(ReportJob::OPTION_TARGET, ReportJob::kTargetPreview);
    ASSERT_EQ(PrintLines(3), ReportCodes::Ok);
    ASSERT_EQ(job.PrintEnd(), ReportCodes::Ok);
    // A5 at 127 dpi (5 pixels per millimetre); the device draws from the
    // printable area, which starts 6 mm right and 8 mm down of the paper's
    // corner, as a printer's DC does.
    constexpr int kPixelsPerMm = 5;
    // In device pixels the paper's corner lies at (-30, -40), because the origin is the corner of
    // the printable area. That area loses 6 mm on the left and right and 8 mm at the top and
    // bottom: 136 by 194 mm, or 680 by 970 pixels.
    const wxRect paper(-6 * kPixelsPerMm, -8 * kPixelsPerMm, 148 * kPixelsPerMm, 210 * kPixelsPerMm);
    const wxSize printable((148 - 12) * kPixelsPerMm, (210 - 16) * kPixelsPerMm);
    wxBitmap bitmap(printable);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    ReportPrintout printout("A5", std::make_shared<const std::vector<ReportPage>>(job.GetPages()));
    printout.SetDC(&dc);
    printout.SetPageSizePixels(printable.x, printable.y);
    printout.SetPageSizeMM(148 - 12, 210 - 16);
    printout.SetPaperRectPixels(paper);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(127, 127);
    ASSERT_TRUE(printout.OnPrintPage(1));
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // The leftmost and topmost ink, in millimetres of the paper.
    int left = image.GetWidth();
    // Both values start past the last pixel, so a page without ink gives a left edge of (680 + 30)
    // / 5 = 142 mm and fails the check for 20.
    int top = image.GetHeight();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) < 128) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    }
    // The title starts at the margins, 20 mm and 15 mm from the paper's
    // edges, as in the PDF.
    EXPECT_NEAR((left - paper.x) / double(kPixelsPerMm), 20, 0.6);
    // Subtracting the paper's corner turns a device pixel into a place on the paper: ink at column
    // 70 gives (70 + 30) / 5 = 20 mm. The tolerance is wider here than for the left edge, as the
    // ink of a letter starts somewhat below the top of its line.
    EXPECT_NEAR((top - paper.y) / double(kPixelsPerMm), 15, 1.5);
    // The table's right edge: 20 mm margin plus two columns of 30 mm.
    int right = 0;
    // Scans the whole page and not just the table, so the check depends on no other text reaching
    // past the table's right edge. That edge, 80 mm on the paper, is column (80 - 6) * 5 = 370.
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetRed(x, y) < 128)
                right = std::max(right, x);
        }
    }
    EXPECT_NEAR((right - paper.x) / double(kPixelsPerMm), 80, 0.6);
}

} // namespace
