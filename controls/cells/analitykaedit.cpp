#include "controls/cells/analitykaedit.h"

#include "controls/core/controlsubclass.h"
#include "controls/core/themedsubclass.h"
#include "controls/views/infobtn.h"
#include "platform/com/activation.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace qx::controls {

namespace {

// Qt gives these keys a text, but they never reach an edit as a typed character: the dialog takes
// Tab, Enter and Esc, Delete and Backspace are the edit's own keys.
bool typesCharacter(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        return false;
    default:
        return true;
    }
}

} // namespace

CVelAnalitykaEdit::~CVelAnalitykaEdit() { QObject::disconnect(m_limitWatch); }

bool CVelAnalitykaEdit::HookWindow(QWidget* window)
{
    QObject::disconnect(m_limitWatch);
    const bool hooked = CSubclassWnd::HookWindow(window);
    if (auto* edit = qobject_cast<QLineEdit*>(window))
        m_limitWatch = QObject::connect(edit, &QLineEdit::textChanged, edit,
                                        [this](const QString& text) { FitLimit(static_cast<int>(text.size())); });
    return hooked;
}

void CVelAnalitykaEdit::FitLimit(int textLength)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetHwnd()))
        edit->setMaxLength(std::max(m_nMaxLen > 0 ? static_cast<int>(m_nMaxLen) : 32767, textLength));
}

bool CVelAnalitykaEdit::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_VEL_ANALITYKA) {
        if (const auto* info = reinterpret_cast<const VEL_ANALITYKA_INFO*>(m->wParam))
            OnSettings(*info);
        m->handled = true;
        m->result = 0;
        return true;
    }
    // The text the program sets is not cut by the limit.
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_SETTEXT && m->lParam)
        FitLimit(static_cast<int>(QString::fromUtf8(qx::ui::fromLParam<const char>(m->lParam)).size()));
    if (event->type() != QEvent::KeyPress)
        return CSubclassWnd::windowProc(event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (key->key() == Qt::Key_F7 && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
        Complete(!(mods & Qt::ShiftModifier));
    if (key->key() == Qt::Key_Backspace && (mods & Qt::ControlModifier))
        return true; // the control character it types is dropped; it deletes no word
    const QString text = key->text();
    if (text.isEmpty() || !typesCharacter(*key))
        return CSubclassWnd::windowProc(event); // caret keys, Backspace, F7 and the dialog's keys go on
    // Digits and capitals pass, small letters (Polish ones too) become capitals; control characters
    // (Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z) and everything else are dropped.
    const QChar c = text[0];
    const QChar capital = c.toUpper();
    const bool letter = capital != capital.toLower();
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || letter) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetHwnd()); edit && !edit->isReadOnly())
            edit->insert(QString(capital));
    }
    return true;
}

void CVelAnalitykaEdit::OnSettings(const VEL_ANALITYKA_INFO& info)
{
    m_pInstance = nullptr;
    if (info.pHost) {
        HRESULT hr = S_OK;
        qx::com::ComPtr<IUnknown> host(info.pHost);
        m_pInstance = host.tryAs<IFlgInstance>(&hr);
        if (FAILED(hr) && hr != E_NOINTERFACE)
            qx::com::throwComError(hr);
    }
    m_nMaxLen = info.nMaxLen;
    m_nAnalyticId = info.nId;
    m_vContext = info.vContext;
    auto* edit = qobject_cast<QLineEdit*>(GetHwnd());
    if (!edit)
        return;
    FitLimit(static_cast<int>(edit->text().size()));
    // The host that offers the service answers for its interface.
    const bool service = m_pInstance && m_pInstance.tryAs<IVelAnalitykaCode>();
    edit->setReadOnly(!service);
}

void CVelAnalitykaEdit::Complete(bool flag)
{
    auto* edit = qobject_cast<QLineEdit*>(GetHwnd());
    // F7 never replaces a code that is there; blanks count as empty.
    if (!edit || !edit->text().trimmed().isEmpty() || m_nMaxLen <= 0 || !m_pInstance || m_nAnalyticId <= 0)
        return;
    qx::com::ComPtr<IUnknown> component;
    const HRESULT created = component.createInstance(CLSID_VelAnalitykaCode);
    if (FAILED(created))
        qx::com::throwComError(created);
    HRESULT hr = S_OK;
    auto service = component.tryAs<IVelAnalitykaCode>(&hr);
    if (!service) {
        if (hr != E_NOINTERFACE)
            qx::com::throwComError(hr);
        return;
    }
    qx::com::Bstr code;
    if (SUCCEEDED(service->GetCode(m_pInstance.get(), m_nAnalyticId, m_vContext, flag ? TRUE : FALSE, &code)))
        qx::ui::sendMessage(edit, WM_SETTEXT, 0, qx::ui::toLParam(code.c_str() ? code.c_str() : ""));
}

void AnalitykaeditSubclassProc(QWidget* window, void*)
{
    (new CVelAnalitykaEdit)->HookWindow(window);
    (new CDefBorderVSSubclass)->HookWindow(window);
    (new CEditSubclass)->HookWindow(window);
    (new CInfoBtnImpl)->HookWindow(window);
}

} // namespace qx::controls
