/*
 * Prints the protocol of a measurement file, one report job for each chosen device under test.
 * OpenJob ties the job to the document and the candidate's index; the job then raises events that
 * come back to the handlers here, which first define the names with empty values and later fill
 * them from the document. One table, kReportNames, serves both phases, so a name and its value are
 * kept in one place. PrintFile asks the operator for devices and output, while SavePdfs writes a
 * PDF for every device without a dialog.
 */
#include "protocol/ProtocolPrinter.h"

#include "base/ErrorBox.h"
#include "base/wxMyApp.h"
#include "base/ProgramPaths.h"
#include "files/DateTimeText.h"
#include "files/DecisionRule.h"
#include "files/MeasDocument.h"
#include "files/MeasDocumentFile.h"
#include "protocol/wxMyListLabel.h"
#include "report/ReportCodes.h"
#include "report/ReportJob.h"
#include "util/wxMyString.h"

#include <wx/choicdlg.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The caption of the report job's messages.
constexpr const char* kMessageCaption = "Message";

// The choice of devices under test is at least this size.
const wxSize kChoiceMinSize(200, 150);

// What the values of a protocol are taken from; the point and the reading
// only for a table line.
struct Source
{
    // Held by reference, so a Source must not outlive the handler that builds it.
    const MeasDocument& document;
    const Candidate& candidate;
    const wxString& path;
    const MeasPoint* point = nullptr;
    CdtValue value;
    int pass = 0;
    int line = 0;
    DecisionRule::Verdict verdict = DecisionRule::Verdict::None;
};

// The numbers of "Mes.Verdict"; a point not judged has an empty one.
wxString VerdictText(DecisionRule::Verdict verdict)
{
    switch (verdict) {
    case DecisionRule::Verdict::Pass:
        return "1";
    case DecisionRule::Verdict::Fail:
        return "-1";
    case DecisionRule::Verdict::Inconclusive:
        return "0";
    case DecisionRule::Verdict::None:
        break;
    }
    return wxString();
}

// Allowed deviation over the reference's expanded uncertainty; missing
// without either.
double TestUncertaintyRatio(const MeasPoint& point, const MeasUncertainty& budget)
{
    // A deviation of 0 means no limit is set. An uncertainty of 0 or less is refused before it can
    // become a divisor. With a deviation of 2 and a uRef of 0.5 the ratio is 4 divided by the
    // coverage factor.
    if (point.MaxDeviationRH == 0 || point.MaxDeviationRH == DBL_MAX || budget.uRef == DBL_MAX || budget.uRef <= 0)
        return DBL_MAX;
    return std::fabs(point.MaxDeviationRH) / (MeasUncertainty::kCoverageFactor * budget.uRef);
}

// Bits, so that an entry can belong to both lists and DefineNames can select with a mask.
enum Use { kVariable = 1, kField = 2, kBoth = kVariable | kField };

// A name of the protocol's variables or fields and its value; a name
// without a value keeps the empty value it was defined with.
struct ReportName
{
    const char* name;
    int use;
    // Null for a name that stays empty. A function whose entry is a variable or both must not
    // touch the point, which is null while variables are filled; only pure fields may read it.
    wxString (*value)(const Source&);
};

wxString Company(wxString (wxMyApp::*provider)() const)
{
    // Without a running application object the company data print as empty.
    const wxMyApp* app = wxMyApp::Current();
    return app ? std::invoke(provider, app) : wxString();
}

wxString Translated(const wxString& text)
{
    // gettext catalogues keep their header under the empty key, so an empty text is kept away from
    // the lookup.
    return text.empty() ? wxString() : wxGetTranslation(text);
}

// The grid lists the ranges of an analogue output and the protocols of a
// digital one; the first entry means none is chosen.
wxString OutputText(const Candidate& candidate)
{
    if (candidate.RangeCode == 0)
        return wxString();
    // The same code means a different entry in each list, so the output kind has to pick the list
    // first.
    if (candidate.OutputKind == Candidate::KIND_ANALOG)
        return Translated(Candidate::AnalogRanges().TextOf(candidate.RangeCode));
    if (candidate.OutputKind == Candidate::KIND_DIGITAL)
        return Translated(Candidate::DigitalProtocols().TextOf(candidate.RangeCode));
    return wxString();
}

