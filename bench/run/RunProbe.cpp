// The measurement run of the real application object and main window against
// the simulated calibrator in-process, for two things that are not tests:
//   RunProbe.Screenshot      writes the page "Messung" during a run (one point
//                            done, the next counting down) as a PNG to
//                            $NIMBO_SHOT (default measurement-run.png).
//   RunProbe.Responsiveness  a run at 9600 baud: the longest lateness of a
//                            10 ms timer (how long the event loop was busy)
//                            and the program's CPU over the run, once with
//                            the probe and once without it.
//                            NIMBO_RUN_SECONDS: total stabilisation time of
//                            the three points (default 60); NIMBO_RUN_NOLOG:
//                            interval log off (readings every 5 s);
//                            NIMBO_RUN_COUNT: the main thread's
//                            instructions as well.
// Both print what they measured; nothing is asserted about timings.
#include "app/MyApp.h"

#include "ShellFixture.h"
#include "TestModalHook.h"
#include "WorkerSupport.h"
#include "run/PointColumns.h"
#include "ui/MeasPage.h"
#include "ui/MyFrame.h"
#include "ui/wxMyGrid.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dir.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::set<std::string> ThreadIds()
{
    std::set<std::string> ids;
    wxDir dir("/proc/self/task");
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
        ids.insert(name.utf8_string());
    return ids;
}

