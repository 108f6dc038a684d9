// Two presses make a double click only when both hit the same widget, as on the platform the
// program was made for; Qt on its own pairs them by time and distance, whatever they hit.

#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records the presses and double clicks it gets, and whether they came as the user's input (what
// gives focus on a click).
class Target : public QWidget {
public:
    Target(QWidget* parent, QRect geometry) : QWidget(parent)
    {
        setGeometry(geometry);
        show();
    }
    std::vector<QEvent::Type> seen;
    bool fromUser = true;

protected:
    void mousePressEvent(QMouseEvent* e) override { record(*e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { record(*e); }

private:
    void record(const QMouseEvent& e)
    {
        seen.push_back(e.type());
        fromUser = fromUser && e.spontaneous();
    }
};

// Mouse input as the window system gives it (Qt's entry that the test library drives), with times
// of its own: Qt's double-click detection runs as it does for the user.
class UserMouse {
public:
    // Far enough from any earlier press that the first click here starts a new count.
    UserMouse() { time_ += 100 * QGuiApplication::styleHints()->mouseDoubleClickInterval(); }

    // A click at the point of the widget's window that lies at `at`, quickly after the last one.
    void click(QWidget& widget, QPoint at)
    {
        QWindow* window = widget.window()->windowHandle();
        const QPointF local = widget.mapTo(widget.window(), at);
        const QPointF global(200, 200);
        time_ += 20;
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, time_);
        time_ += 20;
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, time_);
    }

private:
    static inline int time_ = 0;
};

std::unique_ptr<QWidget> shownWindow(QRect geometry)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(geometry);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

TEST(DoubleClick, SecondPressOnAnotherWidgetIsAFirstPressThere)
{
    // The first click opens a window under the pointer (the list opening a dictionary), the second
    // lands in that window; beside it, two controls of one window a pixel apart.
    auto opener = shownWindow({100, 100, 200, 120});
    Target clicked(opener.get(), {0, 0, 100, 120});
    Target beside(opener.get(), {100, 0, 100, 120});
    auto opened = shownWindow({100, 100, 200, 120});
    Target row(opened.get(), {0, 0, 200, 120});

    struct Case {
        const char* what;
        Target* first;
        QPoint firstAt;
        Target* second;
        QPoint secondAt;
    };
    const Case cases[] = {
        {"into the window the first click opened", &clicked, {50, 50}, &row, {50, 50}},
        {"into the next control of the same window", &clicked, {99, 50}, &beside, {0, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.first->seen.clear();
        c.second->seen.clear();
        UserMouse mouse;
        mouse.click(*c.first, c.firstAt);
        mouse.click(*c.second, c.secondAt);
        EXPECT_EQ(c.first->seen, std::vector<QEvent::Type>{QEvent::MouseButtonPress});
        EXPECT_EQ(c.second->seen, std::vector<QEvent::Type>{QEvent::MouseButtonPress});
        EXPECT_TRUE(c.second->fromUser);
    }
}

TEST(DoubleClick, BothPressesOnOneWidgetStillMakeADoubleClick)
{
    auto window = shownWindow({100, 100, 200, 120});
    Target list(window.get(), {0, 0, 200, 120});
    // An earlier click elsewhere does not spoil the next double click here.
    auto elsewhere = shownWindow({400, 100, 100, 100});
    UserMouse().click(*elsewhere, {10, 10});

    UserMouse mouse;
    mouse.click(list, {50, 50});
    mouse.click(list, {50, 50});
    EXPECT_EQ(list.seen, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}));
}

} // namespace
