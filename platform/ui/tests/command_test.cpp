/*
 * Checks how command ids travel from menus, tool buttons and accelerator keys to their handlers,
 * and how update handlers set the state of the items that show them. A fixture joins a view, a
 * frame and an application target into one route, and their handlers write the name of the level
 * that ran into a shared list. The tests then compare that list with the expected order. Menu
 * state is refreshed when a popup opens, the state of bars and panes during idle passes that the
 * test calls by hand.
 */
#include "platform/ui/application.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/framewindow.h"
#include "platform/ui/menu.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx::ui;

namespace {

constexpr UINT ID_SHARED = 13312;     // handled by view, frame and application
constexpr UINT ID_FRAME = 24587;      // frame and application
constexpr UINT ID_APP = 13056;        // application only
constexpr UINT ID_NOBODY = 12000;
constexpr UINT ID_CHECKED = 24578;
constexpr UINT ID_PANE = 28673;

// Shared by the handlers of all three levels; the fixture's constructor empties it, so no test
// sees the entries of the one before.
std::vector<std::string> handledBy;

class View : public WindowT<QWidget> {
public:
    View()
    {
        onCommand(ID_SHARED, [] { handledBy.push_back("view"); });
    }
};

// The ids overlap on purpose: ID_SHARED has a handler at each level, ID_FRAME in the frame and the
// application, ID_APP in the application alone. The name recorded therefore tells how far along
// the route a command got.
struct Fixture : ::testing::Test {
    FrameWindow frame;
    View* view = new View;
    CommandTarget app;

    Fixture()
    {
        handledBy.clear();
        frame.setCentralWidget(view);
        frame.setActiveView(view);
        frame.setApplicationTarget(&app);
        frame.onCommand(ID_SHARED, [] { handledBy.push_back("frame"); });
        frame.onCommand(ID_FRAME, [] { handledBy.push_back("frame"); });
        frame.onCommand(ID_CHECKED, [] { handledBy.push_back("frame"); });
        app.onCommand(ID_SHARED, [] { handledBy.push_back("app"); });
        app.onCommand(ID_FRAME, [] { handledBy.push_back("app"); });
        app.onCommand(ID_APP, [] { handledBy.push_back("app"); });
    }

