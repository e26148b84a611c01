/*
 * Prints calibration protocols from measurement documents and checks the text of the resulting PDF
 * files, printer jobs and message boxes. Dialogs are answered by hook classes, listed in the order
 * in which the dialogs must open. Most tests print with a small design that dumps fields behind
 * the markers "V " and "L", so values can be compared literally; others use the shipped designs in
 * German or English. The fixture writes design and run file into a temporary folder, and documents
 * held in memory go through PrintShipped instead of a file.
 */
#include "files/MeasDocumentFile.h"
#include "protocol/ProtocolPrinter.h"
#include "protocol/wxMyListLabel.h"
#include "report/ReportJob.h"
#include "report/ReportPrintOptionsDlg.h"
#include "report/ReportProgressBox.h"
#include "report/ReportProjectFile.h"

#include "CupsQueue.h"
#include "PdfTools.h"
#include "TempDir.h"
#include "TestModalHook.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>

#include <cfloat>
#include <vector>

namespace {

// The choice of devices under test answered with these rows.
class ExpectChoice : public wxExpectModalBase<wxMultiChoiceDialog>
{
public:
    explicit ExpectChoice(std::vector<int> rows) : m_rows(std::move(rows)) {}

protected:
    // Called in place of showing the dialog; the return value is what the code that opened it
    // receives from ShowModal.
    int OnInvoked(wxMultiChoiceDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Bitte waehlen");
        wxArrayInt selections;
        for (int row : m_rows)
            selections.Add(row);
        dialog->SetSelections(selections);
        // What the OK button does before the dialog ends.
        dialog->TransferDataFromWindow();
        return wxID_OK;
    }

private:
    std::vector<int> m_rows;
};

// The options dialog answered with a PDF file, or cancelled.
class ExpectOptions : public wxExpectModalBase<ReportPrintOptionsDlg>
{
public:
    // An empty path stands for pressing Cancel.
    explicit ExpectOptions(const wxString& pdf) : m_pdf(pdf) {}

protected:
    int OnInvoked(ReportPrintOptionsDlg* dialog) const override
    {
        if (m_pdf.empty())
            return wxID_CANCEL;
        dialog->SetTarget(ReportJob::kTargetPdf);
        dialog->SetPdfPath(m_pdf);
        // Accept() refuses an unusable path and shows a message, which the next hook in the list
        // has to answer. This hook then ends the dialog as cancelled, so a refusal does not loop.
        return dialog->Accept() ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString m_pdf;
};

// The options dialog's offer is checked, and the PDF file it offers taken
// (answering a question with the hooks that follow), or cancelled.
class TakeOffer : public wxExpectModalBase<ReportPrintOptionsDlg>
{
public:
    TakeOffer(const wxString& target, const wxString& pdf) : m_target(target), m_pdf(pdf) {}

protected:
    int OnInvoked(ReportPrintOptionsDlg* dialog) const override
    {
        // The offer is checked before anything is set, otherwise the test would read back its own
        // values.
        EXPECT_EQ(dialog->GetTarget(), m_target);
        EXPECT_EQ(dialog->GetPdfPath(), m_pdf);
        // The path is left as offered, so the file appears exactly where the dialog proposed it.
        dialog->SetTarget(ReportJob::kTargetPdf);
        return dialog->Accept() ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString m_target;
    wxString m_pdf;
};

// The options dialog's offer of a target and a printer is checked, and a
// printer chosen.
class ChoosePrinter : public wxExpectModalBase<ReportPrintOptionsDlg>
{
public:
    // Takes the offer expected in the dialog first and the printer to choose last.
    ChoosePrinter(const wxString& offeredTarget, const wxString& offeredPrinter, const wxString& printer)
        : m_offeredTarget(offeredTarget), m_offeredPrinter(offeredPrinter), m_printer(printer)
    {
    }

protected:
    int OnInvoked(ReportPrintOptionsDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTarget().utf8_string(), m_offeredTarget.utf8_string());
        EXPECT_EQ(dialog->GetPrinter().utf8_string(), m_offeredPrinter.utf8_string());
        dialog->SetTarget(ReportJob::kTargetPrinter);
        dialog->SetPrinter(m_printer);
        return dialog->Accept() ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString m_offeredTarget;
    wxString m_offeredPrinter;
    wxString m_printer;
};

// A message box whose text is checked.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog>
{
public:
    // The answer matters for questions, where a test passes wxID_YES or wxID_NO; plain messages
    // keep the default.
    ExpectMessage(const wxString& caption, const wxString& text, int answer = wxID_OK)
        : m_caption(caption), m_text(text), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetCaption().utf8_string(), m_caption.utf8_string());
        EXPECT_EQ(dialog->GetMessage().utf8_string(), m_text.utf8_string());
        return m_answer;
    }

private:
    wxString m_caption;
    wxString m_text;
    int m_answer;
};

// Every field of a table line in one cell, and some variables in the header.
ReportProject FieldDump()
{
    // The text begins with "V " in the page header and with "L" in the table, the markers by which
    // Lines() finds it again. Separators stay in place when a value is empty, so an empty field
    // shows up as two of them in a row.
    ReportProject project;
    // First and following pages get the same header height, which leaves room for the 15 high text
    // object.
    project.header.height = project.header.firstHeight = 20;
    ReportObject header;
    header.width = 170;
    header.height = 15;
    header.text = "V {Cdt1.SerNo}|{Cdt1.OutputType}|{Cdt1.Output}|{Nimbo.CalMode}|{Nimbo.TempUnit}|{Cfg.Checkpoints}";
    project.header.objects.push_back(header);
    ReportTable table;
    table.columns.push_back({"Felder", 170, ReportObject::Align::Left});
    // A single line definition; the test with six lines gets them from this one, printed for each
    // point in both passes.
    table.lines.push_back({"alle", "", 6, false,
                           {"L{DataType}/{LineCnt}/{Cfg.RH}/{Cfg.MaxDeviationRH}/{Cfg.StabTime}/{Mes.StabTime}/"
                            "{Mes.CdtRH}/{Mes.DeviationRH}/{Mes.DateTimeStart}"}});
    project.table = table;
    return project;
}

MeasDocument ThreePoints()
{
    // Two devices at three points. Device 1 is analog with readings, device 2 is entered by hand
    // and has none, so one document covers filled and empty fields.
    MeasDocument document;
    document.DateTimeStart = wxDateTime(20, wxDateTime::Dec, 2026, 9, 30, 0);
    document.WarningsLog = "Temperatur instabil\nDruck P1 hoch";
    document.Calibrator.calMode = true;
    document.Calibrator.tempUnitC = true;
    document.Calibrator.devSerNr = "N-1";
    Candidate analog;
    analog.OutputKind = Candidate::KIND_ANALOG;
    // Together with the analog kind this code prints as "4..20 mA".
    analog.RangeCode = 600;
    analog.UnitPort = "1";
    analog.SerialNo = "SN-1";
    analog.Type = "HT1";
    // The output kind keeps its default, which prints as "Manuelle Eingabe" with an empty output
    // text.
    Candidate manual;
    manual.SerialNo = "SN-2";
    manual.Type = "HT2";
    manual.CalNo = "K-17";
    manual.Customer = "Labor";
    document.Candidates = {analog, manual};
    const double rh[] = {10, 50, 90};
    // 0 means that no deviation limit was given; it prints as an empty field, not as 0.
    const double allowed[] = {0, 2, 0.2};
    // Seconds in the document, minutes in print: 90, 600 and 120 become 1.5, 10 and 2.
    const double stab[] = {90, 600, 120};
    for (int index = 0; index < 3; ++index) {
        MeasPoint point;
        point.RH = rh[index];
        point.MaxDeviationRH = allowed[index];
        point.StabTime = stab[index];
        // Half a minute more than requested, so that mixing up the two times would show: 90 + 30 =
        // 120 s prints as 2 beside 1.5.
        point.ActualStabTime = stab[index] + 30;
        point.DateTimeStart = wxDateTime(20, wxDateTime::Dec, 2026, 10 + index, 0, 0);
        point.DateTimeEnd = wxDateTime(20, wxDateTime::Dec, 2026, 10 + index, 20, 0);
        point.NimboRH = rh[index] + 0.05;
        point.NimboTemp = 23;
        // One entry per device, in the order of Candidates. The first point gives 10.3 with
        // deviation 0.25; DBL_MAX marks a missing value.
        point.Values = {{rh[index] + 0.3, 0.25 * (index + 1)}, {DBL_MAX, DBL_MAX}};
        document.Points.push_back(point);
    }
    return document;
}

// The lines of the PDF that start with the marker.
std::vector<wxString> Lines(const wxString& pdf, const wxString& marker)
{
    std::vector<wxString> lines;
    wxStringTokenizer text(PdfTools::Text(pdf), "\n");
    while (text.HasMoreTokens()) {
        // The extracted text is indented by its place on the page, so blanks go before the marker
        // is compared.
        const wxString line = text.GetNextToken().Strip(wxString::both);
        if (line.StartsWith(marker))
            lines.push_back(line);
    }
    return lines;
}

// One device at points that test the verdict: passed, passed as printed,
// failed as printed, without a reading, without a reference, never
// completed, without an allowed deviation.
MeasDocument VerdictPoints()
{
    // The deviations are given apart from reading and reference, so that a row can have a reading
    // and yet no deviation, as the one without a reference does.
    MeasDocument document;
    document.DateTimeStart = wxDateTime(20, wxDateTime::Dec, 2026, 9, 30, 0);
    Candidate candidate;
    candidate.SerialNo = "SN-1";
    candidate.Type = "HT1";
    document.Candidates = {candidate};
    struct Row
    {
        double rh, allowed, stab, reading, reference, deviation;
        bool completed;
    };
    // The second and third row lie close to the limit of 3: -3.004 prints as -3.00 and passes,
    // 3.006 prints as 3.01 and fails. Judged by the unrounded number, the second would fail
    // although the paper shows 3.00.
    const Row rows[] = {
        {10, 1.5, 4, 11, 10, 1, true},
        {35, 3, 600, 31.996, 35, -3.004, true},
        {50, 3, 600, 53.006, 50, 3.006, true},
        {60, 2, 600, DBL_MAX, 60, DBL_MAX, true},
        {70, 2, 600, 70.5, DBL_MAX, DBL_MAX, true},
        {80, 2, 600, 80.1, 80, 0.1, false},
        {90, 0, 600, 90.2, 90, 0.2, true},
    };
    for (const Row& row : rows) {
        MeasPoint point;
        point.RH = row.rh;
        point.MaxDeviationRH = row.allowed;
        point.StabTime = row.stab;
        point.ActualStabTime = row.stab + 30;
        point.DateTimeStart = wxDateTime(20, wxDateTime::Dec, 2026, 10, 0, 0);
        // Without an end time the point counts as not completed, even though it has a reading
        // within the limit.
        if (row.completed)
            point.DateTimeEnd = wxDateTime(20, wxDateTime::Dec, 2026, 10, 20, 0);
        point.NimboRH = row.reference;
        point.NimboTemp = 23;
        point.Values = {{row.reading, row.deviation}};
        document.Points.push_back(point);
    }
    return document;
}

// The table rows of a protocol, blanks collapsed, by their first word.
std::vector<wxString> TableRows(const wxString& pdf, int count)
{
    std::vector<wxString> rows;
    wxStringTokenizer text(PdfTools::Text(pdf), "\n");
    while (text.HasMoreTokens()) {
        // This mode skips empty tokens, so a run of blanks between two columns acts as a single
        // separator.
        wxStringTokenizer words(text.GetNextToken(), " ", wxTOKEN_STRTOK);
        wxString row;
        while (words.HasMoreTokens())
            row += (row.empty() ? "" : " ") + words.GetNextToken();
        // A line counts when it starts with the number due next: with two rows found it must begin
        // with "3 ". Headings and footers drop out this way, and so does whatever follows once
        // count rows are found.
        if (static_cast<int>(rows.size()) < count && row.StartsWith(wxString::Format("%zu ", rows.size() + 1)))
            rows.push_back(row);
    }
    return rows;
}

// The first device's protocol of a document in memory, with the shipped
// design, to a PDF file; the texts the print run had to cut.
std::vector<wxString> PrintShipped(wxEvtHandler& owner, MeasDocument& document, const wxString& path,
                                   const wxString& pdf)
{
    // Sets up the print job by hand instead of calling PrintFile, because that would need the
    // document in a file. The job asks its owner for variables and fields through events while it
    // prints, so owner and document must stay alive until Print returns.
    wxMyListLabel job;
    wxString error;
    EXPECT_TRUE(job.JobOpen(error));
    job.SetOwner(&owner);
    job.SetFormsDirectory(NIMBO_SOURCE_DIR "/designs/Protocol");
    job.SetRecordCount(1);
    // The table runs over the points twice, so seven points make 14 lines.
    job.SetLineCount(2 * static_cast<int>(document.Points.size()));
    job.SetCallerData(&document);
    // The index of the device in Candidates to be printed.
    job.SetCallerValue(0);
    job.SetDataFileName(path);
    wxTEST_DIALOG(EXPECT_TRUE(job.Print(wxString())), ExpectOptions(pdf));
    // The cuts belong to the job and are returned as a copy before it goes out of scope.
    return job.GetJob()->GetCuts();
}

// The protocol's owner, with the program's name and a long version as the
// program prints them.
class WithProgramVersion : public wxEvtHandler
{
public:
    explicit WithProgramVersion(ProtocolPrinter& printer) : m_printer(printer)
    {
        // The printer fills in its own variables first, then the two program variables are added
        // to the same job, which arrives as the event's object.
        Bind(wxEVT_LISTLABEL_PRINT_VARIABLES, [this](wxCommandEvent& event) {
            m_printer.ProcessEvent(event);
            auto* job = wxDynamicCast(event.GetEventObject(), wxMyListLabel);
            job->DefineVariable("Program.Name", "NimboCal Software");
            job->DefineVariable("Program.Version", "V12.34.567 (Build 8901) TEST");
        });
        // These three events need no addition and go straight to the printer.
        const auto forward = [this](wxCommandEvent& event) { m_printer.ProcessEvent(event); };
        Bind(wxEVT_LISTLABEL_DEFINE_VARIABLES, forward);
        Bind(wxEVT_LISTLABEL_DEFINE_FIELDS, forward);
        Bind(wxEVT_LISTLABEL_PRINT_FIELDS, forward);
    }

private:
    // Not owned; the printer must outlive this handler.
    ProtocolPrinter& m_printer;
};

// Gives each test its own folder with a forms directory holding one design, and a run file with
// three points and two devices.
class ProtocolPrinterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxFileName::Mkdir(dir.File("forms")));
        ASSERT_TRUE(ReportProjectFile::Write(dir.File("forms/Felder.lst"), FieldDump()));
        ASSERT_TRUE(WriteMeasDocument(dir.File("run.nmf"), ThreePoints()));
    }

    // Must stand before the printer, whose initializer calls dir.Path(); members are initialized
    // in the order of declaration.
    TempDir dir;
    ProtocolPrinter printer{nullptr, dir.Path() + "/forms"};
};

