// "Kalibrierhistorie anzeigen" shows the calibration record read-only,
// the newest calibration first.
#include "FrameFixture.h"

#include "files/CalibrationRecord.h"
#include "ui/CalibrationHistoryDlg.h"
#include "ui/MainMenu.h"

#include <wx/display.h>
#include <wx/grid.h>

#include <functional>

namespace {

// Hands the dialog that the command opens to a check given by the test, so that one expectation
// class serves tests with different checks. The callback returns void because gtest's ASSERT
// macros need that; a failed ASSERT leaves the callback alone, and the dialog is still answered.
class ExpectHistory : public wxExpectModalBase<CalibrationHistoryDlg, ExpectHistory>
{
public:
    explicit ExpectHistory(std::function<void(CalibrationHistoryDlg&)> check) : m_check(std::move(check)) {}

protected:
    // Called in place of showing the dialog; the returned id is what the command gets from
    // ShowModal().
    int OnInvoked(CalibrationHistoryDlg* dialog) const override
    {
        m_check(*dialog);
        return wxID_CLOSE;
    }
    wxString GetDefaultDescription() const override { return "the calibration history"; }

private:
    std::function<void(CalibrationHistoryDlg&)> m_check;
};

// A complete, successful entry. Change and minute are the parameters, so two entries differ in
// what the tests look for and in their order: minute 2 gives "2025-06-04 09:02:00".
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

// Appends minute 1, then minute 2, so the file order is the reverse of the expected one: row 0
// must be minute 2, row 1 minute 1.
TEST_F(CalibrationHistoryCommandTest, ShowsTheRecordNewestFirstAndReadOnly)
{
    CreateFrame();
    wxString reason;
    ASSERT_TRUE(CalibrationRecord::Append(CalibrationRecord::DefaultPath(), Written("Referenztemperatur", 1), reason));
    ASSERT_TRUE(CalibrationRecord::Append(CalibrationRecord::DefaultPath(), Written("Werkseinstellungen", 2), reason));
    const CalibrationRecord::Row header = CalibrationRecord::Header();

    wxTEST_DIALOG(Command(MainMenu::ID_CALIBRATION_HISTORY), ExpectHistory([&](CalibrationHistoryDlg& dialog) {
                      wxGrid& grid = *dialog.GetGrid();
                      ASSERT_EQ(grid.GetNumberRows(), 2);
                      // Compared with the record's own header, so a column added to the record
                      // must appear in the grid too.
                      ASSERT_EQ(grid.GetNumberCols(), static_cast<int>(header.size()));
                      EXPECT_FALSE(grid.IsEditable());
                      EXPECT_EQ(grid.GetColLabelValue(8), "Aenderung");
                      EXPECT_EQ(grid.GetCellValue(0, 8), "Werkseinstellungen");
                      EXPECT_EQ(grid.GetCellValue(0, 0), "2025-06-04 09:02:00");
                      EXPECT_EQ(grid.GetCellValue(1, 8), "Referenztemperatur");
                      EXPECT_EQ(grid.GetCellValue(1, 11), "OK");
                      // Escape and the affirmative action both map to Close, as there is nothing
                      // to accept in a read-only view.
                      EXPECT_EQ(dialog.GetEscapeId(), wxID_CLOSE);
                      EXPECT_EQ(dialog.GetAffirmativeId(), wxID_CLOSE);
                  }));
}

TEST_F(CalibrationHistoryCommandTest, FitsTheScreenWithTheResultFirstInSight)
{
    CreateFrame();
    wxString reason;
    // The loop adds 40 times 14 characters to "21.5", which makes 564 characters in one cell: far
    // more than a screen shows, if the columns simply took their best width.
    CalibrationRecord::Entry wide = Written("Feinkalibriertabelle", 3);
    for (int i = 0; i < 40; ++i)
        wide.values += ";15.25;15.5;35";
    wide.devType = "NimboCal mit einer sehr langen Typbezeichnung";
    wide.result = "Listenueberlauf (8 von 10 Punkten uebernommen); Abweichung beim Zuruecklesen";
    ASSERT_TRUE(CalibrationRecord::Append(CalibrationRecord::DefaultPath(), wide, reason));
    wxTEST_DIALOG(Command(MainMenu::ID_CALIBRATION_HISTORY), ExpectHistory([&](CalibrationHistoryDlg& dialog) {
                      const wxRect screen = wxDisplay(&dialog).GetClientArea();
                      EXPECT_LE(dialog.GetSize().x, screen.width);
                      EXPECT_LE(dialog.GetSize().y, screen.height);
                      wxGrid& grid = *dialog.GetGrid();
                      // GetColAt(0) turns the leftmost position into a column index. The result is
                      // looked up by where it stands, not by its place in the record.
                      EXPECT_EQ(grid.GetColLabelValue(grid.GetColAt(0)), "Ergebnis");
                      EXPECT_TRUE(grid.IsVisible(0, grid.GetColAt(0), true)) << "the result is in sight";
                      EXPECT_EQ(grid.GetCellValue(0, grid.GetColAt(0)), wide.result);
                  }));
}

// No entry is appended here. The dialog must still open, since wxTEST_DIALOG fails when it stays
// away.
TEST_F(CalibrationHistoryCommandTest, AMissingRecordShowsAnEmptyGrid)
{
    CreateFrame();
    wxTEST_DIALOG(Command(MainMenu::ID_CALIBRATION_HISTORY), ExpectHistory([](CalibrationHistoryDlg& dialog) {
                      EXPECT_EQ(dialog.GetGrid()->GetNumberRows(), 0);
                  }));
}

} // namespace
