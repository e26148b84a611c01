/*
 * Drives the real application object from command line and settings through the start steps to the
 * running device worker and the shutdown. Tests that need a device map COM1 to the link of a
 * simulator, start the worker and pump events until the simulator has counted the expected
 * messages. Settings must be written before LoadSettings reads them, and the main window must be
 * set before the worker starts, as results are reported to it. At the end the worker is stopped
 * before the window is destroyed. The later tests cover idle-time updates of controls, delayed
 * drawing of the status text and nested yields.
 */
#include "app/MyApp.h"

#include "ShellFixture.h"
#include "StartEnvironment.h"
#include "TestModalHook.h"
#include "base/ProgramVersion.h"
#include "app/SelComPortDlg.h"
#include "WorkerSupport.h"
#include "files/MeasDocumentFile.h"
#include "ui/MainMenu.h"
#include "ui/MeasPage.h"
#include "ui/MyFrame.h"
#include "run/PointColumns.h"
#include "ui/wxMyGrid.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>

#include <string>
#include <vector>

namespace {

class MyAppTest : public TwoPortsFixture
{
};

TEST_F(MyAppTest, EmptyOrInvalidPortAsksAtStart)
{
    // The cases are a missing entry, an empty one and a name that is not of the COM form. Each
    // must open the port dialog, and cancelling it must not leave a COM name behind.
    for (const char* ini : {"", "[General]\nCOMPort=\n", "[General]\nCOMPort=ttyS0\n"}) {
        WriteSettings(ini);
        wxTEST_DIALOG(wxGetApp().LoadSettings(), wxExpectDismissableModal<SelComPortDlg>(wxID_CANCEL));
        EXPECT_FALSE(wxGetApp().GetComPort().StartsWith("COM")) << ini;
    }
}

TEST_F(MyAppTest, StoredPortStartsWithoutDialog)
{
    // No device is assigned to COM7 here; the stored name alone is enough to skip the dialog.
    WriteSettings("[General]\nCOMPort=COM7\n");
    NIMBO_TEST_NO_DIALOG(wxGetApp().LoadSettings());
    EXPECT_EQ(wxGetApp().GetComPort(), "COM7");
}

TEST_F(MyAppTest, FactoryDefaultsComeWithTheSettings)
{
    // Only the port is written, so the values checked below cannot come from the file. The port
    // itself is needed to keep the dialog away.
    WriteSettings("[General]\nCOMPort=COM1\n");
    wxGetApp().LoadSettings();
    EXPECT_DOUBLE_EQ(wxGetApp().GetAppSettings().MeasHumidityRangeMax, 94.0);
    EXPECT_EQ(wxGetApp().GetAppSettings().FineCalCustomerPoints, "15;35;55;75;85");
}

TEST(MyAppCommandLineTest, SwitchesAndErrors)
{
    // runs is false for the help switches as well as for errors, since the program is not to start
    // in either case. A start file is accepted by its extension, in capitals too (.NMF), and only
    // one may be given. Rows without a startFile expect none.
    const struct {
        std::vector<const char*> args;
        bool runs;
        bool autoPressureAdjust;
        // How the absolute path of the start file ends.
        const char* startFile = "";
    } cases[] = {
        {{}, true, false},
        {{"-p"}, true, true},
        {{"--peq"}, true, true},
        {{"-h"}, false, false},
        {{"--help"}, false, false},
        {{"-x"}, false, false},
        {{"--port"}, false, false},
        {{"extra"}, false, false},
        {{"notes.txt"}, false, false},
        {{"run.ncf"}, true, false, "run.ncf"},
        {{"-p", "/data/2024-05-17_14_03_22.NMF"}, true, true, "/data/2024-05-17_14_03_22.NMF"},
        {{"a.ncf", "b.ncf"}, false, false},
    };
    for (const auto& c : cases) {
        // The first argument is the program name, which the parser does not treat as a switch or a
        // file.
        std::vector<wxString> strings{"nimbocal"};
        for (const char* a : c.args)
            strings.emplace_back(a);
        std::vector<wxChar*> argv;
        // argv needs writable wide characters that outlive the call. The vector is complete before
        // any pointer is taken, because growing it could move the strings and leave the pointers
        // dangling.
        std::vector<std::wstring> storage(strings.begin(), strings.end());
        for (std::wstring& s : storage)
            argv.push_back(s.data());
        // The closing null follows the convention for argv and is not counted in argc: "-p" with a
        // file gives an argc of 3 and four entries here.
        argv.push_back(nullptr);
        const wxString line = c.args.empty() ? wxString("(none)") : wxString(c.args[0]);
        EXPECT_EQ(wxGetApp().ParseCommandLine(static_cast<int>(strings.size()), argv.data()), c.runs) << line;
        // The switch and the start file are compared only for accepted command lines.
        if (c.runs) {
            EXPECT_EQ(wxGetApp().GetAutoPressureAdjust(), c.autoPressureAdjust) << line;
            const wxString startFile = wxGetApp().GetStartFile();
            // A relative name such as run.ncf is made absolute against the working folder, so only
            // its end can be compared. An empty ending matches any text, which is why the next
            // line checks separately that no start file is set.
            EXPECT_TRUE(startFile.EndsWith(c.startFile)) << startFile;
            EXPECT_EQ(startFile.empty(), *c.startFile == '\0') << line;
            EXPECT_TRUE(startFile.empty() || wxFileName(startFile).IsAbsolute()) << startFile;
        }
    }
}

TEST(MyAppTitleTest, PartsInOrderWithSeparators)
{
    const MyApp& app = wxGetApp();
    const wxString title = "NimboCal Software";
    const wxString shortVersion = app.GetVersionInfo().GetShortText();
    const wxString longVersion = app.GetVersionInfo().GetLongText();
    const wxString copyright = "Copyright (c) 2026 Wolkenbruch Messtechnik GmbH";
    const struct {
        bool title, version, longVersion, copyright;
        wxString expected;
    } cases[] = {
        {true, true, false, false, title + " " + shortVersion},
        {true, true, true, false, title + " " + longVersion},
        {true, true, true, true, title + " " + longVersion + "\n" + copyright},
        {false, true, false, false, shortVersion},
        {false, false, false, true, copyright},
        {true, false, false, true, title + "\n" + copyright},
        {false, false, true, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app.GetTitleText(c.title, c.version, c.longVersion, c.copyright), c.expected) << c.expected;
}

TEST(MyAppTitleTest, VersionIsTheQualifiedProjectVersion)
{
    const wxMyVersionInfo& version = wxGetApp().GetVersionInfo();
    EXPECT_TRUE(version.IsQualified());
    // The expected text is put together from the version constants, so the test does not change
    // with the version.
    EXPECT_EQ(version.GetNumericText(), wxString::Format("%d.%d.%d.%d", ProgramVersion::Major, ProgramVersion::Minor,
                                                         ProgramVersion::Release, ProgramVersion::Build));
    EXPECT_FALSE(version.GetLongText().EndsWith("TEST"));
}

TEST(MyAppStatusTest, StatusTextGoesToTheMainWindowWithReadyForEmpty)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->CreateStatusBar(1);
    wxGetApp().SetTopWindow(frame);
    wxGetApp().ShowStatus("Lese Geraetedaten vom Nimbo...");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Lese Geraetedaten vom Nimbo...");
    // An empty text stands for "nothing going on" and is shown as the ready text.
    wxGetApp().ShowStatus(wxString());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Bereit");
    // The window still exists after this, but later status texts must no longer reach it, so the
    // bar keeps the ready text from before.
    wxGetApp().Shutdown();
    wxGetApp().ShowStatus("after shutdown");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Bereit");
    frame->Destroy();
}

TEST_F(MyAppTest, ShutdownLogsOnceAndOnlyOnce)
{
    wxGetApp().Shutdown();
    // The second call must change nothing, as shutdown can be reached by more than one path.
    wxGetApp().Shutdown();
    const std::string log = LogFile();
    const std::string line = ": Application shut down...\n";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    // The search goes on one character behind the first hit, so any find here is a second line.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    EXPECT_TRUE(wxGetApp().IsClosingDown());
}

TEST_F(MyAppTest, PressureAdjustmentOpensAfterTheFirstDeviceReadOnlyWithTheSwitch)
{
    for (const bool withSwitch : {false, true}) {
        // Folder, link and simulator are new in each pass. The simulator's counters therefore
        // start at zero again, and the wait for "OK 1" below cannot be met by the pass before.
        TempDir dir;
        const wxString link = dir.File("tty");
        const auto simulator = StartSimulator(link);
        WriteSettings("[General]\nCOMPort=COM1\n[SerialDevices]\nCOM1=" + link.utf8_string() + "\n");
        MyApp& app = wxGetApp();
        std::vector<std::wstring> args{L"nimbocal"};
        if (withSwitch)
            args.emplace_back(L"-p");
        // The pointers are taken only after the optional switch has been added, since adding it
        // may move the strings.
        std::vector<wxChar*> argv;
        for (std::wstring& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_TRUE(app.ParseCommandLine(static_cast<int>(args.size()), argv.data()));
        app.LoadSettings();

        auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
        int adjustCommands = 0;
        // Counts the command that would open the pressure adjustment. The plain frame has no
        // handler of its own for it, so no dialog gets in the way.
        frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++adjustCommands; }, NimboStatus::kPressureAdjustCommand);
        // The command is sent to the main window, so the window has to be known before the worker
        // can deliver its first result.
        app.SetTopWindow(frame);
        ASSERT_TRUE(app.GetNimbo().StartWorker(app.GetAppSettings(), *wxMyApp::GetUserSettings()));
        // The message read (0x80) ends the device read; its result follows.
        ASSERT_TRUE(PumpUntil([&] { return simulator->Control("count 80") == "OK 1" && !app.IsDeviceReadPending(); }));
        // The command is posted while the result is handled; one more turn delivers it.
        app.Yield();
        // The extra turn before this matters for the case without the switch too: a command posted
        // by mistake would have arrived by now.
        EXPECT_EQ(adjustCommands, withSwitch ? 1 : 0) << withSwitch;
        // The worker ends before the frame goes, so no result can be on its way to a destroyed
        // window. Destroy only schedules the deletion; the following Yield carries it out.
        app.GetNimbo().StopWorker();
        frame->Destroy();
        app.Yield();
    }
}

