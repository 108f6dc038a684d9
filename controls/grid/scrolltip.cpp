/*
 * Shows a small position window while a scroll box is dragged. The follower listens to a bar's
 * press, move and release signals, asks its text callback for the words and hands them to the tip,
 * which sizes itself, finds the box through the bar's style and paints. The window title carries
 * the text from placing to painting. Both follower constructors end in the same wiring; one merely
 * wraps position and count into a text callback.
 */
#include "controls/grid/scrolltip.h"

#include "controls/views/sysinfo.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

namespace qx::controls {

namespace {

constexpr int kGap = 4;

QString grouped(int number)
{
    // Thousands grouped by spaces, as the lists show their counts.
    QString digits = QString::number(number);
    // For 4500, at starts at 1 and gives "4 500"; the next value, -2, ends the loop. The limit of
    // 1 for negative numbers keeps a space from following the sign, so -500 stays whole.
    for (int at = static_cast<int>(digits.size()) - 3; at > (number < 0 ? 1 : 0); at -= 3)
        digits.insert(at, QChar(' '));
    return digits;
}

} // namespace

CVelGXScrollTip::CVelGXScrollTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // The tip appears in mid-drag, so it must neither take activation from the grid's window nor
    // catch the mouse.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CVelGXScrollTip::ShowAt(const QScrollBar& bar, const QString& text)
{
    setWindowTitle(text);
    // Set before measuring, since fontMetrics follows the widget's current font.
    setFont(bar.font());
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text);
    resize(textSize.width() + 8, textSize.height() + 4);
    // Only the style knows where the box is drawn, and the bar's own method for filling this
    // option is protected, so it is filled by hand.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    const QRect box = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    const QPoint centre = bar.mapToGlobal(box.center());
    // The tip follows the box's centre along the bar and keeps kGap beside it: a vertical bar at x
    // 500 and a tip 100 wide give x 396.
    if (bar.orientation() == Qt::Vertical)
        move(bar.mapToGlobal(QPoint(0, 0)).x() - width() - kGap, centre.y() - height() / 2);
    else
        move(centre.x() - width() / 2, bar.mapToGlobal(QPoint(0, 0)).y() - height() - kGap);
    show();
    // Showing a visible tip again does not repaint it, and a new text may have the same size.
    update();
}

void CVelGXScrollTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), GetSysColor(COLOR_INFOBK));
    painter.setPen(GetSysColor(COLOR_INFOTEXT));
    // Centred across the tip only, from its top, and never clipped.
    painter.drawText(rect().adjusted(1, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     windowTitle());
    painter.setPen(Qt::black);
    // The outline is drawn one pixel beyond the rectangle's width and height, so both shrink by
    // one to keep it inside the tip.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QString ScrollTipText(Qt::Orientation orientation, int position, int count)
{
    return QString::fromUtf8(orientation == Qt::Vertical ? "Wiersz %1 z %2" : "Kolumna %1 z %2")
        .arg(grouped(position), grouped(count));
}

CScrollTipFollower::CScrollTipFollower(QAbstractItemView& view, Position position, Count count)
    : CScrollTipFollower(view, Qt::Vertical | Qt::Horizontal,
                         [position = std::move(position), count = std::move(count)](Qt::Orientation orientation, int value) {
                             return ScrollTipText(orientation, position(orientation, value), count(orientation));
                         })
{
}

CScrollTipFollower::CScrollTipFollower(QAbstractItemView& view, Qt::Orientations orientations, Text text)
    : QObject(&view), tip_(new CVelGXScrollTip), text_(std::move(text))
{
    if (orientations & Qt::Vertical)
        follow(*view.verticalScrollBar(), Qt::Vertical);
    if (orientations & Qt::Horizontal)
        follow(*view.horizontalScrollBar(), Qt::Horizontal);
}

CScrollTipFollower::~CScrollTipFollower()
{
    // The tip has no parent to delete it. If it is already gone, the QPointer gives null and
    // nothing happens.
    delete tip_.data();
}

void CScrollTipFollower::follow(QScrollBar& bar, Qt::Orientation orientation)
{
    const auto show = [this, &bar, orientation](int value) {
        if (tip_ && bar.isSliderDown())
            tip_->ShowAt(bar, text_(orientation, value));
    };
    // The press signal carries no value, so the box's position is read from the bar; the tip then
    // shows before the first movement.
    connect(&bar, &QScrollBar::sliderPressed, this, [show, &bar] { show(bar.sliderPosition()); });
    connect(&bar, &QScrollBar::sliderMoved, this, show);
    connect(&bar, &QScrollBar::sliderReleased, this, [this] {
        if (tip_)
            tip_->hide();
    });
}

} // namespace qx::controls
