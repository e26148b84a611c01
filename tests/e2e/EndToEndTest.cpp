// The staged nimbocal, started in a fresh copy of the program folder under
// the test's display (Xvfb).
#include "ProgramFolder.h"
#include "ScreenInput.h"
#include "base/ProgramVersion.h"
#include "base/wxMyVersionInfo.h"
#include "StderrCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {

// The limit for a program, window or device to reach an expected state. The waits poll a condition
// with it, so a quick machine goes on as soon as the condition holds.
constexpr int kStartMs = 30000; // a loaded 2-core machine
// The limit for a process to exit, used for nimbocal, the simulator and each xdotool call alike.
constexpr int kEndMs = 30000;

// The text stops after the [General] section so that a test can append its own [SerialDevices]
// section, either with a missing device or with the simulator's link. Language=de matters as well:
// the tests that use it compare German titles and messages.
const std::string kSettings = "[General]\nCOMPort=COM1\nLanguage=de\n";

// COM1 on a device that does not exist, so that no test opens a real port.
std::string SettingsWithoutDevice(const ProgramFolder& folder)
{
    // The path lies inside the test's own folder, where nothing creates it, so COM1 cannot resolve
    // to hardware of the machine.
    return kSettings + "[SerialDevices]\nCOM1=" + folder.File("no-such-tty").utf8_string() + "\n";
}

// Builds the expected version text from the ProgramVersion constants, so a new version number
// needs no change in the tests. The banner and the help logo are compared with it character by
// character.
std::string LongVersion()
{
    wxMyVersionInfo version;
    version.SetMajor(ProgramVersion::Major);
    version.SetMinor(ProgramVersion::Minor);
    version.SetRelease(ProgramVersion::Release);
    version.SetBuild(ProgramVersion::Build);
    version.MarkQualified();
    return version.GetLongText().utf8_string();
}

// Splits the log into messages without their time stamps, so that tests can compare text that does
// not depend on the clock. Text after the last line feed is left out, because a running program
// may still be writing that line.
std::vector<std::string> Messages(const std::string& log)
{
    std::vector<std::string> messages;
    size_t start = 0;
    for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = log.substr(start, end - start);
        // "YYYY-mm-dd HH:MM:SS: " comes first.
        EXPECT_GE(line.size(), 21u) << line;
        // In "2024-05-17 14:03:22: Ready" the stamp fills positions 0 to 18, the separator 19 and
        // 20, and the message starts at 21. A line of exactly 21 characters therefore yields an
        // empty message, which HasBanner relies on.
        EXPECT_EQ(line.substr(19, 2), ": ") << line;
        messages.push_back(line.size() >= 21 ? line.substr(21) : line);
    }
    return messages;
}

// True when the four banner messages follow each other without a gap, wherever they are in the
// log. A single banner holds two rule lines, a number that SecondStartEndsAtOnceAndSilently counts
// on.
bool HasBanner(const std::vector<std::string>& messages)
{
    const std::string rule(80, '=');
    const std::vector<std::string> banner = {
        "", rule, "Application started, NimboCal Software " + LongVersion() + "...", rule};
    return std::search(messages.begin(), messages.end(), banner.begin(), banner.end()) != messages.end();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// GoogleTest makes a new fixture object for each test, so settings, log and output of one test are
// not seen by the next. Within one test, repeated starts share the folder and its log goes on
// growing.
class EndToEndTest : public testing::Test
{
protected:
    // Each start made here uses the same output.txt, so tests that start the program in a loop
    // empty that file before each pass.
    Process Start(const std::vector<std::string>& args = {}) const
    {
        return Process(m_folder.File("nimbocal"), args, m_folder.Home(), m_folder.File("output.txt"));
    }

    // As a fixture member the folder outlives the Process objects local to a test body, which work
    // on files inside it.
    ProgramFolder m_folder;
};

TEST_F(EndToEndTest, StartWritesTheBannerAndCloseTheShutdownLine)
{
    m_folder.WriteSettings(SettingsWithoutDevice(m_folder));
    Process program = Start();
    ASSERT_TRUE(program.Started());
    // The signal must not be sent before the banner is there: only then is it certain that the
    // program got through this part of its start and that the missing shutdown line means
    // something.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return HasBanner(Messages(m_folder.Log())); })) << m_folder.Log();
    EXPECT_FALSE(Contains(m_folder.Log(), "Application shut down..."));

    // Without a handler SIGTERM would end the process at once, with no shutdown line and no exit
    // code 0. The checks below therefore prove an orderly close.
    program.Signal(SIGTERM);
    int exitCode = -1;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode));
    EXPECT_EQ(exitCode, 0);
    // The log is read again after the exit, since a copy taken earlier cannot hold the last line.
    const std::vector<std::string> messages = Messages(m_folder.Log());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Application shut down...");
    // The check of the last message alone would also pass if the line had been written twice.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Application shut down..."), 1);
    EXPECT_EQ(ToolkitWarnings(ReadBytes(m_folder.File("output.txt"))), std::vector<std::string>{});
}

