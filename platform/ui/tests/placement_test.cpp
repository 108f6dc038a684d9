#include "platform/base/profile.h"
#include "platform/ui/placement.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace qx::ui;

TEST(WindowPlacement, RoundTripThroughTheProfileKeepsTheNormalRectangleAndTheState)
{
    qx::base::Profile profile(std::filesystem::temp_directory_path() / "qx_ui_placement_test.ini");
    QWidget saved;
    saved.setGeometry(120, 80, 400, 300);
    saved.setWindowState(Qt::WindowMaximized);
    saveWindowPlacement(profile, "Okno główne", "Położenie", &saved);
    EXPECT_EQ(profile.readString("Okno główne", "Położenie"), "120,80,400,300,3");

    QWidget restored;
    ASSERT_TRUE(loadWindowPlacement(profile, "okno GŁÓWNE", "położenie", &restored));
    EXPECT_EQ(restored.geometry(), QRect(120, 80, 400, 300));
    EXPECT_TRUE(restored.windowState() & Qt::WindowMaximized);

    QWidget normal;
    EXPECT_TRUE(applyPlacement(&normal, "10,20,300,200,1"));
    EXPECT_FALSE(normal.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    for (const char* bad : {"", "1,2,3,4", "a,b,c,d,e", "1,2,0,4,1", "1,2,3,4,5,6"}) {
        QWidget untouched;
        untouched.setGeometry(1, 2, 30, 40);
        EXPECT_FALSE(applyPlacement(&untouched, bad)) << bad;
        EXPECT_EQ(untouched.geometry(), QRect(1, 2, 30, 40));
    }
    std::filesystem::remove(profile.file());
}
