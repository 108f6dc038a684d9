/*
 * Tests the taskbar icon wrapper and the eyes control. The icon tests separate two kinds of
 * failure: broken argument rules, which set an error code, and changes to an icon that isn't
 * shown, which fail without one. They also show that objects with the same window and id refer to
 * one shared icon. The eyes tests check the pupil geometry against worked numbers and count the
 * colours actually drawn.
 */
#include "controls/views/eyes.h"
#include "controls/views/trayicon.h"
#include "platform/ui/window.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <set>

using namespace qx::controls;

namespace {

// The pixmap is filled so that the icon is not null, since Add refuses a null one.
QIcon someIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkBlue);
    return QIcon(pixmap);
}

} // namespace

TEST(CTaskbarIcon, RulesOfTheCallbackMessageAndTheTip)
{
    QWidget window;
    CTaskbarIcon icon;
    // WM_APP itself is refused and WM_APP + 1 accepted: the callback message must lie above
    // WM_APP. The value 0x8000 tried further down is WM_APP again.
    EXPECT_FALSE(icon.Add(someIcon(), 1, &window, WM_APP, "Quillon"));
    EXPECT_EQ(CTaskbarIcon::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(icon.IsAdded());
    EXPECT_FALSE(icon.Add(QIcon(), 1, &window, WM_APP + 1, "Quillon"));
    EXPECT_FALSE(icon.Add(someIcon(), 0, &window, WM_APP + 1, "Quillon"));
    // A tip that is too long is not an error; it is cut to MaxTip characters.
    EXPECT_TRUE(icon.Add(someIcon(), 1, &window, WM_APP + 1, std::string(200, 'x').c_str()));
    EXPECT_EQ(CTaskbarIcon::GetLastError(), 0);
    EXPECT_EQ(icon.Tip().size(), CTaskbarIcon::MaxTip);
    EXPECT_FALSE(icon.ModifyMsg(0x8000));
    EXPECT_FALSE(icon.ModifyTooltip(nullptr));

    QWidget other;
    EXPECT_TRUE(icon.ModifyNotifyWindow(&other));
    EXPECT_EQ(icon.NotifyWindow(), &other);
    EXPECT_EQ(icon.Tip().size(), CTaskbarIcon::MaxTip) << "the tip stays";
    EXPECT_TRUE(icon.IsAdded());
    EXPECT_TRUE(icon.Delete());
    EXPECT_FALSE(icon.IsAdded());
}

// An icon named by its number is the library's own icon of that number; a number without one
// breaks the rules like a null icon, and nothing is added or changed.
TEST(CTaskbarIcon, AnIconByNumberIsTheLibrarysOwn)
{
    QWidget window;
    CTaskbarIcon icon;
    EXPECT_FALSE(icon.Add(8u, 3, &window, WM_APP + 1, "Quillon"));
    EXPECT_EQ(CTaskbarIcon::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(icon.IsAdded());
    ASSERT_TRUE(icon.Add(7u, 3, &window, WM_APP + 1, "Quillon"));
    EXPECT_FALSE(icon.ModifyIcon(8u));
    EXPECT_EQ(CTaskbarIcon::GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(icon.ModifyIcon(7u));
    // Uses id 4 on the same window, so it is a separate icon from the one added under id 3.
    const CTaskbarIcon constructed(7u, 4, &window, WM_APP + 1, "QX");
    EXPECT_TRUE(constructed.IsAdded());
}

TEST(CTaskbarIcon, ChangesSucceedOnlyForAnIconThatIsShown)
{
    QWidget window;
    CTaskbarIcon icon;
    EXPECT_FALSE(icon.ModifyIcon(someIcon())) << "nothing added yet";
    EXPECT_FALSE(icon.ModifyMsg(WM_APP + 2));
    EXPECT_FALSE(icon.ModifyTooltip("Quillon"));
    EXPECT_EQ(CTaskbarIcon::GetLastError(), 0) << "no rule was broken";
    EXPECT_FALSE(icon.Delete());

    ASSERT_TRUE(icon.Add(someIcon(), 7, &window, WM_APP + 1, "Quillon"));
    EXPECT_FALSE(icon.Add(someIcon(), 7, &window, WM_APP + 1, "Quillon")) << "the same icon twice";
    EXPECT_TRUE(icon.ModifyIcon(someIcon()));
    EXPECT_TRUE(icon.ModifyMsg(WM_APP + 2));
    EXPECT_TRUE(icon.ModifyTooltip("QX"));

    {
        // A copy holds the same window and id: it speaks of the same icon, and its end removes it.
        const CTaskbarIcon copy(icon);
        EXPECT_TRUE(copy.IsAdded());
    }
    // The original object didn't delete anything itself, yet it reports the icon as gone because
    // the copy's destructor removed it.
    EXPECT_FALSE(icon.IsAdded());
    EXPECT_FALSE(icon.ModifyTooltip("QX"));
}

TEST(CVelEyesWnd, PupilsLookTowardsTheCursor)
{
    const QRect eye(0, 0, 50, 50);
    const QRect farRight = EyePupil(eye, QPoint(5000, 25));
    // The pupil is a third of the eye, 50 / 3 = 16. Its centre can move 25 - 8 = 17 from the
    // middle, so at full reach it touches the eye's edge: 42 + 8 = 50.
    EXPECT_EQ(farRight.width(), 16);
    // The pupil covers rows 17 to 32, and QRect::center() rounds (17 + 32) / 2 down to 24. The
    // other checks use left or top plus half the size, which gives 25.
    EXPECT_EQ(farRight.center().y(), 24) << "vertically centred";
    EXPECT_EQ(farRight.left() + farRight.width() / 2, 25 + 17) << "at the right edge of the pupil path";
    const QRect centred = EyePupil(eye, QPoint(25, 25));
    EXPECT_EQ(centred, QRect(17, 17, 16, 16));
    // The eye's middle is x = 75, so a cursor straight above moves the pupil only vertically, to a
    // top of 0.
    const QRect up = EyePupil(QRect(50, 0, 50, 50), QPoint(75, -1000));
    EXPECT_EQ(up.top() + up.height() / 2, 25 - 17);
}

// The eyes are drawn in three plain colours: rim and pupil, the white, the background; no edge is
// blended into its neighbour.
TEST(CVelEyesWnd, EyesAreDrawnInPlainColours)
{
    QWidget form;
    QWidget* eyes = qx::ui::createWindow("vel_eyes", "", WS_CHILD | WS_VISIBLE, 0, QRect(0, 0, 100, 50), &form, 1500);
    ASSERT_NE(eyes, nullptr);
    form.show();
    const QImage picture = eyes->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    // Antialiasing would add blended shades along the edges and push the count above three.
    EXPECT_LE(colours.size(), 3u);
}
