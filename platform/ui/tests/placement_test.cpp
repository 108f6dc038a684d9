#include "platform/base/paths.h"
#include "platform/base/profile.h"
#include "platform/ui/placement.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

using namespace qx::ui;

namespace {

// The profile and its lock file in a folder of the test's own: a fixed name in the shared temporary
// folder clashes with runs of other users and other clones.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (qx::base::temporaryFolder() / "qx-placement-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch folder");
        path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

} // namespace

TEST(WindowPlacement, RoundTripThroughTheProfileKeepsTheNormalRectangleAndTheState)
{
    const ScratchFolder folder;
    qx::base::Profile profile(folder.path / "placement.ini");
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
    // Whatever begins with the five numbers is an entry; what follows them is not read.
    for (const char* good : {"1,2,0,4,1", "1,2,3,4,1,6", " 1, 2,3,4,1 koniec"}) {
        QWidget window;
        EXPECT_TRUE(applyPlacement(&window, good)) << good;
        EXPECT_EQ(window.pos(), QPoint(1, 2)) << good;
    }
    for (const char* bad : {"", "1,2,3,4", "a,b,c,d,e", "1;2;3;4;5"}) {
        QWidget untouched;
        untouched.setGeometry(1, 2, 30, 40);
        EXPECT_FALSE(applyPlacement(&untouched, bad)) << bad;
        EXPECT_EQ(untouched.geometry(), QRect(1, 2, 30, 40));
    }
}