// 121.0 as the float of a humidity set point request (0x91): the release.
constexpr char kReleaseRequest[] = "RX 91 04 00 00 F2 42";

// Counts occurrences by moving on one character after each match, so overlapping ones count too:
// "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Runs the program against the simulator, once with and once without the automatic unit. The log
// shows what the program read, the simulator's trace what it sent; the trace is examined once
// before the close and once after it.
TEST_F(EndToEndTest, DeviceIsReadAtStartAndItsSetPointReleasedAtClose)
{
    const struct {
        bool autoUnit;
        const char* unitLine;
        // Releases expected in addition to the one after the first read. With the unit the final
        // count is 1 + 1 = 2, without it 0 + 0 = 0.
        size_t releasesAtClose;
    } cases[] = {
        {true, "Auto-Nimbo (1.05) AN-24005 [EL-41207] Time=", 1},
        {false, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder instead of m_folder. Log lines and trace entries of the
        // first case would otherwise satisfy the waits and spoil the counts of the second.
        ProgramFolder folder;
        const wxString link = folder.File("ttyNimbo");
        const wxString trace = folder.File("trace.txt");
        std::vector<std::string> simArgs{"--link", link.utf8_string(), "--trace", trace.utf8_string()};
        if (!c.autoUnit)
            simArgs.push_back("--no-auto");
        Process simulator(wxString(NIMBO_STAGE_DIR "/nimbosim"), simArgs, folder.Home(), folder.File("sim.txt"));
        // The program may start only when the link exists, otherwise COM1 would lead nowhere. The
        // flag asks for the link itself, not for what it points to.
        ASSERT_TRUE(WaitUntil(kStartMs, [&] { return wxFileName::Exists(link, wxFILE_EXISTS_SYMLINK); }));
        folder.WriteSettings(kSettings + "[SerialDevices]\nCOM1=" + link.utf8_string() + "\n");

        Process program(folder.File("nimbocal"), {}, folder.Home(), folder.File("output.txt"));
        const std::string deviceLine = "NimboCal (2.10) NC-24017 [EL-31852]";
        ASSERT_TRUE(WaitUntil(kStartMs, [&] {
            const std::vector<std::string> m = Messages(folder.Log());
            return std::find(m.begin(), m.end(), deviceLine) != m.end();
        })) << folder.Log();
        const std::vector<std::string> messages = Messages(folder.Log());
        EXPECT_TRUE(HasBanner(messages));
        // An empty line comes before the device line.
        const auto device = std::find(messages.begin(), messages.end(), deviceLine);
        EXPECT_EQ(*(device - 1), "");
        if (c.unitLine) {
            EXPECT_TRUE(WaitUntil(kStartMs, [&] { return Contains(folder.Log(), c.unitLine); })) << folder.Log();
        }
        // The message read ends the device read.
        EXPECT_TRUE(WaitUntil(kStartMs, [&] { return Contains(ReadBytes(trace), "ReadMessages"); }));
        // This copy is taken after ReadMessages has appeared, so the commands of the whole device
        // read must already be in it.
        const std::string traceBefore = ReadBytes(trace);
        for (const char* command : {"Hello", "ReadDevType", "ReadDevFW", "ReadDevSerNr", "ReadMessages"})
            EXPECT_TRUE(Contains(traceBefore, command)) << command << "\n" << traceBefore;
        // One worker, started once: one connection greeting.
        EXPECT_EQ(Count(traceBefore, "RX 70 01 00 71  Hello"), 1u) << traceBefore;
        // With the unit, its set point left from an earlier run is released after the first read.
        if (c.autoUnit) {
            // Waiting for the first release before the close keeps the two apart: a signal sent
            // earlier could leave it open whether the later total of 2 came from the start or from
            // the close.
            EXPECT_TRUE(WaitUntil(kStartMs, [&] { return Count(ReadBytes(trace), kReleaseRequest) == 1; }));
        }

        program.Signal(SIGTERM);
        int exitCode = -1;
        ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode));
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(Messages(folder.Log()).back(), "Application shut down...");
        // Read only after the program has ended, so that requests sent during its close are
        // included.
        const std::string traceAfter = ReadBytes(trace);
        EXPECT_EQ(Count(traceAfter, kReleaseRequest), (c.autoUnit ? 1 : 0) + c.releasesAtClose) << traceAfter;
        // The window with the device data, shown and closed without a toolkit warning.
        EXPECT_EQ(ToolkitWarnings(ReadBytes(folder.File("output.txt"))), std::vector<std::string>{});
        // The simulator goes last because the program still talks to the device while it closes.
        simulator.Signal(SIGTERM);
        ASSERT_TRUE(simulator.WaitForExit(kEndMs, exitCode));
    }
}

