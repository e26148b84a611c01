// The Debian package (NIMBO_DEB, built by scripts/package) unpacked with
// dpkg-deb: its layout, its desktop files, its dependencies, and the
// installed program started from its folder made read-only, so that
// everything it writes goes to ~/.local/share/NimboCal.
#include "ProgramFolder.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/utils.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kStartMs = 30000;
constexpr int kEndMs = 30000;
// Starts with a slash because Installed() appends it straight to Root().
constexpr char kProgramFolder[] = "/usr/lib/nimbocal";

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The command's standard output; empty when it failed.
std::string Output(const wxString& command)
{
    wxArrayString lines;
    // wxExecute returns -1 when the command cannot be started, so a missing tool and a non-zero
    // exit both end here. The callers then look for text in an empty string and their expectations
    // fail.
    if (wxExecute(command, lines, wxEXEC_SYNC) != 0)
        return std::string();
    std::string text;
    for (const wxString& line : lines)
        text += line.utf8_string() + "\n";
    return text;
}

// Every file below the folder with its permission bits.
std::map<std::string, fs::perms> Listing(const fs::path& folder)
{
    // Keyed by full path, so two listings of the same folder can be compared with ==. A file
    // added, removed or given other permissions makes them differ; contents are not part of it.
    std::map<std::string, fs::perms> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.symlink_status().permissions();
    // symlink_status() looks at a link itself, so a link whose target is absent is still listed.
    return files;
}

class PackageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* deb = std::getenv("NIMBO_DEB");
        ASSERT_TRUE(deb && *deb) << "NIMBO_DEB names the package to check (scripts/package --check)";
        m_deb = deb;
        // A fatal failure here or above ends SetUp(), and googletest then skips the test body but
        // still calls TearDown().
        ASSERT_EQ(wxExecute("dpkg-deb -x " + m_deb + " " + Root(), wxEXEC_SYNC), 0);
        fs::create_directories(Home().utf8_string());
        // The program runs as a user that may write only into its home.
        fs::permissions(m_dir.Path().utf8_string(), fs::perms::all);
        fs::permissions(Home().utf8_string(), fs::perms::all);
        // Takes the write bits off each entry below the program folder, for example 0755 becomes
        // 0555 and 0644 becomes 0444. The rest of the unpacked tree keeps its bits.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Installed().utf8_string()))
            fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove | fs::perm_options::nofollow);
        // The iterator does not yield the folder it starts from, so that one needs its own call;
        // with its write bit left, the owner could still create files in it.
        fs::permissions(Installed().utf8_string(), fs::perms::owner_write, fs::perm_options::remove);
        // The display's key, readable for the unprivileged user too.
        if (const char* key = std::getenv("XAUTHORITY"); key && ::geteuid() == 0) {
            // Remembers the original path for TearDown(); the variable is changed in the test's
            // own environment because Process copies that for its child.
            m_displayKey = key;
            const fs::path copy = m_dir.File("Xauthority").utf8_string();
            fs::copy_file(m_displayKey, copy);
            fs::permissions(copy, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            ::setenv("XAUTHORITY", copy.c_str(), 1);
        }
    }

    void TearDown() override
    {
        // Empty means SetUp() replaced nothing. Otherwise later tests in this process would
        // inherit a path into this test's temporary directory.
        if (!m_displayKey.empty())
            ::setenv("XAUTHORITY", m_displayKey.c_str(), 1);
    }

    wxString Root() const { return m_dir.File("root"); }
    wxString Installed() const { return Root() + kProgramFolder; }
    wxString Home() const { return m_dir.File("home"); }
    wxString UserFolder() const { return Home() + "/.local/share/NimboCal"; }

    Process Start(const std::vector<std::string>& args) const
    {
        std::vector<std::string> all;
        wxString program = Installed() + "/nimbocal";
        // Root may write regardless of permission bits, which would make the read-only folder
        // meaningless, so a test run as root starts the program as nobody. setpriv replaces itself
        // with the program, so the process id, signals and exit code are the program's own.
        if (::geteuid() == 0) {
            all = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program.utf8_string()};
            program = "/usr/bin/setpriv";
        }
        // The program's arguments come last: after its path in the setpriv case, where everything
        // behind the path is passed on to it.
        all.insert(all.end(), args.begin(), args.end());
        return Process(program, all, Home(), m_dir.File("output.txt"));
    }

    // The user folder as a first start finds it: only the settings, which
    // choose the language and a port without a device.
    void WriteUserSettings(const char* language) const
    {
        // Folders made by a root test run belong to root, so each level is opened up for the
        // unprivileged user, who has to create files there.
        fs::create_directories(UserFolder().utf8_string());
        for (const wxString& folder : {Home() + "/.local", Home() + "/.local/share", UserFolder()})
            fs::permissions(folder.utf8_string(), fs::perms::all);
        const wxString ini = UserFolder() + "/NimboCal.ini";
        ASSERT_TRUE(WriteBytes(ini, std::string("[General]\nCOMPort=COM1\nLanguage=") + language +
                                        "\n[SerialDevices]\nCOM1=" + m_dir.File("no-such-tty").utf8_string() + "\n"));
        // 0777 without the three execute bits is 0666: the program can read and rewrite its
        // settings under either user.
        fs::permissions(ini.utf8_string(), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                               ~fs::perms::others_exec);
    }

    TempDir m_dir;
    wxString m_deb;
    std::string m_displayKey;
};

