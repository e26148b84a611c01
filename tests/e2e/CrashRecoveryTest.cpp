// A run the program did not end leaves its measurement file without an end
// time; the next start of the staged nimbocal names it.
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace {

constexpr int kStartMs = 30000; // a loaded 2-core machine
constexpr int kEndMs = 30000;

// The head of a measurement file written after the first of two points, and
// of one whose run ended.
const std::string kUnfinished = "[Head]\nFormatVersion=1\nStartTS=2024-05-17 14:03:22\nEndTS=\n"
                                "[MeasPts]\nPt01=50;0;;;;;;900;905;2024-05-17 14:03:22;2024-05-17 14:20:14;23.5;50.1;\n";
const std::string kEnded = "[Head]\nFormatVersion=1\nStartTS=2024-05-16 08:00:00\nEndTS=2024-05-16 09:00:00\n";
// A run the operator aborted after its first point: no end time either, but
// it says why it ended.
const std::string kAborted = "[Head]\nFormatVersion=1\nStartTS=2024-05-15 08:00:00\nEndTS=\nEndReason=aborted\n"
                             "[MeasPts]\nPt01=50;0;;;;;;900;905;2024-05-15 08:00:00;2024-05-15 08:20:00;23.5;50.1;\n";

// The run may have gone to a data folder chosen in a file dialog before the
// program stopped; the settings remember it.
TEST(CrashRecoveryTest, TheNextStartNamesTheFileOfARunThatDidNotEnd)
{
    ProgramFolder folder;
    ASSERT_TRUE(wxMkdir(folder.File("Elsewhere")));
    folder.WriteSettings("[General]\nCOMPort=COM1\nLanguage=de\nLastRunFolder=" +
                         folder.File("Elsewhere").utf8_string() + "\n[SerialDevices]\nCOM1=" +
                         folder.File("no-such-tty").utf8_string() + "\n");
    ASSERT_TRUE(wxMkdir(folder.File("MeasData")));
    const wxString unfinished = folder.File("MeasData/2024-05-17_14_03_22.nmf");
    ASSERT_TRUE(WriteBytes(unfinished, kUnfinished));
    const wxString elsewhere = folder.File("Elsewhere/2024-05-18_10_00_00.nmf");
    ASSERT_TRUE(WriteBytes(elsewhere, kUnfinished));
    ASSERT_TRUE(WriteBytes(folder.File("MeasData/2024-05-16_08_00_00.nmf"), kEnded));
    ASSERT_TRUE(WriteBytes(folder.File("MeasData/2024-05-15_08_00_00.nmf"), kAborted));

    Process program(folder.File("nimbocal"), {}, folder.Home(), folder.File("output.txt"));
    for (const wxString& path : {unfinished, elsewhere}) {
        const std::string named = "Unfinished run: " + path.utf8_string();
        ASSERT_TRUE(WaitUntil(kStartMs, [&] { return folder.Log().find(named) != std::string::npos; }))
            << folder.Log();
    }
    EXPECT_EQ(folder.Log().find("2024-05-16_08_00_00"), std::string::npos) << folder.Log();
    EXPECT_EQ(folder.Log().find("2024-05-15_08_00_00"), std::string::npos) << "an aborted run is no crash";

    program.Signal(SIGKILL);
    int exitCode = 0;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode));
}

TEST(CrashRecoveryTest, TheNextStartRemovesTheTemporaryFilesOfInterruptedSaves)
{
    ProgramFolder folder;
    folder.WriteSettings("[General]\nCOMPort=COM1\nLanguage=de\n[SerialDevices]\nCOM1=" +
                         folder.File("no-such-tty").utf8_string() + "\n");
    ASSERT_TRUE(wxMkdir(folder.File("MeasData")));
    ASSERT_TRUE(wxMkdir(folder.File("MeasCfg")));
    ASSERT_TRUE(wxFileName::Mkdir(folder.File("Designs/Protocol"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const char* leftovers[] = {"NimboCal.ini.Ab12Cd", "Data.stg.tmp0a1b2c3d", "MeasData/2024-05-17_14_03_22.nmf.x9Y8z7",
                               "MeasData/2024-05-17_14_03_22.csv.QwErTy", "MeasCfg/Run.ncf.123456",
                               "Designs/Protocol/Protocol.lst.aBcDeF"};
    const char* kept[] = {"MeasData/2024-05-17_14_03_22.nmf.bak", "MeasData/notes.txt.a1b2c3",
                          "MeasCfg/Run.ncf.1234567", "Data.stg.tmp0a1b2"};
    for (const char* name : leftovers)
        ASSERT_TRUE(WriteBytes(folder.File(name), "half")) << name;
    for (const char* name : kept)
        ASSERT_TRUE(WriteBytes(folder.File(name), "the operator's")) << name;

    Process program(folder.File("nimbocal"), {}, folder.Home(), folder.File("output.txt"));
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return folder.Log().find("Application started") != std::string::npos; }))
        << folder.Log();
    for (const char* name : leftovers)
        EXPECT_FALSE(wxFileExists(folder.File(name))) << name;
    for (const char* name : kept)
        EXPECT_EQ(ReadBytes(folder.File(name)), "the operator's") << name;

    program.Signal(SIGKILL);
    int exitCode = 0;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode));
}

} // namespace
