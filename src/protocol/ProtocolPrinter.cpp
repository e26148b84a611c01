#include "protocol/ProtocolPrinter.h"

#include "base/ErrorBox.h"
#include "base/wxMyApp.h"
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

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The caption of the report job's messages.
constexpr const char* kMessageCaption = "Message";

// The choice of devices under test is at least this size.
const wxSize kChoiceMinSize(200, 150);

// The variables in the order they are defined.
constexpr std::array<const char*, 34> kVariables = {
    "Company.Name",      "Company.Street",     "Company.Street2",      "Company.ZIP",
    "Company.City",      "Company.Country",    "Company.Phone",        "Company.Fax",
    "Company.EMail",     "Company.WWW",        "Nimbo.SerNoDev",       "Nimbo.SerNoElec",
    "Nimbo.CalMode",     "Nimbo.TempUnit",     "Nimbo.WarnErr",        "Nimbo.DevType",
    "Nimbo.Firmware",    "Cdt1.TypeDesc",      "Cdt1.Name",            "Cdt1.SerNo",
    "Cdt1.CalibrationNo", "Cdt1.Customer",     "Cdt1.Manufacturer",    "Cdt1.ConnectionPort",
    "Cdt1.OutputType",   "Cdt1.Output",        "Cfg.Checkpoints",      "Mes.DateTimeAbsStart",
    "Mes.DataFileName",  "Cdt2.TypeDesc",      "Cdt2.SerNo",           "Cdt2.Output",
    "Mes.DecisionRule",  "Mes.CoverageFactor",
};

// The fields in the order they are defined.
constexpr std::array<const char*, 41> kFields = {
    "DataType",          "LineCnt",            "Nimbo.SerNoDev",       "Nimbo.SerNoElec",
    "Nimbo.CalMode",     "Nimbo.TempUnit",     "Nimbo.WarnErr",        "Cdt1.TypeDesc",
    "Cdt1.Name",         "Cdt1.SerNo",         "Cdt1.CalibrationNo",   "Cdt1.Customer",
    "Cdt1.Manufacturer", "Cdt1.ConnectionPort", "Cdt1.OutputType",     "Cdt1.Output",
    "Cfg.Checkpoints",   "Cfg.RH",             "Cfg.MaxDeviationRH",   "Cfg.StabTime",
    "Mes.DateTimeStart", "Mes.DateTimeEnd",    "Mes.NimboTemp",        "Mes.NimboRH",
    "Mes.CdtRH",         "Mes.StabTime",       "Mes.DeviationRH",      "Cdt2.TypeDesc",
    "Cdt2.SerNo",        "Cdt2.Output",        "Mes.Completed",        "Mes.DecisionRule",
    "Mes.CoverageFactor", "Mes.U",             "Mes.uRef",             "Mes.uStab",
    "Mes.uRep",          "Mes.uRes",           "Mes.N",                "Mes.TUR",
    "Mes.Verdict",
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
    if (point.MaxDeviationRH == 0 || point.MaxDeviationRH == DBL_MAX || budget.uRef == DBL_MAX || budget.uRef <= 0)
        return DBL_MAX;
    return std::fabs(point.MaxDeviationRH) / (MeasUncertainty::kCoverageFactor * budget.uRef);
}

// The values of the calibrator, device and run, shared by the variables
// and the fields of the same name.
struct NamedValue
{
    const char* name;
    wxString value;
};

std::vector<NamedValue> RecordValues(const MeasDocument& document, const Candidate& candidate, const wxString& path)
{
    const CalibratorSnapshot& calibrator = document.Calibrator;
    const wxString outputType = candidate.OutputKinds().TextOf(candidate.OutputKind);
    // The grid lists the ranges of an analogue output and the protocols of
    // a digital one; the first entry means none is chosen.
    wxString output;
    if (candidate.OutputKind == Candidate::KIND_ANALOG && candidate.RangeCode != 0)
        output = Candidate::AnalogRanges().TextOf(candidate.RangeCode);
    else if (candidate.OutputKind == Candidate::KIND_DIGITAL && candidate.RangeCode != 0)
        output = Candidate::DigitalProtocols().TextOf(candidate.RangeCode);
    return {
        {"Nimbo.DevType", calibrator.devType},
        {"Nimbo.Firmware", calibrator.devFW},
        {"Nimbo.SerNoDev", calibrator.devSerNr},
        {"Nimbo.SerNoElec", calibrator.devEl1},
        {"Nimbo.CalMode", calibrator.calMode ? "F" : "C"},
        {"Nimbo.TempUnit", calibrator.tempUnitC ? "C" : "F"},
        {"Nimbo.WarnErr", document.WarningsLog},
        {"Cdt1.TypeDesc", candidate.Type},
        {"Cdt1.Name", candidate.Name},
        {"Cdt1.SerNo", candidate.SerialNo},
        {"Cdt1.CalibrationNo", candidate.CalNo},
        {"Cdt1.Customer", candidate.Customer},
        {"Cdt1.Manufacturer", candidate.Maker},
        {"Cdt1.ConnectionPort", candidate.UnitPort},
        {"Cdt1.OutputType", outputType.empty() ? wxString() : wxGetTranslation(outputType)},
        {"Cdt1.Output", output.empty() ? wxString() : wxGetTranslation(output)},
        {"Cfg.Checkpoints", wxString::Format("%d", static_cast<int>(document.Points.size()))},
        {"Mes.DateTimeAbsStart", DateTimeText::DateAndTime(document.DateTimeStart)},
        {"Mes.DataFileName", path},
        {"Mes.DecisionRule", DecisionRule::Text(DecisionRule::FromText(document.DecisionRule))},
        {"Mes.CoverageFactor", wxString::Format("%g", MeasUncertainty::kCoverageFactor)},
    };
}