TEST_F(ProtocolPrinterTest, AThreePointFilePrintsSixLinesWithTheirFormats)
{
    // The hooks are used up from left to right: first the choice of devices, then one options
    // dialog per chosen device.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0}), ExpectOptions(dir.File("1.pdf")));
    // Two passes over the points; 90 s are 1.5 minutes; no allowed
    // deviation is an empty field; the first device's reading and deviation.
    const std::vector<wxString> expected = {
        "L0/1/10//1.5/2/10.3/0.25/2026-12-20 10:00:00", "L0/2/50/2/10/10.5/50.3/0.5/2026-12-20 11:00:00",
        "L0/3/90/0.2/2/2.5/90.3/0.75/2026-12-20 12:00:00", "L1/1/10//1.5/2/10.3/0.25/2026-12-20 10:00:00",
        "L1/2/50/2/10/10.5/50.3/0.5/2026-12-20 11:00:00", "L1/3/90/0.2/2/2.5/90.3/0.75/2026-12-20 12:00:00",
    };
    EXPECT_EQ(Lines(dir.File("1.pdf"), "L"), expected);
    // The variables sit in the page header and so appear once, not per table line.
    EXPECT_EQ(Lines(dir.File("1.pdf"), "V "), std::vector<wxString>{"V SN-1|Analog (NimboCal)|4..20 mA|F|C|3"});
}

