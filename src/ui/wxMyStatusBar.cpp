#include "ui/wxMyStatusBar.h"

void wxMyStatusBar::DoUpdateStatusText(int field)
{
    wxRect rect;
    if (GetFieldRect(field, rect))
        RefreshRect(rect);
}
