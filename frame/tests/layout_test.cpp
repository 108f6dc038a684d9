// The main window's bars around its view area: after a login shows them, each visible bar takes its
// own band below the menu bar, none overlaps another, and the view area fills what is left; the
// closed module bar gives way to the space fill, the open pinned one takes its width. A module
// refused at its opening is told beside its shortcut.

#include "frame/app/quillonapp.h"
#include "frame/config/commandids.h"
#include "controls/views/balloonhelp.h"
#include "frame/tests/frame_test_support.h"
#include "frame/tests/shown_program.h"
#include "frame/window/instancebar.h"
#include "frame/window/outlinebar.h"
#include "frame/window/quillonframewnd.h"
#include "frame/window/servicebar.h"
#include "frame/window/shortcutbar.h"
#include "frame/window/statusbar.h"
#include "frame/window/toolbar.h"
#include "platform/ui/message.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using qx::frame::testing::ConfigFile;
using qx::frame::testing::ConfigFolder;
using qx::frame::testing::ProgramArguments;
using qx::frame::testing::ServiceScript;
using qx::controls::CBalloonHelp;

// The window as a login leaves it, with its bars shown, without a database.
class ProgramWithBars : public CQuillonApp {
public:
    using CQuillonApp::CQuillonApp;
    BOOL Login() override
    {
        MainFrame()->ReloadMenus();
        MainFrame()->ShowFrameParts();
        MainFrame()->show();
        return TRUE;
    }
    void ReportStartupProblem(const std::string& text) override { ADD_FAILURE() << text; }

    qx::frame::CRtFrameWnd& Frame() { return dynamic_cast<qx::frame::CRtFrameWnd&>(*MainFrame()); }
    // The window at 900 × 600 with the home service in its view area; false when it did not come.
    bool ShowHome()
    {
        qx::frame::CRtFrameWnd& frame = Frame();
        frame.resize(900, 600);
        if (!QTest::qWaitForWindowExposed(&frame)) return false;
        qx::ui::sendMessage(&frame, WM_COMMAND, qx::frame::ID_HOME, 0);
        return QTest::qWaitFor([&] { return frame.ViewPane() != nullptr; }, 2000);
    }
};

