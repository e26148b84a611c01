// The PDF of a 20-point calibration protocol with the shipped German design,
// and the floor: cairo drawing the same texts and lines into a PDF directly.
#include "files/DecisionRule.h"
#include "report/ReportCodes.h"
#include "report/ReportPaginator.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportProjectFile.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/tokenzr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Lays out a made-up 20-point protocol with the real design file and times three things: layout
// plus PDF writing, layout alone, and plain cairo drawing of pages laid out beforehand. Design
// reads the project once per benchmark, outside the timed loop. LayOut then fills the variables
// and line fields, drives the paginator line by line and returns finished pages, which go to
// ReportPdfWriter or to the cairo loop. Reading or layout errors are thrown, so a broken design
// cannot pass as a fast result.
constexpr int kPoints = 20;
// Converts millimetres to PDF points, 72 to the inch: 210 mm becomes about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

const wxString kDesign = NIMBO_SOURCE_DIR "/designs/Protocol/Protokoll.lst";

std::string OutputPath(const char* name)
{
    return (wxFileName::GetTempDir() + "/" + name).utf8_string();
}

// The values the protocol printing defines for one device under test.
void DefineVariables(ReportValues& variables)
{
    const char* const values[][2] = {
        {"Company.Name", "Wolkenbruch Messtechnik GmbH"}, {"Company.Street", "Nebelweg 7"},
        {"Company.Street2", ""}, {"Company.ZIP", "99999"}, {"Company.City", "Regenstadt"},
        {"Company.Country", "Germany"}, {"Company.Phone", "+49 9999 1234-0"}, {"Company.Fax", "+49 9999 1234-99"},
        {"Company.EMail", "info@wolkenbruch.example"}, {"Company.WWW", "https://www.wolkenbruch.example"},
        {"Nimbo.SerNoDev", "N-20431"}, {"Nimbo.SerNoElec", "E-7781"}, {"Nimbo.CalMode", "F"},
        {"Nimbo.TempUnit", "C"}, {"Nimbo.WarnErr", "10:02 Temperatur instabil\n10:40 Druck P1 hoch"},
        {"Nimbo.DevType", "NimboCal 2"}, {"Nimbo.Firmware", "2.04"}, {"Cdt1.TypeDesc", "HT-200"},
        {"Cdt1.Name", "Raumfuehler"}, {"Cdt1.SerNo", "SN-4711"}, {"Cdt1.CalibrationNo", "K-2026-17"},
        {"Cdt1.Customer", "Labor Sued"}, {"Cdt1.Manufacturer", "Hygro AG"}, {"Cdt1.ConnectionPort", "1"},
        {"Cdt1.OutputType", "Analog (NimboCal)"}, {"Cdt1.Output", "4..20 mA"}, {"Cfg.Checkpoints", "20"},
        {"Mes.DateTimeAbsStart", "2026-12-20 09:30:00"}, {"Mes.DataFileName", "/data/MeasData/run.nmf"},
        {"Cdt2.TypeDesc", ""}, {"Cdt2.SerNo", ""}, {"Cdt2.Output", ""}, {"Program.Name", "NimboCal"},
        {"Program.Version", "V1.00.000 (Build 0001)"}, {"ListLabelVersion", "NimboReport 1 (V1.000)"},
        {"Mes.DecisionRule", "guarded"}, {"Mes.CoverageFactor", "2"},
    };
    for (const auto& [name, value] : values)
        variables.Define(name, wxString::FromUTF8(value));
}

