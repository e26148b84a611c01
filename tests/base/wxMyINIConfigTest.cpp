/*
 * Runs the INI configuration class against real files in temporary folders: plain files in several
 * encodings, damaged or oversized ones, and entries inside ZIP archives. A typical test writes raw
 * bytes, opens a config on them and checks the values, defaults and section path it gives back.
 * Tests that compare saved bytes put the config in an inner block or destroy it first, because its
 * destructor is what saves pending changes. One test redirects TMPDIR for the whole process and
 * puts it back.
 */
#include "base/wxMyApp.h"
#include "base/wxMyINIConfig.h"
#include "base/wxMyVersionInfo.h"
#include "TempDir.h"
#include "Unprivileged.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// name -> content of every entry.
std::map<std::string, std::string> ZipEntries(const wxString& path, wxString* comment = nullptr)
{
    std::vector<ZipEntryData> entries;
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that has a result.
    EXPECT_TRUE(ReadZip(path, entries, comment));
    std::map<std::string, std::string> byName;
    for (const ZipEntryData& e : entries)
        byName[e.name] = e.bytes;
    return byName;
}

TEST(wxMyINIConfigTest, ReadStringSelectsSectionAndTellsWhetherKeyExisted)
{
    TempDir dir;
    WriteBytes(dir.File("a.ini"), "[General]\nCOMPort=COM7\n[Meas]\nx=1\n");
    wxMyINIConfig config(dir.File("a.ini"));

    wxString value;
    EXPECT_TRUE(config.ReadString(&value, "General", "COMPort", "none"));
    EXPECT_EQ(value, "COM7");
    EXPECT_EQ(config.GetPath(), "/General");

    // The path moves to the section even when the key is missing. The leading slash makes no
    // difference to the resulting path.
    EXPECT_FALSE(config.ReadString(&value, "/Meas", "missing", "dflt"));
    EXPECT_EQ(value, "dflt");
    EXPECT_EQ(config.GetPath(), "/Meas");

    // Without an output the answer is false although the key exists in the file.
    EXPECT_FALSE(config.ReadString(nullptr, "General", "COMPort"));
}

TEST(wxMyINIConfigTest, WritingLeavesPathAtSectionAndStoresValuesAsTheyAre)
{
    TempDir dir;
    const wxString path = dir.File("user.ini");
    {
        wxMyINIConfig config(path);
        EXPECT_TRUE(config.WriteString("COM3", "General", "COMPort"));
        EXPECT_EQ(config.GetPath(), "/General");
        // This text would change if backslashes were escaped or variables expanded: \t would turn
        // into a tab and $HOME into a folder. It has to reach the file and come back letter for
        // letter.
        EXPECT_TRUE(config.WriteString("C:\\Prog\\a\\tb $HOME %PATH%", "Paths", "Folder"));
        EXPECT_TRUE(config.WriteLong(-42, "Meas", "Count"));
        config.Write("/Meas/Flag", true);
    }
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("Folder=C:\\Prog\\a\\tb $HOME %PATH%\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Count=-42\n"), std::string::npos);
    EXPECT_NE(bytes.find("Flag=1\n"), std::string::npos);

    wxMyINIConfig again(path);
    wxString folder;
    again.ReadString(&folder, "Paths", "Folder");
    EXPECT_EQ(folder, "C:\\Prog\\a\\tb $HOME %PATH%");
}

struct EncodingCase {
    const char* name;
    std::string fileBytes;
    wxString value;
};

class ReadEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(ReadEncodingTest, ReadsValue)
{
    TempDir dir;
    WriteBytes(dir.File("e.ini"), GetParam().fileBytes);
    wxMyINIConfig config(dir.File("e.ini"));
    wxString value;
    EXPECT_TRUE(config.ReadString(&value, "S", "k"));
    EXPECT_EQ(value, GetParam().value);
}

