/*
 * Puts icons into the notification area and turns clicks on them into messages for a window. The
 * icons live in one map keyed by window and icon id, while a CTaskbarIcon holds just its own copy
 * of the icon, id, window, message and tip. Add checks its arguments, stores them and calls Show,
 * which makes the map entry; the Modify calls change the stored copy first and then the entry, if
 * there is one. Entries go through Delete, which the destructor also calls, or when their window
 * is destroyed.
 */
#include "controls/views/trayicon.h"

#include "controls/views/resources.h"

#include <QtCore/QFile>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QWidget>

#include <map>
#include <utility>

namespace qx::controls {

namespace {

// Kept per thread and written by Add and the Modify calls. It tells two failures apart: a call
// that returns false and leaves 0 here kept the rules, but the icon was already there (Add) or not
// there (Modify).
thread_local int lastError = 0;

bool validMessage(UINT message)
{
    return message > WM_APP;
}

// At most 127 bytes of the tip, never cutting a character in two.
std::string clippedTip(const char* tip)
{
    std::string text(tip);
    if (text.size() <= CTaskbarIcon::MaxTip)
        return text;
    // text[n] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx),
    // the cut would fall inside a character, so it moves back to that character's lead byte. With
    // a two-byte character at bytes 126 and 127, n goes from 127 to 126 and the tip keeps 126
    // bytes.
    std::size_t n = CTaskbarIcon::MaxTip;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

UINT mouseMessageOf(int reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONUP;
    // A plain click, and a reason Qt cannot name, both count as the left button.
    default:
        return WM_LBUTTONUP;
    }
}

// The desktop's notification area: one icon per window and icon id, whichever object added it, so
// that copies of an object speak of the same icon, a second add of it fails and a change of an
// icon that is not there fails as well.
struct ShellIcon {
    std::unique_ptr<QSystemTrayIcon> tray;
    QPointer<QWidget> window;
    UINT id = 0;
    UINT message = 0;
};

using ShellKey = std::pair<const QWidget*, UINT>;

std::map<ShellKey, ShellIcon>& shellIcons()
{
    // Never destroyed: an icon left behind must not outlive the application object in a static destructor.
    static auto* icons = new std::map<ShellKey, ShellIcon>;
    return *icons;
}

ShellIcon* shellIcon(const QWidget* window, UINT id)
{
    const auto found = shellIcons().find({window, id});
    return found == shellIcons().end() ? nullptr : &found->second;
}

} // namespace

namespace {

// The library's own icon of that number; none when the library has none (a QIcon of a missing file
// is not null).
QIcon numberedIcon(UINT id)
{
    const QString path = QStringLiteral(":/qvpallido/") + QString::fromStdString(ResourceName(id));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

CTaskbarIcon::CTaskbarIcon() = default;

CTaskbarIcon::CTaskbarIcon(const QIcon& icon, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip)
{
    Add(icon, iconId, window, callbackMessage, tip);
}

CTaskbarIcon::CTaskbarIcon(UINT iconResourceId, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip)
{
    Add(iconResourceId, iconId, window, callbackMessage, tip);
}

CTaskbarIcon::CTaskbarIcon(const QString& iconResource, UINT iconId, QWidget* window, UINT callbackMessage,
                           const char* tip)
{
    Add(iconResource, iconId, window, callbackMessage, tip);
}

CTaskbarIcon::~CTaskbarIcon()
{
    Delete();
}

// Copies the description alone and shows nothing. The copy has the same key, so it reaches the
// same map entry, and Delete through either object removes that entry for both.
CTaskbarIcon::CTaskbarIcon(const CTaskbarIcon& other)
    : m_icon(other.m_icon), m_id(other.m_id), m_window(other.m_window), m_message(other.m_message), m_tip(other.m_tip)
{
}

CTaskbarIcon& CTaskbarIcon::operator=(const CTaskbarIcon& other)
{
    if (this != &other) {
        m_icon = other.m_icon;
        m_id = other.m_id;
        m_window = other.m_window;
        m_message = other.m_message;
        m_tip = other.m_tip;
    }
    return *this;
}

int CTaskbarIcon::GetLastError()
{
    return lastError;
}

bool CTaskbarIcon::Fail()
{
    lastError = ERROR_INVALID_PARAMETER;
    return false;
}

bool CTaskbarIcon::Add(const QIcon& icon, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip)
{
    if (icon.isNull() || iconId == 0 || !window || !validMessage(callbackMessage))
        return Fail();
    // The fields are stored before Show runs, so they change even when Show then returns false
    // because the key is taken. The object then speaks for the icon already there.
    lastError = 0;
    m_icon = icon;
    m_id = iconId;
    m_window = window;
    m_message = callbackMessage;
    m_tip = tip ? clippedTip(tip) : std::string();
    return Show();
}

bool CTaskbarIcon::Add(UINT iconResourceId, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip)
{
    return Add(numberedIcon(iconResourceId), iconId, window, callbackMessage, tip);
}

bool CTaskbarIcon::Add(const QString& iconResource, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip)
{
    return Add(QIcon(iconResource), iconId, window, callbackMessage, tip);
}

bool CTaskbarIcon::ModifyIcon(const QIcon& icon)
{
    if (icon.isNull())
        return Fail();
    lastError = 0;
    // Stored even when no icon is shown, so that a later Show uses it.
    m_icon = icon;
    ShellIcon* shown = shellIcon(m_window, m_id);
    if (shown)
        shown->tray->setIcon(icon);
    return shown != nullptr;
}

bool CTaskbarIcon::ModifyIcon(UINT iconResourceId)
{
    return ModifyIcon(numberedIcon(iconResourceId));
}

bool CTaskbarIcon::ModifyIcon(const QString& iconResource)
{
    return ModifyIcon(QIcon(iconResource));
}

bool CTaskbarIcon::ModifyMsg(UINT callbackMessage)
{
    if (!validMessage(callbackMessage))
        return Fail();
    lastError = 0;
    m_message = callbackMessage;
    ShellIcon* shown = shellIcon(m_window, m_id);
    if (shown)
        shown->message = callbackMessage;
    return shown != nullptr;
}

bool CTaskbarIcon::ModifyTooltip(const char* tip)
{
    if (!tip)
        return Fail();
    lastError = 0;
    m_tip = clippedTip(tip);
    ShellIcon* shown = shellIcon(m_window, m_id);
    if (shown)
        shown->tray->setToolTip(QString::fromStdString(m_tip));
    return shown != nullptr;
}

bool CTaskbarIcon::ModifyNotifyWindow(QWidget* window)
{
    if (!window)
        return Fail();
    lastError = 0;
    // The entry must go while m_window still names the old window, since the key is built from it.
    // If the new window already has an icon with this id, Show fails and the old icon is gone all
    // the same.
    Delete();
    m_window = window;
    return Show();
}

bool CTaskbarIcon::Delete()
{
    return shellIcons().erase({m_window, m_id}) != 0;
}

bool CTaskbarIcon::IsAdded() const
{
    return shellIcon(m_window, m_id) != nullptr;
}

bool CTaskbarIcon::Show()
{
    if (!m_window || shellIcon(m_window, m_id))
        return false;
    ShellIcon& shown = shellIcons()[{m_window, m_id}];
    shown.tray = std::make_unique<QSystemTrayIcon>(m_icon);
    shown.window = m_window;
    shown.id = m_id;
    shown.message = m_message;
    shown.tray->setToolTip(QString::fromStdString(m_tip));
    // The handler may hold a reference to the entry because a std::map does not move its elements,
    // and the connection ends with the tray object the entry owns. The handler for the destroyed
    // window below copies the key instead, as m_window is already null by then and this object may
    // be gone.
    QObject::connect(shown.tray.get(), &QSystemTrayIcon::activated, shown.tray.get(),
                     [&shown](QSystemTrayIcon::ActivationReason reason) {
                         if (shown.window)
                             qx::ui::postMessage(shown.window, shown.message, shown.id,
                                                 static_cast<LPARAM>(mouseMessageOf(reason)));
                     });
    // The area drops the icons of a window that is gone.
    QObject::connect(m_window, &QObject::destroyed, m_window,
                     [key = ShellKey(m_window, m_id)] { shellIcons().erase(key); });
    shown.tray->show();
    return true;
}

} // namespace qx::controls
