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

namespace {

LRESULT answerColors(int background, WPARAM dc, QWidget* control)
{
    using qx::controls::CVelStock;
    const QColor text = control && !control->isEnabled()
                            ? QApplication::palette().color(QPalette::Disabled, QPalette::WindowText)
                            : CVelStock::GetColor(qx::controls::VEL_COLOR_BTNTEXT);
    return qx::controls::CtlColorAnswer(dc, CVelStock::GetColorBrush(background), CVelStock::GetColor(background), text);
}

// Sees the colour questions of the page's controls before the control library's dialog colours do:
// whatever asks for static colours (labels, edits that cannot be typed into) and group boxes, which
// ask as buttons here.
class PageColors : public qx::ui::Behaviour {
public:
    // -1: the colour of the page's visual style.
    explicit PageColors(int color) : color_(color) {}
    bool windowProc(QEvent* event) override
    {
        auto* message = qx::ui::asMessage(event);
        if (message && (message->message == WM_CTLCOLORSTATIC || message->message == WM_CTLCOLORBTN)) {
            auto* control = qx::ui::fromLParam<QWidget>(message->lParam);
            if (control && (message->message == WM_CTLCOLORSTATIC || qx::controls::IsGroupBox(control))) {
                message->result = answerColors(color_ < 0 ? PageColorIndex(window()) : color_, message->wParam, control);
                return true;
            }
        }
        return passOn(event);
    }

private:
    int color_;
};

} // namespace

LRESULT AnswerPageColors(QWidget* page, WPARAM dc, QWidget* control)
{
    return answerColors(PageColorIndex(page), dc, control);
}

void TakePageColors(QWidget* page, int colorIndex)
{
    // The library's own behaviours come with the first polish: this one goes ahead of them.
    page->ensurePolished();
    (new PageColors(colorIndex))->hookWindow(page);
}

void TakePageColors(QWidget* page) { TakePageColors(page, -1); }

void PaintPageBackground(QWidget* page, int colorIndex)
{
    QPainter painter(page);
    painter.fillRect(page->rect(), qx::controls::CVelStock::GetColorBrush(colorIndex));
}

void PaintPageBackground(QWidget* page) { PaintPageBackground(page, PageColorIndex(page)); }

} // namespace qx::flg
