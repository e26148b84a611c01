#pragma once

class wxWindow;

// For every window that may be erased (wxBG_STYLE_ERASE, the default) the
// library makes a device context at each paint, asking the theme for the
// window's font and colours, just to offer the erase event; nearly no window
// takes it and the theme's background is drawn anyway. That cost a running
// measurement about a tenth of its CPU, frame, tool book and pages being
// drawn around every changed value. The windows whose erase event no handler
// takes are drawn with the theme's background directly (wxBG_STYLE_SYSTEM),
// which is what the library does for them after the unanswered event.
class wxMyEraseBackground
{
public:
    // The top-level window itself and all its windows but other top-level
    // ones. Each handler of an erase event runs once, on a 1x1 bitmap.
    static void DrawThemeForUnhandled(wxWindow& top);
};
