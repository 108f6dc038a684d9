/*
 * Finds the text for a failed call and shows messages as balloons. One process-wide informator,
 * created on first use, decides which message table an error belongs to; CVelSmartMessage reads
 * that table and fills in the inserts, and CGetErrorInfo and VelErrorText build on it. The balloon
 * half picks an icon and an anchor: TipSourceScope records the control the user acted in, and
 * TipAnchorIn prefers it to the focused control and the window.
 */
#include "controls/core/errorinfo.h"

#include "controls/core/errortexts.h"
#include "controls/core/windowhelpers.h"
#include "controls/views/balloonhelp.h"
#include "controls/views/resources.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

#include <QtGui/QCursor>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace qx::controls {

namespace {

std::unique_ptr<CVelErrorInfo>& currentInformator()
{
    // A static inside the function is built at the first call, so it is ready even for code that
    // runs during static initialisation.
    static std::unique_ptr<CVelErrorInfo> info;
    return info;
}

std::string fillInserts(std::string_view text, const std::vector<std::string>& inserts)
{
    std::vector<qx::base::MessageArg> args(inserts.begin(), inserts.end());
    return qx::base::formatMessage(text, args);
}

// Descriptions that objects did not give come from the library's tables from the moment the
// library is loaded.
const bool textsInstalled = [] {
    qx::com::setErrorTextProvider(&VelErrorText);
    return true;
}();

} // namespace

std::string CStrakeErrorInformator::DllFile(HRESULT)
{
    return std::string(velErrorLibrary);
}

bool CStrakeErrorInformator::IsVelError(HRESULT hr)
{
    // HRESULT is signed and failure codes are negative, yet among them a larger code still
    // compares larger. 0x80004005 lies below the range and is not one of these errors; the upper
    // bound itself is excluded.
    return hr >= static_cast<HRESULT>(0x80040F00u) && hr < static_cast<HRESULT>(0x8004133Eu);
}

void CVelErrorInformator::SetInformator(std::unique_ptr<CVelErrorInfo> info)
{
    // The former informator is destroyed here, so a reference obtained from Informator() must not
    // be kept across this call.
    currentInformator() = std::move(info);
}

CVelErrorInfo& CVelErrorInformator::Informator()
{
    auto& info = currentInformator();
    if (!info)
        info = std::make_unique<CStrakeErrorInformator>();
    return *info;
}

std::string CVelErrorInformator::DllFile(HRESULT hr)
{
    return Informator().DllFile(hr);
}

bool CVelErrorInformator::IsVelError(HRESULT hr)
{
    return Informator().IsVelError(hr);
}

void CVelErrorInformator::Free()
{
    currentInformator().reset();
}

bool IsVelError(HRESULT hr)
{
    return CVelErrorInformator::IsVelError(hr);
}

// No error is known yet, so the informator is asked with 0.
CVelSmartMessage::CVelSmartMessage() : m_strLibrary(CVelErrorInformator::DllFile(0)) {}

CVelSmartMessage::CVelSmartMessage(std::string library) : m_strLibrary(std::move(library)) {}

std::size_t CVelSmartMessage::FormatMessage(std::uint32_t, HRESULT messageId, const std::vector<std::string>& inserts)
{
    // A text missing from the library's table comes from the standard table.
    std::string_view text = LookupErrorText(m_strLibrary, messageId);
    if (text.empty())
        text = LookupErrorText({}, messageId);
    // The flag records that a text was found, so one that formats to nothing still converts to a
    // non-null pointer. In the overload for a source text the flag follows the formatted result
    // instead.
    m_bHasText = !text.empty();
    m_strText = m_bHasText ? fillInserts(text, inserts) : std::string();
    return m_strText.size();
}

std::size_t CVelSmartMessage::FormatMessage(std::uint32_t, const std::string& source,
                                            const std::vector<std::string>& inserts)
{
    m_strText = fillInserts(source, inserts);
    m_bHasText = !m_strText.empty();
    return m_strText.size();
}