wxString Count(int count)
{
    return wxString::Format("%d", count);
}

// Every variable and field, each list in the order it is defined; a name
// of both has one value for both.
const ReportName kReportNames[] = {
    {"Company.Name", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyName); }},
    {"Company.Street", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyStreet); }},
    {"Company.Street2", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyAddressExtra); }},
    {"Company.ZIP", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyPostCode); }},
    {"Company.City", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyTown); }},
    {"Company.Country", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyCountry); }},
    {"Company.Phone", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyPhone); }},
    {"Company.Fax", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyFax); }},
    {"Company.EMail", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyEmail); }},
    {"Company.WWW", kVariable, [](const Source&) { return Company(&wxMyApp::GetCompanyWebSite); }},
    {"DataType", kField, [](const Source& s) { return Count(s.pass); }},
    {"LineCnt", kField, [](const Source& s) { return Count(s.line + 1); }},
    {"Nimbo.SerNoDev", kBoth, [](const Source& s) { return s.document.Calibrator.devSerNr; }},
    {"Nimbo.SerNoElec", kBoth, [](const Source& s) { return s.document.Calibrator.devEl1; }},
    {"Nimbo.CalMode", kBoth, [](const Source& s) { return wxString(s.document.Calibrator.calMode ? "F" : "C"); }},
    {"Nimbo.TempUnit", kBoth, [](const Source& s) { return wxString(s.document.Calibrator.tempUnitC ? "C" : "F"); }},
    {"Nimbo.WarnErr", kBoth, [](const Source& s) { return s.document.WarningsLog; }},
    {"Nimbo.DevType", kVariable, [](const Source& s) { return s.document.Calibrator.devType; }},
    {"Nimbo.Firmware", kVariable, [](const Source& s) { return s.document.Calibrator.devFW; }},
    {"Cdt1.TypeDesc", kBoth, [](const Source& s) { return s.candidate.Type; }},
    {"Cdt1.Name", kBoth, [](const Source& s) { return s.candidate.Name; }},
    {"Cdt1.SerNo", kBoth, [](const Source& s) { return s.candidate.SerialNo; }},
    {"Cdt1.CalibrationNo", kBoth, [](const Source& s) { return s.candidate.CalNo; }},
    {"Cdt1.Customer", kBoth, [](const Source& s) { return s.candidate.Customer; }},
    {"Cdt1.Manufacturer", kBoth, [](const Source& s) { return s.candidate.Maker; }},
    {"Cdt1.ConnectionPort", kBoth, [](const Source& s) { return s.candidate.UnitPort; }},
    {"Cdt1.OutputType", kBoth,
     [](const Source& s) { return Translated(Candidate::OutputKinds().TextOf(s.candidate.OutputKind)); }},
    {"Cdt1.Output", kBoth, [](const Source& s) { return OutputText(s.candidate); }},
    {"Cfg.Checkpoints", kBoth, [](const Source& s) { return Count(static_cast<int>(s.document.Points.size())); }},
    {"Cfg.RH", kField, [](const Source& s) { return ProtocolPrinter::Number(s.point->RH); }},
    {"Cfg.MaxDeviationRH", kField,
     [](const Source& s) {
         // A limit of 0 is no limit and prints as empty rather than as a zero.
         return s.point->MaxDeviationRH == 0 ? wxString() : ProtocolPrinter::Number(s.point->MaxDeviationRH);
     }},
    {"Cfg.StabTime", kField, [](const Source& s) { return ProtocolPrinter::Minutes(s.point->StabTime); }},
    {"Mes.DateTimeStart", kField, [](const Source& s) { return DateTimeText::DateAndTime(s.point->DateTimeStart); }},
    {"Mes.DateTimeEnd", kField, [](const Source& s) { return DateTimeText::DateAndTime(s.point->DateTimeEnd); }},
    {"Mes.NimboTemp", kField, [](const Source& s) { return ProtocolPrinter::Number(s.point->NimboTemp); }},
    {"Mes.NimboRH", kField, [](const Source& s) { return ProtocolPrinter::Number(s.point->NimboRH); }},
    {"Mes.CdtRH", kField, [](const Source& s) { return ProtocolPrinter::Number(s.value.CdtRH); }},
    {"Mes.StabTime", kField, [](const Source& s) { return ProtocolPrinter::Minutes(s.point->ActualStabTime); }},
    {"Mes.DeviationRH", kField, [](const Source& s) { return ProtocolPrinter::Number(s.value.DeviationRH); }},
    {"Mes.DateTimeAbsStart", kVariable,
     [](const Source& s) { return DateTimeText::DateAndTime(s.document.DateTimeStart); }},
    {"Mes.DataFileName", kVariable, [](const Source& s) { return s.path; }},
    // The second device is not printed.
    {"Cdt2.TypeDesc", kBoth, nullptr},
    {"Cdt2.SerNo", kBoth, nullptr},
    {"Cdt2.Output", kBoth, nullptr},
    // A point without an end time was never completed: nothing to judge.
    {"Mes.Completed", kField, [](const Source& s) { return wxString(s.point->DateTimeEnd.IsValid() ? "1" : "0"); }},
    {"Mes.DecisionRule", kBoth,
     [](const Source& s) { return DecisionRule::Text(DecisionRule::FromText(s.document.DecisionRule)); }},
    {"Mes.CoverageFactor", kBoth,
     [](const Source&) { return wxString::Format("%g", MeasUncertainty::kCoverageFactor); }},
    {"Mes.U", kField, [](const Source& s) { return ProtocolPrinter::Number(s.value.Uncertainty.U); }},
    {"Mes.uRef", kField, [](const Source& s) { return ProtocolPrinter::Number(s.value.Uncertainty.uRef); }},
    {"Mes.uStab", kField, [](const Source& s) { return ProtocolPrinter::Number(s.value.Uncertainty.uStab); }},
    {"Mes.uRep", kField, [](const Source& s) { return ProtocolPrinter::Number(s.value.Uncertainty.uRep); }},
    {"Mes.uRes", kField, [](const Source& s) { return ProtocolPrinter::Number(s.value.Uncertainty.uRes); }},
    {"Mes.N", kField,
     [](const Source& s) {
         const MeasUncertainty& budget = s.value.Uncertainty;
         // Without a computed budget the count has no meaning and stays empty.
         return budget.IsComputed() ? wxString::Format("%ld", budget.N) : wxString();
     }},
    {"Mes.TUR", kField,
     [](const Source& s) { return ProtocolPrinter::Number(TestUncertaintyRatio(*s.point, s.value.Uncertainty)); }},
    {"Mes.Verdict", kField, [](const Source& s) { return VerdictText(s.verdict); }},
};

