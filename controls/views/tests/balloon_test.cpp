/*
 * Tests balloon help windows from placement arithmetic up to whole balloons driven by synthetic
 * mouse and key events. The geometry tests use a fixed rectangle, while the others create
 * balloons, often with a main window supplied by MainWindowScope as their parent. No event loop
 * runs, so tests that expect a closed balloon to be destroyed dispatch the deferred deletions
 * themselves and watch it through a QPointer. The URL opener, the interface effects and the main
 * window are shared by the whole process, and a test that replaces one puts the earlier value
 * back.
 */
#include "controls/views/balloonhelp.h"
#include "controls/views/shellopen.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "controls/testing/mainwindowscope.h"

#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace qx::controls;

namespace {

// A fixed desktop keeps the expected coordinates independent of the screen the tests run on. Its
// middle is at (500, 400).
const QRect desktop(0, 0, 1000, 800);

// Drives the fade and timeout steps directly instead of waiting for their timers.
class SteppedBalloon : public CBalloonHelp {
public:
    using CBalloonHelp::OnFadeInTick;
    using CBalloonHelp::OnFadeOutTick;
    using CBalloonHelp::OnTimeoutElapsed;
};

// Receives what a balloon opens with the desktop.
class OpenedUrls {
public:
    // The lambda holds this, so the object must stay in place while it is installed. The list is
    // declared before previous_ and is therefore built before the function that appends to it can
    // be called.
    OpenedUrls() : previous_(SetShellOpenFunction([this](const std::string& url) {
        urls << QString::fromStdString(url);
        return true;
    }))
    {
    }
    // Runs before the list is destroyed, so the installed function never outlives what it writes
    // to.
    ~OpenedUrls() { SetShellOpenFunction(previous_); }
    QStringList urls;

private:
    ShellOpenFunction previous_;
};

using qx::controls::testing::MainWindowScope;

// Builds releases as well as presses. Qt's buttons argument is the state after the event, so a
// release reports no button held. The same point is given as local and global position, which
// suits tests that look only at local coordinates.
QMouseEvent press(QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    return QMouseEvent(type, QPointF(at), QPointF(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                       Qt::NoModifier);
}

} // namespace

// The quadrant is named after the part of the desktop the anchor lies in: x is compared with 500
// and y with 400, and a point exactly on both lines counts as right and bottom.
TEST(BalloonGeometry, QuadrantFollowsTheAnchor)
{
    EXPECT_EQ(GetBalloonQuadrant(QPoint(100, 100), desktop), BQ_TOPLEFT);
    EXPECT_EQ(GetBalloonQuadrant(QPoint(900, 100), desktop), BQ_TOPRIGHT);
    EXPECT_EQ(GetBalloonQuadrant(QPoint(100, 700), desktop), BQ_BOTTOMLEFT);
    EXPECT_EQ(GetBalloonQuadrant(QPoint(900, 700), desktop), BQ_BOTTOMRIGHT);
    EXPECT_EQ(GetBalloonQuadrant(QPoint(500, 400), desktop), BQ_BOTTOMRIGHT) << "the halves start at the middle";
}

TEST(BalloonGeometry, TailTipTouchesTheAnchorInEveryQuadrant)
{
    // The tip lies 50 from the left, or 220 − 50 = 170 in the right quadrants. The tail takes 20
    // of the 100 pixels of height, leaving a body of 80 that starts at 20 when the tail points up
    // and at 0 when it points down.
    const QSize size(220, 100);  // (W − 20) / 4 = 50
    const struct {
        BALLOON_QUADRANT quadrant;
        QPoint tip;
        int bodyTop, bodyHeight;
    } cases[] = {
        {BQ_TOPLEFT, {50, 1}, 20, 80},
        {BQ_TOPRIGHT, {170, 1}, 20, 80},
        {BQ_BOTTOMLEFT, {50, 98}, 0, 80},
        {BQ_BOTTOMRIGHT, {170, 98}, 0, 80},
    };
    // Far enough from the edges that a 220 by 100 balloon fits in each quadrant, so no shift
    // disturbs the expected tips. The top left case, for example, starts at (450, 399).
    const QPoint anchor(500, 400);
    for (const auto& c : cases) {
        const BalloonPlacement p = PlaceBalloon(size, anchor, c.quadrant, desktop);
        EXPECT_EQ(p.tip(), c.tip) << c.quadrant;
        // The tip is relative to the balloon, so adding the balloon's corner must give back the
        // anchor in desktop coordinates.
        EXPECT_EQ(p.topLeft + p.tip(), anchor) << c.quadrant;
        EXPECT_EQ(p.body.top(), c.bodyTop) << c.quadrant;
        EXPECT_EQ(p.body.height(), c.bodyHeight) << c.quadrant;
    }
}

TEST(BalloonGeometry, NearTheLeftEdgeTheBalloonShiftsAndTheTipStillTouches)
{
    // Unshifted, the balloon would start at 20 − 50 = −30. It is moved right by 30 to 0, and the
    // tip moves left by the same 30, from 50 to 20, to stay on the anchor. The top is 600 − 98 =
    // 502.
    const QPoint anchor(20, 600);
    const BalloonPlacement p = PlaceBalloon(QSize(220, 100), anchor, BQ_BOTTOMLEFT, desktop);
    EXPECT_EQ(p.topLeft, QPoint(0, 502));
    EXPECT_EQ(p.tip(), QPoint(20, 98));
    EXPECT_EQ(p.topLeft + p.tip(), anchor);
    EXPECT_EQ(p.tail.point(0).x(), 70) << "the tail's base stays where it was";

    // The mirrored case: 990 − 170 = 820 would put the right edge at 1040, so the balloon moves
    // left by 40 to 780 and the tip goes from 170 to 210.
    const BalloonPlacement right = PlaceBalloon(QSize(220, 100), QPoint(990, 100), BQ_TOPRIGHT, desktop);
    EXPECT_EQ(right.topLeft.x() + 220, 1000);
    EXPECT_EQ(right.topLeft + right.tip(), QPoint(990, 100));
}

TEST(CBalloonHelp, LongTextWrapsAtHalfTheScreen)
{
    MainWindowScope main;
    const std::string paragraph(600, 'x');
    std::string words;
    // Eighty words of twelve characters with spaces between them give the text many places to
    // break.
    for (int i = 0; i < 80; ++i)
        words += "Rozliczenie ";
    QWidget* window = CBalloonHelp::LaunchBalloon("Uwaga", words, QPoint(100, 100), nullptr, IDI_ASTERISK,
                                                  unDISABLE_FADE, nullptr, "", 0, 0, 0);
    auto* balloon = CBalloonHelp::FromWindow(window);
    ASSERT_NE(balloon, nullptr);
    const int half = QApplication::primaryScreen()->geometry().width() / 2;
    // One pixel beyond half the screen is tolerated.
    EXPECT_LE(balloon->CalcContentSize().width(), half + 1);
    // More than two line heights proves that the text really wrapped and was not merely cut to the
    // width.
    EXPECT_GT(balloon->CalcContentSize().height(), QFontMetrics(QApplication::font()).height() * 2);
    // The window adds 16 pixels to the client width and 36 to its height, for the frame around the
    // content and the tail.
    EXPECT_EQ(balloon->CalcWindowSize(), balloon->CalcClientSize() + QSize(16, 36));
    EXPECT_EQ(balloon->Quadrant(), BQ_TOPLEFT);
    EXPECT_TRUE(balloon->HasIcon());
    delete balloon;
    // The window has just been destroyed, so the lookup must work from the pointer value without
    // touching the object.
    EXPECT_EQ(CBalloonHelp::FromWindow(window), nullptr);
}

// The icon forms: a system icon by its number, an image of a list by its index; a number the system
// has no icon for, or an index outside the list, leaves the balloon without an icon.
TEST(CBalloonHelp, AnIconThatCannotBeHadLeavesNone)
{
    QPixmap image(16, 16);
    image.fill(Qt::red);
    const QList<QPixmap> list{image, image};
    // Each case sets an icon in one of the two forms and says whether the balloon should have one
    // afterwards. The list has two images, so index 2 is the first one past its end.
    const struct {
        const char* name;
        std::function<void(CBalloonHelp&)> set;
        bool icon;
    } cases[] = {
        {"IDI_HAND", [](CBalloonHelp& b) { b.SetIcon(IDI_HAND); }, true},
        {"IDI_ASTERISK", [](CBalloonHelp& b) { b.SetIcon(IDI_ASTERISK); }, true},
        {"unknown number", [](CBalloonHelp& b) { b.SetIcon(UINT(4711)); }, false},
        {"list index 0", [&list](CBalloonHelp& b) { b.SetIcon(list, 0); }, true},
        {"list index 1", [&list](CBalloonHelp& b) { b.SetIcon(list, 1); }, true},
        {"list index = count", [&list](CBalloonHelp& b) { b.SetIcon(list, 2); }, false},
        {"list index -1", [&list](CBalloonHelp& b) { b.SetIcon(list, -1); }, false},
    };
    for (const auto& c : cases) {
        CBalloonHelp balloon;
        // Starting with a valid icon makes the negative cases stricter: a failed SetIcon must
        // remove the earlier icon, not just leave it alone.
        balloon.SetIcon(image);
        c.set(balloon);
        EXPECT_EQ(balloon.HasIcon(), c.icon) << c.name;
    }
}

// A derived balloon measures and draws its own header and content.
TEST(CBalloonHelp, ADerivedBalloonDrawsItsOwnHeaderAndContent)
{
    MainWindowScope main;
    struct Framed : CBalloonHelp {
        // Mutable because DrawHeader is const. Only calls with a painter are counted, since a null
        // painter asks for the size alone.
        mutable int drawn = 0;
        QSize DrawHeader(QPainter* painter) const override
        {
            drawn += painter ? 1 : 0;
            return {120, 30};
        }
        QSize DrawContent(QPainter*, int) const override { return {200, 90}; }
    } balloon;
    // The width is the larger of 120 and 200; the height is the header's 30, a gap of 8 and the
    // content's 90, which makes 128.
    EXPECT_EQ(balloon.CalcClientSize(), QSize(200, 30 + 8 + 90));
    QWidget* window = &balloon;
    // The balloon is a local object, so unDELETE_THIS_ON_CLOSE must not be among its options:
    // closing it would then delete memory that was never allocated with new.
    ASSERT_TRUE(balloon.Create("Uwaga", "Tekst", QPoint(300, 300), nullptr, unDISABLE_FADE, nullptr, "", 0, QPixmap(), 0, 0));
    // Rendering into a pixmap forces a paint without waiting for the window system. Further paints
    // may happen, hence at least one drawing is expected rather than exactly one.
    window->grab();
    EXPECT_GE(balloon.drawn, 1);
    balloon.close();
}

TEST(CBalloonHelp, FontsSetBeforeCreateAreKept)
{
    MainWindowScope main;
    const std::string title = "Uwaga";
    // The expected header width is the bare advance of the title, which holds because these
    // balloons have neither an icon nor a close button.
    const auto headerWidth = [&](const QFont& font) { return QFontMetrics(font).horizontalAdvance(QString::fromStdString(title)); };
    QFont large = QApplication::font();
    large.setPointSize(QApplication::font().pointSize() * 3);
    QFont content = QApplication::font();
    content.setPointSize(QApplication::font().pointSize() * 2);
    QFont boldContent = content;
    boldContent.setWeight(QFont::Bold);
    // The sizes differ, three and two times the application font, so the measured width shows
    // which font the header used. The second case leaves the title font unset and expects it to be
    // derived from the content font.
    const struct {
        const char* what;
        bool setTitle;
        bool setContent;
        QFont expected;
    } cases[] = {
        {"a title font of the caller's", true, false, large},
        {"without one, the content font in bold", false, true, boldContent},
    };
    for (const auto& c : cases) {
        CBalloonHelp balloon;
        // The setters run before Create, which must not replace the caller's fonts with its
        // defaults.
        if (c.setTitle)
            balloon.SetTitleFont(large);
        if (c.setContent)
            balloon.SetContentFont(content);
        ASSERT_TRUE(balloon.Create(title, "Tekst", QPoint(200, 200), nullptr, unDISABLE_FADE, nullptr, "", 0, QPixmap(),
                                   1, BQ_TOPLEFT));
        EXPECT_EQ(balloon.CalcHeaderSize().width(), headerWidth(c.expected)) << c.what;
    }
}

TEST(CBalloonHelp, FadesInThenCountsItsTimeoutThenFadesOut)
{
    MainWindowScope main;
    // UI_General comes first because Qt reports the other effects as off while it is disabled;
    // read later, their saved values would be wrong.
    const Qt::UIEffect effects[] = {Qt::UI_General, Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip};
    bool before[3];
    for (int i = 0; i < 3; ++i) {
        before[i] = QApplication::isEffectEnabled(effects[i]);
        QApplication::setEffectEnabled(effects[i], true);
    }
    // Allocated with new because unDELETE_THIS_ON_CLOSE makes the balloon delete itself.
    auto* balloon = new SteppedBalloon;
    balloon->Create("Informacja", "Zapisano dane.", QPoint(200, 200), nullptr, unDELETE_THIS_ON_CLOSE, nullptr, "",
                    10000, QPixmap(), 1, BQ_TOPLEFT);
    QPointer<QWidget> alive(balloon);
    // The fade starts at 5 and ten ticks bring it to 255, which fits a step of 25: 5 + 10 × 25 =
    // 255. No events are processed between the ticks, so the balloon's own timers cannot add
    // steps.
    EXPECT_EQ(balloon->Opacity(), 5);
    for (int step = 1; step <= 10; ++step)
        balloon->OnFadeInTick();
    EXPECT_EQ(balloon->Opacity(), 255);
    balloon->OnFadeInTick();
    EXPECT_EQ(balloon->Opacity(), 255) << "passing 255 ends the fade-in and starts the timeout";
    // The end of the timeout already lowers the opacity to 250, before the first fade-out tick.
    balloon->OnTimeoutElapsed();
    EXPECT_EQ(balloon->Opacity(), 250);
    int steps = 0;
    // The QPointer stops the loop if the balloon is destroyed, and the limit of 20 ends it if the
    // balloon never closes.
    while (alive && balloon->isVisible() && steps < 20) {
        balloon->OnFadeOutTick();
        ++steps;
    }
    // With steps of 25, ten ticks take 250 down to 0 and the eleventh closes the balloon.
    EXPECT_EQ(steps, 11);
    // Closing only schedules the deletion. Without an event loop it happens when the
    // DeferredDelete events are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "a balloon launched to delete itself is gone";
    // Restored in reverse because enabling the fading tooltip also enables the animated one; the
    // animated effect's own saved value has to be applied after it.
    for (int i = 2; i >= 0; --i)
        QApplication::setEffectEnabled(effects[i], before[i]);
}

TEST(CBalloonHelp, OneKeyPressClosesAllAndTheSharedHookGoesWithTheLast)
{
    MainWindowScope main;
    QPointer<QWidget> first = CBalloonHelp::LaunchBalloon("A", "jeden", QPoint(100, 100), nullptr, 0,
                                                          unCLOSE_ON_KEYPRESS | unDISABLE_FADE, nullptr, "", 0, 0, 0);
    QPointer<QWidget> second = CBalloonHelp::LaunchBalloon("B", "dwa", QPoint(300, 100), nullptr, 0,
                                                           unCLOSE_ON_KEYPRESS | unDISABLE_FADE, nullptr, "", 0, 0, 0);
    // Both balloons ask to close on a key press, and neither asks for mouse closing, so only the
    // keyboard hook may be present.
    EXPECT_TRUE(CBalloonHelp::KeyboardHookInstalled());
    EXPECT_FALSE(CBalloonHelp::MouseHookInstalled());
    // The key goes to a window unrelated to either balloon, which shows that the hook sees input
    // for the whole application.
    QWidget focus;
    focus.show();
    QTest::keyClick(&focus, Qt::Key_A);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    // Checked after both balloons are destroyed, since the hook has to stay as long as one of them
    // still needs it.
    EXPECT_FALSE(CBalloonHelp::KeyboardHookInstalled());
}

// A failure told in a balloon over a dialog: the first Escape in any of its controls takes the
// balloon away and leaves the dialog with what the user typed.
TEST(CBalloonHelp, EscapeInTheWindowABalloonSpeaksOfClosesOnlyTheBalloon)
{
    QDialog dialog;
    dialog.setGeometry(100, 100, 300, 120);
    auto* folder = new QLineEdit(&dialog);
    dialog.show();
    // The line edit can hold the keyboard focus only in the active window.
    QApplication::setActiveWindow(&dialog);
    folder->setFocus();
    QCoreApplication::processEvents();
    QPointer<QWidget> balloon = CBalloonHelp::LaunchBalloon(
        "Błąd", "Folder nie istnieje.", dialog.mapToGlobal(QPoint(5, 5)), &dialog, 0,
        unCLOSE_ON_KEYPRESS | unDISABLE_FADE, &dialog, "", 0, 0, 0);
    // Launching the balloon must not take the focus, or the user's typing would be interrupted.
    // The key events below also rely on the line edit having it.
    ASSERT_TRUE(folder->hasFocus());

    // The balloon must consume this key. If it also reached the dialog, QDialog would reject
    // itself and both would disappear.
    QTest::keyClick(folder, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(balloon.isNull()) << "the balloon closes";
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays";
    QTest::keyClick(folder, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible()) << "without a balloon Esc is the dialog's";
}

TEST(CBalloonHelp, ClickOpensTheUrlAndTheCloseButtonNeedsARelease)
{
    MainWindowScope main;
    // Records the address in place of opening a browser, and restores the earlier function when
    // the test ends.
    OpenedUrls opened;
    QPointer<QWidget> link = CBalloonHelp::LaunchBalloon("Aktualizacja", "Nowa wersja programu.", QPoint(100, 100),
                                                         nullptr, 0, unDISABLE_FADE, nullptr,
                                                         "https://aktualizacje.example.pl/qx", 0, 0, 0);
    auto* balloon = CBalloonHelp::FromWindow(link);
    ASSERT_NE(balloon, nullptr);
    const QPoint inside = balloon->rect().center();
    QMouseEvent down = press(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    QMouseEvent up = press(QEvent::MouseButtonRelease, inside, Qt::LeftButton);
    // sendEvent delivers directly and returns when the event has been handled, so press and
    // release arrive in order without the window system.
    QApplication::sendEvent(balloon, &down);
    QApplication::sendEvent(balloon, &up);
    // After this the balloon pointer refers to a destroyed object, and it is assigned anew before
    // its next use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opened.urls, QStringList{"https://aktualizacje.example.pl/qx"});
    EXPECT_TRUE(link.isNull());

    QPointer<QWidget> closable = CBalloonHelp::LaunchBalloon("Tytuł", "Treść", QPoint(100, 100), nullptr, 0,
                                                             unSHOW_CLOSE_BUTTON | unDISABLE_FADE, nullptr, "", 0, 0, 0);
    balloon = CBalloonHelp::FromWindow(closable);
    ASSERT_NE(balloon, nullptr);
    const QPoint button = balloon->CloseButtonRect().center();
    QMouseEvent onButton = press(QEvent::MouseButtonPress, button, Qt::LeftButton);
    // A point at the left edge, halfway down, lies outside the close button.
    QMouseEvent releasedOutside = press(QEvent::MouseButtonRelease, QPoint(2, balloon->height() / 2), Qt::LeftButton);
    QApplication::sendEvent(balloon, &onButton);
    QApplication::sendEvent(balloon, &releasedOutside);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closable.isNull()) << "pressing the button and releasing outside it keeps the balloon";
    // A complete click follows on the same balloon, so the abandoned one before it must not have
    // left the button in a state that blocks closing.
    QMouseEvent again = press(QEvent::MouseButtonPress, button, Qt::LeftButton);
    QMouseEvent releasedOn = press(QEvent::MouseButtonRelease, button, Qt::LeftButton);
    QApplication::sendEvent(balloon, &again);
    QApplication::sendEvent(balloon, &releasedOn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closable.isNull());
}

TEST(CBalloonHelp, ALocalPathIsNeverOpened)
{
    MainWindowScope main;
    OpenedUrls opened;
    // The same click as in the URL test, but with a file path as the target; the recorder must
    // receive nothing.
    QPointer<QWidget> link = CBalloonHelp::LaunchBalloon("Plik", "Kliknij", QPoint(100, 100), nullptr, 0,
                                                         unDISABLE_FADE, nullptr, "/usr/bin/xterm", 0, 0, 0);
    auto* balloon = CBalloonHelp::FromWindow(link);
    ASSERT_NE(balloon, nullptr);
    QMouseEvent down = press(QEvent::MouseButtonPress, balloon->rect().center(), Qt::LeftButton);
    QMouseEvent up = press(QEvent::MouseButtonRelease, balloon->rect().center(), Qt::LeftButton);
    QApplication::sendEvent(balloon, &down);
    QApplication::sendEvent(balloon, &up);
    EXPECT_TRUE(opened.urls.isEmpty());
}

// Only a balloon asked to be topmost is kept above every other window.
TEST(CBalloonHelp, OnlyTheTopmostOptionMakesItTopmost)
{
    MainWindowScope main;
    // Both values run through the same launch, so the flag is checked for its absence as well as
    // its presence.
    for (const bool topmost : {false, true}) {
        QPointer<QWidget> balloon = CBalloonHelp::LaunchBalloon(
            "Uwaga", "Tekst", QPoint(200, 200), nullptr, 0, unDISABLE_FADE | (topmost ? unSHOW_TOPMOST : 0u), nullptr,
            "", 0, 0, 0);
        ASSERT_FALSE(balloon.isNull());
        EXPECT_EQ(balloon->windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        // The Windows-style extended flags have to agree with Qt's window flags. The tool window
        // style is expected in both rounds, whatever the topmost option says.
        EXPECT_EQ((qx::ui::windowExStyle(balloon) & WS_EX_TOPMOST) != 0, topmost);
        EXPECT_TRUE(qx::ui::windowExStyle(balloon) & WS_EX_TOOLWINDOW);
        delete balloon.data();
    }
}

TEST(CBalloonHelp, WithoutAParentTheMainWindowOwnsItAndWithoutThatThereIsNone)
{
    // Kept so that the main window can be put back. The checks in between are EXPECTs, so a failed
    // one does not return early and skip the restoring.
    QWidget* const previous = qx::ui::Application::instance()->mainWindow();
    qx::ui::Application::instance()->setMainWindow(nullptr);
    {
        // The inner block destroys this balloon before the main window is set again. With no
        // parent given and no main window to fall back on, Create must report failure and show
        // nothing.
        CBalloonHelp balloon;
        EXPECT_FALSE(balloon.Create("Uwaga", "Tekst", QPoint(200, 200), nullptr, unDISABLE_FADE, nullptr, "", 0,
                                    QPixmap(), 0, 0));
        EXPECT_FALSE(balloon.isVisible());
    }
    qx::ui::Application::instance()->setMainWindow(previous);

    MainWindowScope main;
    QPointer<QWidget> owned = CBalloonHelp::LaunchBalloon("Uwaga", "Tekst", QPoint(200, 200), nullptr, 0,
                                                          unDISABLE_FADE, nullptr, "", 0, 0, 0);
    ASSERT_FALSE(owned.isNull());
    EXPECT_EQ(owned->parentWidget(), &main.window);
    EXPECT_TRUE(owned->isVisible());
    // A main window exists at this point, so the result shows that an explicit parent takes
    // precedence over it. The dialog need not be shown to own a balloon.
    QDialog dialog;
    QPointer<QWidget> given = CBalloonHelp::LaunchBalloon("Uwaga", "Tekst", QPoint(200, 200), nullptr, 0,
                                                          unDISABLE_FADE, &dialog, "", 0, 0, 0);
    ASSERT_FALSE(given.isNull());
    EXPECT_EQ(given->parentWidget(), &dialog) << "a parent given is kept";
    // Deleted while its parent dialog still exists; a QPointer becomes null on deletion, so no
    // stale address remains.
    delete given.data();
    delete owned.data();
}
