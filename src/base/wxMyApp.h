#pragma once
#include "base/wxMyVersionInfo.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/string.h>
#include <wx/thread.h>

#include <vector>

class wxLogChain;
class wxMenuBar;
class wxMyINIConfig;
class wxTextCtrl;
class wxWindow;

// The reusable application class: what every program of the maker needs of
// its application object: the user settings object, the locale, the
// program's version, the log file target and the log window chain, the
// title and company texts, and a Yield that does not nest. The services a
// program's parts share without the application object live beside it:
// ProgramPaths, PathNames, TextFiles, ArchiveEntries and ProgramLauncher.
// Its static calls may be made from any thread (RemoveMenuItem, like all
// window calls, from the GUI thread).
class wxMyApp : public wxApp
{
public:
    wxMyApp();
    ~wxMyApp() override;

    // Prepares the user folder where the install folder is read-only, then
    // installs the archive file system, the log file target, the user settings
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
