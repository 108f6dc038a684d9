/*
 * Shows a balloon-shaped tip whose tail points at an anchor, fades it in, and fades it out again
 * when a timeout, the mouse, a key or a close request ends it. Create stores the settings,
 * measures and places the window, starts the fade and, if asked, joins a process-wide event filter
 * that watches for presses. Requests to close meet in HideBalloon, whose fade ends in Destroy.
 * Measuring and painting run through the same drawing functions, called with or without a painter,
 * so the window's size follows what is drawn. A shared list keeps the balloons that were created
 * until they are destroyed.
 */
#include "controls/views/balloonhelp.h"

#include "controls/views/shellopen.h"
#include "controls/views/stock.h"
#include "controls/core/windowhelpers.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <algorithm>
#include <mutex>
#include <optional>

namespace qx::controls {

namespace {

constexpr int kFadeStepMs = 25;
constexpr int kFadeStep = 25;
constexpr int kMouseTrackMs = 100;
constexpr int kMouseTrackOverCloseMs = 500;
constexpr int kCloseSize = 16;

// Bits of m_uCloseState. Hot and pushed can be set together and each changes how the button is
// drawn; flat marks the pointer being elsewhere and draws nothing of its own.
constexpr int DFCS_PUSHED = 0x0200;
constexpr int DFCS_HOT = 0x1000;
constexpr int DFCS_FLAT = 0x4000;

// The list does not own the balloons: Create enters them and the destructor takes them out.
std::vector<CBalloonHelp*>& liveBalloons()
{
    static std::vector<CBalloonHelp*> balloons;
    return balloons;
}

// The shared watches of the program's input: a key press, or a left or right button press, closes
// every balloon on the list. Each watch is on while some balloon asked for it.
class InputHook : public QObject {
public:
    static InputHook& instance()
    {
        // Never deleted, so a balloon destroyed late in the program's life can still call remove.
        static InputHook* hook = new InputHook;
        return *hook;
    }

    // The two flags add up over all balloons and are cleared together when the list empties. A
    // press that matches either flag closes the whole list, whichever balloon asked for that
    // watch.
    void add(QWidget* balloon, bool keyboard, bool mouse)
    {
        std::lock_guard guard(lock_);
        if (std::find(closeList_.begin(), closeList_.end(), balloon) == closeList_.end())
            closeList_.push_back(balloon);
        keyboard_ = keyboard_ || keyboard;
        mouse_ = mouse_ || mouse;
        if ((keyboard_ || mouse_) && !installed_) {
            QCoreApplication::instance()->installEventFilter(this);
            installed_ = true;
        }
    }

    void remove(QWidget* balloon)
    {
        std::lock_guard guard(lock_);
        // Entries whose widget is already gone are dropped as well; otherwise they would keep the
        // list from emptying and the filter from coming off.
        std::erase_if(closeList_, [balloon](const QPointer<QWidget>& w) { return w == balloon || !w; });
        // After closeAll the list is empty while the filter is still installed; the first closing
        // balloon to call remove takes it off here.
        if (closeList_.empty() && installed_) {
            QCoreApplication::instance()->removeEventFilter(this);
            installed_ = keyboard_ = mouse_ = false;
        }
    }

    bool keyboard() const { return keyboard_; }
    bool mouse() const { return mouse_; }

    // Installed on the application, so it sees events before their receivers do. Returning true
    // stops the event, which happens for a plain Escape only; other presses close the balloons and
    // still reach their target.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool key = keyboard_ && type == QEvent::KeyPress;
        bool button = false;
        if (mouse_ && (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress)) {
            const Qt::MouseButton which = static_cast<QMouseEvent*>(event)->button();
            button = which == Qt::LeftButton || which == Qt::RightButton;
        }
        if (!key && !button)
            return false;
        // Escape in the control or window a balloon speaks of closes the balloon and goes no
        // further: the window under it stays open.
        const bool escapeTaken = key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                                 static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && speaksOfFocus();
        // Must come after speaksOfFocus, which searches the list that closeAll empties.
        closeAll();
        return escapeTaken;
    }

private:
    // True when the focused widget is, or lies inside, the focus window of a listed balloon that
    // is not already closing. With no focused widget it is false, and Escape travels on.
    bool speaksOfFocus()
    {
        QWidget* focus = QApplication::focusWidget();
        std::lock_guard guard(lock_);
        return focus && std::any_of(closeList_.begin(), closeList_.end(), [focus](const QPointer<QWidget>& balloon) {
                   const auto* help = dynamic_cast<const CBalloonHelp*>(balloon.data());
                   if (!help || help->IsClosing() || !help->FocusWindow())
                       return false;
                   return help->FocusWindow() == focus || help->FocusWindow()->isAncestorOf(focus);
               });
    }

