/*
 * Starts the application and provides its shared services: settings, language, log and title text.
 * OnInit runs in a fixed order: user folder, log target, settings object, working directory,
 * language, catalogue. ChooseLanguage relies on the settings object that OnInit installs, whereas
 * UseEarlyCatalogue opens the file by itself. Once InstallLogTextCtrl has run, m_logChain feeds
 * both the earlier log target and the window, and LogLine keeps its own lines out of the window.
 */
#include "base/wxMyApp.h"

#include "base/ApplyFontSize.h"
#include "base/MakerInfo.h"
#include "base/MyLogFormatter.h"
#include "base/MyLogStderr.h"
#include "base/ProgramPaths.h"
#include "base/ProgramVersion.h"
#include "base/SettingKey.h"
#include "base/wxMyINIConfig.h"
#include "base/wxMySingleChoiceDialog.h"
#include "base/wxMyVersionInfo.h"

#include <wx/dir.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <vector>

bool wxMyApp::RemoveMenuItem(int id, wxMenuBar* menuBar)
{
    if (!menuBar)
        return false;
    wxMenu* menu = nullptr;
    // FindItem also reports the menu that holds the item, which may be a submenu; Destroy has to
    // be called on that one. It deletes the item, so pointers to it end here.
    wxMenuItem* item = menuBar->FindItem(id, &menu);
    if (!item || !menu)
        return false;
    return menu->Destroy(item);
}

int wxMyApp::MonthToIndex(int month)
{
    // Months outside 1 to 12 become 12, which IndexToMonth turns into 0: 3 gives 2 and back 3,
    // while 0 gives 12 and back 0.
    return month >= 1 && month <= 12 ? month - 1 : 12;
}

int wxMyApp::IndexToMonth(int index)
{
    return index >= 0 && index <= 11 ? index + 1 : 0;
}

// ---------------------------------------------------------------------------
// Instance part

wxMyApp::wxMyApp()
{
    m_version.SetMajor(ProgramVersion::Major);
    m_version.SetMinor(ProgramVersion::Minor);
    m_version.SetRelease(ProgramVersion::Release);
    m_version.SetBuild(ProgramVersion::Build);
    m_version.MarkQualified();
}

wxMyApp::~wxMyApp()
{
    delete wxLog::SetActiveTarget(nullptr);
}

bool wxMyApp::OnInit()
{
    // First, because the settings file and the working directory below lie in the folder this
    // prepares.
    ProgramPaths::PrepareUserFolder();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxImage::AddHandler(new wxICOHandler);

    // The log file comes first: what reading the settings file finds wrong
    // (a damaged line) goes into it, not into a message box that holds up
    // the start. The rest of the file is read all the same.
    InstallLogFileTarget();

    delete wxConfigBase::Set(new wxMyINIConfig(GetAppName(), GetVendorName(), ProgramPaths::GetSettingsFilePath(), wxString(),
                                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS));
    // Before the language question, which the refused file may bring.
    if (GetUserSettings()->IsTooLarge())
        wxLogError("Settings file %s is larger than 1 MiB: not read, defaults used", ProgramPaths::GetSettingsFilePath());
    wxSetWorkingDirectory(ProgramPaths::GetProgramDir());

    const int language = ChooseLanguage();
    // Init has to precede AddCatalog, and the lookup folder must be known before the catalogue is
    // searched.
    m_locale.Init(language, wxLOCALE_LOAD_DEFAULT);
    const wxString langDir = ProgramPaths::GetInstallDir() + "/lang";
    if (wxDirExists(langDir))
        wxLocale::AddCatalogLookupPathPrefix(langDir);
    m_locale.AddCatalog(GetAppName().Lower());
    // The version is built into the program (ProgramVersion.h), set at construction.
    return true;
}

void wxMyApp::InstallLogFileTarget()
{
    wxLog::SetTimestamp(m_logTimeStampFormat);
    if (m_logFileNamePattern.empty())
        return;
    // Messages are held off during the exchange; afterwards the earlier state is restored, rather
    // than logging simply switched on.
    const bool enabled = wxLog::EnableLogging(false);
    delete wxLog::SetActiveTarget(new MyLogStderr);
    wxLog::EnableLogging(enabled);
}

