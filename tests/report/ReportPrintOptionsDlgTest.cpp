/*
 * Opens the print options dialog without showing it and checks which target and printer it settles
 * on, and whether it can be accepted. The printers are passed in as lists, so the results do not
 * depend on those installed. OkEnabled and Targets reach into the dialog's controls, and
 * ExpectError answers the message box of a refused Accept.
 */
#include "report/ReportJob.h"
#include "report/ReportPrintOptionsDlg.h"
#include "report/ReportPrinters.h"

#include "TestModalHook.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>

namespace {

// The error box, with a part of its text.
class ExpectError : public wxExpectModalBase<wxMessageDialog>
{
public:
    explicit ExpectError(const wxString& part) : m_part(part) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        // The box is not shown; the value returned below stands for the user's answer.
        EXPECT_NE(dialog->GetMessage().Find(m_part), wxNOT_FOUND) << dialog->GetMessage();
        return wxID_OK;
    }

private:
    wxString m_part;
};

bool OkEnabled(ReportPrintOptionsDlg& dialog)
{
    // No event loop runs here, so the update events that enable or disable controls are sent by
    // hand. Without them IsEnabled would give an outdated state.
    dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return dialog.FindWindow(wxID_OK)->IsEnabled();
}

wxRadioBox& Targets(ReportPrintOptionsDlg& dialog)
{
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* targets = dynamic_cast<wxRadioBox*>(child))
            return *targets;
    }
    throw std::logic_error("no targets");
}

} // namespace

TEST(ReportPrintOptionsDlgTest, OffersThePrinterOfferedElseTheDefaultElseTheFirst)
{
    const ReportPrinters withDefault{{"Labor", "Buero", "Keller"}, "Buero"};
    const ReportPrinters withoutDefault{{"Labor", "Buero"}, ""};
    const struct
    {
        const ReportPrinters& printers;
        const char* offered;
        const char* shown;
    } cases[] = {
        {withDefault, "", "Buero"},
        {withDefault, "Keller", "Keller"},
        // A printer that was removed since it was chosen.
        {withDefault, "Dach", "Buero"},
        {withoutDefault, "", "Labor"},
        {withoutDefault, "Buero", "Buero"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.offered);
        ReportPrintOptionsDlg dialog(nullptr, "Drucken", ReportJob::kTargetPrinter, "", entry.printers, entry.offered);
        EXPECT_EQ(dialog.GetTarget(), ReportJob::kTargetPrinter);
        EXPECT_EQ(dialog.GetPrinter(), entry.shown);
        EXPECT_TRUE(OkEnabled(dialog));
        NIMBO_TEST_NO_DIALOG(EXPECT_TRUE(dialog.Accept()));
    }
}

TEST(ReportPrintOptionsDlgTest, WithoutAPrinterThePrinterCannotBeChosen)
{
    ReportPrintOptionsDlg dialog(nullptr, "Drucken", ReportJob::kTargetPrinter, "", ReportPrinters{}, "Labor");
    // The preview stands in for the printer offered.
    EXPECT_EQ(dialog.GetTarget(), ReportJob::kTargetPreview);
    EXPECT_FALSE(Targets(dialog).IsItemEnabled(0));
    EXPECT_TRUE(dialog.GetPrinter().empty());
    EXPECT_TRUE(OkEnabled(dialog));

    // The disabled radio item does not stop code from setting the target, so OK and Accept have to
    // refuse it themselves.
    dialog.SetTarget(ReportJob::kTargetPrinter);
    EXPECT_FALSE(OkEnabled(dialog));
    wxTEST_DIALOG(EXPECT_FALSE(dialog.Accept()), ExpectError("Kein Drucker"));
}