TEST_F(ProtocolPrinterTest, EveryNameOfTheRunPrintsItsValueAndTheSecondDeviceStaysEmpty)
{
    MeasDocument document = ThreePoints();
    document.Calibrator.devType = "NimboCal 2";
    document.Calibrator.devFW = "2.01";
    document.Calibrator.devEl1 = "E-7";
    document.Candidates[0].Name = "Probe";
    document.Candidates[0].Maker = "Maker";
    document.Candidates[0].CalNo = "K-1";
    document.Candidates[0].Customer = "Labor";
    // The last point was never completed: its end time must print empty and its completed flag as
    // 0.
    document.Points[2].DateTimeEnd = wxDateTime();
    ASSERT_TRUE(WriteMeasDocument(dir.File("names.nmf"), document));
    ReportProject project = FieldDump();
    // The names of the second device stand without separators between two bars, so "||" proves all
    // three empty.
    project.header.objects[0].text =
        "V {Nimbo.DevType}|{Nimbo.Firmware}|{Nimbo.SerNoElec}|{Cdt1.Name}|{Cdt1.Manufacturer}|"
        "{Mes.DateTimeAbsStart}|{Cdt2.TypeDesc}{Cdt2.SerNo}{Cdt2.Output}|";
    project.table->lines[0].cells[0] = "L{Nimbo.SerNoDev}|{Cdt1.CalibrationNo}|{Cdt1.Customer}|{Cdt1.ConnectionPort}|"
                                       "{Mes.NimboTemp}|{Mes.NimboRH}|{Mes.DateTimeEnd}|{Mes.Completed}|"
                                       "{Cdt2.TypeDesc}{Cdt2.SerNo}{Cdt2.Output}|";
    // Replaces the fixture's design under the same name, so the forms folder still holds exactly
    // one.
    ASSERT_TRUE(ReportProjectFile::Write(dir.File("forms/Felder.lst"), project));

    wxTEST_DIALOG(printer.PrintFile(dir.File("names.nmf")), ExpectChoice({0}), ExpectOptions(dir.File("n.pdf")));
    EXPECT_EQ(Lines(dir.File("n.pdf"), "V "),
              std::vector<wxString>{"V NimboCal 2|2.01|E-7|Probe|Maker|2026-12-20 09:30:00||"});
    const std::vector<wxString> lines = Lines(dir.File("n.pdf"), "L");
    ASSERT_EQ(lines.size(), 6u);
    // The reference value 10.05 is the set point 10 plus the 0.05 that ThreePoints() adds.
    EXPECT_EQ(lines[0], "LN-1|K-1|Labor|1|23|10.05|2026-12-20 10:20:00|1||");
    EXPECT_EQ(lines[2], "LN-1|K-1|Labor|1|23|90.05||0||");
}

