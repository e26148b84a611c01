/*
 * Tests the Modbus side of the measurement page: the settings dialog for a row, saving and loading
 * those settings, and reading maker and type from simulated devices. Cells are changed through the
 * grid's own event, so the page's handlers run as after typing. The device test needs the
 * simulator first and the port mapping second, then waits in the event loop until the page has
 * finished reading.
 */
#include "ui/MeasPage.h"

#include "FrameFixture.h"
#include "SimulatedBus.h"
#include "ui/ModbusSettingsDlg.h"
#include "ui/wxMyGrid.h"

#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// The operator types an address into the Modbus dialog and presses OK.
class ModbusAnswer : public wxExpectModalBase<ModbusSettingsDlg, ModbusAnswer>
{
public:
    ModbusAnswer(wxString title, wxString slave) : m_title(std::move(title)), m_slave(std::move(slave)) {}

protected:
    // The hook answers before ShowModal() initialises the dialog, so the row's values are moved
    // into the controls by hand. Without that, Accept() would read fields that were never filled.
    // A refused entry is answered as a cancel.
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
    // The firmware version is set before the window is built, so it is already there when the
    // window first looks. The pointers are fetched last because the page and its grid belong to
    // that window.
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_host.info.devFWVersion = wxMyVersionInfo("2.00");
        CreateFrame();
        page = m_frame->GetMeasPage();
        candidates = page->GetCandidatesGrid();
    }

    // SetCellValue() sends no event, so the change event of a real edit is sent after it; the page
    // sets up dependent cells in answer to it.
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
    // Rows count from 0 and the title from 1: row 1 is "Pruefling Nr. 2".
    wxTEST_DIALOG(changed = page->EditModbusSettings(1), ModbusAnswer("Modbus-Einstellungen Pruefling Nr. 2", "9"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(page->ReadCandidate(1).Modbus.Slave, 9);

    const wxString path = m_programDir.File("modbus.ncf");
    wxString reason;
    ASSERT_TRUE(page->SaveDocument(path, reason)) << reason;
    // Going down to one row and back to two throws the edited row away. Its address is then the
    // default 1, so the 9 found after loading can come from nowhere but the file.
    page->ResizeCandidates(1);
    page->ResizeCandidates(2);
    EXPECT_EQ(page->ReadCandidate(1).Modbus.Slave, 1);
    ExpectNoDialog([&] { page->LoadConfiguration(path); });
    const Candidate loaded = page->ReadCandidate(1);
    EXPECT_TRUE(loaded.IsModbus());
    EXPECT_EQ(loaded.UnitPort, "COM3");
    EXPECT_EQ(loaded.Modbus.Slave, 9);
}

// Row 0 is tried first as built, a manual one, then as a digital row with another range than the
// Modbus one. Both times the call returns false without a dialog.
TEST_F(MeasPageModbusTest, OnlyAModbusRowHasTheDialog)
{
    ExpectNoDialog([&] { EXPECT_FALSE(page->EditModbusSettings(0)); });
    ChangeCell(0, MeasPage::CDT_KIND, "2000");
    ChangeCell(0, MeasPage::CDT_RANGE, "1000");
    ExpectNoDialog([&] { EXPECT_FALSE(page->EditModbusSettings(0)); });
}

// The user settings map COM7 to the simulator's bus while the test runs.
class PortMapping
{
public:
    // Set() returns the former configuration without deleting it. It is kept and put back by the
    // destructor, which deletes the temporary one that Set() then returns.
    explicit PortMapping(const wxString& path)
    {
        wxStringInputStream ini("[SerialDevices]\nCOM7=" + path + "\n");
        m_previous = wxConfigBase::Set(new wxFileConfig(ini));
    }
    ~PortMapping() { delete wxConfigBase::Set(m_previous); }

private:
    wxConfigBase* m_previous = nullptr;
};

// Two rows share one bus: address 3 identifies itself, address 4 does not. The first must be
// overwritten, the second must keep its typed texts and be explained in the info field.
TEST_F(MeasPageModbusTest, ReadingTheDevicesFillsMakerAndTypeOrSaysWhyNot)
{
    SimulatedBus sim({"3", "4"});
    ASSERT_TRUE(sim.IsOk());
    ASSERT_EQ(sim.Control("modbus 4 noident"), "OK");
    // Declared after the simulator, so it is destroyed first and the mapping never outlives the
    // bus.
    const PortMapping mapping(sim.BusPath());

    auto* button = m_frame->FindWindow(MeasPage::ID_CANDIDATES_READ);
    page->ResizeCandidates(3);
    ChangeCell(0, MeasPage::CDT_KIND, "2000");
    ChangeCell(0, MeasPage::CDT_RANGE, "1000");
    // No idle events run here, so the enabled state is refreshed by hand before each check.
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(button->IsEnabled()) << "no row is read over Modbus";
    for (int row : {1, 2}) {
        Candidate probe;
        probe.OutputKind = Candidate::KIND_DIGITAL;
        probe.RangeCode = Candidate::kModbusRtu;
        // Lower case, while the mapping is written as COM7; the port must be found all the same.
        probe.UnitPort = "com7";
        probe.Type = "typed type";
        probe.Maker = "typed maker";
        // Rows 1 and 2 get the addresses 3 and 4 of the simulator.
        probe.Modbus.Slave = row + 2;
        page->WriteCandidate(row, probe);
    }
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(button->IsEnabled());
    ASSERT_TRUE(page->ReadIdentities());
    page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(button->IsEnabled()) << "while the devices are read";
    wxStopWatch watch;
    // The read goes on after ReadIdentities() has returned, and yielding lets its results reach
    // the page. The limit of 10 s ends the wait if they never come.
    while (page->IsReadingIdentities() && watch.Time() < 10000)
        wxYield();
    ASSERT_FALSE(page->IsReadingIdentities());

    const Candidate read = page->ReadCandidate(1);
    EXPECT_EQ(read.Maker, "Nimbo Sim");
    EXPECT_EQ(read.Type, "MB-RH 3 Rev. 1.0");
    const Candidate kept = page->ReadCandidate(2);
    EXPECT_EQ(kept.Maker, "typed maker");
    EXPECT_EQ(kept.Type, "typed type");
    const auto* info = static_cast<wxTextCtrl*>(m_frame->FindWindow(MeasPage::ID_INFO));
    // Row 2 is shown as "Nr. 3". Comparing just the beginning allows for further text in the
    // field.
    EXPECT_TRUE(info->GetValue().StartsWith("Pruefling Nr. 3: Identifikation nicht lesbar (Modbus-Ausnahme 01 "
                                            "(Funktion nicht unterstuetzt)); die eingegebenen Texte bleiben.\n"))
        << info->GetValue();
}

} // namespace
