#include "base/wxMyApp.h"

#include "base/ApplyFontSize.h"
#include "base/MakerInfo.h"
#include "base/MyLogFormatter.h"
#include "base/MyLogStderr.h"
#include "base/ProgramVersion.h"
#include "base/SettingKey.h"
#include "base/wxMyINIConfig.h"
#include "base/wxMySingleChoiceDialog.h"
#include "base/wxMyVersionInfo.h"
#include "base/wxMyZIPFile.h"
#include "util/AtomicFile.h"
#include "util/TextEncoding.h"

#include <wx/cmdline.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mimetype.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr char kArchiveMarker[] = "#zip:";
constexpr char kUserFolderName[] = "NimboCal";
// What an install folder ships for the program folder to start with.
constexpr const char* kShippedFiles[] = {"Data.stg"};
constexpr const char* kShippedFolders[] = {"Designs"};
// Build folders in the order they are looked for, as folder names in upper
// case; the compiler's folders carry a suffix per configuration (vc_mswud).
struct BuildFolder {
    const char* name;
    bool withSuffix;
};
constexpr BuildFolder kBuildFolders[] = {{"VC_MSW", true}, {"RELEASE", false}};
constexpr size_t kMaxExpandedPath = 65536;
// Stands for the file name while an open command is split into arguments,
// so that no character of the real name is ever parsed.
constexpr char kFileToken[] = "NimboCalOpenTargetFile";

using Guard = std::lock_guard<std::mutex>;

// One lock per service; a service that uses another takes that one's lock
// in turn, and no service is reached again from those it uses.
struct Services {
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

    std::mutex createDirsLock;
    std::mutex appendLock;
    std::mutex readLock;
    std::mutex extractLock;
    std::mutex writeBackLock;
    std::mutex fileTypesLock; // the file type registry is shared by all threads
};

Services& Shared()
{
    static Services services;
    return services;
}

wxString JoinPath(const wxString& dir, const wxString& name)
{
    return dir.EndsWith("/") ? dir + name : dir + "/" + name;
}

void ClearSettingsPath()
{
    const Guard guard(Shared().settingsPathLock);
    Shared().settingsPathKnown = false;
}

bool CanReadWrite(const wxString& path)
{
    return ::access(path.fn_str(), R_OK | W_OK) == 0;
}

bool StartsWithBom(const wxString& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.fn_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    char head[3];
    const size_t count = std::fread(head, 1, sizeof head, file.get());
    return TextEncoding::HasUtf8Bom(std::string(head, count));
}

void RemoveFile(const wxString& path)
{
    ::unlink(path.fn_str());
}

// The copy follows the umask like every file the program writes, whatever
// the shipped file's permissions.
void CopyShippedFile(const wxString& from, const wxString& to)
{
    std::ifstream in(from.fn_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
        const wxString target = to + wxMyApp::NormalizeSeparators(file).Mid(from.length());
        const wxString folder = target.BeforeLast('/');
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (!wxFileExists(target))
            CopyShippedFile(file, target);
    }
}

} // namespace

wxString wxMyApp::NormalizeSeparators(const wxString& path)
{
    wxString normal(path);
    normal.Replace("\\", "/");
    return normal;
}

wxString wxMyApp::TrimBuildFolder(const wxString& dir)
{
    const wxString normal = NormalizeSeparators(dir);
    const wxString upper = normal.Upper();
    for (const BuildFolder& folder : kBuildFolders) {
        for (size_t slash = upper.find('/'); slash != wxString::npos; slash = upper.find('/', slash + 1)) {
            const size_t next = upper.find('/', slash + 1);
            const wxString name = upper.Mid(slash + 1, next == wxString::npos ? wxString::npos : next - slash - 1);
            if (folder.withSuffix ? name.StartsWith(folder.name) : name == folder.name)
                return slash == 0 ? wxString("/") : normal.Left(slash);
        }
    }
    return normal;
}

wxString wxMyApp::GetInstallDir(bool trimBuildFolder)
{
    Services& shared = Shared();
    const Guard guard(shared.programDirLock);
    if (!shared.programDirKnown) {
        shared.programDir = GetDirOfPath(wxStandardPaths::Get().GetExecutablePath());
        shared.programDirKnown = true;
    }
    return trimBuildFolder ? TrimBuildFolder(shared.programDir) : shared.programDir;
}

wxString wxMyApp::GetUserProgramDir()
{
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.local/share";
    return JoinPath(NormalizeSeparators(base), kUserFolderName);
}

