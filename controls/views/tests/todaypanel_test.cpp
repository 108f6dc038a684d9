/*
 * Checks how a column tree lays out its sections and how the panel around it scrolls, toggles
 * sections and creates hosted windows. FixedWindow supplies content of a known size, so expected
 * heights, widths and scroll ranges can be worked out by hand. Some tests drive a bare column
 * through Create and then RecalcLayout, while others add columns to a panel and show it, which
 * creates the windows of expanded sections. Input is sent as real mouse, key and wheel events, and
 * the caption test compares rendered images pixel by pixel.
 */
#include "controls/views/scrollcodes.h"
#include "controls/views/stock.h"
#include "controls/views/todaypanel.h"
#include "platform/ui/window.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

// A hosted window of a fixed size.
class FixedWindow : public ITodayWindow {
public:
    explicit FixedWindow(QSize size) : size_(size) {}
    // The window has a Qt parent that may be destroyed before or after this object. The QPointer
    // turns null if the parent has already deleted the widget, so it isn't deleted twice.
    ~FixedWindow() override { delete window_.data(); }
    bool Create(QWidget* parent) override
    {
        window_ = new QWidget(parent);
        window_->resize(size_);
        return true;
    }
    // Stays null until Create has run, which lets the tests tell whether a section's window has
    // been made yet.
    QWidget* GetHWND() override { return window_; }

private:
    QSize size_;
    QPointer<QWidget> window_;
};

// Builds a column with one untitled sub-column per height, each hosting its own FixedWindow. The
// windows belong to this struct, so it has to outlive any layout or drawing of the column. The
// column itself is not deleted here: a test either passes it to another column's Add or deletes it
// by hand.
struct Section {
    std::vector<std::unique_ptr<FixedWindow>> windows;
    CTodayColumn* column;

    Section(unsigned columns, std::initializer_list<int> heights, int width = 100)
    {
        column = new CTodayColumn("", nullptr, columns);
        for (int h : heights) {
            windows.push_back(std::make_unique<FixedWindow>(QSize(width, h)));
            column->Add(new CTodayColumn("", windows.back().get()));
        }
    }
};

// Lays out one section under a bare root and returns the height of its sub-item area. The section
// is declared before the root, so the root is destroyed first, while the hosted windows still
// exist.
int balancedHeight(unsigned columns, std::initializer_list<int> heights, CTodayWnd& panel)
{
    Section section(columns, heights);
    CTodayColumn root;
    root.Add(section.column);
    root.Create(&panel);
    // The rectangle starts with no height, so the resulting height comes from the content alone.
    QRect rect(0, 0, 400, 0);
    root.RecalcLayout(panel.HostWindow(), rect);
    return section.column->SubItemsRect().height();
}

} // namespace

TEST(CTodayColumn, SubColumnsBalanceTheirHeights)
{
    CTodayWnd panel;
    // The heights total 300, so two columns aim at 150 each. After the first 100 there is room for
    // 50, and the second 100 would overflow by 50. On a tie it stays, giving columns of 200 and
    // 100.
    EXPECT_EQ(balancedHeight(2, {100, 100, 100}, panel), 200) << "the second stays: room 50 is not below overflow 50";
    // Here 120 + 30 fills the target of 150 exactly, and the last 150 gets the second column to
    // itself.
    EXPECT_EQ(balancedHeight(2, {120, 30, 150}, panel), 150);
}

TEST(CTodayColumn, SubColumnsLeftAfterTheLastColumnStackToItsRight)
{
    // n = 2, heights 100, 200, 50: the 200 closes the second column, so the 50 opens a third
    // at the top and its height does not count.
    CTodayWnd panel;
    // The target is 350 / 2 = 175. After the 100 there is room for 75 while the 200 would overflow
    // by 125, so it moves to the second column and overfills it.
    Section section(2, {100, 200, 50});
    CTodayColumn root;
    root.Add(section.column);
    root.Create(&panel);
    QRect rect(0, 0, 400, 0);
    root.RecalcLayout(panel.HostWindow(), rect);
    const QRect area = section.column->SubItemsRect();
    // The pitch comes from the two requested columns, so a third one starts at twice the pitch,
    // beyond the area's own width.
    const int pitch = area.width() / 2;
    EXPECT_EQ(section.column->Sub(1)->ColumnRect().topLeft(), QPoint(area.x() + 2 + pitch, area.y()));
    EXPECT_EQ(section.column->Sub(2)->ColumnRect().topLeft(), QPoint(area.x() + 2 + 2 * pitch, area.y()));
    EXPECT_EQ(area.height(), 200);
}

