/*
 * Checks wxMyVersionInfo: taking up to four numbers from a text or a file, formatting and
 * comparing them, and computing file digests. The tests look at the numbers together, as an array
 * in order of significance, so a failure shows all four. Parse changes just the numbers its text
 * supplies. A Read that succeeds replaces what the object held before, and one that fails leaves
 * the numbers as they were.
 */
#include "base/wxMyVersionInfo.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Numbers = std::array<unsigned short, 4>;

Numbers NumbersOf(const wxMyVersionInfo& v)
{
    return {v.GetMajor(), v.GetMinor(), v.GetRelease(), v.GetBuild()};
}

// Goes through the setters and not through a text, so that the comparison tests do not depend on
// the parser.
wxMyVersionInfo Make(Numbers n)
{
    wxMyVersionInfo v;
    v.SetMajor(n[0]);
    v.SetMinor(n[1]);
    v.SetRelease(n[2]);
    v.SetBuild(n[3]);
    return v;
}

// The texts contain no 9, so a 9 in the result marks a number that Parse left alone.
struct ParseCase {
    const char* name;
    const char* text;
    Numbers expected; // parsed over 9.9.9.9
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, FillsPresentNumbersOnly)
{
    wxMyVersionInfo v = Make({9, 9, 9, 9});
    v.Parse(GetParam().text);
    EXPECT_EQ(NumbersOf(v), GetParam().expected);
}