// Defines every name of that use, with its value from the source or, without
// one, empty; false at the first definition that fails.
bool DefineNames(wxMyListLabel& job, int use, const Source* source)
{
    for (const ReportName& entry : kReportNames) {
        if ((entry.use & use) == 0)
            continue;
        // While values are filled in, a name without a value is skipped and keeps the empty one
        // from the definition phase.
        if (source && !entry.value)
            continue;
        const wxString value = source ? entry.value(*source) : wxString();
        if (!(use == kVariable ? job.DefineVariable(entry.name, value) : job.DefineField(entry.name, value)))
            return false;
    }
    return true;
}

// The print job of an event, with the document and the candidate it prints;
// null when the job has no document.
struct Record
{
    wxMyListLabel* job = nullptr;
    const MeasDocument* document = nullptr;
    const Candidate* candidate = nullptr;
};

// Finds everything through the job that raised the event, so the handlers need no member for the
// current document. The result can hold a job but no document, so callers have to test the
// document.
Record RecordOf(wxCommandEvent& event)
{
    Record record;
    record.job = wxDynamicCast(event.GetEventObject(), wxMyListLabel);
    // A job opened by Design has no caller data, and its names keep their empty values.
    if (!record.job || !record.job->GetCallerData())
        return record;
    // Must match the pointer type OpenJob passes to SetCallerData; the void pointer between them
    // hides a mismatch from the compiler.
    const auto* document = static_cast<const MeasDocument*>(record.job->GetCallerData());
    const int index = record.job->GetCallerValue();
    // An index outside the list leaves the document null, so the handlers fill in nothing.
    if (index < 0 || index >= static_cast<int>(document->Candidates.size()))
        return record;
    record.document = document;
    record.candidate = &document->Candidates[static_cast<size_t>(index)];
    return record;
}

} // namespace