// One pass over the points and a second that the design does not print.
std::vector<ReportPage> LayOut(const ReportProject& project)
{
    ReportValues variables;
    // Holds the address of variables, which is declared first and so outlives it.
    ReportValues fields(&variables);
    DefineVariables(variables);
    // The names exist, though empty, before Start is given the design; the loop below sets every
    // one of them anew for each line, so no value carries over from the line before.
    for (const char* name : {"DataType", "LineCnt", "Cfg.RH", "Cfg.MaxDeviationRH", "Cfg.StabTime", "Mes.NimboRH",
                             "Mes.NimboTemp", "Mes.CdtRH", "Mes.StabTime", "Mes.DeviationRH", "Mes.Completed", "Mes.U",
                             "Mes.TUR", "Mes.Verdict"})
        fields.Define(name, wxString());
    ReportPaginator paginator(variables, fields);
    // The German protocol.
    paginator.SetDecimalSeparator(',');
    if (paginator.Start(project, wxFileName(kDesign).GetPath()) != ReportCodes::Ok)
        throw std::runtime_error(paginator.GetError().utf8_string());
    paginator.BeginPage();
    for (int line = 0; line < 2 * kPoints; ++line) {
        const int point = line % kPoints;
        const double rh = 5 + point * 4.5;
        // One point out of its tolerance, one within the guard band of U.
        const double deviation = point == 10 ? 2.05 : point == 16 ? 1.62 : 0.37 - point * 0.07;
        // Points 0, 3, 6 and so on to 18 have no tolerance. Their field stays empty, as does their
        // TUR, and Judge gets 0 as the limit.
        const wxString allowed = point % 3 == 0 ? wxString() : wxString("1.5");
        // The reference's U is 0.2 + 0.002 x set humidity.
        const double referenceU = 0.2 + 0.002 * rh;
        // The reference's U is halved to a standard uncertainty, added in squares to the other
        // shares and doubled again, which matches the Mes.CoverageFactor of 2. At point 0,
        // referenceU is 0.21 and U comes to about 0.22.
        const double U = 2 * std::sqrt(referenceU * referenceU / 4 + 0.0016 + 0.0004 * point);
        fields.Define("DataType", wxString::Format("%d", line / kPoints));
        fields.Define("LineCnt", wxString::Format("%d", point + 1));
        // FromCDouble writes a decimal point whatever the locale, so the field texts are the same
        // on every machine; the comma is set on the paginator alone.
        fields.Define("Cfg.RH", wxString::FromCDouble(rh));
        fields.Define("Cfg.MaxDeviationRH", allowed);
        fields.Define("Cfg.StabTime", "15");
        fields.Define("Mes.NimboRH", wxString::FromCDouble(rh + 0.03));
        fields.Define("Mes.NimboTemp", "23.02");
        fields.Define("Mes.CdtRH", wxString::FromCDouble(rh + 0.03 + deviation));
        fields.Define("Mes.StabTime", "15.5");
        fields.Define("Mes.DeviationRH", wxString::FromCDouble(deviation));
        fields.Define("Mes.Completed", "1");
        fields.Define("Mes.U", wxString::FromCDouble(U));
        fields.Define("Mes.TUR", allowed.empty() ? wxString() : wxString::FromCDouble(1.5 / referenceU));
        const DecisionRule::Verdict verdict =
            DecisionRule::Judge(DecisionRule::Rule::Guarded, deviation, allowed.empty() ? 0 : 1.5, U);
        // Pass gives 1, Fail gives -1 and None an empty text; any other verdict gives 0.
        fields.Define("Mes.Verdict", verdict == DecisionRule::Verdict::Pass   ? "1"
                                     : verdict == DecisionRule::Verdict::Fail ? "-1"
                                     : verdict == DecisionRule::Verdict::None ? ""
                                                                              : "0");
        int code = paginator.PrintLine();
        // The fields still hold this line's values, so the same line is printed again on the new
        // page. A second refusal counts as an error, which keeps a line that fits on no page from
        // looping for ever.
        if (code == ReportCodes::PageFull) {
            paginator.BeginPage();
            code = paginator.PrintLine();
        }
        if (code != ReportCodes::Ok)
            throw std::runtime_error(paginator.GetError().utf8_string());
    }
    if (paginator.EndTable() == ReportCodes::PageFull)
        paginator.EndTable();
    return paginator.Finish();
}

ReportProject Design()
{
    ReportProject project;
    wxString detail;
    if (ReportProjectFile::Read(kDesign, project, detail) != ReportCodes::Ok)
        throw std::runtime_error(detail.utf8_string());
    return project;
}

void BM_ProtocolPdf(benchmark::State& state)
{
    const ReportProject project = Design();
    const std::string path = OutputPath("nimbo-report-bench.pdf");
    size_t pages = 0;
    for (auto _ : state) {
        const std::vector<ReportPage> laidOut = LayOut(project);
        if (!ReportPdfWriter::Write(wxString::FromUTF8(path), laidOut))
            state.SkipWithError("the PDF was not written");
        pages = laidOut.size();
    }
    state.counters["pages"] = static_cast<double>(pages);
    // With NIMBO_KEEP_PDF set to anything, the last PDF stays in the temporary folder to be looked
    // at.
    if (!getenv("NIMBO_KEEP_PDF"))
        std::remove(path.c_str());
}
BENCHMARK(BM_ProtocolPdf)->Unit(benchmark::kMillisecond);

// The engine's share without drawing: expressions, conditions, pagination.
void BM_ProtocolLayout(benchmark::State& state)
{
    const ReportProject project = Design();
    // The time BM_ProtocolPdf takes beyond this is the PDF writer's. DoNotOptimize keeps the
    // unused pages from being optimised away.
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOut(project));
}
BENCHMARK(BM_ProtocolLayout)->Unit(benchmark::kMillisecond);