    // Takes the path of a menu choice: WM_COMMAND with the id in the low word of wParam and 0 in
    // the high word.
    void command(UINT id) { sendMessage(&frame, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
};

} // namespace

TEST_F(Fixture, CommandsGoToTheActiveViewThenTheFrameThenTheApplication)
{
    command(ID_SHARED);
    command(ID_FRAME);
    command(ID_APP);
    command(ID_NOBODY);
    // Four commands leave three entries: the first level with a handler ends the route, and
    // ID_NOBODY passes through all of them without a trace.
    EXPECT_EQ(handledBy, (std::vector<std::string>{"view", "frame", "app"}));
}

TEST_F(Fixture, MenuItemsGetTheirUpdateStateWhenThePopupOpens)
{
    frame.onUpdate(ID_CHECKED, [](CommandUpdate& u) { u.setCheck(2); });
    frame.onUpdate(ID_FRAME, [](CommandUpdate& u) {
        // Wins over the default of enabling an item whose command has a handler; ID_FRAME has one
        // in the frame and in the application, yet its item ends up disabled.
        u.enable(false);
        u.setText("&Odśwież wszystko\tF5");
    });
    QMenu* popup = appendPopup(frame.menuBar(), "&Widok");
    QAction* checked = appendCommand(popup, ID_CHECKED, "Pasek s&krótów");
    QAction* refresh = appendCommand(popup, ID_FRAME, "&Odśwież\tF5");
    QAction* orphan = appendCommand(popup, ID_NOBODY, "Nic");
    QAction* app = appendCommand(popup, ID_APP, "Uruchom");
    frame.bindMenuBar();

    // Raises the signal by hand, so the update handlers run without a popup on the screen.
    emit popup->aboutToShow();
    EXPECT_EQ(actionCheckState(checked), 2);
    EXPECT_TRUE(checked->isEnabled()) << "a command handler exists";
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_EQ(refresh->text(), QString("&Odśwież wszystko\tF5"));
    EXPECT_FALSE(orphan->isEnabled()) << "no handler anywhere";
    EXPECT_TRUE(app->isEnabled()) << "the application's handler counts";

    checked->trigger();
    refresh->trigger();
    // A menu command is started from the event loop, not inside trigger(), so the list may be
    // looked at only after the loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(handledBy, (std::vector<std::string>{"frame"})) << "a disabled command does not run";
}

TEST_F(Fixture, ToolButtonsAndPanesGetTheirStateAtIdleTime)
{
    auto* application = Application::instance();
    // Stops the test here, since the application object is used through this pointer from now on.
    ASSERT_NE(application, nullptr);
    application->setMainWindow(&frame);
    bool viewOn = true;
    view->onUpdate(ID_SHARED, [&](CommandUpdate& u) { u.setRadio(viewOn); });
    frame.onUpdate(ID_PANE, [](CommandUpdate& u) { u.setText("Jan Kowalski"); });
    QToolBar* bar = frame.addCommandBar("Pasek narzędzi");
    QAction* add = appendCommand(bar, ID_SHARED, "Dodaj");
    QAction* orphan = appendCommand(bar, ID_NOBODY, "Nic");
    QLabel* pane = frame.statusPanes()->addPane(ID_PANE, "", 120);
    frame.show();

    application->wakeIdle();
    // Pass 0 runs the update handlers: the radio mark, the disabled orphan and the pane's text all
    // come from this call.
    EXPECT_TRUE(application->idlePass());
    EXPECT_TRUE(add->isChecked());
    EXPECT_FALSE(orphan->isEnabled());
    EXPECT_EQ(pane->text(), QString("Jan Kowalski"));

    // Changes what the update handler would report; the button must keep its old state through the
    // next two passes, the second of which returns false and ends the idle work.
    viewOn = false;
    EXPECT_TRUE(application->idlePass()) << "the first pass asks for one more";
    EXPECT_TRUE(add->isChecked()) << "only pass 0 updates the bars";
    EXPECT_FALSE(application->idlePass()) << "idle work is over until the next activity";

    QTest::mouseClick(bar->widgetForAction(add), Qt::LeftButton);
    EXPECT_EQ(handledBy, (std::vector<std::string>{"view"}));
    // The click has put the count back to pass 0, so the bars are updated again and the button at
    // last shows the false set above.
    EXPECT_TRUE(application->idlePass()) << "input starts idle processing again";
    EXPECT_FALSE(add->isChecked());
    // The frame goes away with the fixture while the application object lives on, so it must not
    // keep the pointer.
    application->setMainWindow(nullptr);
}

TEST_F(Fixture, AcceleratorsSendCommandsBeforeTheFocusedControlSeesTheKey)
{
    frame.accelerators().add(ACCEL{FVIRTKEY, 0x74 /* F5 */, ID_FRAME});
    frame.accelerators().add(ACCEL{FVIRTKEY | FCONTROL, 'N', ID_SHARED});
    // An entry with Windows' FNOINVERT, which only keeps the menu from flashing, is a key like any other.
    constexpr unsigned char kNoInvert = 0x02;
    frame.accelerators().add(ACCEL{FVIRTKEY | kNoInvert | FALT, '1', ID_FRAME});
    frame.show();
    // The keys go to the view, not to the frame that owns the table. Plain N and plain 1 lack the
    // modifier of their entries and send nothing, so five keys give three commands.
    QTest::keyClick(view, Qt::Key_F5);
    QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_N);
    QTest::keyClick(view, Qt::Key_1, Qt::AltModifier);
    QTest::keyClick(view, Qt::Key_1);
    EXPECT_EQ(handledBy, (std::vector<std::string>{"frame", "view", "frame"}));
}

// A command chosen in a menu that opens a modal window (the frame hides its menu bar and runs the
// login) starts once the menu is done with the key that chose it: run inside the menu's handling
// of that key, it would leave the menu open over its window, taking the keys.
TEST_F(Fixture, AMenuCommandStartsOnceItsMenuIsDoneAndClosed)
{
    QMenu* popup = appendPopup(frame.menuBar(), "&Podmiot");
    appendCommand(popup, ID_FRAME, "&Dane podmiotu");
    constexpr UINT ID_MODAL = 24581;
    appendCommand(popup, ID_MODAL, "Zmień użytko&wnika");
    frame.bindMenuBar();
    // Turns true after keyClick has returned. A handler that reads false was therefore called from
    // within the menu's handling of the key.
    bool keyHandled = false;
    std::vector<std::string> seen;
    frame.onCommand(ID_MODAL, [&] {
        seen.push_back(keyHandled ? "after the key" : "inside the menu's key");
        frame.menuBar()->hide();
        QDialog modal(&frame);
        // Fires inside the modal loop that exec() starts below, looks for an open menu and ends
        // the loop; without the reject() the test would hang there.
        QTimer::singleShot(100, &modal, [&] {
            seen.push_back(QApplication::activePopupWidget() || popup->isVisible() ? "the menu is open" : "no menu");
            modal.reject();
        });
        modal.exec();
    });
    frame.show();
    frame.activateWindow();
    // The Alt key opens a menu by its letter only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    QTest::keyClick(&frame, Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == popup; }, 2000));
    QTest::keyClick(popup, Qt::Key_W);
    keyHandled = true;
    // The two entries come from the command handler and from the timer inside its dialog, so
    // waiting for both also waits for the dialog to close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 2000));
    EXPECT_EQ(seen, (std::vector<std::string>{"after the key", "no menu"}));
}

TEST(Menus, CopiedPopupsOutliveTheirSource)
{
    QMenu target;
    appendCommand(&target, 1, "Pierwsza");
    {
        QMenu source;
        appendCommand(&source, 2, "Druga");
        QMenu* nested = appendPopup(&source, "Więcej");
        appendCommand(nested, 3, "Trzecia");
        // Inserts at position 1, behind "Pierwsza", giving the order "Pierwsza", "Druga",
        // "Więcej". The source and its nested popup are destroyed at the end of this block, so
        // what is read below has to belong to the target.
        copyMenuItems(&target, 1, &source);
    }
    ASSERT_EQ(menuItemCount(&target), 3);
    EXPECT_EQ(menuItemPosition(&target, 2), 1);
    // The 2 here is a position, that of "Więcej"; in menuItemPosition above it is the command id
    // of "Druga".
    QMenu* copied = menuItemAt(&target, 2)->menu();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(menuItemPosition(copied, 3), 0);
    EXPECT_EQ(menuItemPosition(&target, 99), -1);
}