// Runs of digits are taken in order, whatever stands between them: "1.04 beta.7" gives 1, 4 and 7
// and leaves the build at 9. Leading zeros do not count, a fifth number is ignored, and 65535 is
// the largest value an unsigned short holds.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTest,
    testing::Values(ParseCase{"FirmwareText", "FW 2.00", {2, 0, 9, 9}},
                    ParseCase{"FiveParts", "1.2.3.4.5", {1, 2, 3, 4}},
                    ParseCase{"OnlyMajor", "V3", {3, 9, 9, 9}},
                    ParseCase{"NoDigit", "n/a", {9, 9, 9, 9}},
                    ParseCase{"Empty", "", {9, 9, 9, 9}},
                    ParseCase{"TrailingText", "1.04 beta.7", {1, 4, 7, 9}},
                    ParseCase{"Unsigned16", "65535.0.0.65535", {65535, 0, 0, 65535}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionInfoTest, NewObjectIsReset)
{
    const wxMyVersionInfo v;
    // The parentheses keep the preprocessor from splitting the braced list at its commas into
    // several macro arguments.
    EXPECT_EQ(NumbersOf(v), (Numbers{0, 0, 0, 0}));
    EXPECT_FALSE(v.IsQualified());
    EXPECT_FALSE(v.IsQualificationDetermined());
    EXPECT_TRUE(v.GetProductName().empty());
    EXPECT_TRUE(v.GetSourcePath().empty());
}

TEST(VersionInfoTest, TextsOfQualifiedAndUnqualifiedVersion)
{
    wxMyVersionInfo v("1.2.3.4");
    v.MarkQualified();
    EXPECT_TRUE(v.IsQualificationDetermined());
    // The minor number is padded to two digits, the release to three and the build to four. The
    // numeric text further down has no padding.
    EXPECT_EQ(v.GetShortText(), "V1.02.003");
    EXPECT_EQ(v.GetShortText(true), "V1.02.003.0004");
    EXPECT_EQ(v.GetLongText(), "V1.02.003 (Build 0004)");
    EXPECT_EQ(v.GetNumericText(), "1.2.3.4");

    // Unqualified by decision still counts as determined, unlike an object nobody has decided
    // about. The texts for people gain TEST, while the numeric text stays the same for both
    // states.
    v.SetQualified(false);
    EXPECT_TRUE(v.IsQualificationDetermined());
    EXPECT_EQ(v.GetLongText(), "V1.02.003 (Build 0004) TEST");
    EXPECT_EQ(v.GetShortText(), "V1.02.003 TEST");
    EXPECT_EQ(v.GetNumericText(), "1.2.3.4");
}

TEST(VersionInfoTest, CopyKeepsNumbersAndQualification)
{
    wxMyVersionInfo v("2.1.0.7");
    v.MarkQualified();
    const wxMyVersionInfo copy = v;
    // That TEST is missing here shows that the copy took over the qualification along with the
    // numbers.
    EXPECT_EQ(copy.GetLongText(), "V2.01.000 (Build 0007)");
}

TEST(VersionInfoTest, ResetClearsQualification)
{
    wxMyVersionInfo v("1.2.3.4");
    v.MarkQualified();
    v.Reset();
    // After a reset nothing is determined, and the text treats that like an unqualified version.
    EXPECT_EQ(v.GetLongText(), "V0.00.000 (Build 0000) TEST");
    EXPECT_FALSE(v.IsQualificationDetermined());
}

struct CompareCase {
    const char* name;
    Numbers left, right;
    int expected;
};

class CompareTest : public testing::TestWithParam<CompareCase> {};

// Compares each pair in both directions, so a swapped order must flip the sign. Compare has to
// return exactly -1, 0 or 1, not just some negative or positive number, and both range checks
// include equality.
TEST_P(CompareTest, FirstDifferenceDecides)
{
    const wxMyVersionInfo left = Make(GetParam().left);
    const wxMyVersionInfo right = Make(GetParam().right);
    const int expected = GetParam().expected;
    EXPECT_EQ(left.Compare(right), expected);
    EXPECT_EQ(right.Compare(left), -expected);
    EXPECT_EQ(left.IsAtLeast(right), expected >= 0);
    EXPECT_EQ(left.IsAtMost(right), expected <= 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, CompareTest,
    testing::Values(CompareCase{"MajorBeatsRest", {2, 0, 0, 0}, {1, 99, 999, 9999}, 1},
                    CompareCase{"Equal", {1, 4, 0, 2}, {1, 4, 0, 2}, 0},
                    CompareCase{"Minor", {1, 3, 9, 9}, {1, 4, 0, 0}, -1},
                    CompareCase{"Release", {1, 4, 2, 0}, {1, 4, 1, 9}, 1},
                    CompareCase{"BuildUnsigned", {0, 0, 0, 65535}, {0, 0, 0, 1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VersionInfoTest, FirmwareAtLeastTwoPointZero)
{
    EXPECT_TRUE(wxMyVersionInfo("FW 2.00").IsAtLeast(wxMyVersionInfo("2.00")));
    EXPECT_FALSE(wxMyVersionInfo("1.99").IsAtLeast(wxMyVersionInfo("2.00")));
}

class VersionFileTest : public testing::Test {
protected:
    TempDir dir;
};

TEST_F(VersionFileTest, ReadsVersionLineOfTextFile)
{
    const wxString path = dir.File("tool.txt");
    // The version stands in the third line, behind blanks and a comment mark, with Windows line
    // ends. The first matching line wins, so 9.9 is ignored, and the build number it lacks becomes
    // 0.
    ASSERT_TRUE(WriteBytes(path, "# tool\r\n\r\n  // Version: 1.02.003\r\nVersion 9.9\r\n"));
    wxMyVersionInfo v;
    // A name left from earlier use must vanish, since the text file supplies none.
    v.SetProductName("old");
    ASSERT_TRUE(v.Read(path));
    EXPECT_EQ(NumbersOf(v), (Numbers{1, 2, 3, 0}));
    EXPECT_EQ(v.GetSourcePath(), path);
    EXPECT_TRUE(v.GetProductName().empty());
}

TEST_F(VersionFileTest, VersionLineMarkers)
{
    // Different comment marks may stand in front, case does not matter, and an equals sign or a
    // colon with tabs may separate the number. In the last case the line break inside the quotes
    // does not end the line, and the version is found in the line after it.
    const struct {
        std::string line;
        Numbers expected;
    } cases[] = {
        {";VERSION=4.5.6.7", {4, 5, 6, 7}},
        {"-- version\t:\t3.1", {3, 1, 0, 0}},
        {"\"quoted\nacross lines\"\nVersion 5.0", {5, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const wxString path = dir.File("v.txt");
        ASSERT_TRUE(WriteBytes(path, c.line + "\n"));
        wxMyVersionInfo v;
        ASSERT_TRUE(v.Read(path));
        EXPECT_EQ(NumbersOf(v), c.expected);
    }
}

TEST_F(VersionFileTest, OnlyFirstTenLinesCount)
{
    const wxString path = dir.File("late.txt");
    // The quoted text makes the file's lines 2..12 one line, so the version
    // in the file's 13th line stands in the third.
    ASSERT_TRUE(WriteBytes(path, "x\n\"" + std::string(10, '\n') + "\"\nVersion 1.1\n"));
    wxMyVersionInfo v;
    ASSERT_TRUE(v.Read(path));
    EXPECT_EQ(NumbersOf(v), (Numbers{1, 1, 0, 0}));

    // Ten empty lines put the version into the eleventh, the first one that no longer counts.
    ASSERT_TRUE(WriteBytes(path, std::string(10, '\n') + "Version 3.3\n"));
    wxMyVersionInfo late = Make({7, 7, 7, 7});
    EXPECT_FALSE(late.Read(path));
    EXPECT_EQ(NumbersOf(late), (Numbers{7, 7, 7, 7}));
    EXPECT_TRUE(late.GetSourcePath().empty());
}

TEST_F(VersionFileTest, MissingFileFailsAndKeepsNumbers)
{
    wxMyVersionInfo v = Make({1, 2, 3, 4});
    EXPECT_FALSE(v.Read(dir.File("missing.txt")));
    EXPECT_EQ(NumbersOf(v), (Numbers{1, 2, 3, 4}));
}

TEST_F(VersionFileTest, DigestOfKnownContents)
{
    // The digest is MD5 in upper case hex. An empty file has a digest of its own, and the million
    // bytes check that a long file is digested to its end.
    const struct {
        std::string bytes;
        const char* md5;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
        {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
    };
    for (const auto& c : cases) {
        const wxString path = dir.File("digest.bin");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        EXPECT_EQ(wxMyVersionInfo::GetFileDigest(path), c.md5) << c.bytes.size() << " bytes";
    }
}

TEST_F(VersionFileTest, DigestOfUnreadableFileIsZeros)
{
    // Failure gives 32 zeros, as long as a real digest and different from that of an empty file. A
    // folder counts as unreadable too.
    EXPECT_EQ(wxMyVersionInfo::GetFileDigest(dir.File("missing.bin")), wxString('0', 32));
    EXPECT_EQ(wxMyVersionInfo::GetFileDigest(dir.Path()), wxString('0', 32));
}

} // namespace
