/*
 * Checks how a window's controls follow its size and how its placement is kept in a profile
 * between openings. ResizableForm builds a window with constraints and installs the plugin before
 * showing it, so a stored placement is already applied when the window appears. TemporaryProfile
 * puts a private file behind the library's process state; a test that stores anything creates it
 * before the forms, so that it outlives them. The placement tests close one window, read the
 * stored values or open a second window on the same section, and compare.
 */
#include "controls/core/state.h"
#include "controls/tests/controlstesting.h"
#include "controls/views/flexlayout.h"
#include "controls/views/sysinfo.h"
#include "platform/base/profile.h"
#include "platform/base/tempfile.h"
#include "platform/ui/window.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <filesystem>

using namespace qx::controls;
using namespace qx::ui;

namespace {

using qx::controls::testing::kChild;

// A resizable window of 300 × 200 with a list, two buttons and a centred label.
struct ResizableForm {
    // The plugin is declared after the window and is therefore destroyed before it, while the
    // window it is installed on still exists.
    QWidget window;
    QWidget* list;
    QWidget* ok;
    QWidget* cancel;
    QWidget* centred;
    CVelFlexPlugin flex;

    explicit ResizableForm(const std::string& section = {})
    {
        setWindowStyle(&window, WS_POPUP | WS_THICKFRAME);
        window.setGeometry(200, 150, 300, 200);
        list = createWindow("ListBox", "", kChild, 0, QRect(10, 10, 200, 150), &window, 100);
        ok = createWindow("Button", "OK", kChild, 0, QRect(220, 140, 70, 22), &window, 1);
        cancel = createWindow("Button", "Anuluj", kChild, 0, QRect(220, 170, 70, 22), &window, 2);
        centred = createWindow("Static", "Razem", kChild, 0, QRect(100, 170, 50, 20), &window, 200);
        flex.AddFlexConstraint(100, FLX_EXPANDRIGHT, FLX_EXPANDDOWN);
        flex.AddFlexConstraint(1, FLX_SHIFTRIGHT, FLX_SHIFTDOWN);
        flex.AddFlexConstraint(2, FLX_SHIFTRIGHT, FLX_SHIFTDOWN);
        // The label moves by half the growth, so it stays in the middle while the buttons move by
        // all of it.
        flex.AddFlexConstraint(200, CVelFlexHorizontalConstraint(0.5, 0.5), FLX_SHIFTDOWN);
        flex.AddFlexConstraint(999, FLX_SHIFTRIGHT, FLX_SHIFTDOWN);  // no such control: skipped
        flex.SetProfileSection(section);
        flex.Install(&window, true);
        window.show();
    }
};

// Points the library at a profile of its own for the test.
struct TemporaryProfile {
    // The process id and a random number keep test runs from sharing a file. The order of the
    // members matters: the profile is built from file, and the reference is bound to what shared
    // holds.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("qx-flex-" + std::to_string(::getpid()) + "-" + std::to_string(rand()) + ".ini");
    std::shared_ptr<qx::base::Profile> shared = std::make_shared<qx::base::Profile>(file);
    qx::base::Profile& profile = *shared;
    TemporaryProfile() { PldGetProcessState()->m_pProfile = shared; }
    ~TemporaryProfile()
    {
        // The library's pointer is cleared so that later tests do not go on using a profile whose
        // file has been removed.
        PldGetProcessState()->m_pProfile.reset();
        std::filesystem::remove(file);
    }
};

} // namespace

TEST(FlexibleLayout, ControlsFollowTheirFactorsOfTheGrowth)
{
    ResizableForm form;
    form.window.resize(400, 250);  // grows by 100 × 50
    // The list takes the whole growth into its size: 200 + 100 wide and 150 + 50 high. The buttons
    // take it into their position: OK goes from 220, 140 to 320, 190.
    EXPECT_EQ(form.list->geometry(), QRect(10, 10, 300, 200));
    EXPECT_EQ(form.ok->geometry(), QRect(320, 190, 70, 22));
    EXPECT_EQ(form.cancel->geometry(), QRect(320, 220, 70, 22)) << "the same distance from the bottom-right corner";
    // Growth is counted from the first size of 300 and not from the previous 400, so the label
    // moves by 50.5 in all; the fraction is dropped and 100 becomes 150.
    form.window.resize(401, 250);  // 0.5 × 101 = 50.5
    EXPECT_EQ(form.centred->geometry().left(), 150);
    ASSERT_NE(form.flex.Grip(), nullptr);
    // A QRect's bottom-right is its last pixel inside, so a window of 401 × 250 has its corner at
    // 400, 249.
    EXPECT_EQ(form.flex.Grip()->geometry().bottomRight(), QPoint(400, 249)) << "the grip keeps to the corner";
    EXPECT_EQ(form.flex.GetConstraintList().GetSizeVel(), QSize(300, 200));
}

TEST(FlexibleLayout, NoControlMovesBelowItsBase)
{
    ResizableForm form;
    EXPECT_EQ(form.window.minimumSize(), QSize(300, 200)) << "the first size is the least";
    // The minimum has to be lifted first, or Qt would hold the window at 300 × 200 and the growth
    // would never become negative.
    form.flex.SetMinTracking(0, 0);
    form.window.resize(250, 150);
    EXPECT_EQ(form.list->geometry(), QRect(10, 10, 200, 150));
    EXPECT_EQ(form.ok->geometry(), QRect(220, 140, 70, 22));
}