TEST(MainWindowLayout, TheBarsShareTheWindowBelowTheMenuAndTheViewAreaTakesTheRest)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?>
<cfg><startup/><home label="Klienci" progid="QxTest.Klienci.1"/>
  <tree><tree_item label="Klienci" progid="QxTest.Klienci.1"/></tree>
  <bar><bar_item label="Klienci" progid="QxTest.Klienci.1" image="0"/></bar></cfg>)");
    ProgramArguments arguments(configuration.path());
    // The services outlive the program, whose queue destroys them.
    qx::frame::testing::ServiceRegistry services;
    services.registerService("QxTest.Klienci.1");
    ProgramWithBars program(arguments.argc(), arguments.argv());
    ASSERT_TRUE(program.InitInstance());
    ASSERT_TRUE(program.ShowHome());
    qx::frame::CRtFrameWnd& frame = program.Frame();
    QTest::qWait(50);

    const auto check = [&](const char* when) {
        const QRect menu = frame.menuWidget()->geometry();
        const QRect tools = frame.ToolBar().geometry();
        EXPECT_TRUE(frame.menuWidget()->isVisible()) << when;
        EXPECT_EQ(tools.top(), menu.bottom() + 1) << when << ": the tool bar starts under the menu";
        EXPECT_EQ(tools.width(), frame.width()) << when;
        std::vector<std::pair<const char*, QRect>> taken;
        for (QWidget* bar : std::initializer_list<QWidget*>{&frame.ToolBar(), &frame.StatusBar(), &frame.ShortcutBar(),
                                                            &frame.ProgramBar(), &frame.ModuleBar(), &frame.SpaceFill()})
            if (bar->isVisible()) taken.emplace_back(bar->metaObject()->className(), bar->geometry());
        for (std::size_t i = 0; i < taken.size(); ++i) {
            EXPECT_TRUE(frame.rect().contains(taken[i].second)) << when << " " << taken[i].first;
            for (std::size_t j = i + 1; j < taken.size(); ++j)
                EXPECT_FALSE(taken[i].second.intersects(taken[j].second))
                    << when << ": " << taken[i].first << " and " << taken[j].first;
        }
        QWidget* view = frame.ViewPane();
        ASSERT_NE(view, nullptr);
        for (const auto& [name, rect] : taken)
            if (std::string(name) != "qx::frame::CRtServiceBar" || !(frame.ModuleBar().Mode() & qx::frame::CRtServiceBar::kAutoHide)) {
                EXPECT_FALSE(view->geometry().intersects(rect)) << when << ": the view area and " << name;
            }
        EXPECT_EQ(frame.StatusBar().geometry().bottom(), frame.height() - 1) << when;
        EXPECT_EQ(view->geometry().right(), frame.width() - 1) << when;
    };

    // A first start: the module bar closed to its strip.
    EXPECT_TRUE(frame.ModuleBar().Mode() & qx::frame::CRtServiceBar::kAutoHide);
    check("closed");
    const int closedLeft = frame.ViewPane()->geometry().left();

    frame.ModuleBar().SlideOut();
    frame.ModuleBar().TogglePinned();
    QTest::qWait(20);
    ASSERT_EQ(frame.ModuleBar().Mode(), qx::frame::CRtServiceBar::kOpen);
    check("pinned");
    EXPECT_EQ(frame.ViewPane()->geometry().left() - closedLeft,
              frame.ModuleBar().OpenWidth() - frame.ModuleBar().ClosedWidth())
        << "the pinned bar takes its open width from the view area";
    // Pinned, a click on the strip below its pin square leaves the bar as it is; the square hides it again.
    qx::frame::CRtServiceBar& moduleBar = frame.ModuleBar();
    QTest::mouseClick(&moduleBar, Qt::LeftButton, {}, QPoint(moduleBar.ClosedWidth() / 4, moduleBar.height() / 2));
    EXPECT_EQ(moduleBar.Mode(), qx::frame::CRtServiceBar::kOpen) << "a click on the pinned strip closed the bar";
    QTest::mouseClick(&moduleBar, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(moduleBar.Mode(), qx::frame::CRtServiceBar::kOpen | qx::frame::CRtServiceBar::kAutoHide);
    moduleBar.TogglePinned();
    QTest::qWait(20);

    frame.resize(700, 500);
    QTest::qWait(20);
    check("resized");
    frame.close();
    QTest::qWait(0);
    program.ExitInstance();
}

// A module the user may not open is refused beside its shortcut, whether he clicked the shortcut or
// pressed the key of its View item, and not in the corner of the view area, the screen's corner when
// the window is maximised. A module without a shortcut is still refused at the view area.
TEST(MainWindowLayout, AModuleRefusedIsToldBesideItsShortcut)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?>
<cfg><startup/><home label="Klienci" progid="QxTest.Klienci.1"/>
  <menu_view><menu_item label="Administracja" progid="QxTest.Administracja.1" accel_key="7" accel_modifier="1"/>
    <menu_item label="Raporty" progid="QxTest.Raporty.1"/></menu_view>
  <bar><bar_item label="Klienci" progid="QxTest.Klienci.1" image="0"/>
    <bar_item label="Administracja" progid="QxTest.Administracja.1" image="0"/></bar></cfg>)");
    ProgramArguments arguments(configuration.path());
    qx::frame::testing::ServiceRegistry services;
    services.registerService("QxTest.Klienci.1");
    const std::string refusal = "Uprawnienie Dostęp do modułu Administracja\nnie jest dostępne dla użytkownika \"anna\".";
    for (const char* progId : {"QxTest.Administracja.1", "QxTest.Raporty.1"}) {
        ServiceScript& script = services.script(services.registerService(progId));
        script.createResult = E_ACCESSDENIED;
        script.createRefusal = refusal;
    }
    ProgramWithBars program(arguments.argc(), arguments.argv());
    ASSERT_TRUE(program.InitInstance());
    ASSERT_TRUE(program.ShowHome());
    qx::frame::CRtFrameWnd& frame = program.Frame();
    QListWidget& shortcuts = frame.ShortcutBar().List();
    ASSERT_EQ(shortcuts.count(), 2);
    const QRect item = shortcuts.visualItemRect(shortcuts.item(1));
    const QRect shortcut(shortcuts.viewport()->mapToGlobal(item.topLeft()), item.size());
    // Where the refusal's tip points; the tip is closed for the next try.
    const auto refusedAt = [&](const char* how) -> QPoint {
        QApplication::processEvents();
        const std::vector<CBalloonHelp*> open = CBalloonHelp::OpenBalloons();
        if (open.empty()) {
            ADD_FAILURE() << how << ": nothing was refused";
            return {};
        }
        EXPECT_EQ(open.back()->Content(), refusal) << how;
        const QPoint anchor = open.back()->Anchor();
        for (CBalloonHelp* balloon : open)
            delete balloon;
        return anchor;
    };

    QTest::mouseClick(shortcuts.viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_TRUE(shortcut.contains(refusedAt("the shortcut clicked"))) << "beside the shortcut";
    QTest::keyClick(&frame, Qt::Key_7, Qt::AltModifier);
    EXPECT_TRUE(shortcut.contains(refusedAt("Alt+7"))) << "beside the shortcut";
    qx::ui::sendMessage(&frame, WM_COMMAND, qx::frame::ID_VIEW_FIRST + 1, 0);
    EXPECT_EQ(refusedAt("no shortcut"), frame.ViewPane()->mapToGlobal(QPoint(5, 5))) << "at the view area";
    frame.close();
    QTest::qWait(0);
    program.ExitInstance();
}


