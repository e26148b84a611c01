/*
 * Gives each test its own program folder and global configuration, and takes both settings back
 * afterwards.
 */
#include "LinkFixture.h"

#include "base/ProgramPaths.h"
#include "base/wxMyINIConfig.h"

void LinkFixture::SetUp()
{
    ASSERT_TRUE(pty.IsOk());
    ProgramPaths::SetProgramDir(dir.Path());
    // Made as the application makes its user settings object.
    settings = new wxMyINIConfig("NimboCal", wxString(), dir.File("NimboCal.ini"), wxString(),
                                 wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
    // Set returns the configuration it replaces, which the caller has to delete.
    delete wxConfigBase::Set(settings);
    MapPort("COM3", pty.SlavePath());
}

void LinkFixture::TearDown()
{
    // Frees the object settings points to, so the pointer is cleared next.
    delete wxConfigBase::Set(nullptr);
    settings = nullptr;
    ProgramPaths::SetProgramDir(wxString());
}

void LinkFixture::MapPort(const wxString& comName, const wxString& device)
{
    ASSERT_TRUE(settings->WriteString(device, "SerialDevices", comName));
}