// The print job of an event, with the document and the candidate it prints;
// null when the job has no document.
struct Record
{
    wxMyListLabel* job = nullptr;
    const MeasDocument* document = nullptr;
    const Candidate* candidate = nullptr;
};

Record RecordOf(wxCommandEvent& event)
{
    Record record;
    record.job = wxDynamicCast(event.GetEventObject(), wxMyListLabel);
    if (!record.job || !record.job->GetCallerData())
        return record;
    const auto* document = static_cast<const MeasDocument*>(record.job->GetCallerData());
    const int index = record.job->GetCallerValue();
    if (index < 0 || index >= static_cast<int>(document->Candidates.size()))
        return record;
    record.document = document;
    record.candidate = &document->Candidates[static_cast<size_t>(index)];
    return record;
}

} // namespace

wxString ProtocolPrinter::DefaultFormsDirectory()
{
    return wxMyApp::GetProgramDir() + "/Designs/Protocol";
}

ProtocolPrinter::ProtocolPrinter(wxWindow* parent, const wxString& formsDirectory)
    : m_parent(parent), m_formsDirectory(formsDirectory)
{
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
    return Number(seconds == DBL_MAX || seconds == DBL_MIN ? seconds : seconds / 60);
}

wxString ProtocolPrinter::ChoiceText(const Candidate& candidate)
{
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
    job.SetOwner(this);
    job.SetFormsDirectory(m_formsDirectory);
    if (!job.Design(wxString()))
        ShowReportError(job);
}

void ProtocolPrinter::PrintFile(const wxString& path)
{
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
        size.IncTo(dialog.FromDIP(kChoiceMinSize));
        dialog.SetSize(size);
        dialog.Centre();
        if (dialog.ShowModal() != wxID_OK)
            return;
        selections = dialog.GetSelections();
    }
    Output output;
    for (int candidate : selections) {
        if (!PrintProtocol(path, candidate, output))
            break;
    }
}

