/*
 * Checks where log lines go and what they look like in the month's file and in the log window.
 * Messages strips the time stamps, so that the tests can compare plain lists of texts in order.
 * Lines come in by two ways: the wxLog functions, which reach the file and an installed text
 * control, and LogLine, which reaches the file alone. Further tests take the file or its folder
 * away, change the file name pattern, and write from a second thread.
 */
#include "base/MyLogStderr.h"

#include "ShellFixture.h"
#include "app/MyApp.h"
#include "TestModalHook.h"
#include "Unprivileged.h"

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <cctype>
#include <sys/stat.h>

namespace {

// Cuts at each line end, so "a\nb\n" gives two lines and an empty text none. A rest without a line
// end is dropped from the result but fails the expectation.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with a line end";
    return lines;
}

// The message after "YYYY-mm-dd HH:MM:SS: ", or "<bad>" when the stamp is wrong.
std::string Message(const std::string& line)
{
    // A "d" stands for any digit and every other character for itself. Only the form is checked,
    // so a month of 99 would pass.
    static const std::string shape = "dddd-dd-dd dd:dd:dd: ";
    // A line shorter than the stamp is bad from the start, which also keeps the loop from reading
    // past its end.
    bool stamped = line.size() >= shape.size();
    for (size_t i = 0; stamped && i < shape.size(); ++i)
        stamped = shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i];
    // The bad line is kept behind its mark, so a failed comparison shows what was really written.
    return stamped ? line.substr(shape.size()) : "<bad>" + line;
}

std::vector<std::string> Messages(const std::string& text)
{
    std::vector<std::string> messages;
    for (const std::string& line : Lines(text))
        messages.push_back(Message(line));
    return messages;
}

class LogTest : public ShellFixture
{
};

TEST_F(LogTest, LinesAreStampedWithTheirLevelPrefix)
{
    wxLogMessage("plain %d", 1);
    wxLogError("it broke");
    wxLogWarning("careful");
    // Neither this line nor the trace line below may leave anything in the file, not even an empty
    // line.
    wxLogDebug("not for the file");
    wxLogTrace("mask", "not for the file either");
    // The text must come out exactly as given: LogLine is no format function, and "%s" without an
    // argument would be read as one if the text were used as a format.
    wxGetApp().LogLine("50 %RH reached, %s %d %%");
    // An empty text still yields a line with a stamp.
    wxGetApp().LogLine("");
    EXPECT_EQ(Messages(LogFile()), (std::vector<std::string>{"plain 1", "Error: it broke", "Warning: careful",
                                                             "50 %RH reached, %s %d %%", ""}));
}

TEST_F(LogTest, LevelPrefixesStayEnglishInGerman)
{
    AddCatalogue("de");
    WriteSettings("[General]\nLanguage=de\n");
    NIMBO_TEST_NO_DIALOG(StartFramework());
    // Both catalogues are in use, the framework's and the program's.
    ASSERT_EQ(wxGetTranslation("Error: "), "Fehler: ");
    // Without these two checks the test could pass merely because no translation was loaded.
    ASSERT_EQ(wxGetTranslation("Bestaetigung noetig"), wxString::FromUTF8("Bestätigung nötig"));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "log");
    auto* text = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    wxGetApp().InstallLogTextCtrl(text);
    wxLogError("it broke");
    wxLogWarning("careful");
    wxLogMessage("plain");
    const std::vector<std::string> expected{"Error: it broke", "Warning: careful", "plain"};
    EXPECT_EQ(Messages(LogFile()), expected);
    // The window gets the same stamps and prefixes as the file.
    EXPECT_EQ(Messages(text->GetValue().utf8_string()), expected);
    delete frame;
}

TEST_F(LogTest, LinesAreAppendedToTheMonthsFile)
{
    // The name is built from the current date, as in "!Log-2026-03.txt" for March 2026, so the
    // file is there before the first line is logged.
    ASSERT_TRUE(WriteBytes(m_dir.File(wxDateTime::Now().Format("!Log-%Y-%m.txt")), "2000-01-01 00:00:00: old\n"));
    wxGetApp().LogLine("new");
    EXPECT_EQ(Messages(LogFile()), (std::vector<std::string>{"old", "new"}));
}

