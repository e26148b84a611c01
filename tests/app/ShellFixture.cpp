/*
 * Gives each test a temporary program folder and installs a settings object on its NimboCal.ini as
 * the global configuration. SetUp and TearDown install and remove it, while WriteSettings swaps
 * the file under it. StartFramework runs the framework's start on the same folder.
 */
#include "ShellFixture.h"

#include "base/wxMyApp.h"
#include "base/ProgramPaths.h"
#include "base/wxMyINIConfig.h"

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {

wxString SettingsPath(const TempDir& dir)
{
    return dir.File("NimboCal.ini");
}

void InstallSettings(const TempDir& dir)
{
    // Set returns the previous object, which nobody else deletes.
    delete wxConfigBase::Set(new wxMyINIConfig("NimboCal", "Wolkenbruch", SettingsPath(dir), wxString(),
                                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS));
}

} // namespace

void ShellFixture::SetUp()
{
    ProgramPaths::SetProgramDir(m_dir.Path());
    InstallSettings(m_dir);
}

void ShellFixture::TearDown()
{
    // Lines other threads logged are still buffered; they belong to this folder.
    wxLog::FlushActive();
    delete wxConfigBase::Set(nullptr);
    ProgramPaths::SetProgramDir(wxString());
    // The working folder is remembered only by StartFramework, so an empty value means there is
    // nothing to restore.
    if (!m_workingDir.empty()) {
        wxSetWorkingDirectory(m_workingDir);
        ProgramPaths::SetAppBaseName(wxString());
    }
}

void ShellFixture::WriteSettings(const std::string& ini)
{
    // The old object goes first, so that nothing it still saves can overwrite the new content.
    delete wxConfigBase::Set(nullptr);
    ASSERT_TRUE(WriteBytes(SettingsPath(m_dir), ini));
    InstallSettings(m_dir);
}

std::string ShellFixture::SettingsOnDisk() const
{
    return ReadBytes(SettingsPath(m_dir));
}

std::string ShellFixture::LogFile() const
{
    return ReadBytes(m_dir.File(wxDateTime::Now().Format("!Log-%Y-%m.txt")));
}

void ShellFixture::AddCatalogue(const wxString& language) const
{
    const wxString folder = m_dir.File("lang/" + language);
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxCopyFile(NIMBO_STAGE_DIR "/lang/" + language + "/nimbocal.mo", folder + "/nimbocal.mo"));
}

void ShellFixture::StartFramework()
{
    // Kept for TearDown, since the start may change it.
    m_workingDir = wxGetCwd();
    wxMyApp& app = *wxMyApp::Current();
    app.SetAppName("NimboCal");
    ProgramPaths::SetAppBaseName("NimboCal");
    delete wxConfigBase::Set(nullptr);
    // The framework makes its default target on first use.
    delete wxLog::SetActiveTarget(nullptr);
    // The start adds the icon handler that the test main has added already.
    if (wxImageHandler* icons = wxImage::FindHandler(wxBITMAP_TYPE_ICO))
        wxImage::RemoveHandler(icons->GetName());
    // The qualified call runs the framework's part alone, not MyApp's override.
    app.wxMyApp::OnInit();
}
