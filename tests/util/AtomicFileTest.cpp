/*
 * Checks that AtomicFile and WriteFileAtomically replace a file in one step: the old content stays
 * until Commit, and a failed or abandoned write leaves no trace. The tests work in temporary
 * folders and count the files there to catch leftover temporary files. A replacement fsync records
 * synced folders in a set shared with WasSynced and ForgetSyncs, all under one lock. The last
 * tests cover the names of leftover files and their removal after a writer has died.
 */
#include "util/AtomicFile.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// The folders (device, inode) that fsync was called on in this program.
std::mutex g_syncLock;
// Device and inode identify a folder whichever path or descriptor it was reached by.
std::set<std::pair<dev_t, ino_t>> g_syncedFolders;

// Compares by identity, not by path; a folder that cannot be examined counts as not synced.
bool WasSynced(const wxString& folder)
{
    struct stat st;
    if (::stat(folder.fn_str(), &st) != 0)
        return false;
    const std::lock_guard<std::mutex> lock(g_syncLock);
    return g_syncedFolders.count({st.st_dev, st.st_ino}) != 0;
}

void ForgetSyncs()
{
    const std::lock_guard<std::mutex> lock(g_syncLock);
    g_syncedFolders.clear();
}

} // namespace

// Takes the place of the C library's fsync in this test program, notes the
// folders and passes every call on.
extern "C" int fsync(int fd)
{
    // RTLD_NEXT finds the next fsync in the library search order, past this one; calling fsync by
    // name would recurse without end. Being static, the lookup runs once.
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st;
    // Regular files are passed on without a note. A bad descriptor fails here too and is left for
    // the real function to report.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        const std::lock_guard<std::mutex> lock(g_syncLock);
        g_syncedFolders.insert({st.st_dev, st.st_ino});
    }
    return real(fd);
}

namespace {

// Sets the umask for one test.
class UmaskScope
{
public:
    // umask returns the previous mask, which is kept for the destructor. The mask belongs to the
    // whole process, so leaving it changed would affect later tests.
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Counts files in subfolders and hidden files as well, but not the folders themselves.
size_t FileCount(const wxString& dir)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files);
    return files.size();
}

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type, so the result
// compares directly with an octal mode.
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
    // A new file gets 0666 less the umask; 0644 is the result for a umask of 022.
    EXPECT_EQ(ModeOf(path), 0644u);

    ::chmod(path.fn_str(), 0664);
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    EXPECT_EQ(ReadBytes(path), "second");
    // The replacement is a new file underneath, so it keeps 0664 only if the old mode is carried
    // over.
    EXPECT_EQ(ModeOf(path), 0664u);
    EXPECT_EQ(FileCount(dir.Path()), 1u);
}

TEST(AtomicFileTest, MissingFolderFailsWithoutLeftovers)
{
    TempDir dir;
    EXPECT_FALSE(WriteFileAtomically(dir.File("missing/a.ini"), "x"));
    EXPECT_EQ(FileCount(dir.Path()), 0u);
}

TEST(AtomicFileTest, ReadOnlyFileStaysAsItIs)
{
    TempDir dir;
    ::chmod(dir.Path().fn_str(), 0777);
    const wxString path = dir.File("ro.ini");
    WriteBytes(path, "old");
    ::chmod(path.fn_str(), 0444);
    // Replacing a file by rename needs write permission on the folder only, which is open to all
    // here, so the writer has to respect the file's own 0444. Root is not held back by mode bits,
    // hence the unprivileged run. The result 0 means the write was refused.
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
        // Both pieces have been accepted, yet readers still see the old content until Commit.
        EXPECT_EQ(ReadBytes(path), "old");
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(file.GetError(), 0);
    }
    EXPECT_EQ(ReadBytes(path), "first;second\n");
    {
        // Without a Commit, leaving the block has to discard the temporary file; the checks below
        // come after the destructor.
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
        // 600 bytes fit under 1000; of the next 600 at most 400 do.
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.IsOk());
        // The second piece is taken in part before the limit refuses the rest.
        EXPECT_TRUE(file.Write(std::string(600, 'x')));
        EXPECT_FALSE(file.Write(std::string(600, 'y')));
        // After one failure the object stays failed: later writes and Commit are refused, and the
        // first reason, EFBIG, is kept.
        EXPECT_FALSE(file.Write("z"));
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(file.GetError(), EFBIG);
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(FileCount(dir.Path()), 1u);

    // The constructor cannot report a missing folder, so the failure shows in Write, Commit and
    // GetError.
    AtomicFile missing(dir.File("missing/a.csv"));
    EXPECT_FALSE(missing.Write("x"));
    EXPECT_FALSE(missing.Commit());
    EXPECT_EQ(missing.GetError(), ENOENT);
}

