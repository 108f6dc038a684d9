/*
 * Shows tooltips for registered areas of widgets and builds toolbars from resources. A hidden
 * widget, held in the thread state and made when a tool is first added, lists the tools and
 * filters the events of their windows; a tooltip request is matched to a tool, whose text goes to
 * QToolTip. The static CVelTooltip calls edit or query that list. The toolbar part makes actions
 * from a resource's commands, gives them images cut from its bitmap strip, and maps the strip's
 * greys again when the palette changes.
 */
#include "controls/views/tooltip.h"

#include "controls/core/state.h"
#include "controls/views/resources.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include <vector>

namespace qx::controls {

namespace {

// Known by the pair of window and id. The QPointer turns null when the window is destroyed, and
// DelTool sweeps such entries out.
struct Tool {
    QPointer<QWidget> window;
    QRect rect;  // empty: the whole window
    UINT id;
    std::string text;
    bool callback;
};

// The tooltip control of a thread: a hidden widget that keeps the tools and watches their windows.
class TooltipControl : public QWidget {
public:
    std::vector<Tool> tools;
    // With shownTool, the pair by which Update finds the tool again. Hiding a tip doesn't clear
    // it, so Update also asks whether a tip is visible.
    QPointer<QWidget> shownFor;
    UINT shownTool = 0;
    // Where the shown tip was asked for: a refresh of its text leaves it there.
    QPoint shownAt;
    bool active = true;
    QPoint trackPosition;

    // Tools are tried in the order added, so the earlier of two overlapping areas wins. Without a
    // match the request goes on to the window.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        auto* help = static_cast<QHelpEvent*>(event);
        for (const Tool& tool : tools)
            if (tool.window == window && toolRect(tool).contains(help->pos())) {
                show(tool, help->globalPos());
                return true;
            }
        return false;
    }

    // An empty rectangle is resolved at each call, so the tool follows the window's size.
    QRect toolRect(const Tool& tool) const
    {
        return tool.rect.isEmpty() && tool.window ? tool.window->rect() : tool.rect;
    }

    void show(const Tool& tool, QPoint at)
    {
        const std::string text = textOf(tool);
        if (!active || text.empty()) {
            QToolTip::hideText();
            return;
        }
        QWidget* window = tool.window;
        QToolTip::showText(at, CVelTooltip::WrapTipText(QString::fromStdString(text), QToolTip::font()), window,
                           toolRect(tool), CVelTooltip::AutoPopMs);
        shownFor = window;
        shownTool = tool.id;
        shownAt = at;
    }

    // A callback tool asks its window each time. The answer is copied into the returned string
    // while info still lives; no answer, or the callback marker itself, gives an empty text, for
    // which show hides the tip.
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