TEST_F(ProtocolPrinterTest, EachChosenDeviceGetsItsOwnProtocol)
{
    // Two devices, two options dialogs: each protocol gets a target of its own, and neither file
    // may contain the other's data.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0, 1}), ExpectOptions(dir.File("1.pdf")),
                  ExpectOptions(dir.File("2.pdf")));
    EXPECT_EQ(Lines(dir.File("1.pdf"), "V "), std::vector<wxString>{"V SN-1|Analog (NimboCal)|4..20 mA|F|C|3"});
    // A manual device: no output texts, and no readings in the file.
    EXPECT_EQ(Lines(dir.File("2.pdf"), "V "), std::vector<wxString>{"V SN-2|Manuelle Eingabe||F|C|3"});
    // The longer marker picks the first point of the first pass. After the stabilisation time 2
    // come three slashes, with the reading and the deviation both empty between them.
    EXPECT_EQ(Lines(dir.File("2.pdf"), "L0/1/"), std::vector<wxString>{"L0/1/10//1.5/2///2026-12-20 10:00:00"});
}

TEST_F(ProtocolPrinterTest, EachDeviceIsOfferedItsOwnFileAndTheFirstChoiceIsOfferedAgain)
{
    // The names join the run file's name and the serial number, in the run file's folder. The
    // first dialog offers the preview; after a PDF was chosen there, the second one offers PDF.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0, 1}),
                  TakeOffer(ReportJob::kTargetPreview, dir.File("run_SN-1.pdf")),
                  TakeOffer(ReportJob::kTargetPdf, dir.File("run_SN-2.pdf")));
    EXPECT_EQ(Lines(dir.File("run_SN-1.pdf"), "V "), std::vector<wxString>{"V SN-1|Analog (NimboCal)|4..20 mA|F|C|3"});
    EXPECT_EQ(Lines(dir.File("run_SN-2.pdf"), "V "), std::vector<wxString>{"V SN-2|Manuelle Eingabe||F|C|3"});

    // A folder chosen for the first protocol is kept for the next ones.
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("out")));
    // Only the folder of the chosen file carries over: "first.pdf" is not reused, the second
    // device is again offered a name of its own.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0, 1}),
                  ExpectOptions(dir.File("out/first.pdf")), TakeOffer(ReportJob::kTargetPdf, dir.File("out/run_SN-2.pdf")));
    EXPECT_TRUE(wxFileName::FileExists(dir.File("out/run_SN-2.pdf")));
}

TEST_F(ProtocolPrinterTest, AnExistingFileIsReplacedOnlyAfterAQuestion)
{
    const wxString pdf = dir.File("run_SN-1.pdf");
    ASSERT_TRUE(WriteBytes(pdf, "alt"));
    const wxString question = "Die Datei \"" + pdf + "\" gibt es schon. Ersetzen?";
    // Answering No must leave the old content untouched and end the attempt without a further
    // dialog.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0}),
                  TakeOffer(ReportJob::kTargetPreview, pdf), ExpectMessage("Bestaetigung noetig", question, wxID_NO));
    EXPECT_EQ(ReadBytes(pdf), "alt");
    // The same run again with Yes; the path now holds a readable PDF instead of the three old
    // bytes.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0}),
                  TakeOffer(ReportJob::kTargetPreview, pdf), ExpectMessage("Bestaetigung noetig", question, wxID_YES));
    EXPECT_EQ(Lines(pdf, "V "), std::vector<wxString>{"V SN-1|Analog (NimboCal)|4..20 mA|F|C|3"});
}

TEST_F(ProtocolPrinterTest, AFileThatCannotBeWrittenIsNamed)
{
    // A folder where the file should be.
    const wxString pdf = dir.File("run_SN-1.pdf");
    // A directory of that name makes the write fail on any system and for any user, without
    // relying on access rights.
    ASSERT_TRUE(wxFileName::Mkdir(pdf));
    // No question about replacing is expected here, just the error with its number and the path.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0}), TakeOffer(ReportJob::kTargetPreview, pdf),
                  ExpectMessage("Message", "The output file could not be written. (-44)\n\"" + pdf +
                                               "\" could not be written"));
}

TEST_F(ProtocolPrinterTest, APdfFileNeedsANameInAnExistingFolder)
{
    // A name made of blanks counts as no name.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0}), ExpectOptions(" "),
                  ExpectMessage("Fehler", "Bitte den Namen der PDF-Datei angeben."));
    // In the dialog a missing folder is reported and not created, unlike in SavePdfs.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0}), ExpectOptions(dir.File("no/p.pdf")),
                  ExpectMessage("Fehler", "Den Ordner \"" + dir.File("no") + "\" gibt es nicht."));
    EXPECT_FALSE(wxFileName::FileExists(dir.File("no/p.pdf")));
}

TEST_F(ProtocolPrinterTest, EveryDevicesProtocolIsSavedWithoutAskingAndAFailureDoesNotStopTheOthers)
{
    wxString failure;
    std::vector<wxString> written;
    // No dialog opens.
    NIMBO_TEST_NO_DIALOG(written = printer.SavePdfs(dir.File("run.nmf"), dir.File("auto/2026"), failure));
    EXPECT_EQ(written, (std::vector<wxString>{dir.File("auto/2026/run_SN-1.pdf"), dir.File("auto/2026/run_SN-2.pdf")}));
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Lines(written[0], "V "), std::vector<wxString>{"V SN-1|Analog (NimboCal)|4..20 mA|F|C|3"});
    EXPECT_EQ(Lines(written[1], "V "), std::vector<wxString>{"V SN-2|Manuelle Eingabe||F|C|3"});

    // An existing file is replaced; one that cannot be written is named.
    ASSERT_TRUE(WriteBytes(written[1], "alt"));
    // Turns the first target into a directory, so device 1 fails while device 2 can still replace
    // its old file. The returned list then holds just what was really written.
    ASSERT_TRUE(wxRemoveFile(written[0]));
    ASSERT_TRUE(wxFileName::Mkdir(written[0]));
    NIMBO_TEST_NO_DIALOG(written = printer.SavePdfs(dir.File("run.nmf"), dir.File("auto/2026"), failure));
    EXPECT_EQ(written, std::vector<wxString>{dir.File("auto/2026/run_SN-2.pdf")});
    // The failure text begins with the file it belongs to, followed by the same message that the
    // dialog would show.
    EXPECT_EQ(failure, "\"" + dir.File("auto/2026/run_SN-1.pdf") + "\": The output file could not be written. (-44)\n\"" +
                           dir.File("auto/2026/run_SN-1.pdf") + "\" could not be written");
    EXPECT_EQ(Lines(written[0], "V "), std::vector<wxString>{"V SN-2|Manuelle Eingabe||F|C|3"});

    // A folder that cannot be made.
    ASSERT_TRUE(WriteBytes(dir.File("plain"), "x"));
    // "plain" is a file, so no folder can be made below it. Nothing is printed, and the text names
    // the folder that was asked for.
    NIMBO_TEST_NO_DIALOG(written = printer.SavePdfs(dir.File("run.nmf"), dir.File("plain/sub"), failure));
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(failure, "Der Ordner \"" + dir.File("plain/sub") + "\" konnte nicht angelegt werden.");
}

