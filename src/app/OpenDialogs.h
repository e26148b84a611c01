#pragma once
#include <wx/modalhook.h>

#include <functional>
#include <vector>

class wxDialog;

// The modal dialogs shown right now, the toolkit's own message boxes
// included, in the order they were opened; registered while it lives.
class OpenDialogs : public wxModalDialogHook
{
public:
    // onClosed runs each time a modal dialog has returned from ShowModal.
    explicit OpenDialogs(std::function<void()> onClosed);

    bool Any() const { return !m_dialogs.empty(); }
    // Ends every one with wxID_CANCEL, the innermost first: dialogs with
    // their own modal event loop and the toolkit's message boxes alike.
    void CancelAll();
    // From now on a modal dialog returns wxID_CANCEL at once, unshown.
    void RefuseNew() { m_refuseNew = true; }

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<wxDialog*> m_dialogs;
    std::function<void()> m_onClosed;
    bool m_refuseNew = false;
};
