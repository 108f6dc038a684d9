#include "framework/plugin/object/pagecolors.h"

#include "controls/core/ctlcolor.h"
#include "controls/core/hooksupp.h"
#include "controls/views/stock.h"
#include "platform/ui/behaviour.h"
#include "platform/ui/styles.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qx::flg {

int PageColorIndex(QWidget* page)
{
    return qx::controls::CHookSupp::GetVisualStyle(page) == 1 ? qx::controls::VEL_COLOR_WINDOW
                                                             : qx::controls::VEL_COLOR_BLEND;
}

LRESULT AnswerPageColors(QWidget* page, WPARAM dc, QWidget* control)
{
    using qx::controls::CVelStock;
    const int background = PageColorIndex(page);
    const QColor text = control && !control->isEnabled()
                            ? QApplication::palette().color(QPalette::Disabled, QPalette::WindowText)
                            : CVelStock::GetColor(qx::controls::VEL_COLOR_BTNTEXT);
    return qx::controls::CtlColorAnswer(dc, CVelStock::GetColorBrush(background), CVelStock::GetColor(background), text);
}

namespace {

// Sees the colour questions of the page's controls before the control library's dialog colours do:
// whatever asks for static colours (labels, edits that cannot be typed into) and group boxes, which
// ask as buttons here.
class PageColors : public qx::ui::Behaviour {
public:
    bool windowProc(QEvent* event) override
    {
        auto* message = qx::ui::asMessage(event);
        if (message && (message->message == WM_CTLCOLORSTATIC || message->message == WM_CTLCOLORBTN)) {
            auto* control = qx::ui::fromLParam<QWidget>(message->lParam);
            if (control && (message->message == WM_CTLCOLORSTATIC || qx::controls::IsGroupBox(control))) {
                message->result = AnswerPageColors(window(), message->wParam, control);
                return true;
            }
        }
        return passOn(event);
    }
};

} // namespace

void TakePageColors(QWidget* page)
{
    // The library's own behaviours come with the first polish: this one goes ahead of them.
    page->ensurePolished();
    (new PageColors)->hookWindow(page);
}

void PaintPageBackground(QWidget* page)
{
    QPainter painter(page);
    painter.fillRect(page->rect(), qx::controls::CVelStock::GetColorBrush(PageColorIndex(page)));
}

} // namespace qx::flg