// The logo as a cairo surface, made once.
cairo_surface_t* Surface(const wxImage& image)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.GetWidth(), image.GetHeight());
    // Cairo may pad its rows, so each one is found by the stride in bytes, while the image's RGB
    // triples follow one another without gaps.
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + y * stride);
        // RGB24 keeps a pixel in a native 32-bit integer with the top byte unused: 0x12, 0x34,
        // 0x56 becomes 0x00123456.
        for (int x = 0; x < image.GetWidth(); ++x, rgb += 3)
            row[x] = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
    }
    // Cairo has to be told that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The floor: the texts, lines, frames and the logo of the same pages drawn
// with plain cairo calls (no wrapping, no alignment, no chart).
void BM_CairoFloor(benchmark::State& state)
{
    // Layout happens before the timed loop, so the floor holds drawing and file output only.
    const std::vector<ReportPage> laidOut = LayOut(Design());
    const std::string path = OutputPath("nimbo-report-floor.pdf");
    cairo_surface_t* logo = nullptr;
    for (const ReportDrawItem& item : laidOut.front().items) {
        if (item.kind == ReportObject::Kind::Image && item.image)
            logo = Surface(*item.image);
    }
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 210 * kPointsPerMm, 297 * kPointsPerMm);
        for (const ReportPage& page : laidOut) {
            cairo_t* cr = cairo_create(surface);
            // From here on one unit is a millimetre, so item positions and sizes go to cairo
            // unconverted.
            cairo_scale(cr, kPointsPerMm, kPointsPerMm);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            for (const ReportDrawItem& item : page.items) {
                switch (item.kind) {
                case ReportObject::Kind::Text: {
                    // Font sizes are in points and must become millimetres too: 10 points are
                    // about 3.53 mm.
                    cairo_set_font_size(cr, item.fontSize * 25.4 / 72);
                    // Cairo places text by its baseline, so the first line starts one font size
                    // below the item's top edge.
                    double y = item.y + item.fontSize * 25.4 / 72;
                    wxStringTokenizer lines(item.text, "\n");
                    while (lines.HasMoreTokens()) {
                        cairo_move_to(cr, item.x, y);
                        cairo_show_text(cr, lines.GetNextToken().utf8_str());
                        y += item.fontSize * 25.4 / 72 * 1.2;
                    }
                    break;
                }
                case ReportObject::Kind::Line:
                    cairo_set_line_width(cr, item.lineWidth);
                    cairo_move_to(cr, item.x, item.y);
                    cairo_line_to(cr, item.x + item.width, item.y + item.height);
                    cairo_stroke(cr);
                    break;
                case ReportObject::Kind::Rect:
                    cairo_set_line_width(cr, item.lineWidth);
                    cairo_rectangle(cr, item.x, item.y, item.width, item.height);
                    cairo_stroke(cr);
                    break;
                case ReportObject::Kind::Image:
                    if (logo) {
                        // The item's width alone sets the scale, which keeps the proportions: 600
                        // pixels across 60 mm give 0.1 mm per pixel.
                        const double scale = item.width / cairo_image_surface_get_width(logo);
                        // Save and restore confine the shift and scale to the logo; otherwise they
                        // would move every later item on the page.
                        cairo_save(cr);
                        cairo_translate(cr, item.x, item.y);
                        cairo_scale(cr, scale, scale);
                        cairo_set_source_surface(cr, logo, 0, 0);
                        cairo_paint(cr);
                        cairo_restore(cr);
                    }
                    break;
                case ReportObject::Kind::Chart:
                    break;
                }
            }
            cairo_destroy(cr);
            cairo_surface_show_page(surface);
        }
        // Finishing writes out the rest of the PDF, so file output falls within the measured time.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }
    state.counters["pages"] = static_cast<double>(laidOut.size());
    if (logo)
        cairo_surface_destroy(logo);
    std::remove(path.c_str());
}
BENCHMARK(BM_CairoFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmark's options first: the toolkit refuses the ones it does
    // not know. The graphics renderer needs the toolkit, the floor does not.
    benchmark::Initialize(&argc, argv);
    // The application object must be set before wxInitializer starts the toolkit, which then uses
    // it and deletes it on shutdown. CallOnInit is called by hand because wxEntry, which normally
    // does so, is not used.
    wxApp::SetInstance(new wxApp);
    wxInitializer init(argc, argv);
    if (!init.IsOk() || !wxTheApp->CallOnInit())
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
