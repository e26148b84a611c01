#include "base/wxMyApp.h"
#include "base/TextFiles.h"
#include "base/ProgramPaths.h"
#include "base/PathNames.h"

#include "TempDir.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <string>

namespace {

struct PathCase {
    const char* name;
    const char* path;
    const char* dir;
    const char* fileName;
    const char* extension;
    const char* withoutExtension; // nullptr: RemoveExtension fails
};

class PathHelpersTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathHelpersTest, SplitsPath)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(PathNames::GetDirOfPath(c.path), c.dir);
    EXPECT_EQ(PathNames::GetFileName(c.path), c.fileName);
    EXPECT_EQ(PathNames::GetExtension(c.path), c.extension);

    wxString path = c.path;
    EXPECT_EQ(PathNames::RemoveExtension(path), c.withoutExtension != nullptr);
    EXPECT_EQ(path, c.withoutExtension ? c.withoutExtension : c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathHelpersTest,
    testing::Values(
        PathCase{"Plain", "/data/meas/run.nmf", "/data/meas", "run.nmf", "nmf", "/data/meas/run"},
        PathCase{"DotInFolder", "/a.b/file", "/a.b", "file", "", nullptr},
        PathCase{"TwoDots", "/x/archive.tar.gz", "/x", "archive.tar.gz", "gz", "/x/archive.tar"},
        PathCase{"NoFolder", "report.csv", "", "report.csv", "csv", "report"},
        PathCase{"NoFolderNoDot", "README", "", "README", "", nullptr},
        PathCase{"Root", "/NimboCal.ini", "/", "NimboCal.ini", "ini", "/NimboCal"},
        PathCase{"Backslashes", "C:\\Prog\\a.b\\file", "C:/Prog/a.b", "file", "", nullptr},
        PathCase{"BackslashExtension", "dir\\x.txt", "dir", "x.txt", "txt", "dir\\x"},
        PathCase{"ArchiveEntry", "/p/Data.stg#zip:Factory.ini", "/p",
                 "Factory.ini", "ini", "/p/Data.stg#zip:Factory"},
        PathCase{"ArchiveSubfolder", "/p/Data.stg#zip:cfg/a.ini", "/p/Data.stg#zip:cfg", "a.ini", "ini",
                 "/p/Data.stg#zip:cfg/a"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrimCase {
    const char* name;
    const char* dir;
    const char* trimmed;
};

class TrimBuildFolderTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimBuildFolderTest, CutsAtBuildFolder)
{
    EXPECT_EQ(PathNames::TrimBuildFolder(GetParam().dir), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TrimBuildFolderTest,
    testing::Values(TrimCase{"VcMswRelease", "/prog/VC_MSW/Release", "/prog"},
                    TrimCase{"LowerCase", "/prog/vc_mswud/debug", "/prog"},
                    TrimCase{"ReleaseOnly", "/opt/nimbo/Release", "/opt/nimbo"},
                    TrimCase{"VcMswBeforeRelease", "/a/Release/b/VC_MSW", "/a/Release/b"},
                    TrimCase{"NoBuildFolder", "/opt/nimbo", "/opt/nimbo"},
                    TrimCase{"AtRoot", "/Release/bin", "/"},
                    TrimCase{"Backslashes", "C:\\Prog\\VC_MSW\\Release", "C:/Prog"},
                    // Only a whole folder name is a build folder.
                    TrimCase{"ReleasesFolder", "/opt/releases/nimbocal", "/opt/releases/nimbocal"},
                    TrimCase{"ReleaseUpperCase", "/opt/nimbo/RELEASE", "/opt/nimbo"},
                    TrimCase{"ReleaseWithSubfolder", "/opt/nimbo/release/bin", "/opt/nimbo"},
                    TrimCase{"ReleaseInsideName", "/home/prerelease/nimbo", "/home/prerelease/nimbo"},
                    TrimCase{"ReleaseAsPrefix", "/srv/Release2/bin", "/srv/Release2/bin"},
                    TrimCase{"VcMswInsideName", "/src/my_vc_msw/bin", "/src/my_vc_msw/bin"},
                    TrimCase{"VcMswWithBuildSuffix", "/prog/vc_mswu/Release", "/prog"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramDirTest, TrimsBuildFolderOfProgramDir)
{
    ProgramPaths::SetProgramDir("/prog/VC_MSW/Release/");
    EXPECT_EQ(ProgramPaths::GetProgramDir(), "/prog");
    EXPECT_EQ(ProgramPaths::GetProgramDir(false), "/prog/VC_MSW/Release");
    EXPECT_EQ(PathNames::GetDirOfPath("/prog/VC_MSW/Release/NimboCal", true), "/prog");
    ProgramPaths::SetProgramDir("");
}

TEST(ProgramDirTest, DefaultIsFolderOfExecutable)
{
    ProgramPaths::SetProgramDir("");
    ProgramPaths::SetAppBaseName("");
    const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    EXPECT_EQ(ProgramPaths::GetProgramDir(false), exe.GetPath());
    EXPECT_EQ(ProgramPaths::GetAppBaseName(), "base_tests");
}

TEST(ProgramDirTest, SettingsPathFollowsProgramDirAndBaseName)
{
    ProgramPaths::SetAppBaseName("NimboCal");
    ProgramPaths::SetProgramDir("/prog/VC_MSW/Release");
    EXPECT_EQ(ProgramPaths::GetSettingsFilePath(), "/prog/NimboCal.ini");
    ProgramPaths::SetProgramDir("/opt/nimbo");
    EXPECT_EQ(ProgramPaths::GetSettingsFilePath(), "/opt/nimbo/NimboCal.ini");
    ProgramPaths::SetAppBaseName("Other");
    EXPECT_EQ(ProgramPaths::GetSettingsFilePath(), "/opt/nimbo/Other.ini");
    ProgramPaths::SetProgramDir("");
    ProgramPaths::SetAppBaseName("");
}

// An install folder the program cannot write into, with what it ships.
class ReadOnlyInstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TextFiles::CreateDirectoryTree(Install() + "/Designs/Protocol"));
        ASSERT_TRUE(WriteBytes(Install() + "/Data.stg", "shipped defaults"));
        ASSERT_TRUE(WriteBytes(Install() + "/Designs/Protocol/Protocol.lst", "shipped design"));
        ::chmod(dir.Path().fn_str(), 0777);
        ::chmod(Install().fn_str(), 0555);
    }
    void TearDown() override
    {
        ::chmod(Install().fn_str(), 0755);
        ProgramPaths::SetProgramDir("");
        wxUnsetEnv("XDG_DATA_HOME");
    }
    wxString Install() const { return dir.File("install"); }
    wxString User() const { return dir.File("data/NimboCal"); }

    // Runs the check as a user that cannot write into the install folder;
    // 0 when every step held, else the number of the first that failed.
    int Unprivileged(const std::function<int()>& check)
    {
        return RunUnprivileged([&] {
            wxSetEnv("XDG_DATA_HOME", dir.File("data"));
            ProgramPaths::SetProgramDir(Install());
            return check();
        });
    }

    TempDir dir;
};

TEST_F(ReadOnlyInstallTest, ProgramFolderMovesToTheUserFolderWithCopiesOfWhatIsShipped)
{
    const int failed = Unprivileged([this] {
        ProgramPaths::PrepareUserFolder();
        if (ProgramPaths::GetProgramDir() != User())
            return 1;
        if (ProgramPaths::GetInstallDir() != Install())
            return 2;
        if (ReadBytes(User() + "/Data.stg") != "shipped defaults")
            return 3;
        if (ReadBytes(User() + "/Designs/Protocol/Protocol.lst") != "shipped design")
            return 4;
        if (ProgramPaths::GetSettingsFilePath() != User() + "/" + ProgramPaths::GetAppBaseName() + ".ini")
            return 5;
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST_F(ReadOnlyInstallTest, AskingForTheProgramFolderCreatesNothing)
{
    const int failed = RunUnprivileged([this] {
        wxSetEnv("XDG_DATA_HOME", dir.File("data"));
        ProgramPaths::SetProgramDir(Install());
        if (ProgramPaths::GetProgramDir() != User() || ProgramPaths::GetSettingsFilePath().BeforeLast('/') != User())
            return 1;
        if (wxDirExists(User()))
            return 2;
        ProgramPaths::PrepareUserFolder();
        if (ReadBytes(User() + "/Data.stg") != "shipped defaults")
            return 3;
        return ProgramPaths::GetProgramDir() == User() ? 0 : 4;
    });
    EXPECT_EQ(failed, 0);
}

TEST_F(ReadOnlyInstallTest, CopiesFollowTheUmaskNotTheShippedMode)
{
    ::chmod((Install() + "/Data.stg").fn_str(), 0644);
    const int failed = Unprivileged([this] {
        ::umask(077);
        ProgramPaths::PrepareUserFolder();
        if (ProgramPaths::GetProgramDir() != User())
            return 1;
        struct stat st;
        if (::stat((User() + "/Data.stg").fn_str(), &st) != 0 || (st.st_mode & 07777) != 0600)
            return 2;
        if (::stat((User() + "/Designs/Protocol/Protocol.lst").fn_str(), &st) != 0 || (st.st_mode & 07777) != 0600)
            return 3;
        return ReadBytes(User() + "/Data.stg") == "shipped defaults" ? 0 : 4;
    });
    EXPECT_EQ(failed, 0);
}

TEST_F(ReadOnlyInstallTest, CopiesInTheUserFolderAreKept)
{
    ASSERT_TRUE(TextFiles::CreateDirectoryTree(User() + "/Designs/Protocol"));
    ASSERT_TRUE(WriteBytes(User() + "/Data.stg", "changed defaults"));
    ASSERT_TRUE(WriteBytes(User() + "/Designs/Protocol/Protocol.lst", "changed design"));
    ::chmod(dir.File("data").fn_str(), 0777);
    ::chmod(User().fn_str(), 0777);
    ::chmod((User() + "/Data.stg").fn_str(), 0666);
    const int failed = Unprivileged([this] {
        ProgramPaths::PrepareUserFolder();
        if (ProgramPaths::GetProgramDir() != User())
            return 1;
        if (ReadBytes(User() + "/Data.stg") != "changed defaults")
            return 2;
        return ReadBytes(User() + "/Designs/Protocol/Protocol.lst") == "changed design" ? 0 : 3;
    });
    EXPECT_EQ(failed, 0);
}

TEST_F(ReadOnlyInstallTest, WithoutXdgDataHomeTheUserFolderIsBelowHome)
{
    wxUnsetEnv("XDG_DATA_HOME");
    EXPECT_EQ(ProgramPaths::GetUserProgramDir(), wxGetHomeDir() + "/.local/share/NimboCal");
    wxSetEnv("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(ProgramPaths::GetUserProgramDir(), wxGetHomeDir() + "/.local/share/NimboCal");
}

TEST_F(ReadOnlyInstallTest, AWritableInstallFolderStaysTheProgramFolder)
{
    ::chmod(Install().fn_str(), 0777);
    const int failed = Unprivileged([this] {
        ProgramPaths::PrepareUserFolder();
        if (ProgramPaths::GetProgramDir() != Install() || ProgramPaths::GetProgramDir(false) != Install())
            return 1;
        return wxDirExists(User()) ? 2 : 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST(MonthTest, MapsMonthsAndIndexes)
{
    const struct {
        int month, index;
    } pairs[] = {{1, 0}, {2, 1}, {12, 11}};
    for (const auto& p : pairs) {
        EXPECT_EQ(wxMyApp::MonthToIndex(p.month), p.index);
        EXPECT_EQ(wxMyApp::IndexToMonth(p.index), p.month);
    }
    for (int month : {0, 13, -1})
        EXPECT_EQ(wxMyApp::MonthToIndex(month), 12) << month;
    for (int index : {-1, 12, 13})
        EXPECT_EQ(wxMyApp::IndexToMonth(index), 0) << index;
}

class DirectoryTreeTest : public testing::Test {
protected:
    TempDir dir;
};

TEST_F(DirectoryTreeTest, CreatesMissingFolders)
{
    const wxString deep = dir.File("MeasData/2014/03");
    EXPECT_TRUE(TextFiles::CreateDirectoryTree(deep + "/  "));
    EXPECT_TRUE(wxDirExists(deep));
    EXPECT_TRUE(TextFiles::CreateDirectoryTree(deep)) << "existing folders are no error";
    EXPECT_TRUE(TextFiles::CreateDirectoryTree(dir.Path() + "\\MeasCfg\\sub"));
    EXPECT_TRUE(wxDirExists(dir.File("MeasCfg/sub")));
    EXPECT_TRUE(TextFiles::CreateDirectoryTree("/"));
}

TEST_F(DirectoryTreeTest, FileInTheWayFails)
{
    ASSERT_TRUE(WriteBytes(dir.File("blocker"), "x"));
    EXPECT_FALSE(TextFiles::CreateDirectoryTree(dir.File("blocker/sub")));
    EXPECT_FALSE(wxDirExists(dir.File("blocker/sub")));
}

TEST_F(DirectoryTreeTest, FileExistsOnlyForFiles)
{
    ASSERT_TRUE(WriteBytes(dir.File("a.txt"), "x"));
    EXPECT_TRUE(TextFiles::FileExists(dir.File("a.txt")));
    EXPECT_FALSE(TextFiles::FileExists(dir.Path()));
    EXPECT_FALSE(TextFiles::FileExists(dir.File("missing.txt")));
}

} // namespace