// Presses keys one after the other in the window with this title on the
// test's display; false when there is no such window (yet).
bool PressKeyIn(const std::string& title, const std::vector<std::string>& keys, const ProgramFolder& folder)
{
    // Time for a menu to open before the next key.
    std::vector<std::string> args{"search", "--name", title, "windowfocus", "--sync", "key", "--delay", "300"};
    // The keys become the last arguments of one xdotool call, which finds the window, focuses it
    // and then types. A search without a match gives a non-zero exit code, and no key is sent.
    args.insert(args.end(), keys.begin(), keys.end());
    Process press("/usr/bin/xdotool", args, folder.Home(), folder.File("xdotool.txt"));
    int exitCode = -1;
    // The exit code counts only if xdotool ended within the limit, hence the order of the two
    // conditions.
    return press.WaitForExit(kEndMs, exitCode) && exitCode == 0;
}

// Covers the -p start, in which the operator's only part is one press of Enter. No signal is sent
// to the program: after the save it has to close by itself with exit code 0.
TEST_F(EndToEndTest, AutomaticPressureAdjustmentOpensByItselfAndEndsTheProgram)
{
    const wxString link = m_folder.File("ttyNimbo");
    const wxString trace = m_folder.File("trace.txt");
    Process simulator(wxString(NIMBO_STAGE_DIR "/nimbosim"),
                      {"--link", link.utf8_string(), "--trace", trace.utf8_string(), "--no-auto"}, m_folder.Home(),
                      m_folder.File("sim.txt"));
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return wxFileName::Exists(link, wxFILE_EXISTS_SYMLINK); }));
    m_folder.WriteSettings(kSettings + "[SerialDevices]\nCOM1=" + link.utf8_string() + "\n");

    Process program = Start({"-p"});
    // The adjustment dialog reads the pressures as soon as it is open.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return Contains(ReadBytes(trace), "ReadPressureP2"); })) << m_folder.Log();
    EXPECT_FALSE(Contains(ReadBytes(trace), "AdjustPressureTransmitter")) << "not before the operator saves";
    // Enter presses "&Speichern" once the first pressure has enabled it.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        // Pressed again on every poll, since the dialog may not be up yet or its button still
        // disabled. The result is ignored because only the command in the trace shows that the
        // press took effect.
        PressKeyIn("Drucktransmitter-Abgleich", {"Return"}, m_folder);
        return Contains(ReadBytes(trace), "AdjustPressureTransmitter");
    })) << ReadBytes(m_folder.File("xdotool.txt"));

    int exitCode = -1;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode)) << m_folder.Log();
    EXPECT_EQ(exitCode, 0);
    const std::vector<std::string> messages = Messages(m_folder.Log());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Application shut down...");
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
        return m.starts_with("Drucktransmitter-Abgleich (autom.): P1=");
    })) << m_folder.Log();
    // Enter may have been pressed several times by the poll above, yet the device must be adjusted
    // once only.
    EXPECT_EQ(Count(ReadBytes(trace), "AdjustPressureTransmitter"), 1u);
    EXPECT_FALSE(Contains(ReadBytes(m_folder.File("output.txt")), "Gtk-")) << ReadBytes(m_folder.File("output.txt"));
    simulator.Signal(SIGTERM);
    ASSERT_TRUE(simulator.WaitForExit(kEndMs, exitCode));
}

