#pragma once
// One icon in the desktop's notification area: the window given receives the icon's mouse events
// as its callback message (wParam the icon id, lParam the mouse message). A call that breaks the
// rules (no icon, id 0, no window, a message not above 0x8000, a tip that cannot be read) sets the
// thread's last error to 87 and fails; tips keep their first 127 bytes.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>

#include <string>

class QWidget;

namespace qx::controls {

constexpr int ERROR_INVALID_PARAMETER = 87;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_MBUTTONUP = 0x0208;

class QV_EXPORT CTaskbarIcon {
public:
    static constexpr std::size_t MaxTip = 127;

    CTaskbarIcon();
    CTaskbarIcon(const QIcon& icon, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip);
    CTaskbarIcon(UINT iconResourceId, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip);
    CTaskbarIcon(const QString& iconResource, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip);
    virtual ~CTaskbarIcon();
    CTaskbarIcon(const CTaskbarIcon& other);
    CTaskbarIcon& operator=(const CTaskbarIcon& other);

    bool Add(const QIcon& icon, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip);
    // The library's own icon of that number.
    bool Add(UINT iconResourceId, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip);
    // The icon from a resource path (":/...").
    bool Add(const QString& iconResource, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip);
    bool ModifyIcon(const QIcon& icon);
    bool ModifyIcon(UINT iconResourceId);
    bool ModifyIcon(const QString& iconResource);
    bool ModifyMsg(UINT callbackMessage);
    bool ModifyTooltip(const char* tip);
    bool ModifyNotifyWindow(QWidget* window);
    bool Delete();

    UINT IconId() const { return m_id; }
    UINT CallbackMessage() const { return m_message; }
    QWidget* NotifyWindow() const { return m_window; }
    const std::string& Tip() const { return m_tip; }
    // Whether the notification area shows an icon for this object's window and id.
    bool IsAdded() const;

    // The last rule broken on this thread (0 after a call that kept the rules).
    static int GetLastError();

private:
    bool Fail();
    bool Show();

    QIcon m_icon;
    UINT m_id = 0;
    QPointer<QWidget> m_window;
    UINT m_message = 0;
    std::string m_tip;
};

} // namespace qx::controls
