/*
 * Writes a list of entries as a ZIP archive, reads an archive back into such a list, and lists the
 * names in a folder. Both directions use the same convention, a slash at the end of a folder
 * entry's name, so what was written can be compared with what is read.
 */
#include "ZipFixture.h"

#include <wx/dir.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <memory>

bool WriteZip(const wxString& path, const std::vector<ZipEntryData>& entries,
              const wxString& comment, int level)
{
    wxFFileOutputStream file(path, "wb");
    if (!file.IsOk())
        return false;
    wxZipOutputStream zip(file, level);
    for (const ZipEntryData& entry : entries) {
        // A folder entry has no contents, so its bytes are not written.
        if (!entry.name.empty() && entry.name.back() == '/') {
            if (!zip.PutNextDirEntry(entry.name))
                return false;
            continue;
        }
        if (!zip.PutNextEntry(entry.name) || !zip.WriteAll(entry.bytes.data(), entry.bytes.size()))
            return false;
    }
    // The comment is part of the record at the archive's end, which Close writes, so it has to be
    // set first. The archive must be closed before the file beneath it, and both results count
    // because buffered data may fail only then.
    zip.SetComment(comment);
    return zip.Close() && file.Close();
}

bool ReadZip(const wxString& path, std::vector<ZipEntryData>& entries, wxString* comment)
{
    entries.clear();
    wxFFileInputStream file(path);
    if (!file.IsOk())
        return false;
    wxZipInputStream zip(file);
    for (;;) {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            break;
        ZipEntryData data{entry->GetInternalName().ToStdString(), {}, entry->GetDateTime()};
        // The internal name comes without the slash at its end, which is put back here.
        if (entry->IsDir())
            data.name += "/";
        char block[1024];
        while (!zip.Eof()) {
            zip.Read(block, sizeof block);
            data.bytes.append(block, zip.LastRead());
            // Reaching the end is the one good way out. A wrong CRC or a truncated entry stops the
            // stream without it, and the test for zero bytes keeps the loop from running forever.
            if (!zip.Eof() && (!zip.IsOk() || zip.LastRead() == 0))
                return false;
        }
        entries.push_back(data);
    }
    // A null entry can mean the end of the archive or an error; the stream's last error tells
    // which.
    if (zip.GetLastError() != wxSTREAM_EOF)
        return false;
    if (comment)
        *comment = zip.GetComment();
    return true;
}

std::vector<wxString> FilesIn(const wxString& dir)
{
    std::vector<wxString> names;
    wxDir folder(dir);
    wxString name;
    // Folders and hidden entries are listed too, so leftovers of either kind are noticed. wxDir
    // promises no order, hence the sort.
    for (bool more = folder.GetFirst(&name, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = folder.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}
