#pragma once
#include <functional>

class wxWindow;

// The windows a top-level window owns: itself and all windows below it but
// other top-level windows (its dialogs), which are handled when they show.
class wxMyOwnWindows
{
public:
    static void ForEach(wxWindow& top, const std::function<void(wxWindow&)>& visit);
};