// utime + stime in clock ticks of a /proc stat file.
long CpuTicks(const std::string& statPath)
{
    std::ifstream in(statPath);
    std::string line;
    std::getline(in, line);
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(paren + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields 3.. follow the name; utime and stime are fields 14 and 15.
    for (int n = 3; n <= 15 && fields >> field; ++n) {
        if (n == 14)
            utime = std::stol(field);
        else if (n == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// A 10 ms timer whose every tick records how late it came: the time the
// event loop was busy with something else.
class LatencyProbe : public wxTimer
{
public:
    static constexpr int kIntervalMs = 10;

    void Begin()
    {
        m_last = Clock::now();
        Start(kIntervalMs);
    }

    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - m_last).count();
        m_last = now;
        m_lateness.push_back(std::max(0.0, gap - kIntervalMs));
    }

    std::vector<double> Sorted() const
    {
        std::vector<double> sorted = m_lateness;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    Clock::time_point m_last;
    std::vector<double> m_lateness;
};

// How many events of the kinds that cost the main thread the program
// handled, paint events by the class of the window drawn. Counting costs
// a lookup per event, far under a tick over a run.
class EventCounts : public wxEventFilter
{
public:
    EventCounts() { wxEvtHandler::AddFilter(this); }
    ~EventCounts() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        std::string name;
        if (type == wxEVT_PAINT)
            name = "paint " + ClassOf(event);
        else if (type == wxEVT_IDLE)
            name = "idle";
        else if (type == wxEVT_UPDATE_UI)
            name = "update-UI";
        else if (type == wxEVT_TIMER)
            name = "timer";
        else if (type == wxEVT_SIZE)
            name = "size";
        else
            name = "other";
        ++m_counts[name];
        return Event_Skip;
    }

    void Print(double seconds) const
    {
        for (const auto& [name, count] : m_counts)
            std::printf("    %-40s %7ld (%.1f/s)\n", name.c_str(), count, count / seconds);
    }

private:
    static std::string ClassOf(const wxEvent& event)
    {
        const auto* window = static_cast<const wxWindow*>(event.GetEventObject());
        return wxString(window->GetClassInfo()->GetClassName()).utf8_string();
    }

    std::map<std::string, long> m_counts;
};

// Instructions the calling thread executes in user space: far steadier
// from run to run than its CPU ticks, so a change that saves a few per cent
// shows in one run. Only with NIMBO_RUN_COUNT set: an open counter makes
// every context switch dearer (the PMU is saved and restored), which shows
// in the CPU ticks. Unavailable (perf_event_paranoid, a container) it counts
// nothing and says so.
class InstructionCounter
{
public:
    InstructionCounter()
    {
        if (!std::getenv("NIMBO_RUN_COUNT"))
            return;
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        m_fd = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    // -1 without a counter.
    long long Read() const
    {
        long long count = 0;
        if (m_fd < 0 || ::read(m_fd, &count, sizeof count) != sizeof count)
            return -1;
        return count;
    }

private:
    int m_fd = -1;
};

using TicksById = std::map<std::string, long>;

// CPU ticks of every thread of the process but the simulator's, by id.
TicksById ThreadTicks(const std::vector<std::string>& skip)
{
    TicksById ticks;
    for (const std::string& id : ThreadIds())
        if (std::find(skip.begin(), skip.end(), id) == skip.end())
            ticks[id] = CpuTicks("/proc/self/task/" + id + "/stat");
    return ticks;
}

std::string ThreadName(const std::string& id)
{
    std::ifstream in("/proc/self/task/" + id + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

void PrintThreadTicks(const TicksById& before, const TicksById& after)
{
    for (const auto& [id, ticks] : after) {
        const auto start = before.find(id);
        const long used = ticks - (start == before.end() ? 0 : start->second);
        if (used > 0)
            std::printf("    thread %s (%s): %ld ticks\n", id.c_str(), ThreadName(id).c_str(), used);
    }
}

class RunProbe : public MeasPageFixture
{
protected:
    // The simulator's threads are told apart from the program's by their ids.
    void StartSimulatorAndProgram(int baud)
    {
        const std::set<std::string> before = ThreadIds();
        ASSERT_NO_FATAL_FAILURE(StartSettlingSimulator(baud));
        for (const std::string& id : ThreadIds())
            if (!before.count(id))
                m_simulatorThreads.push_back(id);
        ASSERT_NO_FATAL_FAILURE(StartProgramOnMeasPage());
    }

    // Analogue candidates on the automatic unit, taken by themselves.
    void PrepareRun(const std::vector<double>& setPoints, const std::vector<int>& stabSeconds)
    {
        m_page->ResizeCandidates(1);
        Candidate analog;
        analog.OutputKind = Candidate::KIND_ANALOG;
        analog.RangeCode = 300;
        analog.UnitPort = "1";
        analog.Name = "HF-532";
        m_page->WriteCandidate(0, analog);
        static_cast<wxTextCtrl*>(m_page->FindWindow(MeasPage::ID_CANDIDATE_COUNT))->ChangeValue("1");
        const int rows = static_cast<int>(setPoints.size());
        m_page->ResizePoints(rows, rows);
        wxMyGrid* points = m_page->GetPointsGrid();
        for (int row = 0; row < rows; ++row) {
            points->SetCellValue(row, PointColumns::SetRH, wxString::FromDouble(setPoints[row]));
            points->SetCellValue(row, PointColumns::StabTime, wxString::Format("%d", stabSeconds[row]));
        }
        static_cast<wxCheckBox*>(m_page->FindWindow(MeasPage::ID_AUTO_TAKE))->SetValue(true);
        static_cast<wxCheckBox*>(m_page->FindWindow(MeasPage::ID_LOG_ENABLED))->SetValue(true);
        static_cast<wxTextCtrl*>(m_page->FindWindow(MeasPage::ID_LOG_INTERVAL))->ChangeValue("1");
    }

    // The reading requests every 5 s instead of every second.
    void LogOff()
    {
        static_cast<wxCheckBox*>(m_page->FindWindow(MeasPage::ID_LOG_ENABLED))->SetValue(false);
    }

    void StartRun()
    {
        wxCommandEvent click(wxEVT_BUTTON, MeasPage::ID_START);
        click.SetEventObject(m_page->FindWindow(MeasPage::ID_START));
        m_page->FindWindow(MeasPage::ID_START)->GetEventHandler()->ProcessEvent(click);
        ASSERT_TRUE(m_page->IsRunActive());
    }

    void PumpFor(int ms)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        PumpUntil([&] { return Clock::now() >= end; });
    }

    // Runs the program's own event loop (PumpUntil's yield-and-sleep loop
    // would add its own wake-ups and delays) until the condition holds or
    // the time is up. The condition is looked at when the loop goes idle
    // after the program's own events: a polling timer would wake the
    // program, and so cost CPU, as its own timers do.
    bool RunLoopUntil(int seconds, const std::function<bool()>& condition)
    {
        wxGUIEventLoop loop;
        m_loop = &loop;
        m_loopCondition = condition;
        wxTimer timeout;
        timeout.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
        timeout.StartOnce(seconds * 1000);
        wxGetApp().Bind(wxEVT_IDLE, &RunProbe::OnLoopIdle, this);
        loop.Run();
        wxGetApp().Unbind(wxEVT_IDLE, &RunProbe::OnLoopIdle, this);
        m_loop = nullptr;
        return condition();
    }

    void OnLoopIdle(wxIdleEvent& event)
    {
        event.Skip();
        if (m_loop && m_loopCondition())
            m_loop->Exit();
    }

    long ProgramTicks() const
    {
        long ticks = CpuTicks("/proc/self/stat");
        for (const std::string& id : m_simulatorThreads)
            ticks -= CpuTicks("/proc/self/task/" + id + "/stat");
        return ticks;
    }

    std::vector<std::string> m_simulatorThreads;
    InstructionCounter m_instructions;
    wxGUIEventLoop* m_loop = nullptr;
    std::function<bool()> m_loopCondition;
};

TEST_F(RunProbe, Screenshot)
{
    ASSERT_NO_FATAL_FAILURE(StartSimulatorAndProgram(0));
    PrepareRun({30, 60, 80}, {1, 900, 900});
    MeasRun& run = m_page->GetRun();
    NIMBO_TEST_NO_DIALOG({
        StartRun();
        ASSERT_TRUE(PumpUntil([&] { return run.GetCurrentPoint() == 1 && !run.IsWaiting(); }));
        // A few seconds of countdown and some fresh readings on screen.
        PumpFor(4000);
        ASSERT_TRUE(m_page->IsRunActive());

        m_frame->Raise();
        m_frame->Update();
        PumpFor(300);
        wxClientDC screen(m_frame);
        const wxSize size = m_frame->GetClientSize();
        wxBitmap shot(size);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        memory.SelectObject(wxNullBitmap);
        const char* path = std::getenv("NIMBO_SHOT");
        const wxString file = path ? wxString::FromUTF8(path) : wxString("measurement-run.png");
        ASSERT_TRUE(shot.ConvertToImage().SaveFile(file, wxBITMAP_TYPE_PNG)) << file;
        std::printf("wrote %s (%dx%d)\n", file.utf8_str().data(), size.x, size.y);

        run.End(RunEndReason::Aborted);
    });
}

TEST_F(RunProbe, Responsiveness)
{
    const char* secondsText = std::getenv("NIMBO_RUN_SECONDS");
    const int stab = secondsText ? std::max(1, std::atoi(secondsText) / 3) : 20;
    ASSERT_NO_FATAL_FAILURE(StartSimulatorAndProgram(9600));
    const long hz = ::sysconf(_SC_CLK_TCK);

    // The first run with the probe, the second without it, whose CPU is the
    // program's alone: the probe's 100 wake-ups a second cost CPU of their own.
    for (const bool probed : {true, false}) {
        PrepareRun({30, 60, 80}, {stab, stab, stab});
        if (std::getenv("NIMBO_RUN_NOLOG"))
            LogOff();
        LatencyProbe probe;
        EventCounts counts;
        NIMBO_TEST_NO_DIALOG({
            const TicksById threads0 = ThreadTicks(m_simulatorThreads);
            const long ticks0 = ProgramTicks();
            const long long instructions0 = m_instructions.Read();
            const Clock::time_point t0 = Clock::now();
            if (probed)
                probe.Begin();
            StartRun();
            ASSERT_TRUE(RunLoopUntil(3 * stab + 120, [&] { return !m_page->IsRunActive(); }));
            probe.Stop();
            const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            const long ticks = ProgramTicks() - ticks0;
            const double millions = instructions0 >= 0 ? (m_instructions.Read() - instructions0) / 1e6 : -1;
            const double cpuPercent = 100.0 * ticks / hz / seconds;
            std::printf("%s: run of 3 points (%d s stabilisation each) at 9600 baud: %.1f s\n",
                        probed ? "with probe" : "without probe", stab, seconds);
            std::printf("  program CPU: %ld ticks of 1/%ld s = %.3f %% of one core\n", ticks, hz, cpuPercent);
            PrintThreadTicks(threads0, ThreadTicks(m_simulatorThreads));
            if (millions >= 0)
                std::printf("  main thread: %.1f million instructions in user space (%.2f million/s)\n", millions,
                            millions / seconds);
            else if (std::getenv("NIMBO_RUN_COUNT"))
                std::printf("  main thread: no instruction counter here\n");
            counts.Print(seconds);
            if (probed) {
                const std::vector<double> late = probe.Sorted();
                ASSERT_FALSE(late.empty());
                const auto at = [&](double q) { return late[static_cast<size_t>(q * (late.size() - 1))]; };
                std::printf("  timer lateness over %zu ticks of %d ms: max %.2f ms, p99.9 %.2f ms, p99 %.2f ms, "
                            "median %.2f ms\n",
                            late.size(), LatencyProbe::kIntervalMs, late.back(), at(0.999), at(0.99), at(0.5));
            }
        });
        wxArrayString files;
        wxDir::GetAllFiles(m_frame->GetDataFolder(), &files, "*.nmf");
        std::printf("  runs saved: %zu\n", files.size());
        PumpFor(1100);
    }
}

} // namespace