wxString ProtocolPrinter::DefaultFormsDirectory()
{
    return ProgramPaths::GetProgramDir() + "/Designs/Protocol";
}

ProtocolPrinter::ProtocolPrinter(wxWindow* parent, const wxString& formsDirectory)
    : m_parent(parent), m_formsDirectory(formsDirectory)
{
    // Jobs reach these handlers because Design and OpenJob make this object their owner.
    Bind(wxEVT_LISTLABEL_DEFINE_VARIABLES, &ProtocolPrinter::OnDefineVariables, this);
    Bind(wxEVT_LISTLABEL_DEFINE_FIELDS, &ProtocolPrinter::OnDefineFields, this);
    Bind(wxEVT_LISTLABEL_PRINT_VARIABLES, &ProtocolPrinter::OnPrintVariables, this);
    Bind(wxEVT_LISTLABEL_PRINT_FIELDS, &ProtocolPrinter::OnPrintFields, this);
}

ProtocolPrinter::~ProtocolPrinter() = default;

wxString ProtocolPrinter::Number(double value)
{
    wxMyString text;
    text.SetDouble(value).DotDecimal(false);
    return text;
}

wxString ProtocolPrinter::Minutes(double seconds)
{
    // The two marker values pass undivided; a sixtieth of DBL_MAX would look like an ordinary
    // number. 90 seconds give 1.5.
    return Number(seconds == DBL_MAX || seconds == DBL_MIN ? seconds : seconds / 60);
}

wxString ProtocolPrinter::ChoiceText(const Candidate& candidate)
{
    // Serial number 123, type ABC and calibration number 7 without a customer give "123 (ABC); 7".
    wxString text = candidate.SerialNo + " (" + candidate.Type + ")";
    if (!candidate.CalNo.empty())
        text += "; " + candidate.CalNo;
    if (!candidate.Customer.empty())
        text += "; " + candidate.Customer;
    return text;
}

void ProtocolPrinter::ShowMessage(const wxString& text)
{
    wxMessageBox(text, kMessageCaption, wxOK | wxICON_INFORMATION, m_parent);
}

void ProtocolPrinter::ShowReportError(wxMyListLabel& job)
{
    wxString text;
    // An abort by the operator is no error and gets no message.
    if (job.GetLastError(text) != ReportCodes::UserAbort)
        ShowMessage(text);
}

void ProtocolPrinter::Design()
{
    wxMyListLabel job;
    wxString error;
    if (!job.JobOpen(error)) {
        ShowMessage(error);
        return;
    }
    // No document is attached: the designer needs the names but no values.
    job.SetOwner(this);
    job.SetFormsDirectory(m_formsDirectory);
    if (!job.Design(wxString()))
        ShowReportError(job);
}

void ProtocolPrinter::PrintFile(const wxString& path)
{
    // This copy serves only to list the devices; PrintProtocol gets the path and the index and
    // reads the file itself.
    MeasDocument document;
    wxString refusal;
    if (!ReadMeasDocument(path, document, &refusal)) {
        ErrorBox::Show(refusal, m_parent);
        return;
    }
    wxArrayInt selections;
    {
        wxArrayString choices;
        for (const Candidate& candidate : document.Candidates)
            choices.Add(ChoiceText(candidate));
        wxMultiChoiceDialog dialog(m_parent, _("Pruefling(e) waehlen"), _("Bitte waehlen"), choices);
        wxSize size = dialog.GetSize();
        // Grows the dialog to the minimum, scaled to the display, and never shrinks it.
        size.IncTo(dialog.FromDIP(kChoiceMinSize));
        dialog.SetSize(size);
        dialog.Centre();
        if (dialog.ShowModal() != wxID_OK)
            return;
        selections = dialog.GetSelections();
    }
    // Lives across the loop, so that the target, printer and folder chosen for one protocol are
    // offered for the next.
    Output output;
    for (int candidate : selections) {
        // The first protocol that fails or is aborted ends the whole series.
        if (!PrintProtocol(path, candidate, output))
            break;
    }
}

