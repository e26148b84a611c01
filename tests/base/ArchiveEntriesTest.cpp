/*
 * Tests the round trip of a single file inside a ZIP archive. Extract replaces a path of the form
 * archive#zip:entry by that of a temporary copy and fills a record; WriteBack puts a changed copy
 * back into the archive and clears the record. The fixture makes a new archive, a private folder
 * for temporary files and a copy of the archive's bytes for each test, so a failed update can be
 * checked for an identical archive and no leftovers. Several tests drive wxMyZIPFile directly, in
 * the order OpenForUpdate, AddFile, Close.
 */
#include "base/TextFiles.h"
#include "base/PathNames.h"
#include "base/ArchiveEntries.h"
#include "base/wxMyVersionInfo.h"
#include "base/wxMyZIPFile.h"

#include "FileSizeLimit.h"
#include "TempDir.h"
#include "Unprivileged.h"
#include "ZipFixture.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/stream.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

namespace {

// The order matters: tests use index 2 for cfg/Other.ini and rely on Factory.ini being first. The
// second entry is a folder, which has a name but no data.
const std::vector<ZipEntryData> kEntries = {
    {"Factory.ini", "[FineCal]\nDefaultStabtime=15\n"},
    {"cfg/", ""},
    {"cfg/Other.ini", "[Meas]\nHumidityRangeMin=10.0\n"},
    {"notes.txt", std::string(5000, 'n')},
};
const wxString kComment = "Nimbo factory data";

// Tells a rewritten file from an untouched one even when the bytes are equal, since a file put in
// its place has another inode.
ino_t InodeOf(const wxString& path)
{
    struct stat status{};
    ::stat(path.fn_str(), &status);
    return status.st_ino;
}

mode_t ModeOf(const wxString& path)
{
    struct stat status{};
    ::stat(path.fn_str(), &status);
    // The mask drops the file type and keeps the permission bits, so 0100640 of a regular file
    // becomes 0640.
    return status.st_mode & 07777;
}

std::string RandomBytes(size_t count)
{
    // The fixed seed gives the same bytes in each run. Random bytes hardly compress, so the
    // archive grows by about their full length.
    std::mt19937 random(42);
    std::string bytes(count, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// Temporary files of the services go to a folder of the test's own, so that
// a test can see that none is left behind.
class ArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        // Copied before setenv, which may invalidate the pointer. The flag tells an unset variable
        // from an empty one, so that TearDown can restore either state.
        m_oldTmpDir = old ? old : "";
        m_hadTmpDir = old != nullptr;
        ::setenv("TMPDIR", tmp.Path().fn_str(), 1);
        archive = dir.File("Data.stg");
        ASSERT_TRUE(WriteZip(archive, kEntries, kComment));
        original = ReadBytes(archive);
    }

    void TearDown() override
    {
        if (m_hadTmpDir)
            ::setenv("TMPDIR", m_oldTmpDir.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    // Extracts Factory.ini and gives the temporary copy new contents.
    void ExtractAndChange(std::unique_ptr<wxMyArchiveEntry>& record, const std::string& bytes)
    {
        wxString path = archive + "#zip:Factory.ini";
        // Extract changes path to the temporary copy, so the write below reaches that copy and not
        // the archive.
        ASSERT_TRUE(ArchiveEntries::Extract(path, record));
        ASSERT_TRUE(record);
        ASSERT_TRUE(WriteBytes(path, bytes));
    }

    void ExpectArchiveUnchanged()
    {
        // Compares with original, which a test has to update when it changes the archive on
        // purpose. The folder check also fails for any other file the test itself put beside the
        // archive.
        EXPECT_TRUE(ReadBytes(archive) == original) << "archive changed";
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<wxString>{"Data.stg"}) << "no temporary archive left";
        EXPECT_TRUE(FilesIn(tmp.Path()).empty()) << "no extracted copy left";
    }

    TempDir dir;
    TempDir tmp;
    TempDir spare; // made before TMPDIR points to tmp
    wxString archive;
    std::string original;

private:
    std::string m_oldTmpDir;
    bool m_hadTmpDir = false;
};

TEST_F(ArchiveTest, PathWithoutMarkerPassesUnchanged)
{
    wxString path = dir.File("NimboCal.ini");
    std::unique_ptr<wxMyArchiveEntry> record;
    EXPECT_TRUE(ArchiveEntries::Extract(path, record));
    EXPECT_EQ(path, dir.File("NimboCal.ini"));
    EXPECT_FALSE(record);
    // Writing back without a record is a success, so a caller can treat plain files and archive
    // entries alike.
    EXPECT_TRUE(ArchiveEntries::WriteBack(record));
}

TEST_F(ArchiveTest, ExtractsEntryIgnoringCaseAndSeparators)
{
    // Backslashes and different capitals in both parts of the path must still find the archive and
    // the entry.
    wxString path = dir.Path() + "\\Data.stg#zip:CFG\\other.INI";
    std::unique_ptr<wxMyArchiveEntry> record;
    ASSERT_TRUE(ArchiveEntries::Extract(path, record));
    ASSERT_TRUE(record);
    EXPECT_EQ(path, record->tempPath);
    EXPECT_EQ(PathNames::GetDirOfPath(path), tmp.Path());
    EXPECT_EQ(ReadBytes(path), kEntries[2].bytes);
    EXPECT_EQ(record->archivePath, archive);
    EXPECT_EQ(record->entryName, "cfg/Other.ini") << "the archive's own spelling";
    // The digest recorded at extraction is that of the copy as extracted.
    EXPECT_EQ(record->digest, wxMyVersionInfo::GetFileDigest(path));
    EXPECT_TRUE(ArchiveEntries::WriteBack(record));
    EXPECT_FALSE(record);
}

TEST_F(ArchiveTest, UnchangedEntryLeavesArchiveUntouched)
{
    const ino_t inode = InodeOf(archive);
    wxString path = archive + "#zip:Factory.ini";
    std::unique_ptr<wxMyArchiveEntry> record;
    ASSERT_TRUE(ArchiveEntries::Extract(path, record));
    EXPECT_TRUE(ArchiveEntries::WriteBack(record));
    EXPECT_FALSE(record);
    EXPECT_FALSE(TextFiles::FileExists(path));
    EXPECT_EQ(InodeOf(archive), inode) << "the archive was not rewritten";
    ExpectArchiveUnchanged();
}

TEST_F(ArchiveTest, ChangedEntryIsWrittenBack)
{
    // A mode unlike the usual 0600 or 0644 of a new file, so a rewrite that does not carry the
    // mode over is noticed.
    ASSERT_EQ(::chmod(archive.fn_str(), 0640), 0);
    std::unique_ptr<wxMyArchiveEntry> record;
    const std::string changed = "[FineCal]\nDefaultStabtime=20\n";
    ExtractAndChange(record, changed);
    // Kept apart because WriteBack clears the record, and the path is needed afterwards to see
    // that the copy is gone.
    const wxString tempPath = record->tempPath;
    const wxDateTime stamp(15, wxDateTime::Mar, 2014, 12, 30, 10);
    // Sets access and modification time to a moment long past, so that the current time could not
    // pass for the copied one.
    utimbuf times{stamp.GetTicks(), stamp.GetTicks()};
    ASSERT_EQ(::utime(tempPath.fn_str(), &times), 0);

    ASSERT_TRUE(ArchiveEntries::WriteBack(record));
    EXPECT_FALSE(record);
    EXPECT_FALSE(TextFiles::FileExists(tempPath));

    std::vector<ZipEntryData> entries;
    wxString comment;
    ASSERT_TRUE(ReadZip(archive, entries, &comment));
    EXPECT_EQ(comment, kComment);
    ASSERT_EQ(entries.size(), kEntries.size());
    // The changed entry is dropped from its place and added at the end, so the others move up by
    // one: cfg/, index 1 before, is now at index 0.
    for (size_t i = 1; i < kEntries.size(); ++i) {
        EXPECT_EQ(entries[i - 1].name, kEntries[i].name);
        EXPECT_EQ(entries[i - 1].bytes, kEntries[i].bytes);
    }
    EXPECT_EQ(entries.back().name, "Factory.ini");
    EXPECT_EQ(entries.back().bytes, changed);
    EXPECT_EQ(ModeOf(archive), 0640u);
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<wxString>{"Data.stg"});
    EXPECT_TRUE(FilesIn(tmp.Path()).empty());

    // The entry carries the temporary file's time (ZIP times have 2 s steps).
    EXPECT_LE(std::abs((entries.back().time - stamp).GetSeconds().ToLong()), 2);
}

TEST_F(ArchiveTest, ExtractFailsCleanly)
{
    const struct {
        const char* name;
        std::string archiveBytes; // empty: the fixture archive
        const char* entry;
    } cases[] = {
        {"NotAZip", "[General]\nCOMPort=COM3\n", "Factory.ini"},
        {"EmptyFile", std::string(), "Factory.ini"},
        {"MissingEntry", "", "Missing.ini"},
        {"FolderEntry", "", "cfg"},
        {"MissingArchive", "", "Factory.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxString source = archive;
        if (std::string(c.name) == "MissingArchive") {
            // EmptyFile needs the check by name, because empty bytes otherwise stand for the
            // fixture's archive.
            source = dir.File("None.stg");
        } else if (!c.archiveBytes.empty() || std::string(c.name) == "EmptyFile") {
            source = dir.File(wxString(c.name) + ".stg");
            ASSERT_TRUE(WriteBytes(source, c.archiveBytes));
        }
        const wxString before = source + "#zip:" + c.entry;
        wxString path = before;
        // Starts with a record already set, to show that a failed extraction clears it. The path
        // must stay as given, so that the caller does not go on with a temporary copy that does
        // not exist.
        auto record = std::make_unique<wxMyArchiveEntry>();
        EXPECT_FALSE(ArchiveEntries::Extract(path, record));
        EXPECT_EQ(path, before);
        EXPECT_FALSE(record);
        EXPECT_TRUE(FilesIn(tmp.Path()).empty());
    }
}

TEST_F(ArchiveTest, DamagedEntryDataFailsExtraction)
{
    const std::string content = "[FineCal]\nStartCountdownTolerance=1.0\n";
    // Compression level 0 stores the text as it is, so it can be found and changed in the raw
    // archive.
    ASSERT_TRUE(WriteZip(archive, {{"Factory.ini", content}}, wxString(), 0));
    std::string bytes = ReadBytes(archive);
    const size_t pos = bytes.find(content);
    ASSERT_NE(pos, std::string::npos) << "stored uncompressed";
    // Turns "[FineCal]" into "[FiXeCal]". All lengths and headers stay valid, so only the entry's
    // checksum reveals the damage.
    bytes[pos + 3] = 'X';
    ASSERT_TRUE(WriteBytes(archive, bytes));

    wxString path = archive + "#zip:Factory.ini";
    std::unique_ptr<wxMyArchiveEntry> record;
    EXPECT_FALSE(ArchiveEntries::Extract(path, record));
    EXPECT_FALSE(record);
    EXPECT_TRUE(FilesIn(tmp.Path()).empty());
}

TEST_F(ArchiveTest, ReadErrorWhileCopyingKeepsArchive)
{
    std::unique_ptr<wxMyArchiveEntry> record;
    // The extraction has to come before the damage, so that only the copying of the other entries
    // meets it.
    ExtractAndChange(record, "[FineCal]\nDefaultStabtime=20\n");
    // Damage the local header of an entry that has to be copied.
    std::string bytes = original;
    // An entry's name follows the 30 fixed bytes of its local header, so stepping back 30 from the
    // name's first occurrence reaches the signature. The directory at the end of the archive
    // repeats the name, but later.
    const size_t header = bytes.find("PK\x03\x04", bytes.find("cfg/Other.ini") - 30);
    ASSERT_NE(header, std::string::npos);
    bytes[header] = 'X';
    ASSERT_TRUE(WriteBytes(archive, bytes));
    // From here on the damaged archive is the one that must survive unchanged.
    original = bytes;

    EXPECT_FALSE(ArchiveEntries::WriteBack(record));
    EXPECT_FALSE(record);
    ExpectArchiveUnchanged();
}

TEST_F(ArchiveTest, WriteErrorKeepsArchive)
{
    const std::string changed = RandomBytes(512 * 1024);
    // The size the new archive would have, from an update of a copy.
    std::unique_ptr<wxMyArchiveEntry> record;
    ExtractAndChange(record, changed);
    // The copy goes to the third folder, since a file in dir or tmp would break the check for
    // leftovers.
    const wxString copy = spare.File("Data.stg");
    ASSERT_TRUE(wxCopyFile(archive, copy));
    wxMyZIPFile zip;
    // Repeats by hand what the write-back amounts to, dropping the old entry and adding the new
    // one, so the size measured here serves for the second limit.
    ASSERT_EQ(zip.OpenForUpdate(copy, wxArrayString(1, "Factory.ini")), 0);
    ASSERT_EQ(zip.AddFile(record->tempPath, "Factory.ini"), 0);
    ASSERT_EQ(zip.Close(), 0);
    wxFileOffset size = 0;
    ASSERT_TRUE(TextFiles::GetFileLength(copy, size));

    const struct {
        const char* name;
        rlim_t limit;
    } cases[] = {
        {"WhileAddingEntry", 64 * 1024},
        {"InEndRecord", static_cast<rlim_t>(size - 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round uses the record made for measuring; WriteBack clears it, so the second
        // round extracts again.
        if (!record)
            ExtractAndChange(record, changed);
        bool written = true;
        {
            // The block ends the limit before the checks and the next extraction, which has to
            // write files of its own.
            const FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.IsOk());
            written = ArchiveEntries::WriteBack(record);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(record);
        ExpectArchiveUnchanged();
    }
}

TEST_F(ArchiveTest, UnreadableSourceKeepsArchive)
{
    wxMyZIPFile zip;
    ASSERT_EQ(zip.OpenForUpdate(archive, wxArrayString(1, "Factory.ini")), 0);
    // A failed AddFile also makes Close fail. Otherwise the archive would be replaced by one that
    // has lost Factory.ini, which was already marked to be dropped.
    EXPECT_EQ(zip.AddFile(dir.File("missing.ini"), "Factory.ini"), -1);
    EXPECT_EQ(zip.AddFile(dir.Path(), "Factory.ini"), -1) << "a folder is no source";
    EXPECT_EQ(zip.Close(), -1);
    ExpectArchiveUnchanged();
}

TEST_F(ArchiveTest, UpdateOfFileThatIsNoZipFails)
{
    original = "[General]\nCOMPort=COM3\n";
    ASSERT_TRUE(WriteBytes(archive, original));
    wxMyZIPFile zip;
    EXPECT_EQ(zip.OpenForUpdate(archive, wxArrayString()), -1);
    // After a failed open, the later calls report failure as well and leave the file alone.
    EXPECT_EQ(zip.AddFile(archive, "x"), -1);
    EXPECT_EQ(zip.Close(), -1);
    ExpectArchiveUnchanged();
}

TEST_F(ArchiveTest, DropsNamesByWildcardAndAddsFiles)
{
    const wxString source = dir.File("new.ini");
    ASSERT_TRUE(WriteBytes(source, "[New]\n"));
    wxMyZIPFile zip;
    wxArrayString drop;
    // The patterns ignore case and accept backslashes: the first matches notes.txt, the second
    // cfg/Other.ini. Of four entries two remain, and the added file makes three.
    drop.Add("*.TXT");
    drop.Add("cfg\\*");
    ASSERT_EQ(zip.OpenForUpdate(archive, drop), 0);
    ASSERT_EQ(zip.AddFile(source, "sub\\new.ini", 0), 0);
    ASSERT_EQ(zip.Close(), 0);

    std::vector<ZipEntryData> entries;
    wxString comment;
    ASSERT_TRUE(ReadZip(archive, entries, &comment));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Factory.ini");
    EXPECT_EQ(entries[1].name, "cfg/") << "the folder entry itself does not match cfg/*";
    EXPECT_EQ(entries[2].name, "sub/new.ini");
    EXPECT_EQ(entries[2].bytes, "[New]\n");
    EXPECT_EQ(comment, kComment);
}

TEST_F(ArchiveTest, CreatesMissingArchive)
{
    const wxString fresh = dir.File("New.stg");
    const wxString source = dir.File("a.ini");
    ASSERT_TRUE(WriteBytes(source, "a=1\n"));
    wxMyZIPFile zip;
    // A missing archive is no error for an update; it starts out empty.
    ASSERT_EQ(zip.OpenForUpdate(fresh, wxArrayString()), 0);
    ASSERT_EQ(zip.AddFile(source, "a.ini"), 0);
    ASSERT_EQ(zip.Close(), 0);
    EXPECT_EQ(zip.Close(), -1) << "nothing left to close";

    std::vector<ZipEntryData> entries;
    ASSERT_TRUE(ReadZip(fresh, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bytes, "a=1\n");
}

TEST_F(ArchiveTest, ReadOnlyArchiveOrFolderKeepsArchive)
{
    const struct {
        const char* name;
        mode_t archiveMode;
        mode_t folderMode;
    } cases[] = {
        {"ReadOnlyArchive", 0444, 0777},
        {"ReadOnlyFolder", 0666, 0555},
    };
    // The unprivileged run must be able to create the extracted copy here, or it would fail before
    // reaching the write-back.
    ASSERT_EQ(::chmod(tmp.Path().fn_str(), 0777), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(archive.fn_str(), c.archiveMode), 0);
        ASSERT_EQ(::chmod(dir.Path().fn_str(), c.folderMode), 0);
        // Bit 0: extraction failed, bit 1: write-back reported success,
        // bit 2: the extracted copy was left behind.
        const int result = RunUnprivileged([this] {
            wxString path = archive + "#zip:Factory.ini";
            std::unique_ptr<wxMyArchiveEntry> record;
            if (!ArchiveEntries::Extract(path, record) || !WriteBytes(path, "changed"))
                return 1;
            int flags = ArchiveEntries::WriteBack(record) ? 2 : 0;
            if (TextFiles::FileExists(path))
                flags |= 4;
            return flags;
        });
        ::chmod(dir.Path().fn_str(), 0700);
        // Zero means that the extraction worked, the write-back reported failure and the temporary
        // copy was still removed.
        EXPECT_EQ(result, 0);
        ExpectArchiveUnchanged();
    }
}

TEST_F(ArchiveTest, StagedFactoryDefaultsRoundTrip)
{
    // Replaces the fixture's small archive by the staged one, so the round trip runs on the real
    // factory data.
    ASSERT_TRUE(wxCopyFile(wxString(NIMBO_STAGE_DIR) + "/Data.stg", archive));
    std::unique_ptr<wxMyArchiveEntry> record;
    wxString path = archive + "#zip:Factory.ini";
    ASSERT_TRUE(ArchiveEntries::Extract(path, record));
    // Read before the text is appended, since the expected result is the old contents followed by
    // the new section.
    const std::string factory = ReadBytes(path);
    EXPECT_NE(factory.find("[FineCal]"), std::string::npos);
    ASSERT_TRUE(TextFiles::AppendTextToFile(path, "[Test]\nKey=1\n"));
    ASSERT_TRUE(ArchiveEntries::WriteBack(record));

    // The framework's archive file system, which the program registers for
    // "#zip:" paths, reads the rewritten archive.
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxFileSystem fs;
    std::unique_ptr<wxFSFile> file(fs.OpenFile("file:" + archive + "#zip:Factory.ini"));
    ASSERT_TRUE(file);
    wxInputStream* stream = file->GetStream();
    std::string bytes;
    char block[256];
    // Reads block by block until nothing more comes, so the entry may be longer than the buffer.
    while (stream->Read(block, sizeof block).LastRead() > 0)
        bytes.append(block, stream->LastRead());
    EXPECT_EQ(bytes, factory + "[Test]\nKey=1\n");
}

TEST_F(ArchiveTest, LeftoverNewArchivesAreRemovedAndNothingElse)
{
    // What a kill in the middle of an update leaves: a new archive beside the old one.
    ASSERT_TRUE(WriteZip(dir.File("Data.stg.tmp0a1b2c3d"), kEntries, kComment));
    // Near misses of the leftover name, which is the archive's name, .tmp and eight hexadecimal
    // digits: one digit too few, one too many, letters that are not hexadecimal, and another
    // archive's name.
    for (const char* kept : {"Data.stg.tmp0a1b2c3", "Data.stg.tmp0a1b2c3dd", "Data.stg.tmpzz1b2c3d", "Other.stg.tmp0a1b2c3d"})
        ASSERT_TRUE(WriteBytes(dir.File(kept), "not ours"));
    // The result is the number of files removed, here just the one with the full pattern.
    EXPECT_EQ(wxMyZIPFile::RemoveLeftovers(archive), 1);
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<wxString>{"Data.stg", "Data.stg.tmp0a1b2c3", "Data.stg.tmp0a1b2c3dd",
                                                          "Data.stg.tmpzz1b2c3d", "Other.stg.tmp0a1b2c3d"}));
    EXPECT_TRUE(ReadBytes(archive) == original);
}

} // namespace