TEST(AtomicFileTest, NewFileFollowsTheUmaskAndAnOldOneKeepsItsMode)
{
    // A new file's mode is 0666 without the bits of the umask: 027 takes away group write and all
    // rights of others, which leaves 0640.
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{077, 0600}, {022, 0644}, {002, 0664}, {027, 0640}};
    for (const auto& c : cases) {
        TempDir dir;
        const UmaskScope scope(c.umask);
        EXPECT_EQ(NewFileMode(), c.mode);
        const wxString path = dir.File("run.nmf");
        ASSERT_TRUE(WriteFileAtomically(path, "new"));
        EXPECT_EQ(ModeOf(path), c.mode) << std::oct << c.umask;

        ::chmod(path.fn_str(), 0640);
        ASSERT_TRUE(WriteFileAtomically(path, "again"));
        EXPECT_EQ(ModeOf(path), 0640u) << std::oct << c.umask;
    }
}

TEST(AtomicFileTest, FolderIsSyncedAfterTheRename)
{
    TempDir dir;
    AtomicFile file(dir.File("a.ncf"));
    ASSERT_TRUE(file.Write("content"));
    // Cleared after the write, so a sync noted from here on comes from Commit. The rename is an
    // entry in the folder and is sure to survive a power loss only once the folder is synced.
    ForgetSyncs();
    EXPECT_FALSE(WasSynced(dir.Path()));
    ASSERT_TRUE(file.Commit());
    EXPECT_TRUE(WasSynced(dir.Path()));
}

TEST(AtomicFileTest, LeftoverNamesAreExactlyThoseOfTheTemporaryFiles)
{
    // Extensions are given without the dot and match in either case: "Run.NMF.abcdef" counts as a
    // leftover for "nmf".
    const std::vector<wxString> extensions = {"nmf", "ini"};
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"2024-05-17_14_03_22.nmf.a1B2c3", true},
        {"NimboCal.ini.XyZ789", true},
        {"Run.NMF.abcdef", true},
        {"Run.nmf", false},
        {"Run.nmf.a1b2c", false},      // five characters
        {"Run.nmf.a1b2c3d", false},    // seven
        {"Run.nmf.a1-2c3", false},     // not a letter or digit
        {"Run.ncf.a1b2c3", false},     // another extension
        {"notes.txt.a1b2c3", false},
        {".nmf.a1b2c3", false},        // no name before the extension
        {"nmf.a1b2c3", false},
        {"Run.nmf_a1b2c3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AtomicFile::IsLeftoverName(c.name, extensions), c.leftover) << c.name;
}

TEST(AtomicFileTest, WhatAKilledWriterLeftIsRemovedAndNothingElse)
{
    TempDir dir;
    const wxString path = dir.File("run.nmf");
    WriteBytes(path, "old");
    WriteBytes(dir.File("run.nmf.backup.txt"), "keep");
    // Looks like a leftover, but its extension is not in the list given to RemoveLeftovers. The
    // folder below has a matching name and must stay because it is not a file.
    WriteBytes(dir.File("other.csv.a1b2c3"), "keep");
    ::mkdir(dir.File("folder.nmf.a1b2c3").fn_str(), 0755);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child ends through _exit, which runs no destructors, so its temporary file stays
        // behind as after a kill.
        AtomicFile file(path);
        file.Write("half of it");
        ::_exit(file.GetError() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 confirms that the child's write succeeded, so there really is a leftover to remove.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The old file, the two to keep and the child's temporary file; the folder is not counted.
    ASSERT_EQ(FileCount(dir.Path()), 4u);

    EXPECT_EQ(AtomicFile::RemoveLeftovers(dir.Path(), {"nmf"}), 1);
    EXPECT_EQ(ReadBytes(path), "old");
    wxArrayString files;
    wxDir::GetAllFiles(dir.Path(), &files, wxString(), wxDIR_FILES);
    files.Sort();
    EXPECT_EQ(files.size(), 3u);
    EXPECT_TRUE(wxDirExists(dir.File("folder.nmf.a1b2c3")));
    // A folder that does not exist is no error: nothing was removed.
    EXPECT_EQ(AtomicFile::RemoveLeftovers(dir.File("missing"), {"nmf"}), 0);
}

} // namespace
