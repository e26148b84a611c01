#pragma once
#include "base/wxMyArchiveEntry.h"
#include "base/wxMyVersionInfo.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <memory>
#include <vector>

class wxLogChain;
class wxMenuBar;
class wxMyINIConfig;
class wxTextCtrl;
class wxWindow;

// The reusable application class. These are its static services for the
// program folder, paths, text files, ZIP archive entries and program launch;
// every one may be called from any thread (RemoveMenuItem, like all window
// calls, from the GUI thread). Each service that keeps state, creates, reads
// or changes files or uses the file type registry holds a lock of its own
// while it runs and takes the locks of the services it uses in turn; the pure
// path, date and month helpers, FileExists and GetFileLength need none.
// Paths use "/"; a "\" in an input path counts as a separator too.
// Failures are reported by the result only, never by a message.
//
// The instance part holds what every program of the maker needs: the user
// settings object, the locale, the program's version, the log file target and
// the log window chain, the title and company texts, and a Yield that does not
// nest.
class wxMyApp : public wxApp
{
public:
    wxMyApp();
    ~wxMyApp() override;

    // Installs the archive file system, the log file target, the user settings
    // object, the working folder, the language and locale and the version.
    // Always succeeds.
    bool OnInit() override;

    // Text providers. The company data are the maker's (MakerInfo.h).
    virtual wxString GetAppTitle() const = 0;
    virtual wxString GetCopyrightText() const = 0;
    virtual wxString GetCompanyName() const;
    virtual wxString GetCompanyStreet() const;
    virtual wxString GetCompanyAddressExtra() const;
    virtual wxString GetCompanyPostCode() const;
    virtual wxString GetCompanyTown() const;
    virtual wxString GetCompanyCountry() const;
    virtual wxString GetCompanyPhone() const;
    virtual wxString GetCompanyFax() const;
    virtual wxString GetCompanyEmail() const;
    virtual wxString GetCompanyWebSite() const;
    virtual wxString GetCompanyInfo() const;
    virtual wxString GetAboutLogoPath() const;
    virtual wxString GetMainLogoPath() const;

    // Title, version (long "V1.00.000 (Build 0001)" or short "V1.00.000") and
    // copyright notice, separated by a blank and a line end as far as present.
    wxString GetTitleText(bool withTitle, bool withVersion, bool longVersion, bool withCopyright) const;

    // Writes one line to the log file only, never to the log window; the
    // text is taken literally ("%" included). Callable from any thread.
    void LogLine(const wxString& text);
    // Makes the text control the log window: every logged message goes to it
    // and to the log file, except the lines of LogLine. The control may be
    // destroyed before the application; logging to the file goes on.
    void InstallLogTextCtrl(wxTextCtrl* textCtrl);

    // A call made while a Yield is running returns true at once.
    bool Yield(bool onlyIfNeeded = false);

    // Windowless, the toolkit was not started (a start that only prints to
    // the console): no dialog is shown, a question takes its default.
    bool IsWindowless() const { return m_windowless; }

    wxLocale& GetLocale() { return m_locale; }
    const wxLocale& GetLocale() const { return m_locale; }
    const wxMyVersionInfo& GetVersionInfo() const { return m_version; }
    // Points added to the default font size of every dialog and window.
    int GetFontSize() const { return m_fontSize; }
    // Enlarges the window's font by FontSize before its controls are made.
    void ApplyFontSize(wxWindow& window) const;

    const wxString& GetLogFileNamePattern() const { return m_logFileNamePattern; }
    void SetLogFileNamePattern(const wxString& pattern) { m_logFileNamePattern = pattern; }
    const wxString& GetLogTimeStampFormat() const { return m_logTimeStampFormat; }
    // Sets the log time stamp and, with a file name pattern, makes a
    // MyLogStderr the active log target. Start-up only: before the log window.
    void InstallLogFileTarget();

    // The running application object, or null when it is not a wxMyApp.
    static wxMyApp* Current();
    // The user settings object (the global configuration object), or null.
    static wxMyINIConfig* GetUserSettings();

    // The languages of the subfolders of a "lang" folder that the language
    // table knows, with the entry to preselect for the system language
    // `reference` (a canonical name such as "de_DE").
    struct LanguageList
    {
        wxArrayString descriptions;
        std::vector<int> languages;
        int preselection = 0;
    };
    static LanguageList ListLanguages(const wxString& langDir, const wxString& reference);
    // Reads FontSize and Language and returns the language to use; asks the
    // user when no language is stored and "lang" offers any.
    int ChooseLanguage();

    // The folder everything the program writes lives in (settings, log,
    // measurement files, Data.stg, Designs): the install folder while that
    // is writable or missing, else the user folder (GetUserProgramDir),
    // which the first call that finds the install folder read-only creates
    // with copies of its Data.stg and Designs; from then on it stays.
    static wxString GetProgramDir(bool trimBuildFolder = true);
    // The folder of the program file, where the shipped pictures and
    // catalogues are read from; with trimming, cut before the first folder
    // named VC_MSW (with any suffix, such as vc_mswud), else before the first
    // folder named RELEASE (names compared in upper case), so that a program
    // started from a build folder uses the project folder. Only whole folder
    // names count: /opt/releases/nimbocal stays as it is.
    static wxString GetInstallDir(bool trimBuildFolder = true);
    // $XDG_DATA_HOME/NimboCal, or ~/.local/share/NimboCal without it.
    static wxString GetUserProgramDir();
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
    // An entry larger than maxSize is refused (wxMyZIPFile::ExtractEntry).
    static bool ExtractArchiveEntry(wxString& path, std::unique_ptr<wxMyArchiveEntry>& record,
                                    wxFileOffset maxSize = wxInvalidOffset, bool* tooLarge = nullptr);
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

protected:
    void SetWindowless() { m_windowless = true; }
    // The program's catalogue for the messages of a start that ends before
    // the language is chosen: the stored language, else the system's; asks
    // nothing and writes nothing.
    void UseEarlyCatalogue();

private:
    wxLocale m_locale;
    wxMyVersionInfo m_version;
    wxString m_logFileNamePattern;
    wxString m_logTimeStampFormat = "%Y-%m-%d %H:%M:%S";
    wxSemaphore m_logLock{1, 1};
    wxLogChain* m_logChain = nullptr; // owned by the framework as the active target
    int m_fontSize = 0;
    bool m_yielding = false;
    bool m_windowless = false;
};