    void closeAll()
    {
        // The list is taken over under the lock and walked outside it, because a closing balloon
        // calls remove, which takes the same non-recursive mutex.
        std::vector<QPointer<QWidget>> closing;
        {
            std::lock_guard guard(lock_);
            closing.swap(closeList_);
        }
        // Closing is queued, so no balloon is hidden or destroyed while the press is still being
        // delivered. The guarded pointer is tested again when the call runs, since the balloon may
        // have gone by then.
        for (const QPointer<QWidget>& balloon : closing)
            if (balloon)
                QMetaObject::invokeMethod(balloon, [balloon] { if (balloon) balloon->close(); }, Qt::QueuedConnection);
    }

    std::mutex lock_;
    std::vector<QPointer<QWidget>> closeList_;
    bool keyboard_ = false;
    bool mouse_ = false;
    bool installed_ = false;
};

// The system's icon of that number; none for a number the system has no icon for.
std::optional<QStyle::StandardPixmap> standardIcon(UINT iconId)
{
    switch (iconId) {
    case IDI_HAND:
        return QStyle::SP_MessageBoxCritical;
    case IDI_QUESTION:
        return QStyle::SP_MessageBoxQuestion;
    case IDI_EXCLAMATION:
        return QStyle::SP_MessageBoxWarning;
    case IDI_ASTERISK:
        return QStyle::SP_MessageBoxInformation;
    default:
        return std::nullopt;
    }
}

// Measuring and drawing the content must use the same flags, or text with tabs would not fit the
// measured size.
constexpr int textFlags = Qt::TextExpandTabs;

} // namespace

// Names the part of the desktop the anchor lies in, which also tells where the tail goes. A point
// exactly on the middle counts as right or bottom: on a 1920 by 1080 desktop at the origin, (960,
// 100) gives BQ_TOPRIGHT, since 960 is not below 960 and 100 is below 540.
BALLOON_QUADRANT GetBalloonQuadrant(QPoint anchor, const QRect& desktop)
{
    const int halfHeight = desktop.height() / 2;
    const int halfWidth = desktop.width() / 2;
    const bool left = anchor.x() - desktop.left() < halfWidth;
    if (anchor.y() - desktop.top() < halfHeight)
        return left ? BQ_TOPLEFT : BQ_TOPRIGHT;
    return left ? BQ_BOTTOMLEFT : BQ_BOTTOMRIGHT;
}