// The byte \xB0 and the letter C are separate literals because a hex escape takes in all hex
// digits that follow, and \xB0C is too large for a char. In the first case B0 before a C is not
// valid UTF-8, so the bytes are read as code page 1252. In the second, C2 B0 is valid UTF-8; read
// as 1252 it would give an extra letter. The BOM must not hide the first section, nor the CR end
// up in the value.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadEncodingTest,
    testing::Values(
        EncodingCase{"Cp1252", "[S]\nk=25\xB0" "C M\xFC" "ller\n", wxString::FromUTF8("25°C Müller")},
        EncodingCase{"Utf8", "[S]\nk=25\xC2\xB0" "C\n", wxString::FromUTF8("25°C")},
        EncodingCase{"Utf8Bom", "\xEF\xBB\xBF[S]\nk=\xC3\xA4\n", wxString::FromUTF8("ä")},
        EncodingCase{"CrLf", "[S]\r\nk=v\r\n", "v"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(wxMyINIConfigTest, WritesCp1252AndFallsBackToUtf8WithBom)
{
    TempDir dir;
    const wxString path = dir.File("w.ini");
    {
        wxMyINIConfig config(path);
        config.WriteString(wxString::FromUTF8("25°C"), "S", "k");
    }
    EXPECT_EQ(ReadBytes(path), "[S]\nk=25\xB0" "C\n");
    {
        wxMyINIConfig config(path);
        // Ω has no code in 1252, so this one value changes the encoding of the whole file: the
        // degree sign already stored has to be rewritten from B0 to C2 B0.
        config.WriteString(wxString::FromUTF8("Ω"), "S", "omega");
    }
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[S]\nk=25\xC2\xB0" "C\nomega=\xCE\xA9\n");
    wxMyINIConfig config(path);
    wxString k, omega;
    config.ReadString(&k, "S", "k");
    config.ReadString(&omega, "S", "omega");
    EXPECT_EQ(k, wxString::FromUTF8("25°C"));
    EXPECT_EQ(omega, wxString::FromUTF8("Ω"));
}

TEST(wxMyINIConfigTest, BadFilesGiveDefaults)
{
    // The third text begins with a NUL byte, so its length of 17 is given; without it the string
    // would be empty. The last has the right section and name, but without an equals sign there is
    // no key.
    const std::vector<std::string> contents = {
        "",
        "no equals sign here\njust text\n",
        std::string("\x00\xFF\x81[\x01=\n[]\n=\n[S\nk\n", 17),
        "[S]\nk\n",
    };
    for (const std::string& bytes : contents) {
        TempDir dir;
        WriteBytes(dir.File("bad.ini"), bytes);
        wxMyINIConfig config(dir.File("bad.ini"));
        wxString value;
        EXPECT_FALSE(config.ReadString(&value, "S", "k", "dflt"));
        EXPECT_EQ(value, "dflt");
    }
    wxMyINIConfig missing("/nonexistent-folder/x.ini");
    wxString value;
    EXPECT_FALSE(missing.ReadString(&value, "S", "k", "dflt"));
    EXPECT_EQ(value, "dflt");
}

// A NUL byte inside the file (a damaged or half-overwritten file) ends
// neither reading nor what a save keeps.
TEST(wxMyINIConfigTest, NulByteKeepsEverythingAfterIt)
{
    // The NUL is added as a string of its own, because a literal with a NUL inside would be cut
    // there on conversion. It splits the key broken, which a save then joins again.
    const std::string withNul = "[S]\nbefore=1\nbro" + std::string(1, '\0') + "ken=x\nafter=2\n[T]\nlast=3\n";
    for (const bool utf8 : {false, true}) {
        TempDir dir;
        const wxString path = dir.File("nul.ini");
        WriteBytes(path, (utf8 ? std::string("\xEF\xBB\xBF") : std::string()) + withNul);
        {
            wxMyINIConfig config(path);
            wxString value;
            EXPECT_TRUE(config.ReadString(&value, "S", "before")) << utf8;
            EXPECT_EQ(value, "1");
            EXPECT_TRUE(config.ReadString(&value, "S", "after")) << utf8;
            EXPECT_EQ(value, "2");
            EXPECT_TRUE(config.ReadString(&value, "T", "last")) << utf8;
            EXPECT_EQ(value, "3");
            EXPECT_TRUE(config.WriteString("new", "T", "added"));
        }
        // Only the NUL byte itself is gone.
        EXPECT_NE(ReadBytes(path).find("\nbroken=x\n"), std::string::npos) << ReadBytes(path);
        wxMyINIConfig saved(path);
        // Only the first element names std::tuple: the list's type is deduced from it, and the
        // plain braces after it convert to that type.
        for (const auto& [section, key, expected] :
             {std::tuple{"S", "before", "1"}, {"S", "after", "2"}, {"T", "last", "3"}, {"T", "added", "new"}}) {
            wxString value;
            EXPECT_TRUE(saved.ReadString(&value, section, key)) << key << " " << utf8 << "\n" << ReadBytes(path);
            EXPECT_EQ(value, wxString(expected)) << key;
        }
    }
}

struct NumberCase {
    const char* text;
    bool longOk;
    long longValue;
    bool doubleOk;
    double doubleValue;
};

TEST(wxMyINIConfigTest, ReadsNumbers)
{
    // Blanks around a number are accepted, and 15,5 with a comma reads as 15.5. A long must be
    // written as a plain integer, so 1.5e3 fails as a long though its value is 1500. Hex fails for
    // both, although strtod would take 0x1A.
    const NumberCase cases[] = {
        {"12", true, 12, true, 12},
        {"12 \t", true, 12, true, 12},
        {" 12", true, 12, true, 12},
        {"15,5", false, 0, true, 15.5},
        {"1.5e3", false, 0, true, 1500},
        {"abc", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"0x1A", false, 0, false, 0},
    };
    for (const NumberCase& c : cases) {
        TempDir dir;
        WriteBytes(dir.File("n.ini"), std::string("[S]\nk=") + c.text + "\n");
        wxMyINIConfig config(dir.File("n.ini"));
        // No row expects -1, so a read that returns true without setting its output is caught.
        long l = -1;
        double d = -1;
        EXPECT_EQ(config.Read("/S/k", &l), c.longOk) << c.text;
        if (c.longOk) {
            EXPECT_EQ(l, c.longValue) << c.text;
        }
        EXPECT_EQ(config.Read("/S/k", &d), c.doubleOk) << c.text;
        if (c.doubleOk) {
            EXPECT_DOUBLE_EQ(d, c.doubleValue) << c.text;
        }
    }
}

TEST(wxMyINIConfigTest, ReadOnlyFileKeepsItsContent)
{
    // Root ignores file modes, so the write is tried without privileges. The folder is opened to
    // everyone, which would even allow the file to be replaced by renaming another over it; the
    // old content must survive that way too.
    TempDir dir;
    ::chmod(dir.Path().fn_str(), 0777);
    const wxString path = dir.File("ro.ini");
    WriteBytes(path, "[S]\nk=old\n");
    ::chmod(path.fn_str(), 0444);
    // 0: the flush failed and the destructor gave up quietly.
    const int result = RunUnprivileged([&path] {
        wxMyINIConfig config(path);
        config.WriteString("new", "S", "k");
        return config.Flush() ? 1 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(path), "[S]\nk=old\n");
}

TEST(wxMyINIConfigTest, FileLargerThanASettingsFileIsNeitherReadNorReplaced)
{
    TempDir dir;
    const wxString path = dir.File("NimboCal.ini");
    // A key at the start, then a line that makes the file too large.
    const std::string big = "[General]\nCOMPort=COM3\nJunk=" + std::string(wxMyINIConfig::kMaxFileSize, 'x') + "\n";
    const std::string most = "[General]\nCOMPort=COM3\nJunk=" +
                             std::string(wxMyINIConfig::kMaxFileSize - 32, 'x') + "\n";
    ASSERT_LE(most.size(), static_cast<size_t>(wxMyINIConfig::kMaxFileSize));
    {
        WriteBytes(path, most);
        wxMyINIConfig config("NimboCal", "Maker", path, wxString(), wxCONFIG_USE_LOCAL_FILE);
        EXPECT_FALSE(config.IsTooLarge());
        wxString value;
        EXPECT_TRUE(config.ReadString(&value, "General", "COMPort"));
        EXPECT_EQ(value, "COM3");
    }
    WriteBytes(path, big);
    for (bool settingsObject : {true, false}) {
        std::unique_ptr<wxMyINIConfig> config =
            settingsObject ? std::make_unique<wxMyINIConfig>("NimboCal", "Maker", path, wxString(),
                                                             wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS)
                           : std::make_unique<wxMyINIConfig>(path);
        EXPECT_TRUE(config->IsTooLarge());
        wxString value;
        // The key stands at the very start of the file, so this would succeed if the first part
        // were read before giving up.
        EXPECT_FALSE(config->ReadString(&value, "General", "COMPort", "default"));
        EXPECT_EQ(value, "default");
        config->WriteString("COM4", "General", "COMPort");
        EXPECT_FALSE(config->Flush());
        // The destructor must not save either, or the COM4 written above would replace the whole
        // big file.
        config.reset();
        EXPECT_TRUE(ReadBytes(path) == big);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<wxString>{"NimboCal.ini"});
    }
}

TEST(wxMyINIConfigTest, ArchiveEntryLargerThanASettingsFileIsNotUnpacked)
{
    TempDir tmp;
    TempDir dir;
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied before setenv, which may overwrite the text getenv points to. Later oldTmp only tells
    // whether the variable was set at all.
    const std::string restore = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.Path().fn_str(), 1);
    const wxString stg = dir.File("Data.stg");
    // A few kilobytes that unpack to 8 MiB.
    const std::string bomb = "[Meas]\nHumidityRangeMin=20\n" + std::string(8 << 20, ' ');
    ASSERT_TRUE(WriteZip(stg, {{"Factory.ini", bomb}}));
    // Shows that the archive itself is small, so the unpacked size has to be the reason for the
    // refusal.
    ASSERT_LT(ReadBytes(stg).size(), 100000u);
    const std::string before = ReadBytes(stg);
    {
        wxMyINIConfig config(stg + "#zip:Factory.ini");
        EXPECT_TRUE(config.IsTooLarge());
        EXPECT_FALSE(config.IsArchiveEntry());
        wxString value;
        EXPECT_FALSE(config.ReadString(&value, "Meas", "HumidityRangeMin", "10.0"));
        EXPECT_EQ(value, "10.0");
    }
    EXPECT_TRUE(ReadBytes(stg) == before);
    EXPECT_EQ(FilesIn(tmp.Path()), std::vector<wxString>{});
    if (oldTmp)
        ::setenv("TMPDIR", restore.c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    // An ordinary entry is no refusal.
    ASSERT_TRUE(WriteZip(stg, {{"Factory.ini", "[Meas]\nHumidityRangeMin=20\n"}}));
    wxMyINIConfig config(stg + "#zip:Factory.ini");
    EXPECT_FALSE(config.IsTooLarge());
}

TEST(wxMyINIConfigTest, ArchiveEntryIsReadAndChangesAreWrittenBack)
{
    TempDir dir;
    const wxString stg = dir.File("Data.stg");
    ASSERT_TRUE(WriteZip(stg, {{"Other.txt", "keep me"}, {"Factory.ini", "[Meas]\nHumidityRangeMin=10.0\n"}},
                         "archive comment"));
    wxString tempPath;
    {
        wxMyINIConfig config(stg + "#zip:factory.INI");
        ASSERT_TRUE(config.IsArchiveEntry());
        // The config works on an unpacked copy. Its path has to be fetched now, because the copy
        // is deleted together with the config.
        tempPath = config.GetLocalFilePath();
        EXPECT_TRUE(wxFileExists(tempPath));
        wxString value;
        EXPECT_TRUE(config.ReadString(&value, "Meas", "HumidityRangeMin"));
        EXPECT_EQ(value, "10.0");
        config.WriteString("12.5", "Meas", "HumidityRangeMin");
    }
    EXPECT_FALSE(wxFileExists(tempPath));
    wxString comment;
    const auto entries = ZipEntries(stg, &comment);
    EXPECT_EQ(comment, "archive comment");
    // Still two entries: the changed one took the place of the old and kept the archive's
    // spelling, not the factory.INI asked for.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("Other.txt"), "keep me");
    EXPECT_EQ(entries.at("Factory.ini"), "[Meas]\nHumidityRangeMin=12.5\n");
}

TEST(wxMyINIConfigTest, UnchangedArchiveEntryLeavesArchiveUntouched)
{
    TempDir dir;
    const wxString stg = dir.File("Data.stg");
    ASSERT_TRUE(WriteZip(stg, {{"Factory.ini", "[FineCal]\nDefaultStabtime=15\n"}}));
    const std::string before = ReadBytes(stg);
    wxString tempPath;
    {
        wxMyINIConfig config(stg + "#zip:Factory.ini");
        tempPath = config.GetLocalFilePath();
        wxString value;
        config.ReadString(&value, "FineCal", "DefaultStabtime");
        EXPECT_EQ(value, "15");
    }
    EXPECT_FALSE(wxFileExists(tempPath));
    // Comparing the archive's bytes rather than its entries also catches a rewrite that packs the
    // same content again.
    EXPECT_EQ(ReadBytes(stg), before);
}

TEST(wxMyINIConfigTest, BrokenArchivesGiveDefaultsAndLoseWrites)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a zip", "this is not an archive"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const wxString stg = dir.File("Data.stg");
        WriteBytes(stg, c.bytes);
        {
            wxMyINIConfig config(stg + "#zip:Factory.ini");
            EXPECT_FALSE(config.IsArchiveEntry()) << c.name;
            wxString value;
            EXPECT_FALSE(config.ReadString(&value, "Meas", "HumidityRangeMin", "10.0")) << c.name;
            EXPECT_EQ(value, "10.0");
            // No entry is open to take this value, so it is dropped; Data.stg must not turn into
            // an INI file.
            config.WriteString("1", "Meas", "HumidityRangeMin");
        }
        EXPECT_EQ(ReadBytes(stg), c.bytes) << c.name;
        EXPECT_EQ(FilesIn(dir.Path()).size(), 1u) << c.name;
    }

    TempDir dir;
    const wxString stg = dir.File("Data.stg");
    // A readable archive without the wanted entry. Other.ini has the same section and key, so a
    // value of 1 below would mean that the wrong entry was opened.
    ASSERT_TRUE(WriteZip(stg, {{"Other.ini", "[Meas]\nHumidityRangeMin=1\n"}}));
    wxMyINIConfig config(stg + "#zip:Factory.ini");
    wxString value;
    EXPECT_FALSE(config.ReadString(&value, "Meas", "HumidityRangeMin", "10.0"));
    EXPECT_EQ(value, "10.0");
}

} // namespace