wxString wxMyApp::GetCompanyName() const { return MakerInfo::CompanyName; }
wxString wxMyApp::GetCompanyStreet() const { return MakerInfo::Street; }
wxString wxMyApp::GetCompanyAddressExtra() const { return MakerInfo::AddressExtra; }
wxString wxMyApp::GetCompanyPostCode() const { return MakerInfo::PostCode; }
wxString wxMyApp::GetCompanyTown() const { return MakerInfo::Town; }
wxString wxMyApp::GetCompanyCountry() const { return MakerInfo::Country; }
wxString wxMyApp::GetCompanyPhone() const { return MakerInfo::Phone; }
wxString wxMyApp::GetCompanyFax() const { return MakerInfo::Fax; }
wxString wxMyApp::GetCompanyEmail() const { return MakerInfo::Email; }
wxString wxMyApp::GetCompanyWebSite() const { return MakerInfo::WebSite; }
wxString wxMyApp::GetCompanyInfo() const { return MakerInfo::Info; }
wxString wxMyApp::GetAboutLogoPath() const { return wxString(); }
wxString wxMyApp::GetMainLogoPath() const { return wxString(); }

wxString wxMyApp::GetTitleText(bool withTitle, bool withVersion, bool longVersion, bool withCopyright) const
{
    wxString text;
    if (withTitle)
        text = GetAppTitle();
    if (withVersion) {
        if (!text.empty())
            text += " ";
        text += longVersion ? m_version.GetLongText() : m_version.GetShortText();
    }
    if (withCopyright) {
        if (!text.empty())
            text += "\n";
        text += GetCopyrightText();
    }
    return text;
}

void wxMyApp::LogLine(const wxString& text)
{
    m_logLock.Wait();
    if (wxThread::IsMain()) {
        // In the chain the file target gets each message, the window only while passing is on.
        // With passing off, this line reaches the file alone; the old state comes back afterwards.
        const bool passing = m_logChain && m_logChain->IsPassingMessages();
        if (m_logChain)
            m_logChain->PassMessages(false);
        wxLogMessage("%s", text);
        if (m_logChain)
            m_logChain->PassMessages(passing);
    } else {
        // The framework buffers other threads' messages until the GUI thread
        // idles, when the pass-on would be on again: write the file directly.
        MyLogStderr::WriteLine(wxDateTime::Now().Format(m_logTimeStampFormat) + ": " + text);
    }
    m_logLock.Post();
}

void wxMyApp::InstallLogTextCtrl(wxTextCtrl* textCtrl)
{
    if (!textCtrl || m_logChain)
        return;
    auto* window = new wxLogTextCtrl(textCtrl);
    // The window shows the file's lines.
    delete window->SetFormatter(new MyLogFormatter);
    // Not deleted: the chain below takes over the file target.
    wxLog* fileTarget = wxLog::SetActiveTarget(window);
    // The chain makes itself the active target; the text control's target,
    // active until now, is the one it passes messages to.
    m_logChain = new wxLogChain(fileTarget);
    textCtrl->Bind(wxEVT_DESTROY, [this, textCtrl](wxWindowDestroyEvent& event) {
        // Destroy events of child windows propagate to this handler, hence the check. The window's
        // target has to go with its control, or the next message would write to a destroyed one;
        // the chain stays and keeps feeding the file.
        if (event.GetEventObject() == textCtrl && m_logChain) {
            delete m_logChain->GetOldLog();
            m_logChain->DetachOldLog();
        }
        event.Skip();
    });
}

bool wxMyApp::Yield(bool onlyIfNeeded)
{
    // A handler run by the outer Yield may call Yield again; that nested call returns true at
    // once, without processing events.
    if (m_yielding)
        return true;
    m_yielding = true;
    const bool result = wxApp::Yield(onlyIfNeeded);
    m_yielding = false;
    return result;
}

void wxMyApp::ApplyFontSize(wxWindow& window) const
{
    ::ApplyFontSize(window, m_fontSize);
}

wxMyApp* wxMyApp::Current()
{
    return dynamic_cast<wxMyApp*>(wxAppConsole::GetInstance());
}