// Tail and body are in window coordinates, topLeft in desktop coordinates. For a 220 by 120 window
// in the top left quadrant, quarter is 50, the tip is (50, 1) and the body starts at y 20. With
// the anchor at (10, 300) the window would start at x -40; it is shifted by 40 to x 0, and the tip
// moves to x 10, still on the anchor.
BalloonPlacement PlaceBalloon(QSize windowSize, QPoint anchor, BALLOON_QUADRANT quadrant, const QRect& desktop)
{
    const int W = windowSize.width();
    const int H = windowSize.height();
    const int quarter = (W - 20) / 4;
    BalloonPlacement p;
    switch (quadrant) {
    case BQ_TOPLEFT:
        // The middle point is the tip in all four cases, which the correction at the end relies
        // on. The tail's base reaches slightly into the body, so that uniting the two shapes
        // leaves no gap.
        p.tail = QPolygon({QPoint(quarter + 20, 21), QPoint(quarter, 1), QPoint(quarter, 21)});
        p.body = QRect(0, 20, W, H - 20);
        break;
    case BQ_TOPRIGHT:
        p.tail = QPolygon({QPoint(3 * quarter, 21), QPoint(3 * quarter + 20, 1), QPoint(3 * quarter + 20, 21)});
        p.body = QRect(0, 20, W, H - 20);
        break;
    case BQ_BOTTOMLEFT:
        p.tail = QPolygon({QPoint(quarter + 20, H - 22), QPoint(quarter, H - 2), QPoint(quarter, H - 22)});
        p.body = QRect(0, 0, W, H - 20);
        break;
    case BQ_BOTTOMRIGHT:
        p.tail = QPolygon({QPoint(3 * quarter, H - 22), QPoint(3 * quarter + 20, H - 2), QPoint(3 * quarter + 20, H - 22)});
        p.body = QRect(0, 0, W, H - 20);
        break;
    }
    // Keeps the tail off the rounded corners of a narrow window: with W 40, quarter is 5 and the
    // tip moves to x 8. It comes before topLeft is derived from the tip, so the tip still meets
    // the anchor. W must be at least 16 for the bounds to be in order.
    for (QPoint& point : p.tail)
        point.setX(std::clamp(point.x(), 8, W - 8));
    QPoint topLeft = anchor - p.tip();
    // QRect::right() and bottom() give the last pixel inside, so the edges just past the desktop
    // are computed from position and size.
    const int right = desktop.x() + desktop.width();
    const int bottom = desktop.y() + desktop.height();
    int shiftX = 0;
    if (topLeft.x() < desktop.x())
        shiftX = desktop.x() - topLeft.x();
    else if (topLeft.x() + W >= right)
        shiftX = right - (topLeft.x() + W);
    // Up or down, the window moves together with its tail; only the sideways shift is made good in
    // the tail.
    if (topLeft.y() < desktop.y())
        topLeft.ry() = desktop.y();
    else if (topLeft.y() + H >= bottom)
        topLeft.ry() = bottom - H;
    topLeft.rx() += shiftX;
    // The tip still points at the anchor after a sideways shift.
    p.tail.setPoint(1, p.tip().x() - shiftX, p.tip().y());
    p.topLeft = topLeft;
    return p;
}

// ---- CBalloonHelp

QWidget* CBalloonHelp::LaunchBalloon(const std::string& title, const std::string& content, QPoint anchor,
                                     QWidget* focusWindow, UINT iconId, UINT options, QWidget* parent,
                                     const std::string& url, int timeoutMs, int fixedQuadrant, int quadrant)
{
    // The icon is set before Create, and the null pixmap passed to Create leaves it in place. The
    // balloon deletes itself once closed, so the returned pointer holds only until then.
    auto* balloon = new CBalloonHelp;
    if (iconId != 0)
        balloon->SetIcon(iconId);
    if (!balloon->Create(title, content, anchor, focusWindow, options | unDELETE_THIS_ON_CLOSE, parent, url, timeoutMs,
                         QPixmap(), fixedQuadrant, quadrant))
        return nullptr;
    return balloon;
}

CBalloonHelp* CBalloonHelp::FromWindow(QWidget* window)
{
    // The window may be gone: compare before looking at it.
    for (CBalloonHelp* balloon : liveBalloons())
        if (static_cast<QWidget*>(balloon) == window)
            return balloon;
    return nullptr;
}

std::vector<CBalloonHelp*> CBalloonHelp::OpenBalloons()
{
    // Returns a copy that does not follow later changes. A balloon remains listed while it fades
    // out, and one that does not delete itself stays listed after it is hidden, until it is
    // destroyed.
    return liveBalloons();
}

bool CBalloonHelp::KeyboardHookInstalled()
{
    return InputHook::instance().keyboard();
}

bool CBalloonHelp::MouseHookInstalled()
{
    return InputHook::instance().mouse();
}

CBalloonHelp::CBalloonHelp()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint),
      m_crBackground(GetSysColor(COLOR_INFOBK)),
      m_crForeground(GetSysColor(COLOR_INFOTEXT))
{
    // The balloon must not take the focus: the user goes on typing in the control, and the Escape
    // check looks for the focus there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events would come only while a button is held, and the close button
    // could not light up under the pointer.
    setMouseTracking(true);
    const auto every = [this](QTimer& timer, int ms, void (CBalloonHelp::*step)()) {
        timer.setInterval(ms);
        connect(&timer, &QTimer::timeout, this, [this, step] { qx::ui::guarded(this, [&] { (this->*step)(); }); });
    };
    every(m_fadeIn, kFadeStepMs, &CBalloonHelp::OnFadeInTick);
    every(m_fadeOut, kFadeStepMs, &CBalloonHelp::OnFadeOutTick);
    // The interval of 0 is only a start value; SetTimeout passes the real one when it starts the
    // timer.
    every(m_timeout, 0, &CBalloonHelp::OnTimeoutElapsed);
    every(m_mouseTrack, kMouseTrackMs, &CBalloonHelp::OnMouseTrackTick);
    // Single shot because OnMouseMove decides after each look whether to look again, and after
    // what delay.
    m_mouseTrack.setSingleShot(true);
    m_timeout.setSingleShot(true);
}