TEST_F(MyAppTest, PressureAdjustmentIsNotOpenedAgainWhenThePortComesBack)
{
    TempDir dir;
    const wxString link = dir.File("tty");
    const auto simulator = StartSimulator(link);
    WriteSettings("[General]\nCOMPort=COM1\n[SerialDevices]\nCOM1=" + link.utf8_string() + "\n");
    MyApp& app = wxGetApp();
    // Named variables keep the characters writable and alive while argv points to them.
    std::wstring program = L"nimbocal", pSwitch = L"-p";
    wxChar* argv[] = {program.data(), pSwitch.data(), nullptr};
    ASSERT_TRUE(app.ParseCommandLine(2, argv));
    app.LoadSettings();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    int adjustCommands = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++adjustCommands; }, NimboStatus::kPressureAdjustCommand);
    app.SetTopWindow(frame);
    ASSERT_TRUE(app.GetNimbo().StartWorker(app.GetAppSettings(), *wxMyApp::GetUserSettings()));
    ASSERT_TRUE(PumpUntil([&] { return simulator->Control("count 80") == "OK 1" && !app.IsDeviceReadPending(); }));
    app.Yield();
    // The first device read must have opened the adjustment once; otherwise the unchanged count
    // after the reconnection would prove nothing.
    EXPECT_EQ(adjustCommands, 1);

    // The adapter is pulled and put back: the device is read again.
    ASSERT_EQ(simulator->Control("unplug 500"), "OK");
    // The simulator keeps counting across the unplugging, so "OK 2" shows that the device was read
    // a second time.
    ASSERT_TRUE(PumpUntil([&] { return simulator->Control("count 80") == "OK 2" && !app.IsDeviceReadPending(); }));
    app.Yield();
    EXPECT_EQ(adjustCommands, 1) << "a second adjustment would open over the first";
    app.GetNimbo().StopWorker();
    frame->Destroy();
    app.Yield();
}

