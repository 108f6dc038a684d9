#include "controls/views/trayicon.h"

#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QWidget>

namespace qx::controls {

namespace {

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
    default:
        return WM_LBUTTONUP;
    }
}

} // namespace

CTaskbarIcon::CTaskbarIcon() = default;

CTaskbarIcon::CTaskbarIcon(const QIcon& icon, UINT iconId, QWidget* window, UINT callbackMessage, const char* tip)
{
    Add(icon, iconId, window, callbackMessage, tip);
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
    lastError = 0;
    m_icon = icon;
    m_id = iconId;
    m_window = window;
    m_message = callbackMessage;
    m_tip = tip ? clippedTip(tip) : std::string();
    Show();
    return true;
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
    m_icon = icon;
    if (m_tray)
        m_tray->setIcon(icon);
    return true;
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
    return true;
}

bool CTaskbarIcon::ModifyTooltip(const char* tip)
{
    if (!tip)
        return Fail();
    lastError = 0;
    m_tip = clippedTip(tip);
    if (m_tray)
        m_tray->setToolTip(QString::fromStdString(m_tip));
    return true;
}

bool CTaskbarIcon::ModifyNotifyWindow(QWidget* window)
{
    if (!window)
        return Fail();
    lastError = 0;
    Delete();
    m_window = window;
    Show();
    return true;
}

bool CTaskbarIcon::Delete()
{
    const bool had = m_tray != nullptr;
    m_tray.reset();
    return had;
}

void CTaskbarIcon::Show()
{
    m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
    m_tray->setToolTip(QString::fromStdString(m_tip));
    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_tray.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) { Deliver(reason); });
    m_tray->show();
}

void CTaskbarIcon::Deliver(int reason)
{
    if (m_window)
        qx::ui::postMessage(m_window, m_message, m_id, static_cast<LPARAM>(mouseMessageOf(reason)));
}

} // namespace qx::controls