CBalloonHelp::~CBalloonHelp()
{
    // A parent can delete the balloon without Destroy ever running, so the filter is released here
    // too.
    ReleaseHooks();
    std::erase(liveBalloons(), this);
}

// Returns false when there is neither a parent nor a main window; the balloon then stays unlisted
// and unshown, though the settings above that check are already stored.
bool CBalloonHelp::Create(const std::string& title, const std::string& content, QPoint anchor, QWidget* focusWindow,
                          UINT options, QWidget* parent, const std::string& url, int timeoutMs, const QPixmap& icon,
                          int fixedQuadrant, int quadrant)
{
    m_strContent = content;
    m_ptAnchor = anchor;
    m_unOptions = options;
    m_strURL = url;
    m_nTimeout = timeoutMs;
    m_focusWindow = focusWindow;
    m_nFixedQuadrant = fixedQuadrant;
    m_nQuadrant = quadrant;
    if (!icon.isNull())
        m_icon = icon;
    // Without a parent the balloon belongs to the main window; without that either there is none.
    if (!parent)
        parent = ApplicationMainWindow();
    if (!parent)
        return false;
    // A tip goes over what is there when it appears, and a window raised later covers it; a topmost
    // balloon is a tool window the window manager keeps above every other, never given the focus.
    const bool topmost = m_unOptions & unSHOW_TOPMOST;
    setParent(parent, topmost ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                    Qt::WindowDoesNotAcceptFocus
                              : Qt::ToolTip | Qt::FramelessWindowHint);
    qx::ui::setWindowExStyle(this, WS_EX_TOOLWINDOW | (topmost ? WS_EX_TOPMOST : 0));
    // Fonts the caller set before keep; the title font is otherwise the content font in bold.
    if (!m_bContentFontSet)
        m_contentFont = QApplication::font();
    if (!m_bTitleFontSet) {
        m_titleFont = m_contentFont;
        m_titleFont.setWeight(QFont::Bold);
    }
    if (!QApplication::isEffectEnabled(Qt::UI_AnimateTooltip) || !QApplication::isEffectEnabled(Qt::UI_FadeTooltip))
        m_unOptions |= unDISABLE_FADE;
    m_strTitle = title;
    setWindowTitle(QString::fromStdString(title));
    // Set before PositionWindow, which does nothing until the balloon is created.
    m_bCreated = true;
    // Only a balloon that came to be is one: an object whose Create failed is never handed out.
    if (std::find(liveBalloons().begin(), liveBalloons().end(), this) == liveBalloons().end())
        liveBalloons().push_back(this);
    PositionWindow();
    ShowBalloon();
    if (m_unOptions & unCLOSE_ON_MOUSE_MOVE) {
        // Taken after PositionWindow, since the mapping depends on where the window is.
        // OnMouseMove measures the distance from this point in the same window coordinates.
        m_ptMouseOrig = mapFromGlobal(QCursor::pos());
        m_mouseTrack.start(kMouseTrackMs);
    }
    // The two button options share one watch, which reacts to left and right presses alike.
    const bool mouse = m_unOptions & (unCLOSE_ON_LBUTTON_DOWN | unCLOSE_ON_RBUTTON_DOWN);
    const bool keyboard = m_unOptions & unCLOSE_ON_KEYPRESS;
    if (mouse || keyboard)
        InputHook::instance().add(this, keyboard, mouse);
    // Shown last: setParent leaves the widget hidden, and by now its place, shape and first
    // opacity are set, so it does not flash up elsewhere or fully opaque.
    show();
    return true;
}

void CBalloonHelp::SetTitle(const std::string& title)
{
    m_strTitle = title;
    setWindowTitle(QString::fromStdString(title));
    // Before Create this returns at once, so the setters can be used early; afterwards the window
    // is measured and placed anew, because the text, font or icon decides its size.
    PositionWindow();
}