    Tool* find(QWidget* window, UINT id)
    {
        for (Tool& tool : tools)
            if (tool.window == window && tool.id == id)
                return &tool;
        return nullptr;
    }
};

// Queries and deletions pass false, so they don't create the control. The cast takes whatever the
// thread state holds for a TooltipControl, so nothing else may be stored there.
TooltipControl* control(bool create)
{
    _PLD_THREAD_STATE* state = PldGetThreadState();
    if (!state)
        return nullptr;
    if (!state->m_hWndToolTip && create)
        state->m_hWndToolTip = new TooltipControl;
    return static_cast<TooltipControl*>(state->m_hWndToolTip);
}

void addTool(QWidget* window, const QRect& rect, UINT id, const char* text)
{
    TooltipControl* tips = control(true);
    if (!tips || !window)
        return;
    // Makes adding the same pair again a replacement, so find has one match at most.
    CVelTooltip::DelTool(window, id);
    // The marker is told by its address, before any text is read through the pointer.
    const bool callback = text == LPSTR_TEXTCALLBACK;
    tips->tools.push_back(Tool{window, rect, id, callback || !text ? std::string() : std::string(text), callback});
    // For a further tool on the same window, Qt moves the filter to the front instead of calling
    // it twice.
    window->installEventFilter(tips);
    // The shared tooltip shows its tips whether or not their window is active; Qt asks it of the
    // top-level window.
    window->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void addResourceTool(QWidget* window, UINT stringId)
{
    // A missing string still adds a tool, with an empty text and so without a tip.
    const std::string text = LoadStringResource(stringId).value_or(std::string());
    addTool(window, QRect(), CVelTooltip::WindowToolId, text.c_str());
}

} // namespace

// The window's control id serves as the string's number, so it has to be set before this call.
void CVelTooltip::AddTool(QWidget* window, UINT)
{
    if (window)
        addResourceTool(window, static_cast<UINT>(qx::ui::controlId(window)));
}

void CVelTooltip::AddTool(QWidget* window, UINT stringId, UINT)
{
    addResourceTool(window, stringId);
}

void CVelTooltip::AddTool(QWidget* window, const char* text, UINT)
{
    addTool(window, QRect(), WindowToolId, text);
}

void CVelTooltip::AddTool(QWidget* window, const QRect& rect, UINT toolId, const char* text, UINT)
{
    addTool(window, rect, toolId, text);
}

void CVelTooltip::DelTool(QWidget* window)
{
    DelTool(window, WindowToolId);
}

// The event filter stays on the window; without a matching tool it lets requests pass.
void CVelTooltip::DelTool(QWidget* window, UINT toolId)
{
    if (TooltipControl* tips = control(false))
        std::erase_if(tips->tools, [&](const Tool& t) { return (t.window == window && t.id == toolId) || !t.window; });
}

// An empty rectangle widens the tool to the whole window.
void CVelTooltip::NewToolRect(QWidget* window, UINT toolId, const QRect& rect)
{
    if (TooltipControl* tips = control(false))
        if (Tool* tool = tips->find(window, toolId))
            tool->rect = rect;
}

// Changes the stored text; a tip already up keeps the old one until Update.
void CVelTooltip::UpdateTipText(QWidget* window, UINT toolId, const char* text)
{
    if (TooltipControl* tips = control(false))
        if (Tool* tool = tips->find(window, toolId)) {
            tool->callback = text == LPSTR_TEXTCALLBACK;
            tool->text = tool->callback || !text ? std::string() : std::string(text);
        }
}

void CVelTooltip::Pop()
{
    if (control(false))
        QToolTip::hideText();
}

void CVelTooltip::Update()
{
    TooltipControl* tips = control(false);
    if (!tips || !tips->shownFor || !QToolTip::isVisible())
        return;
    if (Tool* tool = tips->find(tips->shownFor, tips->shownTool))
        tips->show(*tool, tips->shownAt);
}

// While off, show refuses new tips, but the tools stay listed and can be changed.
void CVelTooltip::Activate(bool on)
{
    if (TooltipControl* tips = control(false)) {
        tips->active = on;
        if (!on)
            QToolTip::hideText();
    }
}

// Shows the tip at the point last given to TrackPosition, which therefore comes first; that call
// alone doesn't move a tip already up. Switching on an unknown tool hides the tip, as switching
// off does.
void CVelTooltip::TrackActivate(QWidget* window, UINT toolId, bool on)
{
    TooltipControl* tips = control(false);
    if (!tips)
        return;
    Tool* tool = tips->find(window, toolId);
    if (on && tool)
        tips->show(*tool, tips->trackPosition);
    else
        QToolTip::hideText();
}

void CVelTooltip::TrackPosition(int x, int y)
{
    if (TooltipControl* tips = control(false))
        tips->trackPosition = QPoint(x, y);
}

// For a callback tool this sends its window a request, as showing the tip would.
std::string CVelTooltip::TextOf(QWidget* window, UINT toolId)
{
    TooltipControl* tips = control(false);
    Tool* tool = tips ? tips->find(window, toolId) : nullptr;
    return tool ? tips->textOf(*tool) : std::string();
}

bool CVelTooltip::HasTool(QWidget* window, UINT toolId)
{
    TooltipControl* tips = control(false);
    return tips && tips->find(window, toolId);
}

QRect CVelTooltip::RectOf(QWidget* window, UINT toolId)
{
    TooltipControl* tips = control(false);
    Tool* tool = tips ? tips->find(window, toolId) : nullptr;
    return tool ? tips->toolRect(*tool) : QRect();
}

bool CVelTooltip::Exists()
{
    return control(false) != nullptr;
}

// Fills each line with as many words as fit, keeping the text's own line breaks. Two words of 60%
// and 50% of MaxTipWidth go on separate lines. A single word wider than the limit stays whole,
// since an empty line takes any word.
QString CVelTooltip::WrapTipText(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > MaxTipWidth) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// ---- CVelToolBar

QImage MapSysColors(const QImage& image)
{
    struct Mapping {
        QRgb from;
        int to;
    };
    static constexpr Mapping mappings[] = {
        {qRgb(128, 128, 128), COLOR_3DSHADOW}, {qRgb(192, 192, 192), COLOR_3DFACE}, {qRgb(223, 223, 223), COLOR_3DLIGHT}};
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    // A null image has no top left pixel to read below.
    if (result.isNull())
        return result;
    // The background is tested before the mapping: if the top left pixel is (192, 192, 192), that
    // grey turns transparent and none of it becomes COLOR_3DFACE. The mask leaves alpha out of the
    // comparison.
    const QRgb background = result.pixel(0, 0) & 0xFFFFFF;
    QRgb mapped[std::size(mappings)];
    for (std::size_t i = 0; i < std::size(mappings); ++i)
        mapped[i] = GetSysColor(mappings[i].to).rgb();
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb colour = line[x] & 0xFFFFFF;
            if (colour == background) {
                line[x] = 0;
                continue;
            }
            // colour keeps the original value, so a mapped pixel can't match a later entry.
            for (std::size_t i = 0; i < std::size(mappings); ++i)
                if (colour == (mappings[i].from & 0xFFFFFF))
                    line[x] = mapped[i];
        }
    }
    return result;
}

