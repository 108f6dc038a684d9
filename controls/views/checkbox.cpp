/*
 * Keeps an owner-drawn check box's state in m_nState and paints it from there. A click reaches the
 * parent as WM_COMMAND; the Reflector hooked on that parent recognises it and calls OnClicked,
 * which reads the state with BM_GETCHECK and writes the next one with BM_SETCHECK. Both messages
 * are answered in windowProc, and setting the state asks for a repaint, so DrawItem shows the new
 * box and text.
 */
#include "controls/views/checkbox.h"

#include "controls/views/framedraw.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace qx::controls {

// Sits on the parent and steps the box when the parent hears of its click, before the parent's
// own handling: a handler that reads BM_GETCHECK then sees the new state.
class COwnerDrawCheckBox::Reflector : public qx::ui::Behaviour {
public:
    explicit Reflector(COwnerDrawCheckBox& box) : qx::ui::Behaviour(false), m_box(box) {}

    bool windowProc(QEvent* event) override
    {
        // The parent hears of the clicks of all its buttons, so the window in lParam must be this
        // box's own. The event is passed on either way, as the parent still has to handle the
        // click.
        auto* m = qx::ui::asMessage(event);
        if (m && m->message == WM_COMMAND && HIWORD(m->wParam) == BN_CLICKED && m_box.window() &&
            m->lParam == qx::ui::toLParam(m_box.window()))
            m_box.OnClicked();
        return passOn(event);
    }

private:
    COwnerDrawCheckBox& m_box;
};

COwnerDrawCheckBox::COwnerDrawCheckBox() = default;

COwnerDrawCheckBox::~COwnerDrawCheckBox()
{
    // The reflector holds a reference to this box, so it goes first, while the members it reaches
    // through m_box still exist.
    m_reflector.reset();
}

void COwnerDrawCheckBox::Set3State(bool threeState)
{
    m_b3State = threeState;
    if (!threeState && m_nState == 2)
        m_nState = 0;
}

void COwnerDrawCheckBox::SetStateTexts(const char* checked, const char* unchecked, const char* indeterminate)
{
    m_bStateTexts = checked || unchecked || indeterminate;
    m_strChecked = checked ? checked : "";
    m_strUnchecked = unchecked ? unchecked : "";
    m_strIndeterminate = indeterminate ? indeterminate : "";
    if (window())
        window()->update();
}

bool COwnerDrawCheckBox::HookWindow(QWidget* window)
{
    // The reflector of an earlier parent goes before the new hook. Hooking null, or a window
    // without a parent, leaves the box with none, and clicks then no longer step it.
    m_reflector.reset();
    const bool hooked = COwnerDrawButton::HookWindow(window);
    if (window && window->parentWidget()) {
        m_reflector = std::make_unique<Reflector>(*this);
        m_reflector->hookWindow(window->parentWidget());
    }
    return hooked;
}

void COwnerDrawCheckBox::OnClicked()
{
    const int state = static_cast<int>(qx::ui::sendMessage(window(), BM_GETCHECK));
    // Two-state boxes run 0, 1, 0 and three-state ones 0, 1, 2, 0. A state outside this cycle also
    // goes to 0, the initial value.
    int next = 0;
    if (state == 0)
        next = 1;
    else if (state == 1)
        next = m_b3State ? 2 : 0;
    qx::ui::sendMessage(window(), BM_SETCHECK, static_cast<WPARAM>(next));
}

bool COwnerDrawCheckBox::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event)) {
        if (m->message == BM_SETCHECK) {
            // The value is stored as sent, whatever m_b3State says; that flag only steers the
            // steps of OnClicked.
            m_nState = static_cast<int>(m->wParam);
            window()->update();
            m->result = 0;
            m->handled = true;
            return true;
        }
        if (m->message == BM_GETCHECK) {
            m->result = m_nState;
            m->handled = true;
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Each half of a double click counts as a click the parent hears of; the parent's reflector
        // steps the state before each.
        for (int i = 0; i < 2; ++i)
            qx::ui::sendMessage(window()->parentWidget(), WM_COMMAND, MAKEWPARAM(qx::ui::controlId(window()), BN_CLICKED),
                                qx::ui::toLParam(window()));
        return true;
    }
    return COwnerDrawButton::windowProc(event);
}

void COwnerDrawCheckBox::CreateFontA(int height)
{
    if (m_questionFont)
        return;
    QFont font = QApplication::font();
    if (height > 0)  // a font of height 0 is the default size, which the copy already has
        font.setPixelSize(height);
    font.setWeight(QFont::Bold);
    m_questionFont = font;
}

void COwnerDrawCheckBox::DrawItem(QPainter& p, const QRect& r, unsigned state)
{
    const bool disabled = state & ODS_DISABLED;
    p.fillRect(r, GetSysColor(COLOR_WINDOW));
    // With r 100 wide and 16 high at the origin, the box is 20 by 14 at (1, 1), its right() is 20,
    // and the text runs from x 26 to 99, up to r's right edge.
    const int side = std::min(r.width() - 2, 20);
    const QRect box(r.left() + 1, r.top() + 1, side, r.height() - 2);
    const QRect text(box.right() + 1 + 5, r.top(), r.right() - box.right() - 5, r.height());
    p.setPen(disabled ? GetSysColor(COLOR_3DDKSHADOW) : GetSysColor(COLOR_BTNTEXT));
    std::string caption = qx::ui::windowText(window());
    if (m_bStateTexts) {
        // The order follows the state numbers: 0 unchecked, 1 checked, 2 indeterminate. A state
        // outside 0 to 2 gets an empty text instead of an index past the array.
        const std::string* texts[] = {&m_strUnchecked, &m_strChecked, &m_strIndeterminate};
        caption = m_nState >= 0 && m_nState <= 2 ? *texts[m_nState] : std::string();
    }
    p.setFont(window()->font());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               p.fontMetrics().elidedText(QString::fromStdString(caption), Qt::ElideRight, std::max(0, text.width())));
    const bool flat = qx::ui::windowStyle(window()) & BS_FLAT;
    if (m_nState == 2) {
        // The font must exist before it is dereferenced below. The frame is drawn without a check
        // mark and before the "?", which would otherwise be painted over.
        CreateFontA(box.height());
        DrawCheckFrame(p, box, false, flat, disabled);
        p.setFont(*m_questionFont);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("?"));
    } else {
        DrawCheckFrame(p, box, m_nState != 0, flat, disabled);
    }
    if (state & ODS_FOCUS)
        DrawFocusRect(p, r, window());
}

} // namespace qx::controls
