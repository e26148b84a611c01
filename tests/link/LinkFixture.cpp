#include "LinkFixture.h"

#include "app/wxMyApp.h"
#include "app/wxMyINIConfig.h"

void LinkFixture::SetUp()
{
    ASSERT_TRUE(pty.IsOk());
    wxMyApp::SetProgramDir(dir.Path());
    settings = new wxMyINIConfig(dir.File("NimboCal.ini"));
    delete wxConfigBase::Set(settings);
    MapPort("COM3", pty.SlavePath());
}

void LinkFixture::TearDown()
{
    delete wxConfigBase::Set(nullptr);
    settings = nullptr;
    wxMyApp::SetProgramDir(wxString());
}

void LinkFixture::MapPort(const wxString& comName, const wxString& device)
{
    ASSERT_TRUE(settings->WriteString(device, "SerialDevices", comName));
}
