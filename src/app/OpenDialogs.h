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
    // Ends every one that runs its own modal event loop with wxID_CANCEL.
    void CancelAll();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<wxDialog*> m_dialogs;
    std::function<void()> m_onClosed;
};