CGetErrorInfo::CGetErrorInfo(HRESULT hr, IUnknown* object, REFIID iid) : m_hr(hr)
{
    qx::com::ComPtr<ISupportErrorInfo> support;
    if (object) {
        const HRESULT query = object->QueryInterface(ISupportErrorInfo::iid, support.putVoid());
        // E_NOINTERFACE only means that the object offers no error support, and the table's text
        // is used; other failures are raised.
        if (FAILED(query) && query != E_NOINTERFACE)
            throw qx::com::ComError(query);
    }
    // The thread's error information may stem from an unrelated call, so it is read only when the
    // object vouches for this interface.
    if (support && support->InterfaceSupportsErrorInfo(iid) == S_OK) {
        m_pInfo = qx::com::takeErrorInfo();
        if (m_pInfo) {
            qx::com::Bstr description;
            if (SUCCEEDED(m_pInfo->GetDescription(&description)) && description.c_str()) {
                m_strDescription = description.str();
                m_bHasDescription = true;
            }
            // Once an error object is held the table is not consulted, even if the object gave no
            // description; Description() is then empty and the pointer conversion null.
            return;
        }
    }
    CVelSmartMessage message(CVelErrorInformator::DllFile(hr));
    // The single insert is a blank, which takes the place of %1 in the table's text.
    if (message.FormatMessage(0, hr, {" "}) > 0) {
        m_strDescription = message.Text();
        m_bHasDescription = true;
    }
}

std::string CGetErrorInfo::Source() const
{
    qx::com::Bstr value;
    // Source, HelpFile, HelpContext and Guid share this pattern: without an error object, or when
    // its getter fails, the result is an empty or zero value.
    return m_pInfo && SUCCEEDED(m_pInfo->GetSource(&value)) ? value.str() : std::string();
}

std::string CGetErrorInfo::HelpFile() const
{
    qx::com::Bstr value;
    return m_pInfo && SUCCEEDED(m_pInfo->GetHelpFile(&value)) ? value.str() : std::string();
}

DWORD CGetErrorInfo::HelpContext() const
{
    DWORD value = 0;
    return m_pInfo && SUCCEEDED(m_pInfo->GetHelpContext(&value)) ? value : 0;
}

GUID CGetErrorInfo::Guid() const
{
    GUID value = GUID_NULL;
    return m_pInfo && SUCCEEDED(m_pInfo->GetGUID(&value)) ? value : GUID_NULL;
}

void CGetErrorInfo::ResetErrorInfo() const
{
    // When the description came from a table there is nothing to put back, and the thread's error
    // information stays as it is.
    if (m_pInfo)
        qx::com::setErrorInfo(m_pInfo.get());
}

std::string VelErrorText(HRESULT hr)
{
    CVelSmartMessage message(CVelErrorInformator::DllFile(hr));
    return message.FormatMessage(0, hr, {""}) > 0 ? message.Text() : std::string();
}

UINT TipIconOf(UINT flags)
{
    // The exclamation value 0x30 contains the hand bit 0x10, so the two-bit field is compared
    // whole and first; testing the hand bit earlier would turn warnings into errors. A question
    // (0x20) or no icon flag ends as the asterisk.
    if ((flags & 0x30) == MB_ICONEXCLAMATION)
        return IDI_EXCLAMATION;
    if (flags & MB_ICONHAND)
        return IDI_HAND;
    return IDI_ASTERISK;
}

namespace {

constexpr UINT tipBalloonOptions = unCLOSE_ON_LBUTTON_UP | unCLOSE_ON_RBUTTON_UP | unCLOSE_ON_KEYPRESS |
                                unDISABLE_FADE | unCLOSE_ON_LBUTTON_DOWN | unCLOSE_ON_RBUTTON_DOWN;
constexpr int tipBalloonTimeoutMs = 10000;
constexpr int firstPaneId = 0xE900;

// A balloon titled as an error shows the error icon: the host's tips, which carry the information
// icon, report failures under this title too.
UINT balloonIcon(const std::string& title, UINT flags)
{
    const UINT icon = TipIconOf(flags);
    // Only the default icon is replaced; a caller's exclamation mark survives under the error
    // title.
    return icon == IDI_ASTERISK && title == "Błąd" ? IDI_HAND : icon;
}

} // namespace