TEST_F(LogTest, UnwritableFileLosesLinesSilently)
{
    const wxString path = m_dir.File(wxDateTime::Now().Format("!Log-%Y-%m.txt"));
    // This line has no stamp, so the test compares the raw bytes at the end instead of using
    // Messages.
    ASSERT_TRUE(WriteBytes(path, "kept\n"));
    ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
    // The folder is opened to everybody, so that only the mode of the file itself stands in the
    // way.
    ASSERT_EQ(chmod(m_dir.Path().fn_str(), 0777), 0);
    // File modes do not hold back root, so the writing has to run without those rights for the
    // file to be unwritable.
    const int result = RunUnprivileged([] {
        wxLogError("lost");
        wxGetApp().LogLine("lost too");
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(path), "kept\n");
}

TEST_F(LogTest, MissingFolderLosesLinesSilently)
{
    wxGetApp().SetLogFileNamePattern(m_dir.File("no such folder/!Log-%Y-%m.txt"));
    wxLogError("lost");
    wxGetApp().LogLine("lost too");
    // Back to the usual name: the lines lost before must not keep later ones from being written.
    wxGetApp().SetLogFileNamePattern("!Log-%Y-%m.txt");
    wxLogMessage("found");
    EXPECT_EQ(Messages(LogFile()), (std::vector<std::string>{"found"}));
    // Logging must not create the folder that the pattern names.
    EXPECT_FALSE(wxDirExists(m_dir.File("no such folder")));
}

TEST_F(LogTest, PatternWithFolderIsUsedAsItIs)
{
    TempDir other;
    wxGetApp().SetLogFileNamePattern(other.File("app-%Y.log"));
    wxLogMessage("elsewhere");
    // A pattern without a folder leads to the program folder again, where LogFile looks.
    wxGetApp().SetLogFileNamePattern("!Log-%Y-%m.txt");
    EXPECT_EQ(Messages(ReadBytes(other.File(wxDateTime::Now().Format("app-%Y.log")))),
              (std::vector<std::string>{"elsewhere"}));
    // Nothing may have gone to the usual file in the meantime.
    EXPECT_EQ(LogFile(), "");
}

TEST_F(LogTest, LogWindowGetsEverythingButLogLine)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "log");
    auto* text = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    wxGetApp().InstallLogTextCtrl(text);

    wxLogMessage("to both");
    wxGetApp().LogLine("file only");
    wxLogError("also to both");
    EXPECT_EQ(Messages(LogFile()), (std::vector<std::string>{"to both", "file only", "Error: also to both"}));
    const std::string shown = text->GetValue().utf8_string();
    EXPECT_EQ(Messages(shown), (std::vector<std::string>{"to both", "Error: also to both"}));
    // The closing message goes to both places: last in the window here, and fourth in the file
    // below.
    wxGetApp().Shutdown();
    EXPECT_EQ(Messages(text->GetValue().utf8_string()).back(), "Application shut down...");

    // The window goes before the application; the file goes on.
    delete frame;
    // The text control was deleted with its frame, so from here on the log must no longer write to
    // it.
    wxLogMessage("after the window");
    wxGetApp().LogLine("and a line");
    EXPECT_EQ(Messages(LogFile()), (std::vector<std::string>{"to both", "file only", "Error: also to both",
                                                             "Application shut down...", "after the window",
                                                             "and a line"}));
}

TEST_F(LogTest, LogLineFromAnotherThreadGoesToTheFileAtOnce)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "log");
    auto* text = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    wxGetApp().InstallLogTextCtrl(text);

    class Writer : public wxThread
    {
    public:
        // Joinable, so that Wait can be called and the object may live on the stack.
        Writer() : wxThread(wxTHREAD_JOINABLE) {}
        ExitCode Entry() override
        {
            for (int i = 0; i < 20; ++i)
                wxGetApp().LogLine(wxString::Format("worker %d %%", i));
            return nullptr;
        }
    } writer;
    ASSERT_EQ(writer.Run(), wxTHREAD_NO_ERROR);
    // Runs while the worker is writing, so lines from both threads compete for the file.
    for (int i = 0; i < 20; ++i)
        wxGetApp().LogLine(wxString::Format("gui %d", i));
    // The file is complete only once the worker has ended.
    writer.Wait();

    const std::vector<std::string> messages = Messages(LogFile());
    // 20 lines from each thread. Their order is left open, but a lost line would change the count
    // and a torn one could break its stamp.
    ASSERT_EQ(messages.size(), 40u);
    int worker = 0;
    // Counts whole worker lines such as "worker 7 %", from the first word to the closing percent
    // sign.
    for (const std::string& m : messages)
        worker += m.rfind("worker ", 0) == 0 && m.back() == '%';
    EXPECT_EQ(worker, 20);
    // Lets queued events run, so a line sent to the window with a delay would have arrived before
    // the check.
    wxGetApp().Yield();
    EXPECT_EQ(text->GetValue(), "");
    delete frame;
}

} // namespace
