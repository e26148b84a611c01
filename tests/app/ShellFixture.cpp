#include "ShellFixture.h"

#include "app/wxMyApp.h"
#include "app/wxMyINIConfig.h"

#include <wx/datetime.h>
#include <wx/log.h>

namespace {

wxString SettingsPath(const TempDir& dir)
{
    return dir.File("NimboCal.ini");
}

void InstallSettings(const TempDir& dir)
{
    delete wxConfigBase::Set(new wxMyINIConfig("NimboCal", "Wolkenbruch", SettingsPath(dir), wxString(),
                                               wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS));
}

} // namespace

void ShellFixture::SetUp()
{
    wxMyApp::SetProgramDir(m_dir.Path());
    InstallSettings(m_dir);
}

void ShellFixture::TearDown()
{
    // Lines other threads logged are still buffered; they belong to this folder.
    wxLog::FlushActive();
    delete wxConfigBase::Set(nullptr);
    wxMyApp::SetProgramDir(wxString());
}

void ShellFixture::WriteSettings(const std::string& ini)
{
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