wxString wxMyApp::GetProgramDir(bool trimBuildFolder)
{
    const wxString installDir = GetInstallDir(trimBuildFolder);
    {
        Services& shared = Shared();
        const Guard guard(shared.programDirLock);
        if (shared.userDirReady)
            return shared.userDir;
    }
    // A folder that does not exist is a name given by a caller, not an
    // installation: it stays as it is.
    if (!wxDirExists(installDir) || CanReadWrite(installDir))
        return installDir;

    const wxString userDir = GetUserProgramDir();
    CreateDirectoryTree(userDir);
    for (const char* name : kShippedFiles) {
        const wxString copy = JoinPath(userDir, name);
        if (!FileExists(copy) && FileExists(JoinPath(installDir, name)))
            CopyShippedFile(JoinPath(installDir, name), copy);
    }
    for (const char* name : kShippedFolders) {
        if (!wxDirExists(JoinPath(userDir, name)) && wxDirExists(JoinPath(installDir, name)))
            CopyTree(JoinPath(installDir, name), JoinPath(userDir, name));
    }
    Services& shared = Shared();
    const Guard guard(shared.programDirLock);
    shared.userDir = userDir;
    shared.userDirReady = true;
    return userDir;
}

void wxMyApp::SetProgramDir(const wxString& dir)
{
    {
        Services& shared = Shared();
        const Guard guard(shared.programDirLock);
        wxString normal = NormalizeSeparators(dir);
        while (normal.length() > 1 && normal.EndsWith("/"))
            normal.RemoveLast();
        shared.programDir = normal;
        shared.programDirKnown = !normal.empty();
        shared.userDirReady = false;
    }
    ClearSettingsPath();
}

wxString wxMyApp::GetDirOfPath(const wxString& path, bool trimBuildFolder)
{
    const wxString normal = NormalizeSeparators(path);
    const size_t slash = normal.rfind('/');
    if (slash == wxString::npos)
        return wxString();
    const wxString dir = slash == 0 ? wxString("/") : normal.Left(slash);
    return trimBuildFolder ? TrimBuildFolder(dir) : dir;
}

wxString wxMyApp::GetFileName(const wxString& path)
{
    wxString name = NormalizeSeparators(path);
    const size_t marker = name.find(kArchiveMarker);
    if (marker != wxString::npos)
        name = name.Mid(marker + std::char_traits<char>::length(kArchiveMarker));
    const size_t slash = name.rfind('/');
    return slash == wxString::npos ? name : name.Mid(slash + 1);
}

wxString wxMyApp::GetExtension(const wxString& path)
{
    const wxString normal = NormalizeSeparators(path);
    const size_t dot = normal.rfind('.');
    const size_t slash = normal.rfind('/');
    if (dot == wxString::npos || (slash != wxString::npos && dot < slash))
        return wxString();
    return normal.Mid(dot + 1);
}

bool wxMyApp::RemoveExtension(wxString& path)
{
    const wxString normal = NormalizeSeparators(path);
    const size_t dot = normal.rfind('.');
    const size_t slash = normal.rfind('/');
    if (dot == wxString::npos || (slash != wxString::npos && dot < slash))
        return false;
    path.Truncate(dot);
    return true;
}

wxString wxMyApp::GetAppBaseName()
{
    Services& shared = Shared();
    const Guard guard(shared.baseNameLock);
    if (!shared.baseName.empty())
        return shared.baseName;
    wxString name = GetFileName(wxStandardPaths::Get().GetExecutablePath());
    RemoveExtension(name);
    return name;
}

void wxMyApp::SetAppBaseName(const wxString& name)
{
    {
        const Guard guard(Shared().baseNameLock);
        Shared().baseName = name;
    }
    ClearSettingsPath();
}

wxString wxMyApp::GetSettingsFilePath()
{
    Services& shared = Shared();
    const Guard guard(shared.settingsPathLock);
    if (!shared.settingsPathKnown) {
        shared.settingsPath = JoinPath(GetProgramDir(), GetAppBaseName() + ".ini");
        shared.settingsPathKnown = true;
    }
    return shared.settingsPath;
}

bool wxMyApp::CreateDirectoryTree(const wxString& path)
{
    const Guard guard(Shared().createDirsLock);
    wxString normal = NormalizeSeparators(path);
    const bool absolute = normal.StartsWith("/");
    while (!normal.empty() && (normal.Last() == '/' || normal.Last() == ' '))
        normal.RemoveLast();
    if (normal.empty())
        return absolute; // the root exists and is never created

    wxString folder = absolute ? wxString("/") : wxString();
    for (const wxString& part : wxSplit(normal, '/', '\0')) {
        if (part.empty())
            continue;
        folder = folder.empty() ? part : JoinPath(folder, part);
        if (wxDirExists(folder))
            continue;
        if (::mkdir(folder.fn_str(), 0777) != 0 && !(errno == EEXIST && wxDirExists(folder)))
            return false;
    }
    return true;
}