TEST_F(ProtocolPrinterTest, PdfNamesComeFromTheRunAndTheSerialNumber)
{
    Candidate candidate;
    // Blanks at both ends are dropped, while the inner blank and the slash, which would otherwise
    // start a new folder, become underscores.
    candidate.SerialNo = " SN 10/01 ";
    EXPECT_EQ(ProtocolPrinter::PdfFileName("/data/2024-05-17_14_03_22.nmf", candidate, 0),
              "/data/2024-05-17_14_03_22_SN_10_01.pdf");
    candidate.SerialNo.clear();
    // Without a serial number the position counted from 1 is used, so index 2 gives "_3"; the last
    // argument replaces the run file's folder.
    EXPECT_EQ(ProtocolPrinter::PdfFileName("/data/run.nmf", candidate, 2, "/out"), "/out/run_3.pdf");
}

TEST_F(ProtocolPrinterTest, CancellingTheFirstOptionsDialogPrintsNeitherAndSaysNothing)
{
    // One options hook for two chosen devices: cancelling must end the whole run, since a second
    // dialog would find no hook and fail the test.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0, 1}), ExpectOptions(wxString()));
    EXPECT_FALSE(wxFileName::FileExists(dir.File("1.pdf")));
}

TEST_F(ProtocolPrinterTest, AbortInTheProgressBoxIsSilent)
{
    // Pressed as soon as the box handles its events.
    std::function<void()> press = [&press] {
        if (auto* box = wxWindow::FindWindowByName(ReportProgressBox::kName))
            wxQueueEvent(box, new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL));
        else
            wxTheApp->CallAfter(press);
    };
    wxTheApp->CallAfter(press);
    // Aborting ends the run for both devices: neither a message nor a second options dialog has a
    // hook, and no partial file may remain.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0, 1}), ExpectOptions(dir.File("1.pdf")));
    EXPECT_FALSE(wxFileName::FileExists(dir.File("1.pdf")));
}

TEST_F(ProtocolPrinterTest, AReportFaultIsShownAndStopsTheRest)
{
    ReportProject project = FieldDump();
    // The operator lacks its right side. "Cfg.RH +" has eight characters, so the end is reported
    // at position 9.
    project.table->lines[0].cells[0] = "{Cfg.RH +}";
    ASSERT_TRUE(ReportProjectFile::Write(dir.File("forms/Felder.lst"), project));
    // The fault is shown before any options dialog opens, and once, although two devices were
    // chosen.
    wxTEST_DIALOG(printer.PrintFile(dir.File("run.nmf")), ExpectChoice({0, 1}),
                  ExpectMessage("Message", "LlPrint...Start(): error inside expression. (-23)\n\"Cfg.RH +\": "
                                           "Unexpected end of expression at position 9"));
}

TEST_F(ProtocolPrinterTest, AFileOfANewerFormatIsRefused)
{
    ASSERT_TRUE(WriteBytes(dir.File("new.nmf"), "[Head]\nFormatVersion=2\n"));
    // The refusal comes right after reading: no choice of devices is offered.
    wxTEST_DIALOG(printer.PrintFile(dir.File("new.nmf")), ExpectMessage("Fehler", MeasDocumentRefusedText()));
}

TEST_F(ProtocolPrinterTest, ChoiceTextsNameOnlyWhatIsGiven)
{
    Candidate candidate;
    candidate.SerialNo = "SN-1";
    candidate.Type = "HT1";
    EXPECT_EQ(ProtocolPrinter::ChoiceText(candidate), "SN-1 (HT1)");
    // The parts have a fixed order: the calibration number set below is placed ahead of the
    // customer set here.
    candidate.Customer = "Labor";
    EXPECT_EQ(ProtocolPrinter::ChoiceText(candidate), "SN-1 (HT1); Labor");
    candidate.CalNo = "K-17";
    EXPECT_EQ(ProtocolPrinter::ChoiceText(candidate), "SN-1 (HT1); K-17; Labor");
}