TEST(CTodayColumn, MinimumWidthAndToggling)
{
    CTodayWnd panel;
    Section wide(3, {50, 50}, 200);
    wide.column->Create(&panel);
    // All three requested columns count, although only two sub-columns exist to fill them.
    EXPECT_EQ(wide.column->GetMinWidth(), 606) << "3 × (200 + 2)";
    // This column was created directly on the panel and never added to a parent, so the test
    // deletes it.
    delete wide.column;

    FixedWindow host(QSize(150, 80));
    auto* section = new CTodayColumn("Zadania na dziś", &host);
    // The section has both a hosted window of its own and a nested column, so one toggle has to
    // hide and restore both.
    Section inner(1, {40});
    section->Add(inner.column);
    panel.Add(section);
    panel.resize(300, 300);
    panel.show();
    // Showing the panel is what creates the hosted window. The assertion stops the test before the
    // pointer is used below.
    ASSERT_NE(host.GetHWND(), nullptr);
    EXPECT_FALSE(host.GetHWND()->isHidden());
    EXPECT_TRUE(section->Toggle(true));
    EXPECT_TRUE(host.GetHWND()->isHidden()) << "collapsed";
    EXPECT_FALSE(inner.column->IsColumnVisible());
    section->Toggle(true);
    EXPECT_FALSE(host.GetHWND()->isHidden());
    EXPECT_TRUE(inner.column->IsColumnVisible()) << "expanding restores the sub-columns";
    // Two pixels below the section's top edge lies inside its caption, the part that answers to
    // clicks.
    const QPoint title(10, section->ColumnRect().y() + 2);
    EXPECT_EQ(section->IsCursorOnTitle(title, panel.HostWindow()), section);
}

// The window utilities read any window's style; a hosted window hidden by its owner gives its
// column no window area.
TEST(CTodayColumn, WindowStyleAndClientHeight)
{
    // The using declarations make the inherited height methods public, so the test can call them
    // directly.
    struct Column : CTodayColumn {
        using CTodayColumn::CTodayColumn;
        using CTodayColumn::CalcClientHeight;
        using CTodayColumn::GetClientHeight;
    };
    CTodayWnd panel;
    FixedWindow host(QSize(150, 80));
    Column column("Zadania", &host);
    column.Create(&panel);
    QWidget* window = host.GetHWND();
    ASSERT_NE(window, nullptr);
    window->show();
    // The panel itself is never shown, so the window is not on screen. IsVisible still returns
    // true because it goes by the window's own shown or hidden state, not by that of its parents.
    EXPECT_TRUE(CTodayColumn::IsVisible(window));
    EXPECT_TRUE(CTodayColumn::GetStyle(window) & WS_VISIBLE);
    EXPECT_EQ(column.CalcClientHeight(), 80);
    window->hide();
    EXPECT_FALSE(CTodayColumn::IsVisible(window));
    EXPECT_EQ(column.CalcClientHeight(), 0);
    EXPECT_EQ(column.GetClientHeight(), 0);
    // A null window is accepted and reads as having no style bits.
    EXPECT_EQ(CTodayColumn::GetStyle(nullptr), 0u);
}