// Joins the measurement file's name and the serial number. For /data/run1.xml, serial number "A/7"
// and an empty folder the result is /data/run1_A_7.pdf.
wxString ProtocolPrinter::PdfFileName(const wxString& measurementFile, const Candidate& candidate, int index,
                                      const wxString& folder)
{
    wxString serial = candidate.SerialNo.Strip(wxString::both);
    // A blank serial number is replaced by the position counted from 1, so index 0 gives "1".
    if (serial.empty())
        serial = wxString::Format("%d", index + 1);
    // A serial number names a file only with the characters a file name may hold.
    const wxString forbidden = wxFileName::GetForbiddenChars(wxPATH_UNIX) + wxFileName::GetForbiddenChars(wxPATH_DOS) +
                               "/\\ ";
    for (wxString::iterator c = serial.begin(); c != serial.end(); ++c) {
        // The forbidden characters of both Unix and DOS are replaced, so the name is the same
        // whichever system writes it; control characters go too.
        if (forbidden.Find(*c) != wxNOT_FOUND || *c < ' ')
            *c = '_';
    }
    const wxFileName measurement(measurementFile);
    return wxFileName(folder.empty() ? measurement.GetPath() : folder, measurement.GetName() + "_" + serial, "pdf")
        .GetFullPath();
}

bool ProtocolPrinter::PrintProtocol(const wxString& path, int candidate, Output& output)
{
    // Each protocol reads the file again: it prints what is on disk now.
    MeasDocument document;
    wxString refusal;
    if (!ReadMeasDocument(path, document, &refusal)) {
        ErrorBox::Show(refusal, m_parent);
        return false;
    }
    // Declared after the document, so it is destroyed first: the job holds a bare pointer to that
    // document.
    wxMyListLabel job;
    wxString error;
    if (!OpenJob(job, document, path, candidate, error)) {
        ShowMessage(error);
        return false;
    }
    // The file may have changed since the device was chosen, so the index is checked against the
    // fresh copy before it is used.
    if (candidate >= 0 && candidate < static_cast<int>(document.Candidates.size()))
        job.SetOfferedOutput(output.target, PdfFileName(path, document.Candidates[static_cast<size_t>(candidate)],
                                                        candidate, output.pdfFolder),
                             output.printer);
    if (job.Print(wxString())) {
        // The choice is remembered only after a successful print. Printer and folder are each
        // updated for their own target, so switching to PDF does not lose the printer chosen
        // before.
        output.target = job.GetChosenTarget();
        if (output.target == ReportJob::kTargetPrinter)
            output.printer = job.GetChosenPrinter();
        if (output.target == ReportJob::kTargetPdf)
            output.pdfFolder = wxFileName(job.GetChosenPdfFile()).GetPath();
        return true;
    }
    ShowReportError(job);
    return false;
}

// The caller keeps the document alive and in place until the job is done, as only its address is
// stored. On false the reason is in error and nothing has been set on the job.
bool ProtocolPrinter::OpenJob(wxMyListLabel& job, MeasDocument& document, const wxString& path, int candidate,
                              wxString& error)
{
    if (!job.JobOpen(error))
        return false;
    job.SetOwner(this);
    job.SetFormsDirectory(m_formsDirectory);
    job.SetRecordCount(1);
    // Every point is printed twice, in two passes over the list; OnPrintFields splits the line
    // index accordingly.
    job.SetLineCount(2 * static_cast<int>(document.Points.size()));
    job.SetCallerData(&document);
    job.SetCallerValue(candidate);
    job.SetDataFileName(path);
    return true;
}

