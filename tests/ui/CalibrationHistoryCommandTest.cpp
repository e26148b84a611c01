// "Kalibrierhistorie anzeigen" shows the calibration record read-only,
// the newest calibration first.
#include "FrameFixture.h"

#include "files/CalibrationRecord.h"
#include "ui/CalibrationHistoryDlg.h"
#include "ui/MainMenu.h"

#include <wx/grid.h>

#include <functional>

namespace {

// Stands in for the user: when the command opens the history dialog, the hook calls OnInvoked,
// which runs the test's check on the live dialog and answers wxID_CLOSE without showing it.
class ExpectHistory : public wxExpectModalBase<CalibrationHistoryDlg, ExpectHistory>
{
public:
    explicit ExpectHistory(std::function<void(CalibrationHistoryDlg&)> check) : m_check(std::move(check)) {}

protected:
    int OnInvoked(CalibrationHistoryDlg* dialog) const override
    {
        // An ASSERT_ that fails inside the check leaves only the lambda, so the dialog is still
        // answered and the command can finish.
        m_check(*dialog);
        return wxID_CLOSE;
    }
    wxString GetDefaultDescription() const override { return "the calibration history"; }

private:
    std::function<void(CalibrationHistoryDlg&)> m_check;
};

// Entries made here differ only in their change text and minute, so either of the two identifies a
// row.
CalibrationRecord::Entry Written(const wxString& change, int minute)
{
    CalibrationRecord::Entry entry;
    entry.time = wxDateTime(4, wxDateTime::Jun, 2025, 9, minute, 0);
    entry.devType = "Nimbo 2";
    entry.devSerNr = "4711";
    entry.change = change;
    entry.values = "21.5";
    entry.user = "lab";
    entry.ok = true;
    entry.status = 6;
    return entry;
}

using CalibrationHistoryCommandTest = FrameFixture;

TEST_F(CalibrationHistoryCommandTest, ShowsTheRecordNewestFirstAndReadOnly)
{
    CreateFrame();
    wxString reason;
    ASSERT_TRUE(CalibrationRecord::Append(CalibrationRecord::DefaultPath(), Written("Referenztemperatur", 1), reason));
    // The older entry is appended first, so the grid must reverse the file's order: minute 2 is
    // expected in row 0 and minute 1 in row 1.
    ASSERT_TRUE(CalibrationRecord::Append(CalibrationRecord::DefaultPath(), Written("Werkseinstellungen", 2), reason));
    const CalibrationRecord::Row header = CalibrationRecord::Header();

    wxTEST_DIALOG(Command(MainMenu::ID_CALIBRATION_HISTORY), ExpectHistory([&](CalibrationHistoryDlg& dialog) {
                      wxGrid& grid = *dialog.GetGrid();
                      ASSERT_EQ(grid.GetNumberRows(), 2);
                      // The column count follows the record's header, while the checks below rely
                      // on fixed positions: 0 for the time, 8 for the change and 11 for the status
                      // text.
                      ASSERT_EQ(grid.GetNumberCols(), static_cast<int>(header.size()));
                      EXPECT_FALSE(grid.IsEditable());
                      EXPECT_EQ(grid.GetColLabelValue(8), "Aenderung");
                      EXPECT_EQ(grid.GetCellValue(0, 8), "Werkseinstellungen");
                      EXPECT_EQ(grid.GetCellValue(0, 0), "2025-06-04 09:02:00");
                      EXPECT_EQ(grid.GetCellValue(1, 8), "Referenztemperatur");
                      EXPECT_EQ(grid.GetCellValue(1, 11), "OK");
                      EXPECT_EQ(dialog.GetEscapeId(), wxID_CLOSE);
                      EXPECT_EQ(dialog.GetAffirmativeId(), wxID_CLOSE);
                  }));
}

// Nothing is appended here. The command must still open the dialog, as the expectation fails when
// no dialog comes.
TEST_F(CalibrationHistoryCommandTest, AMissingRecordShowsAnEmptyGrid)
{
    CreateFrame();
    wxTEST_DIALOG(Command(MainMenu::ID_CALIBRATION_HISTORY), ExpectHistory([](CalibrationHistoryDlg& dialog) {
                      EXPECT_EQ(dialog.GetGrid()->GetNumberRows(), 0);
                  }));
}

} // namespace