TEST_F(ProtocolPrinterTest, NumbersPrintWithAPointAndMissingValuesEmpty)
{
    EXPECT_EQ(ProtocolPrinter::Number(1.5), "1.5");
    // Both limits of double serve as marks for a missing value and must not be printed as huge or
    // tiny numbers.
    EXPECT_EQ(ProtocolPrinter::Number(DBL_MAX), "");
    EXPECT_EQ(ProtocolPrinter::Number(DBL_MIN), "");
    // German writes a decimal comma; Number() has to keep the point whatever the locale.
    wxLocale german(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    EXPECT_EQ(ProtocolPrinter::Number(-0.25), "-0.25");
}

TEST_F(ProtocolPrinterTest, TheShippedDesignPrintsACompleteProtocol)
{
    // The locale in force decides which language of the shipped design is printed and how its
    // numbers look.
    wxLocale german(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    ProtocolPrinter shipped(nullptr, NIMBO_SOURCE_DIR "/designs/Protocol");
    wxTEST_DIALOG(shipped.PrintFile(dir.File("run.nmf")), ExpectChoice({0}), ExpectOptions(dir.File("p.pdf")));
    EXPECT_EQ(PdfTools::PageCount(dir.File("p.pdf")), 1);

    // Twenty points leave no room for the chart and the signatures: they go
    // to a second page.
    MeasDocument twenty = ThreePoints();
    // Appends copies of the first three points in turn: size 3 copies point 0, size 4 copies point
    // 1, and so on up to twenty.
    while (twenty.Points.size() < 20)
        twenty.Points.push_back(twenty.Points[twenty.Points.size() % 3]);
    ASSERT_TRUE(WriteMeasDocument(dir.File("run20.nmf"), twenty));
    wxTEST_DIALOG(shipped.PrintFile(dir.File("run20.nmf")), ExpectChoice({0}), ExpectOptions(dir.File("p20.pdf")));
    EXPECT_EQ(PdfTools::PageCount(dir.File("p20.pdf")), 2);
    const wxString twoPages = PdfTools::Text(dir.File("p20.pdf"));
    for (const char* part : {"Seite 1 von 2", "Seite 2 von 2", "Datum, Unterschrift", "Messpunkte: 20"})
        EXPECT_NE(twoPages.Find(part), wxNOT_FOUND) << part << "\n" << twoPages;

    const wxString text = PdfTools::Text(dir.File("p.pdf"));
    const char* const expected[] = {
        "Kalibrierprotokoll", "Seriennummer: SN-1", "Typ: HT1", "Ausgang: Analog (NimboCal) 4..20 mA",
        "Seriennummer: N-1", "Kalibrierung: Werkskalibrierung", "Messbeginn: 2026-12-20 09:30:00", "Messpunkte: 3", "Soll %rF", "bestanden",
        "NICHT bestanden", "Temperatur instabil", "Druck P1 hoch", "Datum, Unterschrift", "Seite 1 von 1",
        "NimboReport 1",
        // A file without a decision rule was judged by the simple one.
        "Entscheidungsregel: einfache Annahme ohne Schutzband",
    };
    // Converted from UTF-8 explicitly, because the plain conversion would depend on the current
    // locale.
    for (const char* part : expected)
        EXPECT_NE(text.Find(wxString::FromUTF8(part)), wxNOT_FOUND) << part << "\n" << text;
}

TEST_F(ProtocolPrinterTest, ThePrinterGetsTheShippedDesignsPageAsItsPdfHoldsIt)
{
    // Sets up two print queues for this test; the dialog is expected to offer "Buero" first.
    const CupsQueue queue({"Buero", "Labor"});
    ASSERT_TRUE(queue.GetError().empty()) << queue.GetError();
    wxLocale german(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    ProtocolPrinter shipped(nullptr, NIMBO_SOURCE_DIR "/designs/Protocol");
    // The PDF of the first device is the reference with which the printed page is compared.
    wxTEST_DIALOG(shipped.PrintFile(dir.File("run.nmf")), ExpectChoice({0}), ExpectOptions(dir.File("p.pdf")));
    // Both devices to the printer: one dialog each, and the printer chosen
    // for the first one is offered for the second.
    wxTEST_DIALOG(shipped.PrintFile(dir.File("run.nmf")), ExpectChoice({0, 1}),
                  ChoosePrinter(ReportJob::kTargetPreview, "Buero", "Labor"),
                  ChoosePrinter(ReportJob::kTargetPrinter, "Labor", "Labor"));
    // Asks the queue for the two documents of this run.
    const std::vector<CupsQueue::Document> printed = queue.Documents(2);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed.front().printer, "Labor");
    EXPECT_EQ(printed.back().printer, "Labor");
    // The A4 page whole, to the result column's right edge, the signature
    // line and the page count at its foot; within half a millimetre.
    const wxArrayString differences = PdfTools::WordDifferences(dir.File("p.pdf"), printed.front().path, 72 / 25.4 / 2);
    EXPECT_TRUE(differences.empty()) << differences.size() << " words differ, points from the top left:\n"
                                     << wxJoin(differences, '\n');
    // The second document must be the other device's, not the first one printed twice.
    EXPECT_NE(PdfTools::Text(printed.back().path).Find("Seriennummer: SN-2"), wxNOT_FOUND);
}

TEST_F(ProtocolPrinterTest, TheEnglishReportLanguagePrintsTheEnglishDesign)
{
    // The same folder of designs as in the German tests; only the locale differs.
    wxLocale english(wxLANGUAGE_ENGLISH_UK, wxLOCALE_DONT_LOAD_DEFAULT);
    ProtocolPrinter shipped(nullptr, NIMBO_SOURCE_DIR "/designs/Protocol");
    wxTEST_DIALOG(shipped.PrintFile(dir.File("run.nmf")), ExpectChoice({0}), ExpectOptions(dir.File("p.pdf")));
    const wxString text = PdfTools::Text(dir.File("p.pdf"));
    for (const char* part : {"Calibration Report", "Serial number: SN-1", "Calibration: factory calibration", "passed", "FAILED", "Page 1 of 1"})
        EXPECT_NE(text.Find(part), wxNOT_FOUND) << part << "\n" << text;
}

TEST_F(ProtocolPrinterTest, OnlyAMeasuredPointIsJudgedAndTheVerdictAgreesWithThePrintedNumbers)
{
    // Printed from memory: the missing values stay missing whatever a file
    // reader does with them.
    MeasDocument document = VerdictPoints();
    const struct
    {
        wxLanguage language;
        // Columns are number, set point, reference, temperature, reading, deviation, allowed
        // deviation, requested and actual stabilisation time in minutes, and verdict. Empty cells
        // vanish when blanks are collapsed, which is why the row without a reading is shorter. Row
        // 1 shows the rounding: 4 s are 0.07 minutes, printed as 0.1, and 34 s are 0.57, printed
        // as 0.6. The last row has no allowed deviation and therefore no verdict.
        std::vector<wxString> rows;
    } cases[] = {
        {wxLANGUAGE_GERMAN,
         {"1 10 10,00 23,00 11,00 1,00 1,5 0,1 0,6 bestanden", "2 35 35,00 23,00 32,00 -3,00 3 10,0 10,5 bestanden",
          "3 50 50,00 23,00 53,01 3,01 3 10,0 10,5 NICHT bestanden", "4 60 60,00 23,00 2 10,0 10,5 kein Messwert",
          "5 70 23,00 70,50 2 10,0 10,5 kein Referenzwert",
          "6 80 80,00 23,00 80,10 0,10 2 10,0 10,5 nicht abgeschlossen", "7 90 90,00 23,00 90,20 0,20 10,0 10,5"}},
        {wxLANGUAGE_ENGLISH_UK,
         {"1 10 10.00 23.00 11.00 1.00 1.5 0.1 0.6 passed", "2 35 35.00 23.00 32.00 -3.00 3 10.0 10.5 passed",
          "3 50 50.00 23.00 53.01 3.01 3 10.0 10.5 FAILED", "4 60 60.00 23.00 2 10.0 10.5 no reading",
          "5 70 23.00 70.50 2 10.0 10.5 no reference", "6 80 80.00 23.00 80.10 0.10 2 10.0 10.5 not completed",
          "7 90 90.00 23.00 90.20 0.20 10.0 10.5"}},
    };
    for (const auto& c : cases) {
        wxLocale locale(c.language, wxLOCALE_DONT_LOAD_DEFAULT);
        ProtocolPrinter shipped(nullptr, NIMBO_SOURCE_DIR "/designs/Protocol");
        // A file name per language, since an existing file would bring up the question about
        // replacing it, for which there is no hook.
        const wxString pdf = dir.File(wxString::Format("verdict-%d.pdf", static_cast<int>(c.language)));
        // The printer itself is the owner here, so the events reach it directly.
        PrintShipped(shipped, document, dir.File("verdict.nmf"), pdf);
        EXPECT_EQ(TableRows(pdf, 7), c.rows) << PdfTools::Text(pdf);
    }
}

// One device judged by the guard band of U = 0.35 %RH (the reference's
// U 0.3, so a TUR of 4 at 1.2 %RH): passed, inconclusive, failed, and a
// point without an allowed deviation.
MeasDocument GuardedPoints()
{
    // Starts from the verdict points and overwrites what the guard band rule looks at.
    MeasDocument document = VerdictPoints();
    document.DecisionRule = "guarded";
    // With U = 0.35 and a limit of 1.2: 0.85 + 0.35 = 1.20 still passes. 1.0 + 0.35 = 1.35 is
    // above the limit but 1.0 - 0.35 = 0.65 is not, so it stays undecided. 1.56 - 0.35 = 1.21
    // fails, with the sign ignored.
    const double deviations[] = {0.85, 1.0, -1.56, 0.2};
    // Drops the last three rows, which are of no use for this rule.
    document.Points.resize(4);
    for (size_t p = 0; p < 4; ++p) {
        MeasPoint& point = document.Points[p];
        point.RH = 50 + 10.0 * static_cast<double>(p);
        // The fourth point gets no limit, so it prints U but neither a ratio nor a verdict.
        point.MaxDeviationRH = p < 3 ? 1.2 : 0;
        point.StabTime = 600;
        point.ActualStabTime = 630;
        // Set for each point, so that none is reported as not completed instead of being judged.
        point.DateTimeEnd = wxDateTime(20, wxDateTime::Dec, 2026, 10, 20, 0);
        point.NimboRH = point.RH;
        CdtValue value(point.RH + deviations[p], deviations[p]);
        // The first number is the U that the protocol prints and judges with.
        value.Uncertainty = {0.35, 0.15, 0.05, 0.1, 0.03, 12};
        point.Values = {value};
    }
    return document;
}

TEST_F(ProtocolPrinterTest, TheGuardBandRuleJudgesWithUAndTheProtocolSaysSo)
{
    MeasDocument document = GuardedPoints();
    const struct
    {
        wxLanguage language;
        // Compared with the simple rule's rows there are two more columns: U after the deviation,
        // and the ratio after the allowed deviation, 1.2 / 0.3 = 4.0.
        std::vector<wxString> rows;
        const char* sentence;
    } cases[] = {
        {wxLANGUAGE_GERMAN,
         {"1 50 50,00 23,00 50,85 0,85 0,35 1,2 4,0 10,0 10,5 bestanden",
          "2 60 60,00 23,00 61,00 1,00 0,35 1,2 4,0 10,0 10,5 nicht entscheidbar",
          "3 70 70,00 23,00 68,44 -1,56 0,35 1,2 4,0 10,0 10,5 NICHT bestanden",
          "4 80 80,00 23,00 80,20 0,20 0,35 10,0 10,5"},
         "Entscheidungsregel: Schutzband nach ILAC-G8, bestanden, wenn Betrag der Abweichung + U ≤ zulässige "
         "Abweichung, nicht bestanden, wenn Betrag der Abweichung − U > zulässige Abweichung, sonst nicht "
         "entscheidbar; U ist die erweiterte Messunsicherheit mit dem Erweiterungsfaktor k = 2"},
        {wxLANGUAGE_ENGLISH_UK,
         {"1 50 50.00 23.00 50.85 0.85 0.35 1.2 4.0 10.0 10.5 passed",
          "2 60 60.00 23.00 61.00 1.00 0.35 1.2 4.0 10.0 10.5 inconclusive",
          "3 70 70.00 23.00 68.44 -1.56 0.35 1.2 4.0 10.0 10.5 FAILED", "4 80 80.00 23.00 80.20 0.20 0.35 10.0 10.5"},
         "Decision rule: guard band according to ILAC-G8, passed when magnitude of deviation + U ≤ allowed deviation, failed "
         "when magnitude of deviation − U > allowed deviation, otherwise inconclusive; U is the expanded measurement "
         "uncertainty with the coverage factor k = 2"},
    };
    for (const auto& c : cases) {
        wxLocale locale(c.language, wxLOCALE_DONT_LOAD_DEFAULT);
        ProtocolPrinter shipped(nullptr, NIMBO_SOURCE_DIR "/designs/Protocol");
        const wxString pdf = dir.File(wxString::Format("guarded-%d.pdf", static_cast<int>(c.language)));
        // No text was cut: the long sentence about the rule fits its box in both languages.
        EXPECT_EQ(PrintShipped(shipped, document, dir.File("guarded.nmf"), pdf), std::vector<wxString>());
        EXPECT_EQ(TableRows(pdf, 4), c.rows) << PdfTools::Text(pdf);
        // The sentence is wrapped over several lines in the PDF. Splitting at blanks and line
        // breaks and joining with single blanks makes it searchable as one piece.
        wxStringTokenizer words(PdfTools::Text(pdf), " \n", wxTOKEN_STRTOK);
        wxString text;
        while (words.HasMoreTokens())
            text += (text.empty() ? "" : " ") + words.GetNextToken();
        EXPECT_NE(text.Find(wxString::FromUTF8(c.sentence)), wxNOT_FOUND) << text;
    }
}

TEST_F(ProtocolPrinterTest, TheShippedDesignsGiveLongTextsTheirRoomAndLoseNothing)
{
    // Fills the fields with long texts, among them umlauts, ten warnings and a deep path, to show
    // that the boxes grow or wrap instead of cutting.
    MeasDocument document = ThreePoints();
    Candidate& candidate = document.Candidates[0];
    candidate.Name = wxString::FromUTF8("Feuchte- und Temperaturmessumformer mit abgesetztem Fühler, Baureihe 2000, Variante mit Display");
    candidate.Customer = wxString::FromUTF8("Institut für Umweltmesstechnik und Klimaforschung, Abteilung Kalibrierlabor, Gebäude 7");
    candidate.Maker = wxString::FromUTF8("Messgerätebau Nord GmbH & Co. KG");
    candidate.CalNo = "K-2024-0815";
    document.WarningsLog.clear();
    // The line break goes in front of each warning but the first, so the log has no empty line at
    // either end.
    for (int n = 1; n <= 10; ++n)
        document.WarningsLog += wxString::Format("%s2026-12-20 10:%02d:00 Warnung %d: Temperatur instabil",
                                                 n > 1 ? "\n" : "", n, n);
    // Just a name to be printed: the document comes from memory and this file is not created.
    const wxString path = dir.File("messdaten/kunde-institut-fuer-umweltmesstechnik/2026/dezember/"
                                   "feuchte-und-temperatur/2026-12-20_09_30_00_lange_bezeichnung_der_messung.nmf");
    for (const wxLanguage language : {wxLANGUAGE_GERMAN, wxLANGUAGE_ENGLISH_UK}) {
        wxLocale locale(language, wxLOCALE_DONT_LOAD_DEFAULT);
        ProtocolPrinter shipped(nullptr, NIMBO_SOURCE_DIR "/designs/Protocol");
        // Needed because the program's name and version are variables that the protocol printer
        // alone does not define here.
        WithProgramVersion owner(shipped);
        const wxString pdf = dir.File(wxString::Format("long-%d.pdf", static_cast<int>(language)));
        EXPECT_EQ(PrintShipped(owner, document, path, pdf), std::vector<wxString>());
        const wxString text = PdfTools::Text(pdf);
        // The path may be wrapped at any place, so it is searched in a copy without blanks, line
        // breaks and page breaks.
        wxString compact = text;
        for (const char* blank : {" ", "\n", "\f"})
            compact.Replace(blank, "");
        const bool german = language == wxLANGUAGE_GERMAN;
        // The colon keeps "Warnung 1:" from matching inside "Warnung 10:", so both the first and
        // the last warning are proved present.
        for (const char* part : {german ? "Kalibriernummer: K-2024-0815" : "Calibration number: K-2024-0815",
                                 german ? "Ausgang: Analog (NimboCal) 4..20 mA" : "Output: Analog (NimboCal) 4..20 mA",
                                 "Warnung 10: Temperatur instabil", "Warnung 1: Temperatur instabil",
                                 "NimboCal Software V12.34.567 (Build 8901) TEST",
                                 "Wolkenbruch Messtechnik GmbH (V1.000)"})
            EXPECT_NE(text.Find(wxString::FromUTF8(part)), wxNOT_FOUND) << part << "\n" << text;
        wxString compactPath = path;
        compactPath.Replace(" ", "");
        EXPECT_NE(compact.Find(compactPath), wxNOT_FOUND) << text;
        // The two boxes share the text's lines: every word of the name and
        // the customer is there.
        wxStringTokenizer words(candidate.Name + " " + candidate.Customer, " ");
        // Checked word by word, because the wrapped lines of neighbouring boxes are mixed in the
        // extracted text.
        while (words.HasMoreTokens()) {
            const wxString word = words.GetNextToken();
            EXPECT_NE(text.Find(word), wxNOT_FOUND) << word << "\n" << text;
        }
    }
}

TEST_F(ProtocolPrinterTest, ATextTheDesignCannotHoldIsMarkedAndReported)
{
    MeasDocument document = ThreePoints();
    // One word of 2000 letters, far more than the box can hold, even when wrapped.
    document.Candidates[0].Name = wxString('X', 2000);
    wxLocale german(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    ProtocolPrinter shipped(nullptr, NIMBO_SOURCE_DIR "/designs/Protocol");
    wxLogBuffer* log = new wxLogBuffer;
    // Redirects log messages into the buffer and hands back the former target, which has to be put
    // back before the test ends.
    wxLog* old = wxLog::SetActiveTarget(log);
    const std::vector<wxString> cuts = PrintShipped(shipped, document, dir.File("run.nmf"), dir.File("cut.pdf"));
    // Copied out now, since the next line deletes the buffer.
    const wxString logged = log->GetBuffer();
    // Restoring the old target returns the buffer, which this test owns and frees.
    delete wxLog::SetActiveTarget(old);
    ASSERT_EQ(cuts.size(), 1u);
    // The report names the page, the section and the beginning of the text, enough to find the box
    // in the design.
    EXPECT_TRUE(cuts[0].StartsWith("page 1, page header: \"Bezeichnung: XXX")) << cuts[0];
    EXPECT_NE(logged.Find("a text did not fit its box and was cut, page 1, page header"), wxNOT_FOUND) << "[" << logged << "]";
    // The cut text ends in an ellipsis, so a reader of the paper can see that something is
    // missing.
    EXPECT_NE(PdfTools::Text(dir.File("cut.pdf")).Find(wxString::FromUTF8("X\u2026")), wxNOT_FOUND);
}

TEST_F(ProtocolPrinterTest, ADigitalDevicePrintsTheProtocolTheGridShows)
{
    MeasDocument document = ThreePoints();
    // The range code is read according to the output kind: for a digital device 1000 prints as
    // "Traxx Protokoll", where the analog device's 600 gave a current range.
    document.Candidates[0].OutputKind = Candidate::KIND_DIGITAL;
    document.Candidates[0].RangeCode = 1000;
    ASSERT_TRUE(WriteMeasDocument(dir.File("digital.nmf"), document));
    wxTEST_DIALOG(printer.PrintFile(dir.File("digital.nmf")), ExpectChoice({0}), ExpectOptions(dir.File("d.pdf")));
    // The kind prints as plain "Digital", and the other variables are the same as for the analog
    // device.
    EXPECT_EQ(Lines(dir.File("d.pdf"), "V "), std::vector<wxString>{"V SN-1|Digital|Traxx Protokoll|F|C|3"});
}

} // namespace
