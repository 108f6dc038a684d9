#pragma once
// The shared tooltip of a user-interface thread, created by the first tool added on it: tools are
// whole windows or rectangles of windows, each with a text, a string resource, or a text the
// window gives when the tip is about to show (WM_NOTIFY TTN_NEEDTEXTA). Tips wrap at 300 pixels
// and hide after 10 seconds. And the tool bar whose image strip takes the system's 3-D colours,
// loaded again when those colours change.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QRect>
#include <QtWidgets/QToolBar>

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

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;

class QV_EXPORT CVelTooltip {
public:
    // The id under which a whole-window tool is kept.
    static constexpr UINT WindowToolId = 0xFFFFFFFF;
    static constexpr int MaxTipWidth = 300;
    static constexpr int AutoPopMs = 10000;

    // A whole-window tool with the string resource named by the window's control id.
    static void AddTool(QWidget* window, UINT flags);
    // A whole-window tool with the string resource of the id.
    static void AddTool(QWidget* window, UINT stringId, UINT flags);
    // A whole-window tool with the text.
    static void AddTool(QWidget* window, const char* text, UINT flags);
    // A rectangle of the window (its client coordinates) with the text.
    static void AddTool(QWidget* window, const QRect& rect, UINT toolId, const char* text, UINT flags = 0);

    static void DelTool(QWidget* window);
    static void DelTool(QWidget* window, UINT toolId);
    static void NewToolRect(QWidget* window, UINT toolId, const QRect& rect);
    static void UpdateTipText(QWidget* window, UINT toolId, const char* text);
    // Qt's tips stand above every window already.
    static void MakeTopmost() {}
    static void Update();
    static void Pop();
    static void Activate(bool on);
    static void TrackActivate(QWidget* window, UINT toolId, bool on);
    static void TrackPosition(int x, int y);

    // What a tool shows now (the callback asked when the tool has one); empty for no tool.
    static std::string TextOf(QWidget* window, UINT toolId);
    static bool HasTool(QWidget* window, UINT toolId);
    static QRect RectOf(QWidget* window, UINT toolId);
    // Whether this thread has its tooltip (the first AddTool makes it).
    static bool Exists();
    // The text as the tip lays it out: broken into lines no wider than MaxTipWidth pixels.
    static QString WrapTipText(const QString& text, const QFont& font);

    CVelTooltip() = delete;
};

// A tool bar whose buttons and image strip come from a registered tool-bar resource
// (resources.h). Every action carries its command id; the caller binds them to a window.
class QV_EXPORT CVelToolBar : public QToolBar {
public:
    explicit CVelToolBar(QWidget* parent = nullptr);

    bool LoadToolBar(const std::string& resourceName);
    bool LoadToolBar(UINT resourceId);
    // Loads the image strip of the resource: the greys of the 3-D look become the system's 3-D
    // colours and the colour of the top-left pixel becomes transparent. False (and nothing
    // changed) when the strip cannot be read.
    bool LoadVelBitmap(const std::string& resourceName);

    const std::string& BitmapName() const { return m_strBitmapName; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyImages(const QImage& strip);
    QSize m_buttonSize;
    std::string m_strBitmapName;
};

// The strip with the 3-D greys mapped to the current system colours and its background made
// transparent.
QV_EXPORT QImage MapSysColors(const QImage& image);

} // namespace qx::controls
