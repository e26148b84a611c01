#pragma once
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/string.h>

// A fresh program folder with its own user settings object as the global
// configuration object, for the application object's start steps.
class ShellFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the settings file's content and reloads the settings object.
    void WriteSettings(const std::string& ini);
    // The settings file as it is on disk now.
    std::string SettingsOnDisk() const;
    // The current month's log file.
    std::string LogFile() const;
    // Puts the built catalogue of a language into the program folder's "lang".
    void AddCatalogue(const wxString& language) const;
    // The framework's part of the program's start (wxMyApp::OnInit) on the
    // fixture's folder, named as the program is and with the framework's
    // default log target, as before any start step ran. Once per test: the
    // application's locale is initialised once.
    void StartFramework();

    TempDir m_dir;

private:
    wxString m_workingDir;
};
