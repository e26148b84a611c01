#pragma once
#include "calibrator/NimboResult.h"

#include <wx/event.h>

// The one event of a job's result; its type says which result it is.
class NimboResultEvent : public wxNotifyEvent
{
public:
    NimboResultEvent(wxEventType type, const NimboResult& result) : wxNotifyEvent(type, 0), m_result(result) {}

    const NimboResult& Result() const { return m_result; }
    wxEvent* Clone() const override { return new NimboResultEvent(*this); }

private:
    NimboResult m_result;
};