void CBalloonHelp::SetContent(const std::string& content)
{
    m_strContent = content;
    PositionWindow();
}

void CBalloonHelp::SetAnchorPoint(QPoint anchor)
{
    m_ptAnchor = anchor;
    PositionWindow();
}

void CBalloonHelp::SetTitleFont(const QFont& font)
{
    m_titleFont = font;
    m_bTitleFontSet = true;
    PositionWindow();
}

void CBalloonHelp::SetContentFont(const QFont& font)
{
    m_contentFont = font;
    // Set before Create, this font also becomes the base of the bold title font unless that was
    // set too. Set later, it leaves the title font alone.
    m_bContentFontSet = true;
    PositionWindow();
}

void CBalloonHelp::SetIcon(const QPixmap& icon)
{
    m_icon = icon;
    PositionWindow();
}

void CBalloonHelp::SetIcon(UINT systemIconId)
{
    m_nIconId = systemIconId;
    const auto icon = standardIcon(systemIconId);
    // A number without a system icon gives an empty pixmap, which removes an icon set earlier.
    SetIcon(icon ? QApplication::style()->standardIcon(*icon).pixmap(16, 16) : QPixmap());
}

void CBalloonHelp::SetIcon(const QList<QPixmap>& images, int index)
{
    // An index outside the list means no icon.
    SetIcon(index >= 0 && index < images.size() ? images[index] : QPixmap());
}

// Before Create the value is only stored. Later a positive value starts the count from the
// beginning, while zero or less stops it, so the balloon stays until something else closes it;
// starting the timer with 0 would close it almost at once.
void CBalloonHelp::SetTimeout(int timeoutMs)
{
    m_nTimeout = timeoutMs;
    if (!m_bCreated)
        return;
    if (timeoutMs > 0)
        m_timeout.start(timeoutMs);
    else
        m_timeout.stop();
}

void CBalloonHelp::SetBackgroundColor(const QColor& color)
{
    m_crBackground = color;
    update();
}

void CBalloonHelp::SetForegroundColor(const QColor& color)
{
    m_crForeground = color;
    update();
}

BALLOON_QUADRANT CBalloonHelp::Quadrant() const
{
    // A fixed quadrant ignores the anchor. Values out of range are brought to the nearest end, so
    // 7 counts as 3.
    if (m_nFixedQuadrant)
        return static_cast<BALLOON_QUADRANT>(std::clamp(m_nQuadrant, 0, 3));
    return GetBalloonQuadrant(m_ptAnchor, DesktopRect());
}