// Returns the files that were written and puts one line per failed device into failure, so a
// partial success shows in both. When the file cannot be read or the folder not made, the list is
// empty and failure holds that reason.
std::vector<wxString> ProtocolPrinter::SavePdfs(const wxString& path, const wxString& folder, wxString& failure)
{
    std::vector<wxString> written;
    failure.clear();
    MeasDocument document;
    wxString error;
    if (!ReadMeasDocument(path, document, &error)) {
        failure = error;
        return written;
    }
    // The failure is told to the caller, not in a box of the log.
    const bool made = [&] {
        wxLogNull quiet;
        // The full flag also creates missing parent folders.
        return wxFileName::DirExists(folder) || wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }();
    if (!made) {
        failure = wxString::Format(_("Der Ordner \"%s\" konnte nicht angelegt werden."), folder);
        return written;
    }
    for (size_t i = 0; i < document.Candidates.size(); ++i) {
        const int candidate = static_cast<int>(i);
        const wxString pdf = PdfFileName(path, document.Candidates[i], candidate, folder);
        // A fresh job for each device; one that fails does not keep the others from being written.
        wxMyListLabel job;
        if (OpenJob(job, document, path, candidate, error)) {
            job.SetOfferedOutput(ReportJob::kTargetPdf, pdf, wxString());
            job.SetOutputWithoutDialog(true);
            if (job.Print(wxString())) {
                written.push_back(pdf);
                continue;
            }
            // Replaces the text in error, so the line below reports the right reason whether
            // opening or printing failed.
            job.GetLastError(error);
        }
        failure += (failure.empty() ? "" : "\n") + wxString::Format("\"%s\": %s", pdf, error);
    }
    return written;
}

void ProtocolPrinter::OnDefineVariables(wxCommandEvent& event)
{
    // A null source defines the names with empty values, which is what the report needs to know
    // them before any data is there.
    if (auto* job = wxDynamicCast(event.GetEventObject(), wxMyListLabel))
        DefineNames(*job, kVariable, nullptr);
}

void ProtocolPrinter::OnDefineFields(wxCommandEvent& event)
{
    if (auto* job = wxDynamicCast(event.GetEventObject(), wxMyListLabel))
        DefineNames(*job, kField, nullptr);
}

void ProtocolPrinter::OnPrintVariables(wxCommandEvent& event)
{
    if (event.GetInt() != 1)
        return;
    const Record record = RecordOf(event);
    if (!record.document)
        return;
    // Variables hold for the whole protocol, so there is no point, no reading and no verdict to
    // pass.
    const Source source{*record.document, *record.candidate, record.job->GetDataFileName(), nullptr, {}, 0, 0,
                        DecisionRule::Verdict::None};
    DefineNames(*record.job, kVariable, &source);
}

void ProtocolPrinter::OnPrintFields(wxCommandEvent& event)
{
    const Record record = RecordOf(event);
    // An empty list would make the remainder and the division below divide by zero.
    if (!record.document || record.document->Points.empty())
        return;
    wxMyListLabel& job = *record.job;
    const int points = static_cast<int>(record.document->Points.size());
    const int line = job.GetLineIndex();
    const MeasPoint& point = record.document->Points[static_cast<size_t>(line % points)];
    // RecordOf has already refused a negative index, so the conversion keeps its value.
    const size_t candidate = static_cast<size_t>(job.GetCallerValue());
    // A point may hold fewer readings than there are devices; a missing one becomes DBL_MAX, the
    // marker for no value.
    const CdtValue value = candidate < point.Values.size() ? point.Values[candidate] : CdtValue{DBL_MAX, DBL_MAX};
    // The verdict is worked out anew for each line from the rule stored in the document, the
    // deviation, its limit and the expanded uncertainty; it is not read from the file.
    const DecisionRule::Verdict verdict = DecisionRule::Judge(DecisionRule::FromText(record.document->DecisionRule),
                                                              value.DeviationRH, point.MaxDeviationRH,
                                                              value.Uncertainty.U);
    const Source source{*record.document, *record.candidate, job.GetDataFileName(), &point, value, line / points,
                        line % points, verdict};
    DefineNames(job, kField, &source);
}