// A file given on the command line fills the page "Messung" as "K&onfig.
// laden" does, a configuration as well as a measurement file.
TEST_F(MyAppTest, TheStartFileIsLoadedIntoTheRunPage)
{
    for (const char* name : {"run.ncf", "2024-05-17_14_03_22.nmf"}) {
        MeasDocument document;
        document.Candidates.resize(3);
        document.Points.resize(4);
        // The humidities become 20, 30, 40 and 50, so the grid's last row, index 3, must show
        // "50". Each point gets as many values as there are candidates.
        for (size_t i = 0; i < document.Points.size(); ++i) {
            document.Points[i].RH = 20.0 + 10.0 * static_cast<double>(i);
            document.Points[i].StabTime = 600;
            document.Points[i].Values.resize(3);
        }
        // Only the measurement file carries a start time, and it is the one in its file name.
        if (wxString(name).EndsWith(".nmf"))
            document.DateTimeStart = wxDateTime(17, wxDateTime::May, 2024, 14, 3, 22);
        const wxString path = m_dir.File(name);
        ASSERT_TRUE(WriteMeasDocument(path, document));

        MyApp& app = wxGetApp();
        std::vector<std::wstring> args{L"nimbocal", path.ToStdWstring()};
        std::vector<wxChar*> argv;
        for (std::wstring& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_TRUE(app.ParseCommandLine(static_cast<int>(args.size()), argv.data()));

        auto* frame = new MyFrame(app, nullptr, wxID_ANY, "main");
        // Loading at the start must succeed without a question or an error box.
        NIMBO_TEST_NO_DIALOG(app.OpenStartFile(*frame));
        const MeasPage& page = *frame->GetMeasPage();
        EXPECT_EQ(page.GetCandidatesGrid()->GetNumberRows(), 3) << name;
        // Fatal, because row 3 is read next.
        ASSERT_EQ(page.GetPointsGrid()->GetNumberRows(), 4) << name;
        EXPECT_EQ(page.GetPointsGrid()->GetCellValue(3, PointColumns::SetRH), "50") << name;
        // Loading also moves the folder for configurations to the one the file came from.
        EXPECT_EQ(frame->GetConfigFolder(), m_dir.Path()) << name;
        frame->Destroy();
        app.Yield();
    }
}

TEST_F(MyAppTest, WorkerStartsOnceOnTheFirstIdleEventAfterTheMainWindowIsShown)
{
    TempDir home;
    // The start steps change the working folder and use HOME. This object restores both when the
    // test ends, also when an ASSERT leaves it early.
    const StartEnvironment environment(home.Path());
    const wxString link = m_dir.File("tty");
    const auto simulator = StartSimulator(link);
    WriteSettings("[General]\nCOMPort=COM1\n[SerialDevices]\nCOM1=" + link.utf8_string() + "\n");
    MyApp& app = wxGetApp();

    // The whole sequence runs under the hook, so a dialog at any step fails the test. An idle
    // event before OnInit must not start a worker. OnInit shows the main window but still leaves
    // the worker out, and the next idle event starts it. A further idle event must keep the same
    // worker pointer, with the device read counted once. After StopWorker the pointer stays null,
    // because the start is tried only once per run.
    NIMBO_TEST_NO_DIALOG({
        app.ProcessIdle();
        EXPECT_FALSE(app.IsWorkerStarted()) << "no worker before the start steps are done";

        // The test main registered the image handlers already; the start
        // steps' second registration is only debug news.
        const wxLogLevel level = wxLog::GetLogLevel();
        wxLog::SetLogLevel(wxLOG_Info);
        const bool started = app.MyApp::OnInit();
        wxLog::SetLogLevel(level);
        ASSERT_TRUE(started);
        wxWindow* main = app.GetTopWindow();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->IsShown());
        EXPECT_EQ(app.GetWorker(), nullptr) << "the start steps leave the worker to the first idle event";

        app.ProcessIdle();
        NimboThread* worker = app.GetWorker();
        ASSERT_NE(worker, nullptr);
        EXPECT_TRUE(app.IsWorkerStarted());
        ASSERT_TRUE(PumpUntil([&] { return simulator->Control("count 80") == "OK 1" && !app.IsDeviceReadPending(); }));
        app.ProcessIdle();
        EXPECT_EQ(app.GetWorker(), worker);
        EXPECT_EQ(simulator->Control("count 70"), "OK 1") << "one worker, one device read";

        // Without a worker the idle handler does not try again.
        app.GetNimbo().StopWorker();
        app.ProcessIdle();
        EXPECT_EQ(app.GetWorker(), nullptr);

        app.Shutdown();
        main->Destroy();
        app.Yield();
    });
}

