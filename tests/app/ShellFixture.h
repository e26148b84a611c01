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

    TempDir m_dir;
};
