#pragma once
#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/strconv.h>
#include <wx/string.h>

#include <ctime>
#include <memory>

class wxOutputStream;
class wxZipOutputStream;

// Rewrites a ZIP archive: the entries to keep are copied unchanged into a
// new archive in a temporary file of the same folder, new entries are added,
// and Close puts the new archive in place of the old one in a single rename.
// Any failure on the way leaves the old archive exactly as it was.
class wxMyZIPFile
{
public:
    wxMyZIPFile();
    ~wxMyZIPFile(); // closes an update that is still open
    wxMyZIPFile(const wxMyZIPFile&) = delete;
    wxMyZIPFile& operator=(const wxMyZIPFile&) = delete;

    // Starts the new archive with the comment and every entry of the existing
    // one except those matching namesToDrop (letter case ignored, "/" and "\"
    // equal, wildcards allowed); a missing archive starts empty. -1 when the
    // archive cannot be read (not a ZIP, damaged) or cannot be replaced
    // (read-only file or folder).
    int OpenForUpdate(const wxString& archivePath, const wxArrayString& namesToDrop);
    // Adds the source file's bytes as a new entry; time 0 takes the source
    // file's modification time. A failure dooms the whole update, so that
    // Close never replaces the archive with one that lacks the entry.
    int AddFile(const wxString& sourcePath, const wxString& entryName, time_t time = 0);
    // Finishes the new archive, syncs it to disk and renames it over the old
    // one; after any failure of the update the temporary file is removed
    // instead and the result is -1 (as it is when no update is open).
    int Close();

    // Extracts the first file entry whose name matches (as for namesToDrop,
    // but without wildcards) into targetPath, checking its CRC; storedName
    // receives the entry's name as the archive spells it. With maxSize, an
    // entry that is larger, by its stated size or by what it unpacks to, is
    // refused before more than maxSize bytes are written; tooLarge then says so.
    static bool ExtractEntry(const wxString& archivePath, const wxString& entryName,
                             const wxString& targetPath, wxString& storedName,
                             wxFileOffset maxSize = wxInvalidOffset, bool* tooLarge = nullptr);

    // Deletes the new archives that a killed process left beside the archive
    // (its name, ".tmp" and eight hexadecimal digits). Returns how many went.
    static int RemoveLeftovers(const wxString& archivePath);

private:
    bool CopyEntries(const wxArrayString& namesToDrop);
    void Discard();

    wxString m_archivePath;
    wxString m_tempPath;
    int m_fd = -1;
    std::unique_ptr<wxOutputStream> m_output;
    std::unique_ptr<wxZipOutputStream> m_zip;
    wxCSConv m_conv; // names of entries without the UTF-8 flag
    bool m_failed = false;
};
