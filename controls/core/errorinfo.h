#pragma once
// Error information of failed COM-like calls and the messages that show it: which errors are
// the system's own and where their texts live (an exchangeable informator), message formatting
// over those texts, the capture of a failed call's description, and balloon messages.

#include "controls/core/export.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/com/error_info.h"
#include "platform/ui/message.h"

#include <QtCore/QPoint>
#include <QtCore/QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace qx::controls {

class QV_EXPORT CVelErrorInfo {
public:
    virtual ~CVelErrorInfo() = default;
    // The message table that holds the error's text.
    virtual std::string DllFile(HRESULT hr) = 0;
    virtual bool IsVelError(HRESULT hr) = 0;
};

class QV_EXPORT CStrakeErrorInformator : public CVelErrorInfo {
public:
    std::string DllFile(HRESULT hr) override;
    // 0x80040F00 ≤ hr < 0x8004133E as signed values.
    bool IsVelError(HRESULT hr) override;
};

class QV_EXPORT CVelErrorInformator {
public:
    // Takes the informator over; null brings the default back on next use.
    static void SetInformator(std::unique_ptr<CVelErrorInfo> info);
    static std::string DllFile(HRESULT hr);
    static bool IsVelError(HRESULT hr);
    static void Free();

private:
    static CVelErrorInfo& Informator();
};

QV_EXPORT bool IsVelError(HRESULT hr);

constexpr std::uint32_t FORMAT_MESSAGE_FROM_STRING = 0x400;
constexpr std::uint32_t FORMAT_MESSAGE_FROM_HMODULE = 0x800;
constexpr std::uint32_t FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

// A message formatted from the text of an error in a message table (falling back to the
// standard table) or from a source text, with %1… inserts.
class QV_EXPORT CVelSmartMessage {
public:
    CVelSmartMessage();
    explicit CVelSmartMessage(std::string library);

    // Characters of the result; 0 when no table has the message.
    std::size_t FormatMessage(std::uint32_t flags, HRESULT messageId, const std::vector<std::string>& inserts);
    std::size_t FormatMessage(std::uint32_t flags, const std::string& source, const std::vector<std::string>& inserts);

    // The formatted text; null when empty.
    operator const char*() const { return m_bHasText ? m_strText.c_str() : nullptr; }
    const std::string& Text() const { return m_strText; }

private:
    std::string m_strLibrary;
    std::string m_strText;
    bool m_bHasText = false;
};

// A failed call with its description: the failing object's error information when it leaves
// some for the interface, else the message table's text of the HRESULT.
class QV_EXPORT CGetErrorInfo {
public:
    // Raises ComError when asking the object for its error support fails for another reason
    // than a missing interface.
    CGetErrorInfo(HRESULT hr, IUnknown* object, REFIID iid);

    HRESULT Error() const { return m_hr; }
    bool IsVelError() const { return qx::controls::IsVelError(m_hr); }
    const std::string& Description() const { return m_strDescription; }
    // The description; null without one.
    operator const char*() const { return m_bHasDescription ? m_strDescription.c_str() : nullptr; }
    IErrorInfo* ErrorInfo() const { return m_pInfo.get(); }
    std::string Source() const;
    std::string HelpFile() const;
    DWORD HelpContext() const;
    GUID Guid() const;
    // Makes the captured error the thread's current error information again.
    void ResetErrorInfo() const;

private:
    qx::com::ComPtr<IErrorInfo> m_pInfo;
    std::string m_strDescription;
    bool m_bHasDescription = false;
    HRESULT m_hr;
};

// The Polish text of an HRESULT: the system's table for its own errors, else the standard one.
QV_EXPORT std::string VelErrorText(HRESULT hr);

// A message as a balloon at a window or a screen point; the MB_ICON flags choose the icon, except
// that a balloon titled "Błąd" never shows the information icon: it shows the error icon.
QV_EXPORT void TipMsgBox(QWidget* window, const std::string& title, const std::string& text, UINT flags);
QV_EXPORT void TipMsgBox(QPoint point, const std::string& title, const std::string& text, UINT flags);
// The same with the text of a string resource; an id without a string gives an empty text.
QV_EXPORT void TipMsgBox(QWidget* window, const std::string& title, UINT stringId, UINT flags);
QV_EXPORT void TipMsgBox(QPoint point, const std::string& title, UINT stringId, UINT flags);
// Where a balloon at a window points: the window's top-left corner, 5 pixels in.
QV_EXPORT QPoint TipAnchorOf(const QWidget& window);
// Where a balloon about what the user did in a window points: beside the control of the window
// the user acted in (a link clicked, see TipSourceScope; the one with the focus; of a list, its
// current row, as a screen point), else beside the window itself. A balloon at a window as large
// as the main one would stand in its top-left corner, far from what it is about.
struct TipAnchor {
    QWidget* window = nullptr;
    std::optional<QPoint> point; // when set, the balloon points there rather than at `window`
};
QV_EXPORT TipAnchor TipAnchorIn(QWidget* window);
// While it lives, what the user does comes from `source`, a control that keeps no focus (a link):
// a balloon about it in a window that holds the source points at the source.
class QV_EXPORT TipSourceScope {
public:
    explicit TipSourceScope(QWidget* source);
    ~TipSourceScope();
    TipSourceScope(const TipSourceScope&) = delete;
    TipSourceScope& operator=(const TipSourceScope&) = delete;
    // The source of the innermost scope alive when it is shown and `window` is it or holds it, else null.
    static QWidget* SourceIn(const QWidget* window);

private:
    QPointer<QWidget> previous_;
};
// The icon resource of the balloon for the flags (IDI_EXCLAMATION, IDI_HAND or IDI_ASTERISK).
QV_EXPORT UINT TipIconOf(UINT flags);

} // namespace qx::controls
