#include "base/ApplyFontSize.h"
#include "base/ConfirmBox.h"
#include "base/ErrorBox.h"
#include "base/NoteBox.h"

#include "TestModalHook.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <string>

namespace {

// A message box whose caption and style are checked, answered with `answer`.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox>
{
public:
    ExpectBox(const char* caption, long style, int answer) : m_caption(caption), m_style(style), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        EXPECT_EQ(dialog->GetMessage(), "Text");
        // The buttons, the default and the icon; the centring is the toolkit's.
        constexpr long kShown = wxYES_NO | wxCANCEL | wxOK | wxNO_DEFAULT | wxCANCEL_DEFAULT | wxICON_MASK;
        EXPECT_EQ(dialog->GetMessageDialogStyle() & kShown, m_style);
        return m_answer;
    }

private:
    wxString m_caption;
    long m_style;
    int m_answer;
};

struct ConfirmCase
{
    const char* name;
    ConfirmBox::Buttons buttons;
    long style;
    int answer;
    bool confirmed;
};

class ConfirmBoxTest : public testing::TestWithParam<ConfirmCase>
{
};

TEST_P(ConfirmBoxTest, AsksWithItsButtonsAndDefault)
{
    const ConfirmCase& c = GetParam();
    bool confirmed = !c.confirmed;
    wxTEST_DIALOG(confirmed = ConfirmBox::Ask("Text", nullptr, c.buttons),
                  ExpectBox("Bestaetigung noetig", c.style, c.answer));
    EXPECT_EQ(confirmed, c.confirmed);
}

constexpr long kYesNoCancel = wxYES_NO | wxCANCEL | wxNO_DEFAULT | wxICON_WARNING;
constexpr long kYesNo = wxYES_NO | wxNO_DEFAULT | wxICON_WARNING;
constexpr long kOkCancel = wxOK | wxCANCEL | wxICON_WARNING;

INSTANTIATE_TEST_SUITE_P(
    Answers, ConfirmBoxTest,
    testing::Values(ConfirmCase{"YesOfThree", ConfirmBox::Buttons::YesNoCancel, kYesNoCancel, wxID_YES, true},
                    ConfirmCase{"NoOfThree", ConfirmBox::Buttons::YesNoCancel, kYesNoCancel, wxID_NO, false},
                    ConfirmCase{"CancelOfThree", ConfirmBox::Buttons::YesNoCancel, kYesNoCancel, wxID_CANCEL, false},
                    ConfirmCase{"Yes", ConfirmBox::Buttons::YesNo, kYesNo, wxID_YES, true},
                    ConfirmCase{"No", ConfirmBox::Buttons::YesNo, kYesNo, wxID_NO, false},
                    ConfirmCase{"Ok", ConfirmBox::Buttons::OkCancel, kOkCancel, wxID_OK, true},
                    ConfirmCase{"Cancel", ConfirmBox::Buttons::OkCancel, kOkCancel, wxID_CANCEL, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxTest, NotesAndErrorsHaveTheirCaptionsAndIcons)
{
    wxTEST_DIALOG(NoteBox::Show("Text", nullptr), ExpectBox("Hinweis", wxOK | wxICON_INFORMATION, wxID_OK));
    wxTEST_DIALOG(NoteBox::ShowMissing("Text", nullptr), ExpectBox("Hinweis", wxOK | wxICON_ERROR, wxID_OK));
    wxTEST_DIALOG(ErrorBox::Show("Text", nullptr), ExpectBox("Fehler", wxOK | wxICON_ERROR, wxID_OK));
}

TEST(ApplyFontSizeTest, AddsThePointsToTheWindowsFont)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Font");
    const int size = frame->GetFont().GetPointSize();
    ApplyFontSize(*frame, 0);
    EXPECT_EQ(frame->GetFont().GetPointSize(), size);
    ApplyFontSize(*frame, 3);
    EXPECT_EQ(frame->GetFont().GetPointSize(), size + 3);
    frame->Destroy();
}

} // namespace
