/*
 * Runs the export command against a file dialog that the test answers, and checks what the dialog
 * was asked to show, which data folder the window keeps and how a refused file is reported.
 * Command() does not return until the dialogs are answered, so the checks after it see the
 * finished state. Expected dialogs are used up in the order in which they are listed.
 */
#include "FrameFixture.h"

#include "base/TextFiles.h"
#include "files/MeasDocumentFile.h"
#include "ui/MainMenu.h"

#include <wx/filedlg.h>
#include <wx/stopwatch.h>

namespace {

// The export's file dialog, answered with `answer` and, for OK, the path.
class ExpectExportDialog : public wxExpectModalBase<wxFileDialog, ExpectExportDialog>
{
public:
    // The folder is the one the dialog must start in. The path counts for wxID_OK alone, so the
    // cancelling tests pass an empty one.
    ExpectExportDialog(const wxString& folder, const wxString& path, int answer)
        : m_folder(folder), m_path(path), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), "Messdaten exportieren");
        EXPECT_EQ(dialog->GetDirectory(), m_folder);
        EXPECT_EQ(dialog->GetWildcard(), "Nimbo Measurement Files (*.nmf)|*.nmf||");
        // The mask keeps three style bits, so wxFD_SAVE must be absent while other bits are
        // ignored.
        EXPECT_EQ(dialog->GetWindowStyle() & (wxFD_OPEN | wxFD_SAVE | wxFD_FILE_MUST_EXIST),
                  wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (m_answer == wxID_OK) {
            dialog->SetPath(m_path);
            // GTK's chooser takes the file only once it has read the folder.
            const wxStopWatch watch;
            // Yielding lets GTK do that reading; the limit of 5 s keeps a path that is never taken
            // from hanging the test.
            while (dialog->GetPath().empty() && watch.Time() < 5000)
                wxTheApp->Yield(true);
        }
        return m_answer;
    }
    wxString GetDefaultDescription() const override { return "the export's file dialog"; }

private:
    wxString m_folder;
    wxString m_path;
    int m_answer;
};

class ExportDataCommandTest : public FrameFixture
{
protected:
    // A second folder beside the program folder, so that a change of the data folder can be told
    // apart.
    TempDir m_other;
};

TEST_F(ExportDataCommandTest, CancelLeavesEverythingAsItWas)
{
    MyFrame& frame = CreateFrame();
    const wxString dataFolder = frame.GetDataFolder();
    wxTEST_DIALOG(Command(MainMenu::ID_EXPORT_DATA), ExpectExportDialog(dataFolder, wxString(), wxID_CANCEL));
    EXPECT_EQ(frame.GetDataFolder(), dataFolder);
}

TEST_F(ExportDataCommandTest, ChosenFolderIsRememberedAndARefusalShown)
{
    MyFrame& frame = CreateFrame();
    const wxString path = m_other.File("New.nmf");
    // A head without any measurement data, which the export has to refuse.
    ASSERT_TRUE(WriteBytes(path, "[Head]\nFormatVersion=2\n"));

    wxTEST_DIALOG(Command(MainMenu::ID_EXPORT_DATA), ExpectExportDialog(frame.GetDataFolder(), path, wxID_OK),
                  ExpectBox(m_host, MeasDocumentRefusedText(), "Fehler", wxOK | wxICON_ERROR, wxID_OK));
    // The folder is kept although the file in it was refused.
    EXPECT_EQ(frame.GetDataFolder(), m_other.Path());
    EXPECT_FALSE(TextFiles::FileExists(m_other.File("New.csv")));

    // The next dialog starts there.
    wxTEST_DIALOG(Command(MainMenu::ID_EXPORT_DATA), ExpectExportDialog(m_other.Path(), wxString(), wxID_CANCEL));
}

} // namespace