TEST_F(MyAppTest, ChosenPortGoesToTheRunningWorkerWhichClosesTheOldOne)
{
    // A fatal failure in a helper leaves only the helper; this macro ends the test as well, so the
    // steps below never run without a worker.
    ASSERT_NO_FATAL_FAILURE(StartWorkerOnFirstPort());
    MyApp& app = wxGetApp();
    // The starting values are kept because the checks below are about the change: one less on the
    // old port, one more on the new.
    const int firstOpen = OpenCount(m_first);
    const int secondOpen = OpenCount(m_second);
    ASSERT_GT(firstOpen, 0);
    ASSERT_GE(secondOpen, 0);

    // The hook picks COM2 in the dialog, and the true result reports that a port was chosen.
    wxTEST_DIALOG(EXPECT_TRUE(app.ChooseComPort(true)), ComPortChoice(2));
    EXPECT_EQ(app.GetComPort(), "COM2");
    // The reconnection reads the device on the new port.
    ASSERT_TRUE(PumpUntil([&] { return m_simSecond->Control("count 80") == "OK 1"; }));
    EXPECT_EQ(OpenCount(m_first), firstOpen - 1) << "the old port is closed";
    EXPECT_EQ(OpenCount(m_second), secondOpen + 1);

    // Clears what the first simulator recorded before the switch, so the "OK 0" below speaks only
    // for the time after it.
    m_simFirst->Control("frames clear");
    ASSERT_TRUE(app.GetNimbo().Request(Job::Humidity()));
    // Waiting for the request to arrive at the second simulator gives the first one time to
    // receive it by mistake before its count is read.
    EXPECT_TRUE(PumpUntil([&] { return m_simSecond->Control("count 41") == "OK 1"; }));
    EXPECT_EQ(m_simFirst->Control("count"), "OK 0") << "nothing goes to the old port any more";
    app.GetNimbo().StopWorker();
}