wxMyINIConfig* wxMyApp::GetUserSettings()
{
    // False keeps wxWidgets from creating a default configuration. The result is null until an
    // object of this type has been set.
    return dynamic_cast<wxMyINIConfig*>(wxConfigBase::Get(false));
}

wxMyApp::LanguageList wxMyApp::ListLanguages(const wxString& langDir, const wxString& reference)
{
    LanguageList list;
    wxDir dir(langDir);
    if (!dir.IsOpened())
        return list;
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxString(), wxDIR_DIRS); more; more = dir.GetNext(&name))
        names.Add(name);
    // Sorting makes the order, and with it the choice among equal prefixes, independent of the
    // file system.
    names.Sort();

    const wxString ref = reference.Lower();
    bool preselected = false;
    bool exact = false;
    for (const wxString& name : names) {
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
        if (!info)
            continue;
        const int index = static_cast<int>(list.languages.size());
        list.descriptions.Add(info->Description);
        list.languages.push_back(info->Language);
        const wxString folder = name.Lower();
        // With "de_AT" as reference and the folders "de", "de_AT" and "en", "de" is taken first
        // for its two letters, then the exact match moves the selection from 0 to 1. With "de_CH"
        // it would stay on "de".
        if (!exact && folder == ref) {
            list.preselection = index;
            preselected = exact = true;
        } else if (!preselected && folder.Left(2) == ref.Left(2)) {
            list.preselection = index;
            preselected = true;
        }
    }
    return list;
}

void wxMyApp::UseEarlyCatalogue()
{
    // OnInit reads the same file again after the log target is in place, so problems in it are
    // reported there.
    const wxLogNull quiet;
    wxString stored;
    {
        wxMyINIConfig settings(GetAppName(), GetVendorName(), ProgramPaths::GetSettingsFilePath(), wxString(),
                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
        stored = SettingKeys::Language.ReadText(settings);
    }
    auto* translations = new wxTranslations;
    if (const wxLanguageInfo* info = stored.empty() ? nullptr : wxLocale::FindLanguageInfo(stored))
        translations->SetLanguage(info->CanonicalName);
    const wxString langDir = ProgramPaths::GetInstallDir() + "/lang";
    if (wxDirExists(langDir))
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(langDir);
    translations->AddCatalog(GetAppName().Lower());
    wxTranslations::Set(translations);
}

int wxMyApp::ChooseLanguage()
{
    const wxString langDir = ProgramPaths::GetInstallDir() + "/lang";
    const bool hasLangDir = wxDirExists(langDir);
    wxMyINIConfig* settings = GetUserSettings();
    if (!settings)
        return wxLANGUAGE_DEFAULT;
    // Read before any return that depends on the language, so that ApplyFontSize has the size even
    // if no language is chosen.
    m_fontSize = static_cast<int>(SettingKeys::FontSize.ReadLong(*settings));
    const wxString stored = SettingKeys::Language.ReadText(*settings);

    if (!stored.empty()) {
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(stored);
        // A stored name that is not recognised means the default language, without asking again.
        return info ? info->Language : wxLANGUAGE_DEFAULT;
    }
    if (!hasLangDir || IsWindowless())
        return wxLANGUAGE_DEFAULT;
    const LanguageList list =
        ListLanguages(langDir, wxLocale::GetLanguageCanonicalName(wxLocale::GetSystemLanguage()));
    if (list.languages.empty())
        return wxLANGUAGE_DEFAULT;

    bool remember = true;
    const int index = wxMySingleChoiceDialog::GetIndex("Please choose language:", "Language", list.descriptions,
                                                       list.preselection, "Remember for next time", remember);
    // Cancelled: nothing is stored, so the question returns at the next start.
    if (index < 0)
        return wxLANGUAGE_DEFAULT;
    const int language = list.languages[index];
    if (remember) {
        // The canonical name is looked up by FindLanguageInfo at the next start, which then skips
        // the question. Flush writes it now instead of waiting for the settings object to be
        // destroyed.
        SettingKeys::Language.Write(*settings, wxLocale::GetLanguageCanonicalName(language));
        settings->Flush();
    }
    return language;
}
