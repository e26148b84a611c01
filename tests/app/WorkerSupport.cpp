#include "WorkerSupport.h"

#include "app/MyApp.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

wxTextCtrl* FindTextCtrl(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            return text;
        if (wxTextCtrl* inner = FindTextCtrl(child))
            return inner;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<nimbosim::Server> StartSimulator(const wxString& link)
{
    nimbosim::Options options;
    options.linkPath = link.utf8_string();
    auto server = std::make_unique<nimbosim::Server>(options);
    std::string error;
    if (!server->Open(error) || !server->Start())
        ADD_FAILURE() << "simulator: " << error;
    return server;
}

bool PumpUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxGetApp().Yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int OpenCount(const wxString& link)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path device = fs::canonical(link.utf8_string(), error);
    if (error)
        return -1;
    int count = 0;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (fs::read_symlink(fd.path(), unreadable) == device)
            ++count;
    }
    return count;
}

int ComPortChoice::OnInvoked(SelComPortDlg* dialog) const
{
    dialog->TransferDataToWindow();
    wxTextCtrl* number = FindTextCtrl(dialog);
    if (!number) {
        ADD_FAILURE() << "the dialog has no number field";
        return wxID_CANCEL;
    }
    number->ChangeValue(wxString::Format("%d", m_portNumber));
    if (!dialog->Validate() || !dialog->TransferDataFromWindow())
        return wxID_CANCEL;
    return wxID_OK;
}