bool wxMyApp::ExpandDatePlaceholders(wxString& path)
{
    if (path.Find('%') == wxNOT_FOUND)
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        return false;
    // strftime gives 0 both for a buffer that is too small and for an empty result.
    for (size_t size = path.length() * 4 + 64; size <= kMaxExpandedPath; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const size_t length = std::wcsftime(buffer.data(), buffer.size(), path.wc_str(), &local);
        if (length > 0) {
            path = wxString(buffer.data(), length);
            return true;
        }
    }
    return false;
}

bool wxMyApp::FileExists(const wxString& path)
{
    return wxFileName::FileExists(NormalizeSeparators(path));
}

bool wxMyApp::AppendTextToFile(const wxString& path, const wxString& text, const char* mode,
                               const wxString& header)
{
    const Guard guard(Shared().appendLock);
    wxLogNull noLog;
    if (!mode)
        mode = "a";

    wxString file = NormalizeSeparators(path);
    ExpandDatePlaceholders(file);
    const bool exists = FileExists(file);
    if (exists) {
        if (!CanReadWrite(file))
            return false;
    } else {
        wxString folder = GetDirOfPath(file);
        if (folder.empty())
            folder = ".";
        if (!wxDirExists(folder) || !CanReadWrite(folder))
            return false;
    }

    const wxString content = exists ? text : header + text;
    // A file that is replaced ("w") takes the encoding its new text needs.
    const bool keepsContent = exists && mode[0] != 'w';
    std::string bytes;
    if (keepsContent)
        bytes = StartsWithBom(file) ? content.utf8_string() : TextEncoding::ToCp1252(content);
    else
        bytes = TextEncoding::EncodeFile(content);

    FILE* out = std::fopen(file.fn_str(), mode);
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

bool wxMyApp::ReadTextFile(const wxString& path, wxString& text, const char* mode)
{
    const Guard guard(Shared().readLock);
    if (!mode)
        mode = "r";
    const wxString file = NormalizeSeparators(path);
    if (!FileExists(file))
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.fn_str(), mode), &std::fclose);
    if (!in)
        return false;

    std::string bytes;
    char block[4096];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, in.get())) > 0)
        bytes.append(block, count);
    if (std::ferror(in.get()))
        return false;

    text = TextEncoding::Decode(bytes);
    if (!std::strchr(mode, 'b'))
        text.Replace("\r\n", "\n");
    return true;
}

bool wxMyApp::GetFileLength(const wxString& path, wxFileOffset& length)
{
    struct stat status;
    if (::stat(NormalizeSeparators(path).fn_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    length = static_cast<wxFileOffset>(status.st_size);
    return true;
}

bool wxMyApp::ExtractArchiveEntry(wxString& path, std::unique_ptr<wxMyArchiveEntry>& record, wxFileOffset maxSize,
                                  bool* tooLarge)
{
    const Guard guard(Shared().extractLock);
    record.reset();
    const size_t marker = path.find(kArchiveMarker);
    if (marker == wxString::npos)
        return true;

    auto entry = std::make_unique<wxMyArchiveEntry>();
    entry->archivePath = NormalizeSeparators(path.Left(marker));
    const wxString wanted = path.Mid(marker + std::char_traits<char>::length(kArchiveMarker));

    wxLogNull noLog;
    entry->tempPath = wxFileName::CreateTempFileName(JoinPath(wxFileName::GetTempDir(), "nimbo"));
    if (entry->tempPath.empty())
        return false;
    if (!wxMyZIPFile::ExtractEntry(entry->archivePath, wanted, entry->tempPath, entry->entryName, maxSize, tooLarge)) {
        RemoveFile(entry->tempPath);
        return false;
    }
    entry->digest = wxMyVersionInfo::GetFileDigest(entry->tempPath);
    path = entry->tempPath;
    record = std::move(entry);
    return true;
}

bool wxMyApp::WriteBackArchiveEntry(std::unique_ptr<wxMyArchiveEntry>& record)
{
    const Guard guard(Shared().writeBackLock);
    if (!record)
        return true;

    bool ok = true;
    if (FileExists(record->tempPath)
        && wxMyVersionInfo::GetFileDigest(record->tempPath) != record->digest) {
        wxMyZIPFile zip;
        ok = zip.OpenForUpdate(record->archivePath, wxArrayString(1, &record->entryName)) == 0
             && zip.AddFile(record->tempPath, record->entryName, 0) == 0;
        ok = zip.Close() == 0 && ok;
    }
    RemoveFile(record->tempPath);
    record.reset();
    return ok;
}

bool wxMyApp::OpenWithAssociatedProgram(const wxString& path, bool wait)
{
    wxLogNull noLog;
    wxString command;
    {
        const Guard guard(Shared().fileTypesLock);
        std::unique_ptr<wxFileType> type(
            wxTheMimeTypesManager->GetFileTypeFromExtension(GetExtension(path)));
        if (!type
            || !type->GetOpenCommand(&command, wxFileType::MessageParameters(kFileToken, wxString())))
            return false;
    }

    // Split like a shell would, but run without one: the file name is put
    // into the arguments only after splitting.
    const wxString file = NormalizeSeparators(path);
    wxArrayString args = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX);
    bool hasFile = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].Replace(kFileToken, file) == 0)
            continue;
        // A command that reads the file from its standard input needs a shell.
        if (i > 0 && args[i - 1] == "<")
            return false;
        hasFile = true;
    }
    if (args.empty() || !hasFile)
        return false;

    std::vector<const wchar_t*> argv;
    for (const wxString& arg : args)
        argv.push_back(arg.wc_str());
    argv.push_back(nullptr);
    const long result = wxExecute(argv.data(), wait ? wxEXEC_SYNC : wxEXEC_ASYNC);
    return wait ? result == 0 : result != 0;
}