// True when a window with this title is on the test's display.
bool WindowShown(const std::string& title, const ProgramFolder& folder)
{
    // Only searches and sends no key, so it can be polled without changing anything in the
    // program.
    Process search("/usr/bin/xdotool", {"search", "--name", title}, folder.Home(), folder.File("xdotool.txt"));
    int exitCode = -1;
    return search.WaitForExit(kEndMs, exitCode) && exitCode == 0;
}

TEST_F(EndToEndTest, TerminationWhileTheAboutBoxIsOpenEndsCleanly)
{
    m_folder.WriteSettings(SettingsWithoutDevice(m_folder));
    Process program = Start();
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return HasBanner(Messages(m_folder.Log())); })) << m_folder.Log();
    // "&Hilfe", "&Info ueber...".
    ASSERT_TRUE(WaitUntil(kStartMs, [&] {
        // Keys are sent only while the box is missing; a further alt+h and i would otherwise go to
        // the main window behind an open box. The anchored patterns keep the two windows apart,
        // since the box title begins with "Info" and not with "NimboCal Software".
        if (!WindowShown("^Info .* NimboCal", m_folder))
            PressKeyIn("^NimboCal Software", {"alt+h", "i"}, m_folder);
        return WindowShown("^Info .* NimboCal", m_folder);
    })) << ReadBytes(m_folder.File("xdotool.txt"));

    // The signal arrives while the box is still open. The end must look the same as from the main
    // window: exit code 0, one shutdown line as the last message and no toolkit warning.
    program.Signal(SIGTERM);
    int exitCode = -1;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode)) << m_folder.Log();
    EXPECT_EQ(exitCode, 0);
    const std::vector<std::string> messages = Messages(m_folder.Log());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Application shut down...");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Application shut down..."), 1);
    EXPECT_EQ(ToolkitWarnings(ReadBytes(m_folder.File("output.txt"))), std::vector<std::string>{});
}

TEST_F(EndToEndTest, SecondStartEndsAtOnceAndSilently)
{
    m_folder.WriteSettings(SettingsWithoutDevice(m_folder));
    Process first = Start();
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return HasBanner(Messages(m_folder.Log())); })) << m_folder.Log();

    // The second program shares program folder and home with the first but writes to its own
    // output file, so its message can be compared as a whole.
    Process second(m_folder.File("nimbocal"), {}, m_folder.Home(), m_folder.File("second.txt"));
    // Starts at 0 so that the check for a non-zero code cannot pass on the initial value.
    int exitCode = 0;
    ASSERT_TRUE(second.WaitForExit(kEndMs, exitCode));
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(first.IsRunning());
    // The first program's worker may still log; the second logs nothing.
    const std::vector<std::string> messages = Messages(m_folder.Log());
    // Two rule lines are exactly one banner; a second banner would make it four.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), std::string(80, '=')), 2) << m_folder.Log();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Application shut down..."), 0) << m_folder.Log();
    EXPECT_EQ(ReadBytes(m_folder.File("second.txt")), "NimboCal läuft bereits.\n");

    first.Signal(SIGTERM);
    ASSERT_TRUE(first.WaitForExit(kEndMs, exitCode));
}

