// Loading a measurement file of 500 points and 4 candidates and exporting it
// as CSV, beside the floor of reading the same file's bytes and splitting
// them into lines.
#include "files/CsvExport.h"
#include "files/MeasDocumentFile.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Measures reading a measurement file, exporting it, and both together, against a plain read and
// line split of the same bytes. LargeRun builds the document in memory, the Files constructor
// writes it once into a fresh temporary folder, and the benchmarks then share that file through
// TheFiles. Load and Export report failures through the benchmark state, so a failed step shows up
// as an error instead of a time.
constexpr int kPoints = 500;
constexpr int kCandidates = 4;

// A run as the program writes it: every point completed, every candidate read.
MeasDocument LargeRun()
{
    MeasDocument document;
    const wxDateTime start(17, wxDateTime::May, 2024, 14, 3, 22);
    document.DateTimeStart = start;
    // 500 points of 960 s are 480000 s, or 5 days 13 h 20 min. A point lasts 955 s, so the last
    // one ends 5 s before the document does.
    document.DateTimeEnd = start + wxTimeSpan::Seconds(kPoints * 960);
    document.AutoTake = true;
    document.WarningsLog = "[2024-05-17 14:03:22] 0x21: Warnung\n[2024-05-17 15:00:00] 0x35: Fehler";
    for (int c = 1; c <= kCandidates; ++c) {
        Candidate candidate;
        candidate.OutputKind = Candidate::KIND_ANALOG;
        candidate.RangeCode = 600;
        candidate.UnitPort = wxString::Format("%d", c);
        candidate.Name = wxString::Format("Feuchtefuehler %d", c);
        candidate.SerialNo = wxString::Format("SN-%05d", 1000 + c);
        candidate.Type = "HT-200";
        candidate.Maker = "Hersteller GmbH";
        candidate.Customer = "Kunde; Labor \"Nord\"";
        candidate.CalNo = wxString::Format("K-2024-%03d", c);
        document.Candidates.push_back(candidate);
    }
    for (int p = 0; p < kPoints; ++p) {
        MeasPoint point;
        // Runs from 10.5 to 94.5 in steps of 1 and starts over at point 85.
        point.RH = 10 + (p % 85) + 0.5;
        point.MaxDeviationRH = p % 3 == 0 ? 0 : 1.5;
        point.StabTime = 900;
        point.ActualStabTime = 912 + p % 40;
        point.DateTimeStart = start + wxTimeSpan::Seconds(p * 960);
        point.DateTimeEnd = point.DateTimeStart + wxTimeSpan::Seconds(955);
        point.NimboTemp = 23.04 + (p % 7) * 0.01;
        point.NimboRH = point.RH - 0.02;
        // The second number is the deviation from NimboRH, not from the set point: point 0 has
        // NimboRH 10.48, so candidate 0 gets 10.33 and -0.15, candidate 3 gets 10.63 and 0.15.
        for (int c = 0; c < kCandidates; ++c)
            point.Values.push_back({point.NimboRH + 0.1 * c - 0.15, 0.1 * c - 0.15});
        document.Points.push_back(point);
    }
    document.ProgramVersion.Parse("1.0.0.1");
    document.ProgramVersion.MarkQualified();
    document.Calibrator.calMode = true;
    document.Calibrator.tempUnitC = true;
    document.Calibrator.devType = "NimboCal 2";
    document.Calibrator.devFW = "2.01";
    document.Calibrator.devSerNr = "N-1234";
    return document;
}

class Files
{
public:
    Files()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char dir[] = "/tmp/nimbo-bench-XXXXXX";
        if (!::mkdtemp(dir))
            std::abort();
        m_dir = dir;
        if (!WriteMeasDocument(MeasPath(), LargeRun()))
            std::abort();
    }
    ~Files()
    {
        // rmdir removes just an empty folder, so both files go first. The CSV may not exist if no
        // export ran.
        std::remove(MeasPath().c_str());
        std::remove(CsvPath().c_str());
        ::rmdir(m_dir.c_str());
    }
    std::string MeasPath() const { return m_dir + "/2024-05-17_14_03_22.nmf"; }
    std::string CsvPath() const { return m_dir + "/2024-05-17_14_03_22.csv"; }

private:
    std::string m_dir;
};

// The static is built on the first call and destroyed after main has returned, when wxWidgets is
// already shut down; its destructor therefore keeps to standard and POSIX calls.
const Files& TheFiles()
{
    static const Files files;
    return files;
}

MeasDocument Load(benchmark::State& state)
{
    MeasDocument document;
    // The point count is checked as well, so a partly read file is not timed as a full load.
    if (!ReadMeasDocument(TheFiles().MeasPath(), document) || document.Points.size() != size_t(kPoints))
        state.SkipWithError("the file did not load");
    return document;
}

void Export(benchmark::State& state, const MeasDocument& document)
{
    wxString reason;
    if (!CsvExport::Write(TheFiles().CsvPath(), document, reason))
        state.SkipWithError("the CSV could not be written");
}

void BM_LoadAndExport(benchmark::State& state)
{
    for (auto _ : state)
        Export(state, Load(state));
}
BENCHMARK(BM_LoadAndExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Load(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Load(state));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export(benchmark::State& state)
{
    // Loaded ahead of the loop, so the reading is not part of the measured time.
    const MeasDocument document = Load(state);
    for (auto _ : state)
        Export(state, document);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the file's bytes into memory and cut into lines.
void BM_ReadAndSplitFloor(benchmark::State& state)
{
    size_t bytes = 0;
    size_t lines = 0;
    for (auto _ : state) {
        std::ifstream in(TheFiles().MeasPath(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string_view> split;
        // For "ab\ncd" the pieces are "ab" (0 to 2) and "cd" (3 to 5). A newline at the very end
        // adds no empty last piece.
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            // The views point into text, so both have to live in the same iteration; the sizes are
            // copied out below for the counters.
            split.emplace_back(text.data() + start, end - start);
            start = end + 1;
        }
        benchmark::DoNotOptimize(split.data());
        bytes = text.size();
        lines = split.size();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["file_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadAndSplitFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!init.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
