// A run of the staged nimbocal against the simulator whose chamber wanders
// (--drift, no automatic unit): each point's uncertainty budget in the file,
// and the protocols saved as PDFs by themselves at the run's end.
#include "PdfTools.h"
#include "StagedProgramFixture.h"
#include "files/MeasDocumentFile.h"
#include "run/MeasLog.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <cmath>

namespace {

class StagedProtocolTest : public StagedProgramFixture
{
};

// Two analogue devices on units 1 and 2 at two points of the room's
// humidity, 15 s each, an allowed deviation of 2 %RH; readings every second.
MeasDocument RunConfiguration()
{
    MeasDocument configuration;
    for (int unit = 1; unit <= 2; ++unit) {
        Candidate analog;
        analog.OutputKind = Candidate::KIND_ANALOG;
        analog.RangeCode = 300;
        analog.UnitPort = wxString::Format("%d", unit);
        analog.SerialNo = wxString::Format("SN-%d", unit);
        analog.Type = "HT";
        configuration.Candidates.push_back(analog);
    }
    for (int p = 0; p < 2; ++p) {
        MeasPoint point;
        point.RH = 45;
        point.StabTime = 15;
        point.MaxDeviationRH = 2;
        configuration.Points.push_back(point);
    }
    configuration.LogEnabled = true;
    configuration.LogIntervalSecs = 1;
    return configuration;
}

// Blanks collapsed, so a sentence is found across its line breaks.
wxString Words(const wxString& text)
{
    wxStringTokenizer words(text, " \n\f", wxTOKEN_STRTOK);
    wxString joined;
    while (words.HasMoreTokens())
        joined += (joined.empty() ? "" : " ") + words.GetNextToken();
    return joined;
}

// A number as the German protocol prints it with two decimals.
wxString Printed(double value)
{
    wxString text = wxString::FromCDouble(value, 2);
    text.Replace(".", ",");
    return text;
}

TEST_F(StagedProtocolTest, ADriftingRunStoresItsBudgetsAndSavesItsProtocols)
{
    // The room's humidity of 45 %RH wanders by 0.8 %RH, within the start
    // tolerance, so each point stabilises at once and its readings spread.
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--no-auto", "--drift", "0.8"}));
    const wxString protocols = m_folder.File("Protokolle/Lauf");
    m_folder.WriteSettings(ReadBytes(m_folder.File("NimboCal.ini")) +
                           "[Protocol]\nDecisionRule=guarded\nAutoSaveFolder=" + protocols.utf8_string() + "\n");
    const wxString output = m_folder.File("output.txt");
    const std::unique_ptr<Process> program =
        StartProgram({WriteConfiguration(RunConfiguration()).utf8_string()}, output);
    // Without the automatic unit no set point is released: the device has
    // been read once the messages are polled.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        return m_simulator->TraceCount("RX 80 ") > 0 && m_screen.Shown(kMainWindow);
    })) << m_simulator->Trace();
    ASSERT_NO_FATAL_FAILURE(ShowMeasurementPage());
    // "&Start"; the interval log begins with the run. Then "Set&zen" once
    // each point has stabilised; should a reading still be missing the
    // question comes, and its "Nein".
    const wxString intervalLog = m_folder.File(MeasLog::kFileName);
    ASSERT_TRUE(WaitUntil(kPointMs, [&] {
        const bool refused = m_screen.Shown(kErrorBox);
        m_screen.Keys(refused ? kErrorBox : kMainWindow, {refused ? "Return" : "alt+s"});
        return WaitUntil(kBoxMs, [&] { return wxFileName::FileExists(intervalLog); });
    })) << m_folder.Log();
    const auto document = [&](MeasDocument& read) {
        const std::vector<wxString> files = MeasurementFiles();
        return files.size() == 1 && ReadMeasDocument(files[0], read);
    };
    for (size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(WaitUntil(kPointMs, [&] {
            const bool asked = m_screen.Shown(kQuestionBox);
            m_screen.Keys(asked ? kQuestionBox : kMainWindow, {asked ? "Return" : "alt+z"});
            return WaitUntil(kBoxMs, [&] {
                MeasDocument read;
                return document(read) && read.Points.size() == 2 && read.Points[p].DateTimeEnd.IsValid();
            });
        })) << m_folder.Log();
    }
    MeasDocument run;
    ASSERT_TRUE(WaitUntil(kPointMs, [&] { return document(run) && run.DateTimeEnd.IsValid(); })) << m_folder.Log();
    EXPECT_EQ(run.DecisionRule, "guarded");
    ASSERT_EQ(run.Points.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        ASSERT_EQ(run.Points[p].Values.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "point " << p + 1 << " device " << i + 1);
            const MeasUncertainty& budget = run.Points[p].Values[i].Uncertainty;
            // (0.5 + 0.005 x 45) / 2 with the default settings.
            EXPECT_NEAR(budget.uRef, 0.3625, 1e-9);
            ASSERT_NE(budget.uStab, DBL_MAX);
            EXPECT_GT(budget.uStab, 0);
            ASSERT_NE(budget.uRep, DBL_MAX);
            EXPECT_GT(budget.uRep, 0);
            EXPECT_GE(budget.N, 2);
            EXPECT_NEAR(budget.uRes, 0.01 / std::sqrt(12.0), 1e-6);
            EXPECT_NEAR(budget.U,
                        2 * std::sqrt(budget.uRef * budget.uRef + budget.uStab * budget.uStab +
                                      budget.uRep * budget.uRep + budget.uRes * budget.uRes),
                        1e-5);
        }
    }

    // One PDF per device, named as the print command names them, each in the log.
    const wxString file = MeasurementFiles().at(0);
    const wxString name = wxFileName(file).GetName();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const wxString pdf = protocols + "/" + name + wxString::Format("_SN-%zu.pdf", i + 1);
        ASSERT_TRUE(WaitUntil(kPointMs, [&] {
            return m_folder.Log().find("Protocol saved as " + pdf.utf8_string()) != std::string::npos;
        })) << m_folder.Log();
        ASSERT_TRUE(wxFileName::FileExists(pdf));
        const wxString text = Words(PdfTools::Text(pdf));
        // The ratio: 2 %RH over the reference's 0.725 %RH.
        for (const MeasPoint& point : run.Points) {
            const wxString row = wxString::Format("45 %s 23,00 %s %s %s 2 2,8", Printed(point.NimboRH),
                                                  Printed(point.Values[i].CdtRH), Printed(point.Values[i].DeviationRH),
                                                  Printed(point.Values[i].Uncertainty.U));
            EXPECT_NE(text.Find(row), wxNOT_FOUND) << row << "\n" << text;
        }
        for (const char* part : {"U %rF", "TUR", "Seriennummer: SN-",
                                 "Entscheidungsregel: Schutzband nach ILAC-G8",
                                 "erweiterte Messunsicherheit mit dem Erweiterungsfaktor k = 2"})
            EXPECT_NE(text.Find(wxString::FromUTF8(part)), wxNOT_FOUND) << part << "\n" << text;
    }
    ASSERT_NO_FATAL_FAILURE(CloseProgram(*program, output));
}

} // namespace
