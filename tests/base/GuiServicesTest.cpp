#include "base/wxMyApp.h"
#include "base/ProgramLauncher.h"

#include "RecorderScript.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <memory>

namespace {

enum { kOpen = 101, kSave, kExport = 201, kNested = 301, kMissing = 999 };

// Puts items at different depths: two in the first menu, one beside a submenu and one inside that
// submenu. Menus belong to the bar once appended, and a submenu to its parent menu, so the
// returned pointer frees the whole tree.
std::unique_ptr<wxMenuBar> MakeMenuBar()
{
    auto bar = std::make_unique<wxMenuBar>();
    auto* file = new wxMenu;
    file->Append(kOpen, "&Oeffnen");
    file->Append(kSave, "&Speichern");
    auto* extras = new wxMenu;
    extras->Append(kExport, "&Export");
    auto* sub = new wxMenu;
    sub->Append(kNested, "&Tief");
    extras->AppendSubMenu(sub, "&Mehr");
    bar->Append(file, "&Datei");
    bar->Append(extras, "&Extras");
    return bar;
}

TEST(RemoveMenuItemTest, RemovesOnlyTheItem)
{
    for (int id : {kSave, kExport, kNested}) {
        SCOPED_TRACE(id);
        auto bar = MakeMenuBar();
        ASSERT_TRUE(wxMyApp::RemoveMenuItem(id, bar.get()));
        EXPECT_EQ(bar->FindItem(id), nullptr);
        for (int other : {kOpen, kSave, kExport, kNested}) {
            if (other != id) {
                EXPECT_NE(bar->FindItem(other), nullptr) << other;
            }
        }
        EXPECT_FALSE(wxMyApp::RemoveMenuItem(id, bar.get())) << "already removed";
    }
}

TEST(RemoveMenuItemTest, UnknownItemOrNoMenuBar)
{
    auto bar = MakeMenuBar();
    EXPECT_FALSE(wxMyApp::RemoveMenuItem(kMissing, bar.get()));
    EXPECT_EQ(bar->GetMenu(0)->GetMenuItemCount(), 2u);
    EXPECT_FALSE(wxMyApp::RemoveMenuItem(kOpen, nullptr));
}

TEST(OpenWithAssociatedProgramTest, StartsWithoutWaiting)
{
    const TempDir dir;
    const wxString script = WriteRecorderScript(dir);
    const wxString record = dir.File("args.txt");
    RegisterFileType("nimbogui", "'" + script + "' '" + record + "' --view %s");
    const wxString file = dir.File("Messung 1.nimbogui");
    ASSERT_TRUE(WriteBytes(file, "x"));

    ASSERT_TRUE(ProgramLauncher::OpenWithAssociatedProgram(file, false));
    const std::string expected = "--view\n" + file.utf8_string() + "\n";
    // Generous for a loaded machine; the program normally ends at once.
    wxStopWatch clock;
    while (ReadBytes(record) != expected && clock.Time() < 20000) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    EXPECT_EQ(ReadBytes(record), expected);
}

} // namespace