QRect CBalloonHelp::DesktopRect() const
{
    // The screen is chosen by the anchor and not by the balloon's own position. An anchor outside
    // every screen falls back to the primary one, and with no screen at all a fixed size keeps the
    // arithmetic going.
    const QScreen* screen = QApplication::screenAt(m_ptAnchor);
    if (!screen)
        screen = QApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QSize CBalloonHelp::CalcHeaderSize() const
{
    return DrawHeader(nullptr);
}

QSize CBalloonHelp::CalcContentSize() const
{
    return DrawContent(nullptr, 0);
}

// Header and content lie one above the other, so the wider one sets the width and the heights add
// up. The margin between them counts even when one is empty.
QSize CBalloonHelp::CalcClientSize() const
{
    const QSize header = CalcHeaderSize();
    const QSize content = CalcContentSize();
    return QSize(std::max(header.width(), content.width()), header.height() + nTIP_MARGIN + content.height());
}

QSize CBalloonHelp::CalcWindowSize() const
{
    // The inverse of ClientRect: margins all round plus the strip for the tail. PlaceBalloon has
    // that strip written as 20 pixels, so a change to nTIP_TAIL needs the same change there.
    return CalcClientSize() + QSize(2 * nTIP_MARGIN, 2 * nTIP_MARGIN + nTIP_TAIL);
}

// The area inside the margins, less the tail's strip at the top or bottom. It goes by the same
// quadrant as PlaceBalloon, so what is drawn stays within the body.
QRect CBalloonHelp::ClientRect() const
{
    QRect client = rect().adjusted(nTIP_MARGIN, nTIP_MARGIN, -nTIP_MARGIN, -nTIP_MARGIN);
    if (Quadrant() == BQ_TOPLEFT || Quadrant() == BQ_TOPRIGHT)
        client.setTop(client.top() + nTIP_TAIL);
    else
        client.setBottom(client.bottom() - nTIP_TAIL);
    if (client.width() < 0)
        client.setWidth(0);
    if (client.height() < 0)
        client.setHeight(0);
    return client;
}

QRect CBalloonHelp::CloseButtonRect() const
{
    const QRect client = ClientRect();
    // QRect::right() is the last pixel inside, hence the 1: a client area from x 10 with width 200
    // has right() 209, and the button covers x 194 to 209.
    return QRect(client.right() + 1 - kCloseSize, client.top(), kCloseSize, kCloseSize);
}

// Without a painter it only measures. Margins are added between items, not before the first: a 16
// pixel icon, the close button and a 60 pixel title need 92 pixels and two margins. When drawing,
// work shrinks from both sides until it is the room left for the title.
QSize CBalloonHelp::DrawHeader(QPainter* painter) const
{
    const QRect client = painter ? ClientRect() : QRect();
    QRect work = client;
    int width = 0;
    int height = 0;
    if (!m_icon.isNull()) {
        width = m_icon.width();
        height = m_icon.height();
        if (painter)
            painter->drawPixmap(client.topLeft(), m_icon);
        work.setLeft(work.left() + m_icon.width());
    }
    if (m_unOptions & unSHOW_CLOSE_BUTTON) {
        if (width > 0)
            width += nTIP_MARGIN;
        width += kCloseSize;
        height = std::max(height, kCloseSize);
        if (painter) {
            QStyleOptionButton option;
            option.rect = CloseButtonRect();
            option.state = QStyle::State_Enabled;
            if (m_uCloseState & DFCS_HOT)
                option.state |= QStyle::State_MouseOver;
            if (m_uCloseState & DFCS_PUSHED)
                option.state |= QStyle::State_Sunken;
            const QIcon close = style()->standardIcon(QStyle::SP_TitleBarCloseButton);
            if (m_uCloseState & (DFCS_HOT | DFCS_PUSHED))
                painter->fillRect(option.rect, BlendColor(m_crBackground, GetSysColor(COLOR_HIGHLIGHT), 30));
            close.paint(painter, option.rect.adjusted(2, 2, -2, -2));
        }
        work.setRight(work.right() - kCloseSize);
    }
    if (!m_strTitle.empty()) {
        const QFontMetrics metrics(m_titleFont);
        const QString title = QString::fromStdString(m_strTitle);
        if (width > 0)
            width += nTIP_MARGIN;
        width += metrics.horizontalAdvance(title);
        height = std::max(height, metrics.height());
        if (painter) {
            painter->setFont(m_titleFont);
            painter->setPen(m_crForeground);
            painter->drawText(work.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | textFlags,
                              title);
        }
    }
    return QSize(width, height);
}

QRect CBalloonHelp::ContentArea(int top) const
{
    // Lines wrap at half of the screen's width.
    const QRect desktop = DesktopRect();
    // Subtracting the half rounds an odd width up, so 1367 gives 684. The height is kept at 1 or
    // more.
    return QRect(0, top, desktop.width() - desktop.width() / 2, std::max(1, desktop.height() - top));
}

// top is the distance below the client area's upper edge, which the paint handler sets to the
// header's height and a margin. Drawing into a rectangle of the measured size makes the lines
// break as they did when the window was sized.
QSize CBalloonHelp::DrawContent(QPainter* painter, int top) const
{
    if (m_strContent.empty())
        return QSize(0, 0);
    const QString content = QString::fromStdString(m_strContent);
    const QFontMetrics metrics(m_contentFont);
    const QRect measured =
        metrics.boundingRect(ContentArea(0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | textFlags, content);
    if (painter) {
        const QRect client = ClientRect();
        painter->setFont(m_contentFont);
        painter->setPen(m_crForeground);
        painter->drawText(QRect(client.left(), client.top() + top, measured.width(), measured.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | textFlags, content);
    }
    return measured.size();
}

void CBalloonHelp::PositionWindow()
{
    if (!m_bCreated)
        return;
    const QSize size = CalcWindowSize();
    m_placement = PlaceBalloon(size, m_ptAnchor, Quadrant(), DesktopRect());
    QPainterPath region;
    region.addRoundedRect(QRectF(m_placement.body), 12, 12);
    QPainterPath tail;
    tail.addPolygon(QPolygonF(m_placement.tail));
    tail.closeSubpath();
    // Uniting the shapes gives a single outline, with no line between body and tail.
    region = region.united(tail);
    setGeometry(QRect(m_placement.topLeft, size));
    // A balloon that only moves keeps its shape, and the mask need not be built again. The stored
    // path also serves as the outline in paintEvent.
    if (region != m_region) {
        m_region = region;
        setMask(QRegion(region.toFillPolygon().toPolygon()));
        update();
    }
}

void CBalloonHelp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_crBackground);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_unOptions & unSHOW_INNER_SHADOW) {
        // Two thirds background and one third foreground: 240 and 30 give 160 + 10 = 170. The
        // light colour takes a third of the background plus 170, so 240 gives 250 and no channel
        // can pass 255.
        const auto channel = [](int b, int f) { return b / 3 * 2 + f / 3; };
        const QColor light(m_crBackground.red() / 3 + 170, m_crBackground.green() / 3 + 170,
                           m_crBackground.blue() / 3 + 170);
        const QColor dark(channel(m_crBackground.red(), m_crForeground.red()),
                          channel(m_crBackground.green(), m_crForeground.green()),
                          channel(m_crBackground.blue(), m_crForeground.blue()));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(light, 2));
        // Moved down and right, the light stroke shows inside the upper left edge; the dark one,
        // moved the other way, shows inside the lower right. The outline is drawn afterwards and
        // covers both where they meet it.
        painter.drawPath(m_region.translated(1, 1));
        painter.setPen(QPen(dark, 2));
        painter.drawPath(m_region.translated(-1, -1));
    }
    // The window's shape cuts the outer half of the stroke; the inner pixel is the outline.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(CVelStock::GetColor(VEL_COLOR_SHADOW), 2));
    painter.drawPath(m_region);
    const QSize header = DrawHeader(&painter);
    DrawContent(&painter, header.height() + nTIP_MARGIN);
}

