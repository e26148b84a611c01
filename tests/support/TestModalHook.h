#pragma once
// Include instead of wx/testing.h: an unexpected or missing dialog in
// wxTEST_DIALOG fails the running test instead of raising an assertion, and
// an unexpected dialog is cancelled instead of blocking the test. The print
// framework runs the system's print dialog on every print, also when it is
// told not to show it: then it is no dialog, and it runs.
#include <gtest/gtest.h>
#include <wx/gtk/print.h>

#define wxTEST_DIALOG_HOOK_CLASS TestModalHook
#include <wx/testing.h>

class TestModalHook : public wxTestingModalHook
{
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dlg) override
    {
        if (auto* print = dynamic_cast<wxGtkPrintDialog*>(dlg); print && !print->GetShowDialog())
            return wxID_NONE;
        const int result = wxTestingModalHook::Enter(dlg);
        return result == wxID_NONE ? wxID_CANCEL : result;
    }
    void ReportFailure(const wxString& msg) override { ADD_FAILURE() << msg.utf8_string(); }
};

// Runs code that must not show any modal dialog.
#define NIMBO_TEST_NO_DIALOG(codeToRun)                                                                    \
    {                                                                                                      \
        TestModalHook noDialogHook(__FILE__, __LINE__, __func__);                                          \
        codeToRun;                                                                                         \
    }