TEST_F(EndToEndTest, HelpShowsTheUsageWithTheLogoInTheChosenLanguageAndEnds)
{
    const struct {
        const char* language;
        const char* help;
        const char* peqText;
    } cases[] = {
        {"de", "-h", "Automatischen Drucksensor-Abgleich durchführen"},
        {"en", "--help", "Run the automatic pressure sensor adjustment"},
    };
    const std::string logo = "NimboCal Software " + LongVersion() + "\nCopyright (c) 2026 Wolkenbruch Messtechnik GmbH\n";
    for (const auto& c : cases) {
        // The language is rewritten for each pass, which shows that the help text follows the
        // settings file even though the program ends before its banner.
        m_folder.WriteSettings(std::string("[General]\nCOMPort=COM1\nLanguage=") + c.language + "\n");
        ASSERT_TRUE(WriteBytes(m_folder.File("output.txt"), ""));
        Process program = Start({c.help});
        int exitCode = 0;
        ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode)) << c.help;
        EXPECT_NE(exitCode, 0);
        const std::string output = ReadBytes(m_folder.File("output.txt"));
        // Searching backwards from position 0 can match only at the very start, so the logo must
        // be the first output, with nothing before it.
        EXPECT_EQ(output.rfind(logo, 0), 0u) << output;
        EXPECT_TRUE(Contains(output, "-h, --help")) << output;
        EXPECT_TRUE(Contains(output, "-p, --peq")) << output;
        EXPECT_TRUE(Contains(output, c.peqText)) << output;
    }
    // No banner, but the shutdown line, once per run.
    const std::vector<std::string> messages = Messages(m_folder.Log());
    EXPECT_FALSE(HasBanner(messages));
    // The log is not emptied between the two passes, so it holds one line for each. Comparing the
    // whole list also rules out any other message.
    EXPECT_EQ(messages, (std::vector<std::string>{"Application shut down...", "Application shut down..."}));
}

TEST_F(EndToEndTest, UnknownArgumentIsRefused)
{
    // The complaints below are compared in English, so the language has to be set.
    m_folder.WriteSettings("[General]\nCOMPort=COM1\nLanguage=en\n");
    const struct {
        const char* arg;
        const char* complaint;
    } cases[] = {
        {"-x", "Unknown option 'x'"},
        {"--port", "Unknown long option 'port'"},
        {"file.txt", "Unexpected file 'file.txt'"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(m_folder.File("output.txt"), ""));
        Process program = Start({c.arg});
        int exitCode = 0;
        ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode)) << c.arg;
        EXPECT_NE(exitCode, 0) << c.arg;
        const std::string output = ReadBytes(m_folder.File("output.txt"));
        EXPECT_TRUE(Contains(output, c.complaint)) << output;
        EXPECT_TRUE(Contains(output, "Usage: nimbocal [-h] [-p]")) << output;
    }
    // One check after the loop covers all three starts, because they write to the same log.
    EXPECT_FALSE(HasBanner(Messages(m_folder.Log())));
}

TEST_F(EndToEndTest, OversizedSettingsOrFactoryFilesAreRefusedWithAMessageAndTheDefaults)
{
    // The factory defaults: a Data.stg of a few kilobytes whose entry unpacks to 200 MB.
    {
        // The block ends the life of both streams, so the archive is complete on disk before the
        // program starts.
        wxFFileOutputStream file(m_folder.File("Data.stg"));
        wxZipOutputStream zip(file);
        ASSERT_TRUE(zip.PutNextEntry("Factory.ini"));
        const std::string block(1 << 20, ' ');
        // 200 blocks of 1,048,576 spaces make 209,715,200 bytes unpacked, far above the limit of 1
        // MiB, while equal characters pack to very little. The size of Data.stg itself therefore
        // gives no hint of it.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(zip.WriteAll(block.data(), block.size()));
        // Closing writes the directory at the end of the archive, without which a reader cannot
        // find the entry.
        ASSERT_TRUE(zip.Close());
    }
    m_folder.WriteSettings(SettingsWithoutDevice(m_folder));
    {
        Process program = Start();
        ASSERT_TRUE(WaitUntil(kStartMs, [&] { return HasBanner(Messages(m_folder.Log())); })) << m_folder.Log();
        const std::string line = "Error: Factory defaults in " + m_folder.File("Data.stg").utf8_string() +
                                 " are larger than 1 MiB: not read, defaults used";
        const std::vector<std::string> messages = Messages(m_folder.Log());
        EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1) << m_folder.Log();
        program.Signal(SIGKILL);
    }

    // The settings file: one line of 2 MiB. The port it names is not read,
    // so the start asks for one; the file stays as it was.
    const std::string settings = SettingsWithoutDevice(m_folder) + "Junk=" + std::string(2 << 20, 'x') + "\n";
    // The valid port settings stand before the 2,097,152 characters of junk. Reading just the
    // beginning of the file would thus find a port, which the refusal must prevent.
    m_folder.WriteSettings(settings);
    {
        Process program = Start();
        const std::string line = "Error: Settings file " + m_folder.File("NimboCal.ini").utf8_string() +
                                 " is larger than 1 MiB: not read, defaults used";
        // Waits for the error line and not for the banner, as this start stops to ask for a port.
        // SIGKILL then ends it without an answer.
        ASSERT_TRUE(WaitUntil(kStartMs, [&] { return Contains(m_folder.Log(), line); })) << m_folder.Log();
        program.Signal(SIGKILL);
        int exitCode = 0;
        // The file is compared only after the process is gone and can no longer write to it.
        ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode));
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts of 2 MiB on a failure.
    EXPECT_TRUE(ReadBytes(m_folder.File("NimboCal.ini")) == settings);
}