void CBalloonHelp::ShowBalloon()
{
    m_nAlpha = 5;
    ApplyOpacity();
    if (m_unOptions & unDISABLE_FADEIN)
        OnFadeInTick();
    else
        m_fadeIn.start();
}

// From 5 the alpha climbs by 25 and reaches 255 on the tenth tick; the eleventh would pass it, so
// it is held at 255 and the timer stops. With the fade disabled, the one direct call from
// ShowBalloon goes straight to that end.
void CBalloonHelp::OnFadeInTick()
{
    m_nAlpha += kFadeStep;
    if (m_nAlpha > 255 || (m_unOptions & unDISABLE_FADEIN)) {
        m_nAlpha = 255;
        m_fadeIn.stop();
        // Only a fully shown balloon starts counting its timeout.
        SetTimeout(m_nTimeout);
    }
    ApplyOpacity();
}

void CBalloonHelp::HideBalloon()
{
    // Further calls during the fade go on from the current alpha and do not jump back to 250, as
    // m_bClosing is set from the first tick on.
    if (!m_bClosing)
        m_nAlpha = 250;
    if (m_unOptions & unDISABLE_FADEOUT)
        OnFadeOutTick();
    else
        m_fadeOut.start();
}

// From 250 the alpha reaches 0 on the tenth tick, which still counts as a step; the eleventh goes
// below zero and ends in Destroy. The fade-in is stopped first, or both timers would pull at the
// same alpha.
void CBalloonHelp::OnFadeOutTick()
{
    m_fadeIn.stop();
    m_nAlpha -= kFadeStep;
    m_bClosing = true;
    if (m_nAlpha >= 0 && !(m_unOptions & unDISABLE_FADEOUT)) {
        ApplyOpacity();
        return;
    }
    m_nAlpha = 0;
    m_fadeOut.stop();
    Destroy();
}

void CBalloonHelp::OnTimeoutElapsed()
{
    m_timeout.stop();
    HideBalloon();
}

void CBalloonHelp::OnMouseTrackTick()
{
    // The cursor is polled because a window gets no move events once the pointer is outside it.
    OnMouseMove(mapFromGlobal(QCursor::pos()));
}

