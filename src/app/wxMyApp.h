#pragma once
#include "app/wxMyArchiveEntry.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/string.h>

#include <memory>

class wxMenuBar;

// The reusable application class. These are its static services for the
// program folder, paths, text files, ZIP archive entries and program launch;
// every one may be called from any thread. Services with state or file and
// system access hold a lock of their own while they run (and take the locks
// of the services they use in turn); the pure path and month helpers need none.
// Paths use "/"; a "\" in an input path counts as a separator too.
// Failures are reported by the result only, never by a message.
class wxMyApp : public wxApp
{
public:
    // The folder of the program file; with trimming, cut at the first
    // "/VC_MSW", else at the first "/RELEASE" (compared in upper case), so
    // that a program started from a build folder uses the project folder.
    static wxString GetProgramDir(bool trimBuildFolder = true);
    // Replaces the program file's folder (tests, tools); an empty dir goes
    // back to the program file's folder. Clears the cached settings path.
    static void SetProgramDir(const wxString& dir);
    static wxString TrimBuildFolder(const wxString& dir);

    // "\" replaced by "/".
    static wxString NormalizeSeparators(const wxString& path);
    // The text before the last "/"; "/" for a file in the root folder,
    // empty when there is no folder part.
    static wxString GetDirOfPath(const wxString& path, bool trimBuildFolder = false);
    // The text after "#zip:" if present, then after the last "/".
    static wxString GetFileName(const wxString& path);
    // The text after the last "."; empty when there is none in the file name.
    static wxString GetExtension(const wxString& path);
    // Removes the extension with its "."; false (path unchanged) without one.
    static bool RemoveExtension(wxString& path);

    // The name of the settings file; the program file's name without
    // extension until the application sets it (an empty name goes back to that).
    static wxString GetAppBaseName();
    static void SetAppBaseName(const wxString& name);
    // Program folder, "/", base name, ".ini".
    static wxString GetSettingsFilePath();

    // Creates every missing folder of the path from the root down, ignoring
    // trailing "/" and blanks; existing folders are no error.
    static bool CreateDirectoryTree(const wxString& path);
    // Formats a path containing "%" with strftime and the local time.
    static bool ExpandDatePlaceholders(wxString& path);
    // An existing file that is not a folder.
    static bool FileExists(const wxString& path);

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
    static bool GetFileLength(const wxString& path, wxFileOffset& length);

    // For a path archive"#zip:"entry: extracts the entry into a new temporary
    // file, points path at it and fills record. A path without "#zip:" stays
    // as it is, without record. On failure path is unchanged, record empty.
    static bool ExtractArchiveEntry(wxString& path, std::unique_ptr<wxMyArchiveEntry>& record);
    // Puts a changed temporary file back into its archive (atomically), then
    // deletes the temporary file and the record; false when writing failed.
    static bool WriteBackArchiveEntry(std::unique_ptr<wxMyArchiveEntry>& record);

    // Runs the open command registered for the path's extension, with the
    // path as an argument and without a shell. True when it was started;
    // with wait, when it also ended with exit code 0.
    static bool OpenWithAssociatedProgram(const wxString& path, bool wait);

    // Removes the item from its menu; false when the menu bar has none.
    static bool RemoveMenuItem(int id, wxMenuBar* menuBar);

    // 1..12 to 0..11, anything else to 12; and back, anything else to 0.
    static int MonthToIndex(int month);
    static int IndexToMonth(int index);
};
