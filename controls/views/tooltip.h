#pragma once
// The thread's shared tooltip: tools are rectangles of windows with a text, or with their text
// asked from the window (WM_NOTIFY TTN_NEEDTEXTA) when the tip is about to show.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QRect>

#include <string>

class QWidget;

namespace qx::controls {

// The record of a TTN_NEEDTEXT request: the window fills lpszText.
struct NMTTDISPINFO {
    NMHDR hdr;
    const char* lpszText = nullptr;
    UINT uId = 0;
};

inline const char* const LPSTR_TEXTCALLBACK = reinterpret_cast<const char*>(-1);

class QV_EXPORT CVelTooltip {
public:
    static void AddTool(QWidget* window, const QRect& rect, UINT toolId, const char* text, UINT flags = 0);
    static void DelTool(QWidget* window);
    static void DelTool(QWidget* window, UINT toolId);
    static void Pop();
    static void Update();
    // The text a tool shows now (the callback asked when the tool has one); empty for no tool.
    static std::string TextOf(QWidget* window, UINT toolId);
    static bool HasTool(QWidget* window, UINT toolId);
    static QRect RectOf(QWidget* window, UINT toolId);
};

} // namespace qx::controls