TEST_F(EndToEndTest, UsageAndRefusedCommandLinesNeedNoDisplay)
{
    m_folder.WriteSettings("[General]\nCOMPort=COM1\nLanguage=en\n");
    // The variable belongs to the test process and is inherited by the programs it starts. Its
    // value is kept so that it can be put back for later tests, which need the display.
    const std::string display = wxGetenv("DISPLAY") ? wxString(wxGetenv("DISPLAY")).utf8_string() : "";
    ::unsetenv("DISPLAY");
    const struct {
        const char* arg;
        const char* text;
    } cases[] = {
        {"-h", "Run the automatic pressure sensor adjustment"},
        {"--help", "Usage: nimbocal [-h] [-p]"},
        {"-x", "Unknown option 'x'"},
        {"notes.txt", "Unexpected file 'notes.txt'"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteBytes(m_folder.File("output.txt"), ""));
        Process program = Start({c.arg});
        int exitCode = 0;
        ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode)) << c.arg;
        EXPECT_NE(exitCode, 0) << c.arg;
        const std::string output = ReadBytes(m_folder.File("output.txt"));
        EXPECT_TRUE(Contains(output, c.text)) << output;
        EXPECT_FALSE(Contains(output, "GTK")) << output;
        EXPECT_EQ(ToolkitWarnings(output), std::vector<std::string>{}) << output;
    }
    if (!display.empty())
        ::setenv("DISPLAY", display.c_str(), 1);
    const std::vector<std::string> messages = Messages(m_folder.Log());
    // One shutdown line for each of the four cases, since they share one log.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Application shut down..."), 4) << m_folder.Log();
    EXPECT_FALSE(HasBanner(messages));
}

TEST_F(EndToEndTest, AHomeFolderThatDoesNotExistIsNamedOnStderrAndInABox)
{
    m_folder.WriteSettings(SettingsWithoutDevice(m_folder));
    const wxString home = m_folder.File("no-such-home");
    // Started directly because Start() always passes the existing home of the folder.
    Process program(m_folder.File("nimbocal"), {}, home, m_folder.File("output.txt"));
    // The expected text stops at the opening bracket, so the cause given after it is not compared.
    const std::string reason = "NimboCal kann nicht starten: Die Sperrdatei kann im Benutzerordner \"" +
                               home.utf8_string() + "\" nicht angelegt werden (";
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return Contains(ReadBytes(m_folder.File("output.txt")), reason); }))
        << ReadBytes(m_folder.File("output.txt"));
    const ScreenInput screen(m_folder);
    // The program is still running here: it has written the reason and waits for the operator to
    // close the box. Without the Enter below it would not end.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return screen.Shown("^Fehler$"); })) << screen.Output();
    ASSERT_TRUE(screen.Keys("^Fehler$", {"Return"})) << screen.Output();
    int exitCode = 0;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode));
    EXPECT_NE(exitCode, 0);
    EXPECT_FALSE(HasBanner(Messages(m_folder.Log())));
}

} // namespace