TEST(FlexibleLayout, ValidityOfStoredRectangles)
{
    const int width = GetSystemMetrics(SM_CXFULLSCREEN);
    EXPECT_TRUE(CVelFlexPlugin::IsValidWindowRect(QRect(10, 10, 400, 300), false));
    EXPECT_FALSE(CVelFlexPlugin::IsValidWindowRect(QRect(-2000, 10, 500, 300), true)) << "wholly off the screen";
    // With true as the second argument a visible part is enough: -200 + 500 leaves 300 pixels on
    // the screen. With false the same rectangle is refused.
    EXPECT_TRUE(CVelFlexPlugin::IsValidWindowRect(QRect(-200, 10, 500, 300), true)) << "partly on the screen";
    EXPECT_FALSE(CVelFlexPlugin::IsValidWindowRect(QRect(-200, 10, 500, 300), false));
    EXPECT_FALSE(CVelFlexPlugin::IsValidWindowRect(QRect(width + 1, 10, 500, 300), true));
    EXPECT_FALSE(CVelFlexPlugin::IsValidWindowRect(QRect(10, 10, 20, 300), true)) << "narrower than the least";
    EXPECT_FALSE(CVelFlexPlugin::IsValidWindowPos(-1, 0));
}

// A window manager may take the border off a maximised window (here: full screen, which the test
// platform draws without one); what is stored is the corner of the frame the dialog had when normal.
TEST(FlexibleLayout, ADialogClosedMaximisedStoresTheCornerOfItsNormalFrame)
{
    TemporaryProfile temporary;
    const std::string section = "Dialogi\\Maks";
    QPoint corner;
    {
        ResizableForm form(section);
        // The frame's size is known once the window system has shown the window, so the corner
        // must not be read before that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.window));
        form.window.move(130, 100);
        corner = form.window.frameGeometry().topLeft();
        ASSERT_NE(form.window.geometry().topLeft(), corner) << "a framed window";
        form.window.setWindowState(Qt::WindowMaximized | Qt::WindowFullScreen);
        QCoreApplication::processEvents();
        ASSERT_EQ(form.window.geometry().topLeft(), form.window.frameGeometry().topLeft()) << "the border is gone";
        form.window.hide();
    }
    EXPECT_EQ(temporary.profile.readInt(section, "Maximized", -1), 1);
    EXPECT_EQ(temporary.profile.readInt(section, "Left", -1), corner.x());
    EXPECT_EQ(temporary.profile.readInt(section, "Top", -1), corner.y());
}

TEST(FlexibleLayout, PlacementRoundTripsThroughTheProfile)
{
    TemporaryProfile temporary;
    const std::string section = "Dialogi\\Klient";
    int frameLeft = 0; // the frame's width left of the client area
    {
        ResizableForm form(section);
        // setGeometry places the client area, but the stored Left is the frame's outer edge, so
        // the test needs the frame's width to compare the two.
        form.window.setGeometry(120, 90, 420, 260);
        frameLeft = form.window.geometry().left() - form.window.frameGeometry().left();
        // Hiding while maximised must store the normal rectangle together with the flag, so the
        // width read back is 420 and not the screen's.
        form.window.showMaximized();
        form.window.hide();
    }
    EXPECT_EQ(temporary.profile.readInt(section, "Maximized", -1), 1);
    EXPECT_EQ(temporary.profile.readInt(section, "Width", -1), 420);
    EXPECT_EQ(temporary.profile.readInt(section, "Left", -1), 120 - frameLeft) << "the outer left edge";
    {
        ResizableForm form(section);
        EXPECT_TRUE(form.window.windowState() & Qt::WindowMaximized);
        form.window.showNormal();
        EXPECT_EQ(form.window.geometry(), QRect(120, 90, 420, 260));
    }

    // The stored rectangle runs from -2000 to -1700 and shows nothing on the screen, so the form
    // must keep the 200, 150 it was built with.
    temporary.profile.writeInt("Poza", "Left", -2000);
    for (const char* name : {"Top", "Width", "Height", "Maximized"})
        temporary.profile.writeInt("Poza", name, name == std::string("Maximized") ? 0 : 300);
    ResizableForm offScreen("Poza");
    EXPECT_EQ(offScreen.window.geometry().topLeft(), QPoint(200, 150)) << "a rectangle off the screen is ignored";

    temporary.profile.writeInt("Stały", "Left", 50);
    temporary.profile.writeInt("Stały", "Top", 60);
    temporary.profile.writeInt("Stały", "Width", 500);
    temporary.profile.writeInt("Stały", "Height", 400);
    temporary.profile.writeInt("Stały", "Maximized", 0);
    QWidget fixed;
    fixed.setGeometry(10, 10, 300, 200);
    CVelFlexPlugin plugin;
    plugin.SetProfileSection("Stały");
    // With false the stored 500 × 400 is left unused, and the widget moves to 50, 60 with its own
    // 300 × 200.
    plugin.Install(&fixed, false);
    EXPECT_EQ(fixed.geometry(), QRect(50, 60, 300, 200)) << "without a sizing border only the position is restored";
    plugin.Unhook();

    // A dialog without a sizing border opens where it was closed, however often it is opened.
    for (int run = 0; run < 2; ++run) {
        auto* dialog = new QWidget;
        setWindowStyle(dialog, WS_POPUP | WS_CAPTION);
        dialog->setGeometry(300, 200, 240, 120);
        CVelFlexPlugin flex;
        flex.SetProfileSection("Bez ramki");
        flex.Install(dialog, false);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        if (run == 0)
            dialog->move(150, 110);
        EXPECT_EQ(dialog->pos(), QPoint(150, 110)) << "run " << run;
        // Deleted inside the loop while the plugin is still alive, so the position is stored
        // before the next run reads it.
        delete dialog;
    }
}