void TipMsgBox(QWidget* window, const std::string& title, const std::string& text, UINT flags)
{
    // A window that is gone stands for the main window's first pane; without one the balloon
    // points where the mouse is.
    if (!window)
        window = qx::ui::dialogItem(ApplicationMainWindow(), firstPaneId);
    if (!window) {
        TipMsgBox(QCursor::pos(), title, text, flags);
        return;
    }
    CBalloonHelp::LaunchBalloon(title, text, TipAnchorOf(*window), nullptr, balloonIcon(title, flags),
                                tipBalloonOptions, window, "", tipBalloonTimeoutMs, 1, 3);
}

QPoint TipAnchorOf(const QWidget& window)
{
    // The window's rectangle on the screen, a top-level one's with its frame.
    const QRect onScreen = window.isWindow() ? window.frameGeometry()
                                             : QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
    return onScreen.adjusted(5, 5, -5, -5).topLeft();
}

void TipMsgBox(QPoint point, const std::string& title, const std::string& text, UINT flags)
{
    CBalloonHelp::LaunchBalloon(title, text, point, nullptr, balloonIcon(title, flags), tipBalloonOptions, ApplicationMainWindow(), "",
                                tipBalloonTimeoutMs, 1, 3);
}

void TipMsgBox(QWidget* window, const std::string& title, UINT stringId, UINT flags)
{
    TipMsgBox(window, title, LoadStringResource(stringId).value_or(""), flags);
}

void TipMsgBox(QPoint point, const std::string& title, UINT stringId, UINT flags)
{
    TipMsgBox(point, title, LoadStringResource(stringId).value_or(""), flags);
}

namespace {

QPointer<QWidget>& currentTipSource()
{
    // QPointer becomes null when its widget is destroyed, so a scope that outlives its source
    // leaves no dangling pointer.
    static QPointer<QWidget> source;
    return source;
}

} // namespace

// The former source is saved before it is replaced, and the destructor puts it back. Scopes must
// therefore end in reverse order of their creation, as local variables do.
TipSourceScope::TipSourceScope(QWidget* source) : previous_(currentTipSource()) { currentTipSource() = source; }

TipSourceScope::~TipSourceScope() { currentTipSource() = previous_; }

QWidget* TipSourceScope::SourceIn(const QWidget* window)
{
    QWidget* source = currentTipSource();
    // A hidden source, or one in another window, does not count, and the caller falls back to its
    // other anchors.
    return source && source->isVisible() && window && (source == window || window->isAncestorOf(source)) ? source
                                                                                                            : nullptr;
}

TipAnchor TipAnchorIn(QWidget* window)
{
    if (QWidget* source = TipSourceScope::SourceIn(window))
        return {source, std::nullopt};
    QWidget* focus = QApplication::focusWidget();
    // Focus in another window says nothing about this one, so the window itself is the anchor. A
    // null window is returned as null.
    if (!window || !focus || !focus->isVisible() || (focus != window && !window->isAncestorOf(focus)))
        return {window, std::nullopt};
    // What was asked of a list was asked of its current row: the balloon points at the row, as far
    // as it is shown.
    if (auto* list = qobject_cast<QAbstractItemView*>(focus); list && list->currentIndex().isValid()) {
        QWidget* rows = list->viewport();
        // visualRect may reach outside the viewport; a row scrolled out of sight leaves an empty
        // rectangle, and the list itself becomes the anchor.
        const QRect cell = list->visualRect(list->currentIndex()).intersected(rows->rect());
        // The point lies 5 pixels into the visible part of the row, or at its middle when that is
        // narrower than 10: a width of 6 gives 3.
        if (!cell.isEmpty())
            return {nullptr, rows->mapToGlobal(QPoint(cell.left() + std::min(5, cell.width() / 2), cell.center().y()))};
    }
    return {focus, std::nullopt};
}

} // namespace qx::controls
