/*
 * Works out the program's folders and settings path and keeps them in one shared State. The
 * install folder comes from the executable's path or from SetProgramDir; GetProgramDir returns it
 * or the user folder, and GetSettingsFilePath joins that folder with the base name. As the
 * settings path is derived from folder and name, both setters clear it. Locks nest in one
 * direction: the settings path lock first, then the folder or name lock.
 */
#include "base/ProgramPaths.h"

#include "base/PathNames.h"
#include "base/TextFiles.h"
#include "util/AtomicFile.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace {

constexpr char kUserFolderName[] = "NimboCal";
// What an install folder ships for the program folder to start with.
constexpr const char* kShippedFiles[] = {"Data.stg"};
constexpr const char* kShippedFolders[] = {"Designs"};

using Guard = std::lock_guard<std::mutex>;

// One lock per kind of state; a call that uses another takes that one's
// lock in turn, and no call is reached again from those it uses.
struct State {
    std::mutex programDirLock;
    bool programDirKnown = false;
    wxString programDir; // untrimmed
    // The install folder was found read-only: the user folder, made ready.
    bool userDirReady = false;
    wxString userDir;

    std::mutex baseNameLock;
    wxString baseName;

    std::mutex settingsPathLock;
    bool settingsPathKnown = false;
    wxString settingsPath;
};

State& Shared()
{
    static State state;
    return state;
}

void ClearSettingsPath()
{
    // The mutex is not recursive, so the caller must not hold it. Dropping the flag is enough: the
    // old text stays but is not read until it is computed anew.
    const Guard guard(Shared().settingsPathLock);
    Shared().settingsPathKnown = false;
}

// A folder that does not exist is a name given by a caller, not an
// installation: it is no read-only install folder.
bool IsReadOnly(const wxString& installDir)
{
    return wxDirExists(installDir) && ::access(installDir.fn_str(), R_OK | W_OK) != 0;
}

// The copy follows the umask like every file the program writes, whatever
// the shipped file's permissions.
void CopyShippedFile(const wxString& from, const wxString& to)
{
    std::ifstream in(from.fn_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A source that could not be opened leaves the stream false; nothing is written then, so no
    // empty file takes the target's place.
    if (in && !in.bad())
        WriteFileAtomically(to, bytes);
}

// Copies the folder with its files and subfolders; what exists is kept.
void CopyTree(const wxString& from, const wxString& to)
{
    wxLogNull noLog;
    wxArrayString files;
    wxDir::GetAllFiles(from, &files, wxString(), wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    wxMkdir(to);
    for (const wxString& file : files) {
        // With from "/opt/app/Designs" and a file "/opt/app/Designs/a/b.txt", the part after the
        // prefix is "/a/b.txt", which is appended to the target folder.
        const wxString target = to + PathNames::NormalizeSeparators(file).Mid(from.length());
        const wxString folder = target.BeforeLast('/');
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (!wxFileExists(target))
            CopyShippedFile(file, target);
    }
}

} // namespace

wxString ProgramPaths::GetInstallDir(bool trimBuildFolder)
{
    State& shared = Shared();
    const Guard guard(shared.programDirLock);
    if (!shared.programDirKnown) {
        shared.programDir = PathNames::GetDirOfPath(wxStandardPaths::Get().GetExecutablePath());
        shared.programDirKnown = true;
    }
    // The untrimmed folder is what is stored, so calls with and without trimming share one value.
    return trimBuildFolder ? PathNames::TrimBuildFolder(shared.programDir) : shared.programDir;
}

wxString ProgramPaths::GetUserProgramDir()
{
    wxString base;
    // An empty or relative value counts as unset, as the XDG base directory specification asks.
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.local/share";
    return PathNames::Join(PathNames::NormalizeSeparators(base), kUserFolderName);
}

wxString ProgramPaths::GetProgramDir(bool trimBuildFolder)
{
    // Fetched before the lock below is taken, because GetInstallDir locks the same non-recursive
    // mutex.
    const wxString installDir = GetInstallDir(trimBuildFolder);
    {
        State& state = Shared();
        const Guard guard(state.programDirLock);
        if (state.userDirReady)
            return state.userDir;
    }
    return IsReadOnly(installDir) ? GetUserProgramDir() : installDir;
}

void ProgramPaths::PrepareUserFolder()
{
    const wxString installDir = GetInstallDir();
    if (!IsReadOnly(installDir))
        return;
    const wxString userDir = GetUserProgramDir();
    TextFiles::CreateDirectoryTree(userDir);
    for (const char* name : kShippedFiles) {
        const wxString copy = PathNames::Join(userDir, name);
        if (!TextFiles::FileExists(copy) && TextFiles::FileExists(PathNames::Join(installDir, name)))
            CopyShippedFile(PathNames::Join(installDir, name), copy);
    }
    for (const char* name : kShippedFolders) {
        // Copied only while the user folder lacks it as a whole, so a design deleted there later
        // does not come back.
        if (!wxDirExists(PathNames::Join(userDir, name)) && wxDirExists(PathNames::Join(installDir, name)))
            CopyTree(PathNames::Join(installDir, name), PathNames::Join(userDir, name));
    }
    // Folder and flag change under one lock, so GetProgramDir does not see the flag without the
    // path. From here on it no longer tests the install folder.
    State& state = Shared();
    const Guard guard(state.programDirLock);
    state.userDir = userDir;
    state.userDirReady = true;
}

void ProgramPaths::SetProgramDir(const wxString& dir)
{
    {
        State& shared = Shared();
        const Guard guard(shared.programDirLock);
        wxString normal = PathNames::NormalizeSeparators(dir);
        // "/opt/app//" becomes "/opt/app"; the length test keeps a lone "/".
        while (normal.length() > 1 && normal.EndsWith("/"))
            normal.RemoveLast();
        shared.programDir = normal;
        shared.programDirKnown = !normal.empty();
        shared.userDirReady = false;
    }
    // Called after the block has released programDirLock: GetSettingsFilePath takes the two locks
    // in the opposite order, and holding both here could deadlock.
    ClearSettingsPath();
}

wxString ProgramPaths::GetAppBaseName()
{
    State& shared = Shared();
    const Guard guard(shared.baseNameLock);
    if (!shared.baseName.empty())
        return shared.baseName;
    // Not stored, so an empty baseName keeps meaning that no name was set.
    wxString name = PathNames::GetFileName(wxStandardPaths::Get().GetExecutablePath());
    PathNames::RemoveExtension(name);
    return name;
}

void ProgramPaths::SetAppBaseName(const wxString& name)
{
    {
        const Guard guard(Shared().baseNameLock);
        Shared().baseName = name;
    }
    ClearSettingsPath();
}

wxString ProgramPaths::GetSettingsFilePath()
{
    State& shared = Shared();
    const Guard guard(shared.settingsPathLock);
    if (!shared.settingsPathKnown) {
        shared.settingsPath = PathNames::Join(GetProgramDir(), GetAppBaseName() + ".ini");
        shared.settingsPathKnown = true;
    }
    return shared.settingsPath;
}