// The program sends update-UI events at idle time only to the windows that
// ask for them: the windows with handlers, of any top-level window shown.
class MyAppUpdateUITest : public MeasPageFixture
{
protected:
    // Sets the window against the state it should have, lets the program
    // go idle once and gives back the state idle time left it in.
    static bool EnabledAfterIdle(wxWindow& window, bool expected)
    {
        // Starting from the opposite state is what makes the result count: if idle time sent no
        // event to this window, it would keep the wrong state and the caller's comparison would
        // fail.
        window.Enable(!expected);
        wxGetApp().ProcessIdle();
        return window.IsEnabled();
    }
};

TEST_F(MyAppUpdateUITest, IdleTimeSetsTheRunPageControlsAsTheirHandlersSay)
{
    ASSERT_NO_FATAL_FAILURE(StartSettlingSimulator(0));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnMeasPage());
    // The rows for the log interval and its unit expect enabled controls, which is checked with
    // logging ticked.
    static_cast<wxCheckBox*>(m_page->FindWindow(MeasPage::ID_LOG_ENABLED))->SetValue(true);
    // No run: everything but "Setzen" can be used.
    const struct {
        int id;
        bool enabled;
    } controls[] = {
        {MeasPage::ID_CANDIDATE_COUNT, true}, {MeasPage::ID_CANDIDATES_APPLY, true},
        {MeasPage::ID_CONFIG_SAVE, true},     {MeasPage::ID_CONFIG_LOAD, true},
        {MeasPage::ID_POINT_COUNT, true},     {MeasPage::ID_POINTS_APPLY, true},
        {MeasPage::ID_LOG_ENABLED, true},     {MeasPage::ID_LOG_INTERVAL, true},
        {MeasPage::ID_LOG_SECONDS, true},     {MeasPage::ID_COMPLETE, false},
    };
    for (const auto& control : controls) {
        wxWindow* window = m_page->FindWindow(control.id);
        // Fatal, since the window is dereferenced in the next line.
        ASSERT_NE(window, nullptr) << control.id;
        EXPECT_EQ(EnabledAfterIdle(*window, control.enabled), control.enabled) << control.id;
    }
}