void CBalloonHelp::ApplyOpacity()
{
    setWindowOpacity(m_nAlpha / 255.0);
}

void CBalloonHelp::Destroy()
{
    ReleaseHooks();
    m_timeout.stop();
    m_mouseTrack.stop();
    hide();
    // Deletion is deferred because callers still use the object: without a fade-out, HideBalloon
    // runs through to here at once, and mouseReleaseEvent reads members after it returns.
    if (m_unOptions & unDELETE_THIS_ON_CLOSE)
        deleteLater();
}

void CBalloonHelp::ReleaseHooks()
{
    InputHook::instance().remove(this);
}

void CBalloonHelp::SetCloseState(int state)
{
    // Move events come often; without this test each would repaint the button.
    if (state == m_uCloseState)
        return;
    m_uCloseState = state;
    update(CloseButtonRect());
}

void CBalloonHelp::OnMouseMove(QPoint pos)
{
    if (m_unOptions & unSHOW_CLOSE_BUTTON) {
        if (CloseButtonRect().contains(pos)) {
            // The pushed bit is kept while the pointer wanders off the button and back, so the
            // release can still tell that the press began there.
            SetCloseState(DFCS_HOT | (m_uCloseState & DFCS_PUSHED));
            // Looks again later, so the button loses its highlight even if the pointer leaves the
            // window without another move event.
            m_mouseTrack.start(kMouseTrackOverCloseMs);
        } else {
            SetCloseState(DFCS_FLAT | (m_uCloseState & DFCS_PUSHED));
        }
    }
    if (m_unOptions & unCLOSE_ON_MOUSE_MOVE) {
        const QPoint moved = pos - m_ptMouseOrig;
        // Movement closes only a fully shown balloon, and must exceed the tolerance on one axis:
        // with a tolerance of 3, moving 3 pixels keeps it and 4 closes it. During the fade-in the
        // polling goes on, so a pointer that has already moved away closes the balloon once alpha
        // is 255. After HideBalloon alpha is below 255, and the fade is not started again.
        if (m_nAlpha == 255 && (std::abs(moved.x()) > m_nMouseMoveTolerance || std::abs(moved.y()) > m_nMouseMoveTolerance))
            HideBalloon();
        else
            m_mouseTrack.start(kMouseTrackMs);
    }
}

void CBalloonHelp::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->position().toPoint());
}

void CBalloonHelp::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if ((m_unOptions & unSHOW_CLOSE_BUTTON) && CloseButtonRect().contains(event->position().toPoint()))
        SetCloseState(DFCS_HOT | DFCS_PUSHED);
}

void CBalloonHelp::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        if (m_unOptions & unCLOSE_ON_RBUTTON_UP)
            HideBalloon();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // A press that began on the close button is settled here and never opens the link: let go over
    // the button it closes, elsewhere it only clears the pushed look.
    if ((m_unOptions & unSHOW_CLOSE_BUTTON) && (m_uCloseState & DFCS_PUSHED)) {
        SetCloseState(m_uCloseState & ~DFCS_PUSHED);
        if (CloseButtonRect().contains(pos))
            HideBalloon();
    } else if (m_unOptions & unCLOSE_ON_LBUTTON_UP) {
        // Comes before the link, so a balloon with this option closes without opening its address.
        HideBalloon();
    } else if (!m_strURL.empty()) {
        HideBalloon();
        ShellOpen(m_strURL);
    }
    // Reached after every left release, even one that closed nothing; a right release has returned
    // earlier.
    if (m_focusWindow)
        m_focusWindow->setFocus(Qt::OtherFocusReason);
}

void CBalloonHelp::closeEvent(QCloseEvent* event)
{
    // Closing fades out first; the window goes when the fade ends.
    event->ignore();
    HideBalloon();
}

bool CBalloonHelp::event(QEvent* event)
{
    // A close sent as a window message takes the same fading path as closeEvent and is marked
    // handled, so it goes no further. Other events go on to QWidget, which calls the handlers
    // above.
    if (auto* message = qx::ui::asMessage(event); message && message->message == WM_CLOSE) {
        HideBalloon();
        message->handled = true;
        return true;
    }
    return QWidget::event(event);
}

} // namespace qx::controls
