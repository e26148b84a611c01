#include "ui/MeasPage.h"

#include "FrameFixture.h"
#include "ui/ModbusSettingsDlg.h"
#include "ui/wxMyGrid.h"

#include <wx/textctrl.h>

namespace {

// The operator types an address into the Modbus dialog and presses OK.
class ModbusAnswer : public wxExpectModalBase<ModbusSettingsDlg, ModbusAnswer>
{
public:
    ModbusAnswer(wxString title, wxString slave) : m_title(std::move(title)), m_slave(std::move(slave)) {}

protected:
    int OnInvoked(ModbusSettingsDlg* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), m_title);
        dlg->TransferDataToWindow();
        static_cast<wxTextCtrl*>(dlg->FindWindow(ModbusSettingsDlg::ID_SLAVE))->ChangeValue(m_slave);
        return dlg->Accept() ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString m_title;
    wxString m_slave;
};

class MeasPageModbusTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_host.info.devFWVersion = wxMyVersionInfo("2.00");
        CreateFrame();
        page = m_frame->GetMeasPage();
        candidates = page->GetCandidatesGrid();
    }

    void ChangeCell(int row, int col, const wxString& value)
    {
        candidates->SetCellValue(row, col, value);
        wxGridEvent event(candidates->GetId(), wxEVT_GRID_CELL_CHANGED, candidates, row, col);
        candidates->ProcessWindowEvent(event);
    }

    MeasPage* page = nullptr;
    wxMyGrid* candidates = nullptr;
};

TEST_F(MeasPageModbusTest, ADigitalRowOnModbusHasItsSettingsFromTheDialogAndKeepsThemInItsFile)
{
    ChangeCell(1, MeasPage::CDT_KIND, "2000");
    EXPECT_EQ(candidates->GetCellValue(1, MeasPage::CDT_UNIT_PORT), "<COM 1..n>");
    EXPECT_FALSE(candidates->IsReadOnly(1, MeasPage::CDT_RANGE));
    ChangeCell(1, MeasPage::CDT_RANGE, "3000");
    ChangeCell(1, MeasPage::CDT_UNIT_PORT, "COM3");

    bool changed = false;
    wxTEST_DIALOG(changed = page->EditModbusSettings(1), ModbusAnswer("Modbus-Einstellungen Pruefling Nr. 2", "9"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(page->ReadCandidate(1).Modbus.Slave, 9);

    const wxString path = m_programDir.File("modbus.ncf");
    wxString reason;
    ASSERT_TRUE(page->SaveDocument(path, reason)) << reason;
    page->ResizeCandidates(1);
    page->ResizeCandidates(2);
    EXPECT_EQ(page->ReadCandidate(1).Modbus.Slave, 1);
    ExpectNoDialog([&] { page->LoadConfiguration(path); });
    const Candidate loaded = page->ReadCandidate(1);
    EXPECT_TRUE(loaded.IsModbus());
    EXPECT_EQ(loaded.UnitPort, "COM3");
    EXPECT_EQ(loaded.Modbus.Slave, 9);
}

TEST_F(MeasPageModbusTest, OnlyAModbusRowHasTheDialog)
{
    ExpectNoDialog([&] { EXPECT_FALSE(page->EditModbusSettings(0)); });
    ChangeCell(0, MeasPage::CDT_KIND, "2000");
    ChangeCell(0, MeasPage::CDT_RANGE, "1000");
    ExpectNoDialog([&] { EXPECT_FALSE(page->EditModbusSettings(0)); });
}

} // namespace