bool wxMyApp::RemoveMenuItem(int id, wxMenuBar* menuBar)
{
    if (!menuBar)
        return false;
    wxMenu* menu = nullptr;
    wxMenuItem* item = menuBar->FindItem(id, &menu);
    if (!item || !menu)
        return false;
    return menu->Destroy(item);
}

int wxMyApp::MonthToIndex(int month)
{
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
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxImage::AddHandler(new wxICOHandler);

    // The log file comes first: what reading the settings file finds wrong
    // (a damaged line) goes into it, not into a message box that holds up
    // the start. The rest of the file is read all the same.
    InstallLogFileTarget();

    delete wxConfigBase::Set(new wxMyINIConfig(GetAppName(), GetVendorName(), GetSettingsFilePath(), wxString(),
                                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS));
    // Before the language question, which the refused file may bring.
    if (GetUserSettings()->IsTooLarge())
        wxLogError("Settings file %s is larger than 1 MiB: not read, defaults used", GetSettingsFilePath());
    wxSetWorkingDirectory(GetProgramDir());

    const int language = ChooseLanguage();
    m_locale.Init(language, wxLOCALE_LOAD_DEFAULT);
    const wxString langDir = GetInstallDir() + "/lang";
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
    wxLog* fileTarget = wxLog::SetActiveTarget(window);
    // The chain makes itself the active target; the text control's target,
    // active until now, is the one it passes messages to.
    m_logChain = new wxLogChain(fileTarget);
    textCtrl->Bind(wxEVT_DESTROY, [this, textCtrl](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == textCtrl && m_logChain) {
            delete m_logChain->GetOldLog();
            m_logChain->DetachOldLog();
        }
        event.Skip();
    });
}

bool wxMyApp::Yield(bool onlyIfNeeded)
{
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
    const wxLogNull quiet;
    wxString stored;
    {
        wxMyINIConfig settings(GetAppName(), GetVendorName(), GetSettingsFilePath(), wxString(),
                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
        stored = SettingKeys::Language.ReadText(settings);
    }
    auto* translations = new wxTranslations;
    if (const wxLanguageInfo* info = stored.empty() ? nullptr : wxLocale::FindLanguageInfo(stored))
        translations->SetLanguage(info->CanonicalName);
    const wxString langDir = GetInstallDir() + "/lang";
    if (wxDirExists(langDir))
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(langDir);
    translations->AddCatalog(GetAppName().Lower());
    wxTranslations::Set(translations);
}

int wxMyApp::ChooseLanguage()
{
    const wxString langDir = GetInstallDir() + "/lang";
    const bool hasLangDir = wxDirExists(langDir);
    wxMyINIConfig* settings = GetUserSettings();
    if (!settings)
        return wxLANGUAGE_DEFAULT;
    m_fontSize = static_cast<int>(SettingKeys::FontSize.ReadLong(*settings));
    const wxString stored = SettingKeys::Language.ReadText(*settings);

    if (!stored.empty()) {
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(stored);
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
    if (index < 0)
        return wxLANGUAGE_DEFAULT;
    const int language = list.languages[index];
    if (remember) {
        SettingKeys::Language.Write(*settings, wxLocale::GetLanguageCanonicalName(language));
        settings->Flush();
    }
    return language;
}
