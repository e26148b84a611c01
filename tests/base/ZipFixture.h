#pragma once
#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Archives for the tests, written and read with wxWidgets' ZIP streams
// directly, independent of the classes under test.
struct ZipEntryData {
    std::string name; // a name ending in "/" is a folder entry
    std::string bytes;
    wxDateTime time{}; // as read; ignored when writing
};

// level 0 stores the bytes uncompressed, so that a test can damage them.
bool WriteZip(const wxString& path, const std::vector<ZipEntryData>& entries,
              const wxString& comment = wxString(), int level = -1);
// All entries in archive order; false unless every entry reads to its end
// with a matching CRC.
bool ReadZip(const wxString& path, std::vector<ZipEntryData>& entries, wxString* comment = nullptr);

// Names of the files in a folder, sorted.
std::vector<wxString> FilesIn(const wxString& dir);
