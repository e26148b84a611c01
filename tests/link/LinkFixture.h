#pragma once
#include "PtyPair.h"
#include "TempDir.h"

#include <gtest/gtest.h>

class wxMyINIConfig;

// A fresh program folder with its own user settings as the global
// configuration, in which COM3 names the slave of a pseudo-terminal pair.
class LinkFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Maps another COM name to a device in the user settings.
    void MapPort(const wxString& comName, const wxString& device);

    TempDir dir;
    PtyPair pty;
    wxMyINIConfig* settings = nullptr;
};