wxString ProtocolPrinter::PdfFileName(const wxString& measurementFile, const Candidate& candidate, int index,
                                      const wxString& folder)
{
    wxString serial = candidate.SerialNo.Strip(wxString::both);
    if (serial.empty())
        serial = wxString::Format("%d", index + 1);
    // A serial number names a file only with the characters a file name may hold.
    const wxString forbidden = wxFileName::GetForbiddenChars(wxPATH_UNIX) + wxFileName::GetForbiddenChars(wxPATH_DOS) +
                               "/\\ ";
    for (wxString::iterator c = serial.begin(); c != serial.end(); ++c) {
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
    wxMyListLabel job;
    wxString error;
    if (!OpenJob(job, document, path, candidate, error)) {
        ShowMessage(error);
        return false;
    }
    if (candidate >= 0 && candidate < static_cast<int>(document.Candidates.size()))
        job.SetOfferedOutput(output.target, PdfFileName(path, document.Candidates[static_cast<size_t>(candidate)],
                                                        candidate, output.pdfFolder),
                             output.printer);
    if (job.Print(wxString())) {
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

bool ProtocolPrinter::OpenJob(wxMyListLabel& job, MeasDocument& document, const wxString& path, int candidate,
                              wxString& error)
{
    if (!job.JobOpen(error))
        return false;
    job.SetOwner(this);
    job.SetFormsDirectory(m_formsDirectory);
    job.SetRecordCount(1);
    job.SetLineCount(2 * static_cast<int>(document.Points.size()));
    job.SetCallerData(&document);
    job.SetCallerValue(candidate);
    job.SetDataFileName(path);
    return true;
}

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
        return wxFileName::DirExists(folder) || wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }();
    if (!made) {
        failure = wxString::Format(_("Der Ordner \"%s\" konnte nicht angelegt werden."), folder);
        return written;
    }
    for (size_t i = 0; i < document.Candidates.size(); ++i) {
        const int candidate = static_cast<int>(i);
        const wxString pdf = PdfFileName(path, document.Candidates[i], candidate, folder);
        wxMyListLabel job;
        if (OpenJob(job, document, path, candidate, error)) {
            job.SetOfferedOutput(ReportJob::kTargetPdf, pdf, wxString());
            job.SetOutputWithoutDialog(true);
            if (job.Print(wxString())) {
                written.push_back(pdf);
                continue;
            }
            job.GetLastError(error);
        }
        failure += (failure.empty() ? "" : "\n") + wxString::Format("\"%s\": %s", pdf, error);
    }
    return written;
}

void ProtocolPrinter::OnDefineVariables(wxCommandEvent& event)
{
    auto* job = wxDynamicCast(event.GetEventObject(), wxMyListLabel);
    for (const char* name : kVariables) {
        if (!job || !job->DefineVariable(name, wxString()))
            return;
    }
}

void ProtocolPrinter::OnDefineFields(wxCommandEvent& event)
{
    auto* job = wxDynamicCast(event.GetEventObject(), wxMyListLabel);
    for (const char* name : kFields) {
        if (!job || !job->DefineField(name, wxString()))
            return;
    }
}

void ProtocolPrinter::OnPrintVariables(wxCommandEvent& event)
{
    if (event.GetInt() != 1)
        return;
    const Record record = RecordOf(event);
    if (!record.document)
        return;
    const wxMyApp* app = wxMyApp::Current();
    using Company = wxString (wxMyApp::*)() const;
    const std::pair<const char*, Company> company[] = {
        {"Company.Name", &wxMyApp::GetCompanyName},       {"Company.Street", &wxMyApp::GetCompanyStreet},
        {"Company.Street2", &wxMyApp::GetCompanyAddressExtra}, {"Company.ZIP", &wxMyApp::GetCompanyPostCode},
        {"Company.City", &wxMyApp::GetCompanyTown},       {"Company.Country", &wxMyApp::GetCompanyCountry},
        {"Company.Phone", &wxMyApp::GetCompanyPhone},     {"Company.Fax", &wxMyApp::GetCompanyFax},
        {"Company.EMail", &wxMyApp::GetCompanyEmail},     {"Company.WWW", &wxMyApp::GetCompanyWebSite},
    };
    for (const auto& [name, provider] : company) {
        if (!record.job->DefineVariable(name, app ? std::invoke(provider, app) : wxString()))
            return;
    }
    for (const NamedValue& value :
         RecordValues(*record.document, *record.candidate, record.job->GetDataFileName())) {
        if (!record.job->DefineVariable(value.name, value.value))
            return;
    }
}

void ProtocolPrinter::OnPrintFields(wxCommandEvent& event)
{
    const Record record = RecordOf(event);
    if (!record.document || record.document->Points.empty())
        return;
    wxMyListLabel& job = *record.job;
    const int points = static_cast<int>(record.document->Points.size());
    const int line = job.GetLineIndex();
    const int pass = line / points;
    const MeasPoint& point = record.document->Points[static_cast<size_t>(line % points)];
    const size_t candidate = static_cast<size_t>(job.GetCallerValue());
    const CdtValue value = candidate < point.Values.size() ? point.Values[candidate] : CdtValue{DBL_MAX, DBL_MAX};
    const MeasUncertainty& budget = value.Uncertainty;
    const DecisionRule::Verdict verdict = DecisionRule::Judge(DecisionRule::FromText(record.document->DecisionRule),
                                                              value.DeviationRH, point.MaxDeviationRH, budget.U);

    std::vector<NamedValue> fields = {
        {"DataType", wxString::Format("%d", pass)},
        {"LineCnt", wxString::Format("%d", line % points + 1)},
    };
    const std::vector<NamedValue> shared = RecordValues(*record.document, *record.candidate, job.GetDataFileName());
    for (const char* name : kFields) {
        for (const NamedValue& entry : shared) {
            if (wxStrcmp(entry.name, name) == 0)
                fields.push_back(entry);
        }
    }
    const std::vector<NamedValue> measured = {
        {"Cfg.RH", Number(point.RH)},
        {"Cfg.MaxDeviationRH", point.MaxDeviationRH == 0 ? wxString() : Number(point.MaxDeviationRH)},
        {"Cfg.StabTime", Minutes(point.StabTime)},
        {"Mes.DateTimeStart", DateTimeText::DateAndTime(point.DateTimeStart)},
        {"Mes.DateTimeEnd", DateTimeText::DateAndTime(point.DateTimeEnd)},
        {"Mes.NimboTemp", Number(point.NimboTemp)},
        {"Mes.NimboRH", Number(point.NimboRH)},
        {"Mes.CdtRH", Number(value.CdtRH)},
        {"Mes.StabTime", Minutes(point.ActualStabTime)},
        {"Mes.DeviationRH", Number(value.DeviationRH)},
        // A point without an end time was never completed: nothing to judge.
        {"Mes.Completed", point.DateTimeEnd.IsValid() ? "1" : "0"},
        {"Mes.U", Number(budget.U)},
        {"Mes.uRef", Number(budget.uRef)},
        {"Mes.uStab", Number(budget.uStab)},
        {"Mes.uRep", Number(budget.uRep)},
        {"Mes.uRes", Number(budget.uRes)},
        {"Mes.N", budget.IsComputed() ? wxString::Format("%ld", budget.N) : wxString()},
        {"Mes.TUR", Number(TestUncertaintyRatio(point, budget))},
        {"Mes.Verdict", VerdictText(verdict)},
    };
    fields.insert(fields.end(), measured.begin(), measured.end());
    for (const NamedValue& field : fields) {
        if (!job.DefineField(field.name, field.value))
            return;
    }
}