TEST_F(MyAppUpdateUITest, IdleTimeSetsTheButtonsOfADialogShownLater)
{
    ASSERT_NO_FATAL_FAILURE(StartSettlingSimulator(0));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnMeasPage());
    // As the calibration and report dialogs do: the handler on the dialog,
    // for a button on a panel of it.
    auto* dialog = new wxDialog(m_frame, wxID_ANY, "Dialog");
    // The panel puts a level between button and dialog. The button has no handler itself, so the
    // event must climb through the panel to the dialog's handler.
    auto* panel = new wxPanel(dialog);
    auto* button = new wxButton(panel, wxID_OK, "OK");
    bool allowed = false;
    // allowed is captured by reference, so changing it between two idle rounds changes the
    // handler's answer without binding again.
    dialog->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& event) { event.Enable(allowed); }, wxID_OK);
    dialog->Show();
    // Update events go only to top-level windows that are shown, so the test waits until the
    // button is really on screen.
    ASSERT_TRUE(PumpUntil([&] { return button->IsShownOnScreen(); }));
    EXPECT_FALSE(EnabledAfterIdle(*button, false));
    allowed = true;
    EXPECT_TRUE(EnabledAfterIdle(*button, true));
    dialog->Destroy();
}

TEST_F(MyAppUpdateUITest, AMenuTakesItsItemsStatesWhenItOpens)
{
    ASSERT_NO_FATAL_FAILURE(StartSettlingSimulator(0));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnMeasPage());
    wxMenuBar* bar = m_frame->GetMenuBar();
    wxMenu* menu = nullptr;
    // FindItem also fills in the menu that holds the item, which the open event below has to name.
    wxMenuItem* item = bar->FindItem(MainMenu::ID_CHOOSE_COM_PORT, &menu);
    ASSERT_NE(item, nullptr);
    // No run and the device read done: the port can be chosen.
    item->Enable(false);
    // The event is made by hand, so no menu pops up and the test does not block in a menu loop.
    // Handling it must enable the item that was disabled just before.
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
    m_frame->ProcessWindowEvent(open);
    EXPECT_TRUE(item->IsEnabled());
}

class MyAppStatusTextTest : public MeasPageFixture
{
};

TEST_F(MyAppStatusTextTest, ANewStatusTextIsDrawnLaterNotAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartSettlingSimulator(0));
    ASSERT_NO_FATAL_FAILURE(StartProgramOnMeasPage());
    wxStatusBar* bar = m_frame->GetStatusBar();
    // A bar that is not on screen gets no paint events, and the last wait would then run out.
    ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen(); }));
    int paints = 0;
    bar->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        // Skip passes the event on to the bar's own paint handler; without it the bar would not be
        // drawn.
        event.Skip();
    });
    const wxString text = "Lese Feuchte vom Nimbo...";
    wxGetApp().ShowStatus(text);
    // Paint events are counted only as they are handled, so zero here means that ShowStatus
    // neither redrew the bar nor processed events itself. The text is stored at once; only the
    // drawing waits for the event loop.
    EXPECT_EQ(paints, 0) << "drawn inside the call";
    EXPECT_EQ(bar->GetStatusText(0), text);
    EXPECT_TRUE(PumpUntil([&] { return paints > 0; }));
}

TEST(MyAppYieldTest, NestedYieldReturnsAtOnceWithoutProcessingEvents)
{
    bool nestedResult = false;
    bool laterRan = false;
    bool laterRanDuringNested = false;
    // The outer Yield runs this call first. The inner Yield must return true without touching the
    // queue, so laterRan is still false when it is copied. Had the inner call processed events,
    // the second queued call would have run inside it and set the flag too early.
    wxGetApp().CallAfter([&] {
        nestedResult = wxGetApp().Yield();
        laterRanDuringNested = laterRan;
    });
    wxGetApp().CallAfter([&] { laterRan = true; });
    wxGetApp().Yield();
    EXPECT_TRUE(nestedResult);
    EXPECT_FALSE(laterRanDuringNested);
    EXPECT_TRUE(laterRan);
}

} // namespace
