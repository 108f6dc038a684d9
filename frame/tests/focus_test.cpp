// The keys after a modal window: a command chosen from the menu with the keyboard opens a window
// while the menu bar still holds the keys; when the window closes they go back to the view's control
// that had them before the menu, not to the menu bar, which would leave the view deaf.

#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ShownProgram;

// A modal window without an owner (as the password change opens), closed as soon as it has the keys.
void RunOwnerlessModalWindow()
{
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        dialog.reject();
    });
    dialog.exec();
}

TEST(FocusAfterModalWindow, ReturnsToTheViewControlThatHadItBeforeTheMenu)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    ShownProgram program(arguments);
    ASSERT_TRUE(program.InitInstance());
    auto* frame = program.MainFrame();
    frame->ReloadMenus();
    auto* list = new QLineEdit(frame->ViewPane() ? frame->ViewPane() : frame);
    list->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);

    struct Case {
        const char* name;
        bool menuHoldsKeys;
    };
    for (const Case& c : {Case{"command from the keyboard menu", true}, Case{"command from the view", false}}) {
        SCOPED_TRACE(c.name);
        if (c.menuHoldsKeys) {
            // As Alt and a menu's letter leave it while the chosen command runs.
            ASSERT_TRUE(frame->menuWidget() && frame->menuWidget()->isVisible());
            frame->menuWidget()->setFocus(Qt::MenuBarFocusReason);
        }
        RunOwnerlessModalWindow();
        // The window manager hands the keys back to the main window.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::qWait(20);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, list) << "the keys are on " << (focus ? focus->metaObject()->className() : "nothing");
        list->setFocus();
    }
    frame->hide();
    program.ExitInstance();
}

} // namespace
} // namespace quillon
