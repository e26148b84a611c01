#include "base/TextFiles.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Strftime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    return std::string(text, std::strftime(text, sizeof text, format, &local));
}

class FilesTest : public testing::Test {
protected:
    TempDir dir;
};

TEST_F(FilesTest, DatePlaceholdersExpand)
{
    const std::string before = Strftime("!Log-%Y-%m.txt");
    wxString path = dir.File("!Log-%Y-%m.txt");
    ASSERT_TRUE(TextFiles::ExpandDatePlaceholders(path));
    const std::string after = Strftime("!Log-%Y-%m.txt");
    // Either side of a month's end.
    EXPECT_TRUE(path == dir.File(before) || path == dir.File(after)) << path;

    wxString plain = dir.File("MeasLog.csv");
    EXPECT_FALSE(TextFiles::ExpandDatePlaceholders(plain));
    EXPECT_EQ(plain, dir.File("MeasLog.csv"));
}

TEST_F(FilesTest, AppendToDatedFileWritesExpandedName)
{
    const std::string before = Strftime("!Log-%Y-%m.txt");
    ASSERT_TRUE(TextFiles::AppendTextToFile(dir.File("!Log-%Y-%m.txt"), "line\n"));
    const std::string after = Strftime("!Log-%Y-%m.txt");
    EXPECT_TRUE(ReadBytes(dir.File(before)) == "line\n" || ReadBytes(dir.File(after)) == "line\n");
    EXPECT_FALSE(TextFiles::FileExists(dir.File("!Log-%Y-%m.txt")));
}

TEST_F(FilesTest, HeaderOnlyForNewFile)
{
    const wxString path = dir.File("MeasLog.csv");
    const wxString header = wxString::FromUTF8("Zeit;T/°C\n");
    ASSERT_TRUE(TextFiles::AppendTextToFile(path, "1;20,5\n", "a", header));
    ASSERT_TRUE(TextFiles::AppendTextToFile(path, "2;21,0\n", "a", header));
    EXPECT_EQ(ReadBytes(path), "Zeit;T/\xB0" "C\n1;20,5\n2;21,0\n");
}

TEST_F(FilesTest, ConcurrentWritersPutHeaderOnce)
{
    // The log writer and the link trace append from different threads; a
    // new file must get its header once and every line whole.
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    const wxString path = dir.File("shared.txt");
    std::latch start(kThreads);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kLines; ++i)
                TextFiles::AppendTextToFile(path, wxString::Format("%d-%d\n", t, i), "a", "HEADER\n");
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    wxString text;
    ASSERT_TRUE(TextFiles::ReadTextFile(path, text));
    const wxArrayString lines = wxSplit(text.BeforeLast('\n'), '\n', '\0');
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines + 1));
    EXPECT_EQ(lines[0], "HEADER");
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i)
            EXPECT_NE(lines.Index(wxString::Format("%d-%d", t, i)), wxNOT_FOUND) << t << "-" << i;
    }
}

TEST_F(FilesTest, AppendChoosesEncodingOfFile)
{
    const wxString omega = wxString::FromUTF8("Ω");
    const struct {
        const char* name;
        std::string existing; // empty: no file
        wxString text;
        std::string expected;
    } cases[] = {
        {"NewCp1252", "", wxString::FromUTF8("25°C"), "25\xB0" "C"},
        {"NewOutsideCp1252", "", omega + wxString::FromUTF8("°"), "\xEF\xBB\xBF\xCE\xA9\xC2\xB0"},
        {"ExistingBom", "\xEF\xBB\xBF" "a", wxString::FromUTF8("°"), "\xEF\xBB\xBF" "a\xC2\xB0"},
        {"ExistingCp1252", "a", wxString::FromUTF8("°") + omega, "a\xB0\xCE\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = dir.File(wxString(c.name) + ".txt");
        if (!c.existing.empty()) {
            ASSERT_TRUE(WriteBytes(path, c.existing));
        }
        ASSERT_TRUE(TextFiles::AppendTextToFile(path, c.text));
        EXPECT_EQ(ReadBytes(path), c.expected);
    }
}

TEST_F(FilesTest, ReplacingModeTakesEncodingOfNewText)
{
    const wxString path = dir.File("w.txt");
    ASSERT_TRUE(WriteBytes(path, "\xEF\xBB\xBF" "old"));
    ASSERT_TRUE(TextFiles::AppendTextToFile(path, wxString::FromUTF8("°"), "w"));
    EXPECT_EQ(ReadBytes(path), "\xB0");
}

TEST_F(FilesTest, AppendIntoMissingFolderFails)
{
    EXPECT_FALSE(TextFiles::AppendTextToFile(dir.File("TraxPLog/COM003.txt"), "x\n"));
    EXPECT_FALSE(wxDirExists(dir.File("TraxPLog")));
}

TEST_F(FilesTest, AppendToFolderPathFails)
{
    EXPECT_FALSE(TextFiles::AppendTextToFile(dir.Path(), "x\n"));
}

TEST_F(FilesTest, ReadTextFileDecodes)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* mode;
        wxString text;
    } cases[] = {
        {"Cp1252WindowsLines", "25\xB0" "C\r\nx\r\n", "r", wxString::FromUTF8("25°C\nx\n")},
        {"Utf8Bom", "\xEF\xBB\xBF\xC2\xB0", "r", wxString::FromUTF8("°")},
        {"BinaryModeKeepsCr", "a\r\n", "rb", "a\r\n"},
        {"Empty", "", "r", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = dir.File("read.txt");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        wxString text = "unchanged";
        ASSERT_TRUE(TextFiles::ReadTextFile(path, text, c.mode));
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(FilesTest, ReadMissingFileFailsAndKeepsText)
{
    wxString text = "unchanged";
    EXPECT_FALSE(TextFiles::ReadTextFile(dir.File("missing.txt"), text));
    EXPECT_FALSE(TextFiles::ReadTextFile(dir.Path(), text));
    EXPECT_EQ(text, "unchanged");
}

TEST_F(FilesTest, FileLength)
{
    ASSERT_TRUE(WriteBytes(dir.File("five.bin"), "12345"));
    wxFileOffset length = -1;
    ASSERT_TRUE(TextFiles::GetFileLength(dir.File("five.bin"), length));
    EXPECT_EQ(length, 5);
    EXPECT_FALSE(TextFiles::GetFileLength(dir.File("missing.bin"), length));
    EXPECT_FALSE(TextFiles::GetFileLength(dir.Path(), length));
}

} // namespace
