#pragma once
#include <wx/filefn.h>
#include <wx/string.h>

// Folders and text files on disk. Every call may be made from any thread;
// each that creates, reads or changes files holds a lock of its own while
// it runs. Paths use "/"; a "\\" in an input path counts as a separator too.
// Failures are reported by the result only, never by a message.
class TextFiles
{
public:
    // Creates every missing folder of the path from the root down, ignoring
    // trailing "/" and blanks; existing folders are no error.
    static bool CreateDirectoryTree(const wxString& path);
    // Formats a path containing "%" with strftime and the local time.
    static bool ExpandDatePlaceholders(wxString& path);
    // An existing file that is not a folder.
    static bool FileExists(const wxString& path);
    static bool GetFileLength(const wxString& path, wxFileOffset& length);

    // Appends the text (a new file: header and text) after expanding the
    // date placeholders. The file, or for a new file its folder, must be
    // readable and writable; a missing folder is not created. The bytes are
    // code page 1252, or UTF-8 for a file that starts with a BOM and for a new
    // file whose text code page 1252 cannot hold (written with a BOM).
    static bool AppendTextToFile(const wxString& path, const wxString& text, const char* mode = "a",
                                 const wxString& header = wxString());
    // The whole file, decoded from code page 1252 or UTF-8; text modes (no
    // "b") read Windows line ends as "\n", as the C library does there.
    static bool ReadTextFile(const wxString& path, wxString& text, const char* mode = "r");
};
