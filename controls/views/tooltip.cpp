#include "controls/views/tooltip.h"

#include "controls/core/state.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QPointer>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include <vector>

namespace qx::controls {

namespace {

struct Tool {
    QPointer<QWidget> window;
    QRect rect;
    UINT id;
    std::string text;
    bool callback;
};

// The tooltip control of a thread: a hidden widget that keeps the tools and watches their windows.
class TooltipControl : public QWidget {
public:
    std::vector<Tool> tools;
    QPointer<QWidget> shownFor;
    UINT shownTool = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const QPoint pos = static_cast<QHelpEvent*>(event)->pos();
        for (const Tool& tool : tools)
            if (tool.window == window && tool.rect.contains(pos)) {
                const std::string text = textOf(tool);
                if (text.empty())
                    QToolTip::hideText();
                else
                    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), QString::fromStdString(text),
                                       window, tool.rect);
                shownFor = window;
                shownTool = tool.id;
                return true;
            }
        return false;
    }

    std::string textOf(const Tool& tool)
    {
        if (!tool.callback)
            return tool.text;
        NMTTDISPINFO info;
        info.hdr = NMHDR{this, tool.id, TTN_NEEDTEXTA};
        info.uId = tool.id;
        qx::ui::sendMessage(tool.window, WM_NOTIFY, tool.id, qx::ui::toLParam(&info));
        return info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK ? info.lpszText : "";
    }
};

TooltipControl* control(bool create)
{
    _PLD_THREAD_STATE* state = PldGetThreadState();
    if (!state)
        return nullptr;
    if (!state->m_hWndToolTip && create)
        state->m_hWndToolTip = new TooltipControl;
    return static_cast<TooltipControl*>(state->m_hWndToolTip);
}

const Tool* findTool(TooltipControl* tips, QWidget* window, UINT id)
{
    if (tips)
        for (const Tool& tool : tips->tools)
            if (tool.window == window && tool.id == id)
                return &tool;
    return nullptr;
}

} // namespace

void CVelTooltip::AddTool(QWidget* window, const QRect& rect, UINT toolId, const char* text, UINT)
{
    TooltipControl* tips = control(true);
    if (!tips || !window)
        return;
    DelTool(window, toolId);
    const bool callback = text == LPSTR_TEXTCALLBACK;
    tips->tools.push_back(Tool{window, rect, toolId, callback || !text ? std::string() : std::string(text), callback});
    window->installEventFilter(tips);
}

void CVelTooltip::DelTool(QWidget* window)
{
    if (TooltipControl* tips = control(false))
        std::erase_if(tips->tools, [window](const Tool& t) { return t.window == window || !t.window; });
}

void CVelTooltip::DelTool(QWidget* window, UINT toolId)
{
    if (TooltipControl* tips = control(false))
        std::erase_if(tips->tools, [&](const Tool& t) { return (t.window == window && t.id == toolId) || !t.window; });
}

void CVelTooltip::Pop()
{
    QToolTip::hideText();
}

void CVelTooltip::Update()
{
    TooltipControl* tips = control(false);
    if (!tips || !tips->shownFor || !QToolTip::isVisible())
        return;
    if (const Tool* tool = findTool(tips, tips->shownFor, tips->shownTool))
        QToolTip::showText(QToolTip::text().isEmpty() ? QPoint() : tips->shownFor->mapToGlobal(tool->rect.topLeft()),
                           QString::fromStdString(tips->textOf(*tool)), tips->shownFor, tool->rect);
}

std::string CVelTooltip::TextOf(QWidget* window, UINT toolId)
{
    TooltipControl* tips = control(false);
    const Tool* tool = findTool(tips, window, toolId);
    return tool ? tips->textOf(*tool) : std::string();
}

bool CVelTooltip::HasTool(QWidget* window, UINT toolId)
{
    return findTool(control(false), window, toolId) != nullptr;
}

QRect CVelTooltip::RectOf(QWidget* window, UINT toolId)
{
    const Tool* tool = findTool(control(false), window, toolId);
    return tool ? tool->rect : QRect();
}

} // namespace qx::controls