TEST(CTodayWnd, ScrollBarsOnlyWhenTheContentDoesNotFit)
{
    FixedWindow small(QSize(100, 50));
    CTodayWnd fits;
    fits.Add(new CTodayColumn("", &small));
    fits.resize(300, 300);
    fits.show();
    EXPECT_EQ(fits.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(fits.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The content is 600 wide in a 300-wide panel but only 50 high, so just the horizontal bar is
    // needed. The panel switches between always-on and always-off policies rather than leaving the
    // choice to Qt.
    FixedWindow wide(QSize(600, 50));
    CTodayWnd scrolled;
    scrolled.Add(new CTodayColumn("", &wide));
    scrolled.resize(300, 300);
    scrolled.show();
    EXPECT_EQ(scrolled.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(scrolled.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(scrolled.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scrolled.GetNextCtrlID(), 0xFFFDu) << "the hosted window took 0xFFFE";
}

// The panel's window brings the windows of its expanded sections; a collapsed section's window is
// made when the section is first expanded, with the next id down.
TEST(CTodayWnd, HostedWindowsComeWithThePanelsWindow)
{
    FixedWindow open(QSize(150, 60)), closed(QSize(150, 40));
    auto* first = new CTodayColumn("Zadania", &open);
    // The final false starts the section collapsed; the arguments before it are spelled out only
    // to reach that parameter.
    auto* second = new CTodayColumn("Wiadomości", &closed, 1, 0, QPixmap(), CLR_DEFAULT, CTodayColumn::DefaultFont(), false);
    CTodayWnd panel;
    panel.Add(first);
    panel.Add(second);
    panel.resize(300, 300);
    panel.show();
    ASSERT_NE(open.GetHWND(), nullptr);
    EXPECT_EQ(open.GetHWND()->parentWidget(), panel.HostWindow());
    EXPECT_EQ(qx::ui::controlId(open.GetHWND()), 0xFFFE);
    EXPECT_EQ(closed.GetHWND(), nullptr);
    // The click on the caption expands the section, and the hosted window must exist as soon as
    // the click has been handled.
    QTest::mouseClick(panel.HostWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(10, second->ColumnRect().y() + 2));
    ASSERT_NE(closed.GetHWND(), nullptr);
    EXPECT_EQ(qx::ui::controlId(closed.GetHWND()), 0xFFFD);
}

// A wheel turn scrolls one line and is then left unaccepted, so that the system's delivery takes it
// on to the panel's parent.
TEST(CTodayWnd, TheWheelScrollsALineAndGoesOnToTheParent)
{
    FixedWindow tall(QSize(100, 900));
    CTodayWnd panel;
    panel.Add(new CTodayColumn("", &tall));
    panel.resize(300, 300);
    panel.show();
    ASSERT_GT(panel.verticalScrollBar()->maximum(), 0);
    const QPoint at(50, 50);
    // A delta of -360 is three ordinary notches of 120, yet the bar is expected to move by a
    // single step.
    QWheelEvent down(at, panel.mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // sendEvent delivers synchronously, so the bar's position and the event's accepted flag can be
    // read straight away.
    QApplication::sendEvent(panel.viewport(), &down);
    EXPECT_EQ(panel.verticalScrollBar()->value(), panel.verticalScrollBar()->singleStep()) << "one line whatever the delta";
    EXPECT_FALSE(down.isAccepted());
}

// A line down that comes within a pixel of the end goes to the last position, and End and the wheel
// reach it as the bar does: one past the last full page.
TEST(CTodayWnd, ALineDownNearTheEndGoesToTheLastPosition)
{
    FixedWindow tall(QSize(100, 900));
    CTodayWnd panel;
    panel.Add(new CTodayColumn("", &tall));
    panel.resize(300, 300);
    panel.show();
    QScrollBar* bar = panel.verticalScrollBar();
    const int step = bar->pageStep() / 10;
    EXPECT_EQ(bar->maximum(), 900 - 300 + 1) << "the range reaches one past the last full page";
    ASSERT_GT(bar->maximum(), step + 1);
    // With a page of 300 the step is 30, so the bar starts at 601 - 30 - 1 = 570. One line down
    // gives 600, a pixel short of the end, and must snap to 601.
    bar->setValue(bar->maximum() - step - 1);
    QTest::keyClick(&panel, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(&panel, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(&panel, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(CTodayWnd::ScrollPosition(SB_BOTTOM, 0, 900, 300, 0), 601);
    EXPECT_EQ(CTodayWnd::ScrollPosition(SB_LINEDOWN, 570, 900, 300, 0), 601) << "600 is above 599";
    // 560 + 30 = 590 is not above 599, so the ordinary step applies without a snap.
    EXPECT_EQ(CTodayWnd::ScrollPosition(SB_LINEDOWN, 560, 900, 300, 0), 590);
    // A page of 9 gives a step of 9 / 10 = 0 in integer arithmetic, which is raised to 1 so that
    // the arrow still moves.
    EXPECT_EQ(CTodayWnd::ScrollPosition(SB_LINEUP, 5, 900, 9, 0), 4) << "a step of nothing moves one";
    // A page up from 100 would land at -200 and is held at 0.
    EXPECT_EQ(CTodayWnd::ScrollPosition(SB_PAGEUP, 100, 900, 300, 0), 0);
}

TEST(CTodayWnd, OnlyTheLeftButtonTogglesASection)
{
    FixedWindow host(QSize(150, 80));
    auto* section = new CTodayColumn("Zadania na dziś", &host);
    CTodayWnd panel;
    panel.Add(section);
    panel.resize(300, 300);
    panel.show();
    const QPoint title(10, section->ColumnRect().y() + 2);
    ASSERT_EQ(section->IsCursorOnTitle(title, panel.HostWindow()), section);
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(panel.HostWindow(), other, Qt::NoModifier, title);
        EXPECT_TRUE(section->IsExpanded()) << other;
    }
    QTest::mouseClick(panel.HostWindow(), Qt::LeftButton, Qt::NoModifier, title);
    EXPECT_FALSE(section->IsExpanded());
}

// A caption without a font of its own is written in the painter's font; by default in the bold one.
TEST(CTodayColumn, ACaptionWithoutAFontTakesThePaintersFont)
{
    CTodayWnd panel;
    const QFont large("DejaVu Sans", 20);
    // Renders one column with the given caption font into an image. The painter is always set to
    // the large font first, so a column without a font of its own shows it.
    const auto drawn = [&](std::optional<QFont> font) {
        CTodayColumn column("Zadania", nullptr, 1, 0, QPixmap(), CLR_DEFAULT, std::move(font));
        column.Create(&panel);
        QRect rect(0, 0, 200, 0);
        column.RecalcLayout(panel.HostWindow(), rect);
        // The image height is taken from rect after the layout, because the rectangle goes in with
        // no height.
        QImage image(220, rect.bottom() + 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(large);
        QRegion remaining(image.rect());
        column.Draw(painter, panel.HostWindow(), remaining);
        return image;
    };
    EXPECT_EQ(drawn(std::nullopt), drawn(large));
    // Guards the comparison above: if both fonts drew alike, equality there would prove nothing.
    EXPECT_NE(drawn(CTodayColumn::DefaultFont()), drawn(large));
    EXPECT_EQ(drawn(CTodayColumn::DefaultFont()), drawn(CVelStock::GetFont(VEL_FONT_BOLD)));
}