TEST_F(PackageTest, InstallsTheProgramFolderTheLauncherAndTheFileTypes)
{
    for (const char* file : {"nimbocal", "Data.stg", "Designs/Protocol/Protokoll.lst",
                             "Designs/Protocol/en/Protocol.lst", "Designs/Protocol/logo.png",
                             "images/wxApp32x32.xpm", "lang/de/nimbocal.mo", "lang/en/nimbocal.mo"})
        EXPECT_TRUE(fs::exists((Installed() + "/" + file).utf8_string())) << file;
    // read_symlink() returns the stored text without resolving it. The target has to be relative
    // to usr/bin, so that the link also works below the unpack folder.
    EXPECT_EQ(fs::read_symlink((Root() + "/usr/bin/nimbocal").utf8_string()), "../lib/nimbocal/nimbocal");

    const std::string desktop = ReadBytes(Root() + "/usr/share/applications/nimbocal.desktop");
    // The line breaks on both sides make this match a whole line, so extra text before or after
    // the entry fails.
    EXPECT_TRUE(Contains(desktop, "\nExec=\"/usr/lib/nimbocal/nimbocal\" %f\n")) << desktop;
    EXPECT_TRUE(Contains(desktop, "\nMimeType=application/x-nimbocal-configuration;application/x-nimbocal-measurement;\n"))
        << desktop;
    EXPECT_TRUE(Contains(desktop, "\nIcon=nimbocal\n")) << desktop;
    const std::string mime = ReadBytes(Root() + "/usr/share/mime/packages/nimbocal.xml");
    EXPECT_TRUE(Contains(mime, "<glob pattern=\"*.ncf\"/>")) << mime;
    EXPECT_TRUE(Contains(mime, "<glob pattern=\"*.nmf\"/>")) << mime;
    EXPECT_TRUE(fs::exists((Root() + "/usr/share/icons/hicolor/32x32/apps/nimbocal.png").utf8_string()));

    // A match by part accepts version bounds and longer package names, for example "libssl3"
    // within "libssl3t64 (>= 3.0.0)".
    const std::string depends = Output("dpkg-deb -f " + m_deb + " Depends");
    for (const char* library :
         {"libwxgtk3.2", "libwxbase3.2", "libssl3", "libcups2", "libmodbus5", "libc6", "libstdc++6"})
        EXPECT_TRUE(Contains(depends, library)) << library << " in " << depends;
    const std::string recommends = Output("dpkg-deb -f " + m_deb + " Recommends");
    EXPECT_TRUE(Contains(recommends, "wx3.2-i18n")) << "wxWidgets' catalogues in " << recommends;
}

TEST_F(PackageTest, AReadOnlyInstallWritesOnlyIntoTheUsersFolder)
{
    WriteUserSettings("de");
    // Taken before the start and over the whole unpack folder, so it also covers usr/bin and
    // usr/share, where SetUp() leaves the write bits alone.
    const std::map<std::string, fs::perms> before = Listing(Root().utf8_string());
    Process program = Start({});
    ASSERT_TRUE(program.Started());
    const wxString log = UserFolder() + wxDateTime::Now().Format("/!Log-%Y-%m.txt");
    // Waiting for this log line makes sure that the signal below meets a program that has started
    // up, not one still loading.
    ASSERT_TRUE(WaitUntil(kStartMs, [&] { return Contains(ReadBytes(log), "Application started"); }))
        << ReadBytes(m_dir.File("output.txt"));
    program.Signal(SIGTERM);
    int exitCode = -1;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode));
    // Zero shows that the program handled the signal: if SIGTERM had killed it, Process would
    // report 128 + 15 = 143.
    EXPECT_EQ(exitCode, 0);

    for (const char* file : {"Data.stg", "Designs/Protocol/Protokoll.lst", "Designs/Protocol/en/Protocol.lst"}) {
        const std::string shipped = ReadBytes(Installed() + "/" + file);
        // Without this check, two empty reads would compare equal below and pass as a copied file.
        EXPECT_FALSE(shipped.empty()) << file;
        EXPECT_EQ(ReadBytes(UserFolder() + "/" + file), shipped) << file;
    }
    EXPECT_TRUE(Contains(ReadBytes(log), "Application shut down..."));
    EXPECT_EQ(Listing(Root().utf8_string()), before) << "nothing written into the installed folders";
}

TEST_F(PackageTest, CataloguesComeFromTheInstalledFolder)
{
    WriteUserSettings("en");
    Process program = Start({"--help"});
    // Only the end within the time-out is required here; the exit code is not checked. Reading the
    // output after the end gets all of it.
    int exitCode = 0;
    ASSERT_TRUE(program.WaitForExit(kEndMs, exitCode));
    const std::string output = ReadBytes(m_dir.File("output.txt"));
    EXPECT_TRUE(Contains(output, "Run the automatic pressure sensor adjustment")) << output;
}

} // namespace