// A stored group that is no group leaves the bar without a current one: no caption, an empty list,
// until a group button is pressed.
TEST(MainWindowLayout, AStoredNegativeGroupLeavesTheShortcutBarWithoutACurrentGroup)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?>
<cfg><startup/><home label="Klienci" progid="QxTest.Klienci.1"/>
  <bar><bar_group label="Kadry" image="0"><bar_item label="Klienci" progid="QxTest.Klienci.1" image="0"/></bar_group>
    <bar_group label="Księgi" image="1"><bar_item label="Klienci" progid="QxTest.Klienci.1" image="0"/></bar_group>
  </bar></cfg>)");
    ProgramArguments arguments(configuration.path());
    qx::frame::testing::ServiceRegistry services;
    services.registerService("QxTest.Klienci.1");
    ProgramWithBars program(arguments.argc(), arguments.argv());
    program.Profile().writeInt("Pasek skrótów", "Grupa", -1);
    ASSERT_TRUE(program.InitInstance());
    ASSERT_TRUE(program.ShowHome());
    qx::frame::CRtShortcutBar& bar = program.Frame().ShortcutBar();
    EXPECT_EQ(bar.GroupCount(), 2);
    EXPECT_EQ(bar.CurrentGroup(), -1);
    EXPECT_EQ(bar.List().count(), 0);
    program.Frame().close();
    QTest::qWait(0);
    program.ExitInstance();
}

// The product's status bar has the date and the program user, and none of the online services'
// panes even where the services are set up.
TEST(MainWindowLayout, TheStatusBarHasTheDateAndTheUserOnly)
{
    ConfigFolder settings;
    const ConfigFile configuration(R"(<?xml version="1.0" encoding="utf-8"?><cfg><startup/><home/></cfg>)");
    ProgramArguments arguments(configuration.path());
    ProgramWithBars program(arguments.argc(), arguments.argv());
    program.Profile().writeString(CQuillonApp::kNetSection, "Adres", "https://uslugi.example/qx");
    ASSERT_TRUE(program.HasOnlineServices());
    ASSERT_TRUE(program.InitInstance());
    std::vector<std::pair<UINT, std::string>> fields;
    for (const auto& field : program.Frame().StatusBar().Fields()) fields.emplace_back(field->id, field->text);
    const std::vector<std::pair<UINT, std::string>> expected{{qx::frame::ID_PANE_DATE, "Bieżąca data"},
                                                             {qx::frame::ID_PANE_USER, "Użytkownik programu"}};
    EXPECT_EQ(fields, expected);
    program.ExitInstance();
}

} // namespace
} // namespace quillon
