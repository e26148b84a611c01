/*
 * Checks on real files in a TempDir that a target changes in one step or not at all.
 * WriteFileAtomically does it in one call, while AtomicFile takes pieces through Write and puts
 * them in place on Commit. The tests then read the target back and count the files in the folder,
 * so a temporary file left behind shows up as a wrong count.
 */
#include "util/AtomicFile.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <unistd.h>

namespace {

// GetAllFiles also goes into subfolders and takes hidden files with its default flags, so a
// leftover under such a name counts too.
size_t FileCount(const wxString& dir)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files);
    return files.size();
}

// The mask drops the file type bits, so the result compares directly with a mode such as 0644.
mode_t ModeOf(const wxString& path)
{
    struct stat st;
    ::stat(path.fn_str(), &st);
    return st.st_mode & 07777;
}

TEST(AtomicFileTest, ReplacesContentAndKeepsPermissions)
{
    TempDir dir;
    const wxString path = dir.File("a.ini");
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    EXPECT_EQ(ReadBytes(path), "first");
    EXPECT_EQ(ModeOf(path), 0644u);

    ::chmod(path.fn_str(), 0664);
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    EXPECT_EQ(ReadBytes(path), "second");
    // The mode set by chmod survives, so the replacement takes over the old file's permissions
    // instead of the 0644 a new file gets.
    EXPECT_EQ(ModeOf(path), 0664u);
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, MissingFolderFailsWithoutLeftovers)
{
    TempDir dir;
    EXPECT_FALSE(WriteFileAtomically(dir.File("missing/a.ini"), "x"));
    EXPECT_EQ(FileCount(dir.Path()), 0u);
}

// The folder is writable for everyone, so the refusal has to come from the file's own mode 0444; a
// plain rename over the file would need write permission on the folder alone. Root ignores these
// modes, hence the unprivileged run.
TEST(AtomicFileTest, ReadOnlyFileStaysAsItIs)
{
    TempDir dir;
    ::chmod(dir.Path().fn_str(), 0777);
    const wxString path = dir.File("ro.ini");
    WriteBytes(path, "old");
    ::chmod(path.fn_str(), 0444);
    EXPECT_EQ(RunUnprivileged([&path] { return WriteFileAtomically(path, "new") ? 1 : 0; }), 0);
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, PiecesMakeTheContentOnlyOnCommit)
{
    TempDir dir;
    const wxString path = dir.File("a.csv");
    WriteBytes(path, "old");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.Write("first;"));
        ASSERT_TRUE(file.Write("second\n"));
        EXPECT_EQ(ReadBytes(path), "old");
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(file.GetError(), 0);
    }
    EXPECT_EQ(ReadBytes(path), "first;second\n");
    {
        // Leaving the scope without Commit drops the piece and its temporary file.
        AtomicFile file(path);
        ASSERT_TRUE(file.Write("abandoned"));
    }
    EXPECT_EQ(ReadBytes(path), "first;second\n");
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, FailureTellsTheReasonAndLeavesNothing)
{
    TempDir dir;
    const wxString path = dir.File("a.csv");
    WriteBytes(path, "old");
    {
        AtomicFile file(path);
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.IsOk());
        // The second piece is taken in part before the limit refuses the rest.
        EXPECT_TRUE(file.Write(std::string(600, 'x')));
        EXPECT_FALSE(file.Write(std::string(600, 'y')));
        // The failure sticks: with 600 bytes written and room for 400 of the next 600, later
        // pieces and Commit are refused and the error remains EFBIG.
        EXPECT_FALSE(file.Write("z"));
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(file.GetError(), EFBIG);
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(FileCount(dir.Path()), 1u);

    AtomicFile missing(dir.File("missing/a.csv"));
    EXPECT_FALSE(missing.Write("x"));
    EXPECT_FALSE(missing.Commit());
    EXPECT_EQ(missing.GetError(), ENOENT);
}

} // namespace