CVelToolBar::CVelToolBar(QWidget* parent) : QToolBar(parent) {}

// An unknown resource leaves the toolbar as it was. The actions have to exist before
// LoadVelBitmap, which hands images to those present; its failure doesn't change the result.
bool CVelToolBar::LoadToolBar(const std::string& resourceName)
{
    const std::optional<ToolBarResource> resource = FindToolBarResource(resourceName);
    if (!resource)
        return false;
    clear();
    m_buttonSize = resource->buttonSize;
    setIconSize(m_buttonSize);
    for (UINT command : resource->commands) {
        if (command == 0)
            addSeparator();
        else
            qx::ui::setCommandId(addAction(QString()), command);
    }
    LoadVelBitmap(resourceName);
    return true;
}

bool CVelToolBar::LoadToolBar(UINT resourceId)
{
    return LoadToolBar(ResourceName(resourceId));
}

bool CVelToolBar::LoadVelBitmap(const std::string& resourceName)
{
    const std::optional<ToolBarResource> resource = FindToolBarResource(resourceName);
    const QImage strip = resource ? QImage(resource->bitmap) : QImage();
    if (strip.isNull())
        return false;
    // A strip that isn't null means the resource was found, so it can be read here.
    if (resource->buttonSize.isValid())
        m_buttonSize = resource->buttonSize;
    m_strBitmapName = resourceName;
    ApplyImages(MapSysColors(strip));
    return true;
}

// Separators take no image: for button, separator, button at a width of 16, the second button gets
// the cell from 16 to 31. Buttons past the strip's end keep the icon they have.
void CVelToolBar::ApplyImages(const QImage& strip)
{
    int image = 0;
    for (QAction* action : actions()) {
        if (action->isSeparator())
            continue;
        const QRect cell(image * m_buttonSize.width(), 0, m_buttonSize.width(), m_buttonSize.height());
        if (cell.right() < strip.width())
            action->setIcon(QIcon(QPixmap::fromImage(strip.copy(cell))));
        ++image;
    }
}

// Starts from the resource again, since the mapped icons no longer hold the original greys.
void CVelToolBar::changeEvent(QEvent* event)
{
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_strBitmapName.empty())
        LoadVelBitmap(m_strBitmapName);
}

} // namespace qx::controls
