/*
 * Feeds small INI texts to IniReader and looks up one key in each, from regular files through
 * duplicates and escapes to damaged lines. Further tests cover the difference between Get and
 * Find, the encodings of a file, and a file that does not exist.
 */
#include "files/IniReader.h"

#include "SampleDocument.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// The expectations are what wxMyINIConfig reads from the same text.
TEST(IniReaderTest, ReadsLikeTheSettingsFileClass)
{
    // The last occurrence of a key wins, even if its section was left and opened again. Names are
    // found in any case. Blanks before a value are dropped and those after it kept, whereas blanks
    // inside the brackets belong to the section's name. A section line without its closing bracket
    // is skipped, so the keys below it still go to the section before.
    const struct {
        const char* text;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"[A]\nk=1\n", "A", "k", "1"},
        {"[A]\nk=1\nk=2\n", "A", "k", "2"},
        {"[A]\nk=1\n[B]\n[A]\nk=3\n", "A", "k", "3"},
        {"[A]\nk= v  \n", "A", "k", "v  "},
        {"  [A] x\n\t k \t=\tv\n", "A", "k", "v"},
        {"[A]\r\nk=1\r\n", "A", "k", "1"},
        {"[A]\rk=1\rj=2\r", "A", "j", "2"},
        {"[a]\nK=1\n", "A", "k", "1"},
        {"[A]\nmy key = v\n", "A", "my key", "v"},
        {"[A]\nk\\=x=v\n", "A", "k=x", "v"},
        {"[A\\]]\nk=v\n", "A]", "k", "v"},
        {"[ A ]\nk=v\n", " A ", "k", "v"},
        {"[ A ]\nk=v\n", "A", "k", ""},
        {"[A]\n;k=v\n#k=w\n", "A", "k", ""},
        {"[A]\nk=v;c\n", "A", "k", "v;c"},
        {"[A]\nk==v\n", "A", "k", "=v"},
        {"[A]\nk=\"q\"\n", "A", "k", "\"q\""},
        {"k=0\n[A]\n", "", "k", "0"},
        {"[A]\nk=1\n[]\nk=5\n", "", "k", "5"},
        {"[A]\nk=1", "A", "k", "1"},
        // Damaged lines are skipped; the framework's parser asserts on some.
        {"[A]\n=1\nk=2\n", "A", "k", "2"},
        {"[A]\nk=1\n[B\nk=2\n", "A", "k", "2"},
        {"[A]\nk\n", "A", "k", ""},
        {"[A]\nk\\", "A", "k", ""},
        {"=", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const IniReader ini{wxString::FromUTF8(c.text)};
        // Get gives "" for a missing key as well as for an empty value, so the rows that expect ""
        // do not tell the two apart.
        EXPECT_EQ(ini.Get(c.section, c.key), c.value);
    }
}

// An empty value is there; a missing key leaves the value alone.
TEST(IniReaderTest, FindTellsAnEmptyValueFromAMissingKey)
{
    const IniReader ini{wxString("[A]\nempty=\nk=v\n;gone=x\n")};
    const struct {
        const char* key;
        bool found;
        const char* value;
    } cases[] = {{"empty", true, ""}, {"K", true, "v"}, {"gone", false, "before"}, {"other", false, "before"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        wxString value = "before";
        EXPECT_EQ(ini.Find("a", c.key, value), c.found);
        EXPECT_EQ(value, c.value);
    }
}

TEST(IniReaderTest, FileInEitherEncodingAndMissingFile)
{
    const TempDir dir;
    const struct {
        const char* name;
        // FC and 80 are "ü" and "€" in code page 1252. Followed by plain ASCII they are not valid
        // UTF-8, so the bytes themselves tell the encodings apart without a mark.
        std::string bytes;
    } cases[] = {
        {"code page 1252", "[A]\nk=M\xFCller \x80\n"},
        {"UTF-8", "[A]\nk=M\xC3\xBCller \xE2\x82\xAC\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[A]\nk=M\xC3\xBCller \xE2\x82\xAC\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(dir.File("a.ini"), c.bytes));
        EXPECT_EQ(IniReader::FromFile(dir.File("a.ini")).Get("A", "k"), wxString::FromUTF8("Müller €"));
    }
    EXPECT_EQ(IniReader::FromFile(dir.File("missing.ini")).Get("A", "k"), "");
}

} // namespace
