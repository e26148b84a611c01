#pragma once
#include <wx/string.h>

// Where the program's files are: the folder it writes into, the folder of
// the program file, the user folder and the settings file. Every call may
// be made from any thread; each that keeps state holds a lock of its own.
// Paths use "/".
class ProgramPaths
{
public:
    // The folder everything the program writes lives in (settings, log,
    // measurement files, Data.stg, Designs): the install folder while that
    // is writable or missing, else the user folder (GetUserProgramDir);
    // once PrepareUserFolder has moved there, it stays. Looks, never writes.
    static wxString GetProgramDir(bool trimBuildFolder = true);
    // Where the install folder is read-only: creates the user folder with
    // copies of the install folder's Data.stg and Designs (what it holds
    // already is kept), and the program folder stays there. Once, at start.
    static void PrepareUserFolder();
    // The folder of the program file, where the shipped pictures and
    // catalogues are read from; with trimming, without the build folders
    // (PathNames::TrimBuildFolder).
    static wxString GetInstallDir(bool trimBuildFolder = true);
    // $XDG_DATA_HOME/NimboCal, or ~/.local/share/NimboCal without it.
    static wxString GetUserProgramDir();
    // Replaces the program file's folder (tests, tools); an empty dir goes
    // back to the program file's folder. Forgets the user folder and the
    // settings path.
    static void SetProgramDir(const wxString& dir);

    // The name of the settings file; the program file's name without
    // extension until the application sets it (an empty name goes back to that).
    static wxString GetAppBaseName();
    static void SetAppBaseName(const wxString& name);
    // Program folder, "/", base name, ".ini".
    static wxString GetSettingsFilePath();
};
