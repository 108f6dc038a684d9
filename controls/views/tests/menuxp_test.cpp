/*
 * Checks how CMenuXP restyles a QMenu and answers its keyboard letters. The tests build menus with
 * the append helpers and convert them with SetWinXPStyle. They then read back the packed item
 * data, send key presses to a shown menu, or render the menu into an image and sample single
 * pixels. The image tests follow a command id from an action on a frame's tool bar to the picture
 * found for it. Conversion has to come before measuring, drawing or keys, as the item data and the
 * flat look come from it.
 */
#include "controls/views/menuxp.h"
#include "controls/views/sysinfo.h"
#include "controls/views/tooltip.h"
#include "platform/ui/menu.h"

#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>

#include <vector>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::ui;

TEST(CMenuXP, MnemonicsFollowTheAmpersandRule)
{
    // Four cases of the ampersand: at the start of a text, doubled, inside a text, and last with
    // no letter after it. The doubled one stands for a plain character, so "A&&B" has no letter
    // and 'b' gives -1; the trailing one marks nothing, so 'k' gives -1 as well.
    QMenu menu;
    appendCommand(&menu, 10, "&Otwórz\tCtrl+O");
    appendCommand(&menu, 11, "A&&B");
    appendCommand(&menu, 12, "Zapisz &jako");
    appendCommand(&menu, 13, "Koniec&");
    CMenuXP xp;
    xp.SetWinXPStyle(&menu, nullptr);
    const struct {
        QChar typed;
        int position;
    } cases[] = {{u'o', 0}, {u'O', 0}, {u'b', -1}, {u'j', 2}, {u'J', 2}, {u'k', -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CMenuXP::MnemonicItem(&menu, c.typed), c.position) << QString(c.typed).toStdString();
    // The reply packs two words: the item's position, here 0, in the low one and the action
    // MNC_EXECUTE in the high one.
    EXPECT_EQ(xp.OnMenuChar(&menu, u'o', MF_POPUP), static_cast<LRESULT>(MAKEWPARAM(0, MNC_EXECUTE)));
    EXPECT_EQ(xp.OnMenuChar(&menu, u'o', MF_POPUP | MF_SYSMENU), 0) << "not for the system menu";
    // Conversion leaves the text as it was given, with the ampersand and the shortcut after the
    // tab.
    EXPECT_EQ(CMenuXP::GetItemText(&menu, 0), "&Otwórz\tCtrl+O");
}

TEST(CMenuXP, ASubMenuOpenedByItsLetterHasItsFirstItemChosen)
{
    QMenu menu;
    appendCommand(&menu, 30, "&Konwersja");
    QMenu* schedule = appendPopup(&menu, "&Harmonogram");
    // The separator stands first on purpose: the item to be chosen is the first command, 31, and
    // not simply the action at position 0.
    appendSeparator(schedule);
    appendCommand(schedule, 31, "Dodaj");
    appendCommand(schedule, 32, "Usuń");
    CMenuXP xp;
    xp.SetWinXPStyle(&menu, nullptr);
    menu.popup(QPoint(10, 10));
    // The key is sent once the menu is really on screen, as opening a sub-menu needs a visible
    // parent.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_H);
    ASSERT_TRUE(schedule->isVisible());
    ASSERT_NE(schedule->activeAction(), nullptr) << "Enter must have an item to start";
    EXPECT_EQ(commandId(schedule->activeAction()), 31u);
    schedule->close();
    menu.close();
}

// An item of a sub-menu chosen by its letter ends the whole menu, as a click on it does.
TEST(CMenuXP, AnItemChosenByItsLetterClosesTheMenusItWasOpenedFrom)
{
    QMenu menu;
    QMenu* bars = appendPopup(&menu, "&Paski");
    appendCommand(bars, 40, "Pasek &narzędzi");
    appendCommand(bars, 41, "Pasek &stanu");
    CMenuXP xp;
    xp.SetWinXPStyle(&menu, nullptr);
    xp.SetWinXPStyle(bars, nullptr);
    std::vector<UINT> chosen;
    // The lambda holds chosen by reference, so no item of bars may be triggered once this test's
    // scope has ended.
    QObject::connect(bars, &QMenu::triggered, [&chosen](QAction* action) { chosen.push_back(commandId(action)); });
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_P);
    ASSERT_TRUE(bars->isVisible());
    QTest::keyClick(bars, Qt::Key_S);
    // Runs the event loop until the command arrives, so the test does not depend on its being
    // delivered during the key press itself.
    QTRY_VERIFY(!chosen.empty());
    EXPECT_EQ(chosen, std::vector<UINT>{41});
    EXPECT_FALSE(bars->isVisible());
    EXPECT_FALSE(menu.isVisible()) << "the menu the sub-menu came from stays open";
}

TEST(CMenuXP, ItemsAreMeasuredAndDrawnFlat)
{
    QMenu menu;
    appendSeparator(&menu);
    appendCommand(&menu, 20, "X\tF2");
    CMenuXP xp;
    EXPECT_FALSE(CMenuXP::IsOwnerDrawn(&menu));
    xp.SetWinXPStyle(&menu, nullptr);
    EXPECT_TRUE(CMenuXP::IsOwnerDrawn(&menu));
    // A row is the taller of the font and a 16-pixel image, plus 4. A font 14 pixels high gives
    // 20, one 19 pixels high gives 23.
    const int height = std::max(QFontMetrics(QApplication::font("QMenu")).height(), 16) + 4;
    const std::uint32_t separator = CMenuXP::GetItemData(&menu, 0);
    const std::uint32_t item = CMenuXP::GetItemData(&menu, 1);
    // The item data holds the height in bits 0 to 11 and the width in bits 12 to 23, with a
    // further value from bit 24 up. A separator is 3 pixels high whatever the font.
    EXPECT_EQ(separator & 0xFFF, 3u);
    EXPECT_EQ(item & 0xFFF, static_cast<std::uint32_t>(height));
    EXPECT_EQ(item >> 24, 1u);
    const QFontMetrics metrics(QApplication::font("QMenu"));
    // The label and the shortcut are measured apart, without the tab between them. Advances of 8
    // and 14 pixels would give 8 + 14 + 38 = 60.
    EXPECT_EQ(int((item >> 12) & 0xFFF), metrics.horizontalAdvance("X") + metrics.horizontalAdvance("F2") + 38);
    EXPECT_EQ(menu.actionGeometry(menu.actions()[1]).height(), height);

    QImage picture(menu.sizeHint(), QImage::Format_RGB32);
    menu.render(&picture);
    // The band is 80 parts button face to 20 parts window colour: channels of 240 and 255 would
    // give 243.
    const QColor band = BlendColor(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOW), 20);
    const QRect itemRect = menu.actionGeometry(menu.actions()[1]);
    EXPECT_EQ(picture.pixelColor(itemRect.left() + 10, itemRect.top() + 1), band) << "the icon band";
}

// The frame of a checked item covers (left + 1, top + 1) to (left + 18, bottom − 1), the right and
// bottom edges outside.
TEST(CMenuXP, TheCheckedFrameEndsBeforeItsRightAndBottomEdges)
{
    QMenu menu;
    QAction* checked = appendCommand(&menu, 20, "Pasek narzędzi");
    checked->setCheckable(true);
    checked->setChecked(true);
    CMenuXP xp;
    xp.SetWinXPStyle(&menu, nullptr);
    QImage picture(menu.sizeHint(), QImage::Format_RGB32);
    menu.render(&picture);
    const QRect r = menu.actionGeometry(checked);
    // Converted to RGB because QColor's comparison also looks at the colour model, and pixelColor
    // returns RGB.
    const QColor frame = GetSysColor(COLOR_HIGHLIGHT).toRgb();
    const int middle = r.top() + r.height() / 2;
    EXPECT_EQ(picture.pixelColor(r.left() + 1, middle), frame);
    EXPECT_EQ(picture.pixelColor(r.left() + 17, middle), frame) << "the last column of the frame";
    EXPECT_NE(picture.pixelColor(r.left() + 18, middle), frame) << "left + 18 is outside";
    EXPECT_EQ(picture.pixelColor(r.left() + 8, r.top() + 1), frame);
    // QRect::bottom() is the last row inside the item, one less than the bottom meant in the
    // comment above. For an item of 20 rows from 0 the frame ends before row 19, so its last row
    // is 18, which is r.bottom() - 1.
    EXPECT_EQ(picture.pixelColor(r.left() + 8, r.bottom() - 1), frame) << "the last row of the frame";
    EXPECT_NE(picture.pixelColor(r.left() + 8, r.bottom()), frame) << "the item's bottom row is outside";
}

TEST(CMenuXP, APopUpItemShowsItsArrow)
{
    QMenu menu;
    appendCommand(&menu, 20, "Polecenie");
    QMenu* popup = appendPopup(&menu, "Podmenu");
    appendCommand(popup, 21, "Pozycja");
    CMenuXP xp;
    xp.SetWinXPStyle(&menu, nullptr);
    QImage picture(menu.sizeHint(), QImage::Format_RGB32);
    menu.render(&picture);
    // Dark pixels in the right margin, where no label or shortcut reaches.
    const auto darkInMargin = [&](int position) {
        const QRect item = menu.actionGeometry(menu.actions()[position]);
        int dark = 0;
        // Nine columns, from right - 9 to right - 1, over the full height of the item.
        for (int x = item.right() - 9; x < item.right(); ++x)
            for (int y = item.top(); y <= item.bottom(); ++y)
                dark += picture.pixelColor(x, y).lightness() < 128;
        return dark;
    };
    EXPECT_EQ(darkInMargin(0), 0) << "a command has no arrow";
    EXPECT_GT(darkInMargin(1), 0) << "a pop-up item has one";
    const QFontMetrics metrics(QApplication::font("QMenu"));
    EXPECT_GE(menu.sizeHint().width(), 28 + metrics.horizontalAdvance("Podmenu") + 10 + 12)
        << "room for the arrow beside the label";
}

TEST(CMenuXP, ImagesComeFromTheFramesToolBar)
{
    QMainWindow frame;
    CVelToolBar* bar = new CVelToolBar(&frame);
    frame.addToolBar(bar);
    QPixmap image(16, 16);
    image.fill(Qt::blue);
    QAction* open = bar->addAction(QIcon(image), QString());
    setCommandId(open, 57601);
    CMenuXP xp;
    xp.SetItemImage(57601, &frame);
    // No action on the bar carries 57602, so this search finds nothing and FindImage has to return
    // null for it.
    xp.SetItemImage(57602, &frame);
    ASSERT_NE(xp.FindImage(57601), nullptr);
    EXPECT_EQ(xp.FindImage(57602), nullptr);

    // A dialog of the frame, and a control inside it, take the images of the frame's tool bar; a
    // window of no frame has none.
    QWidget dialog(&frame, Qt::Dialog);
    // dialog lies on the stack although frame is its parent. Being declared later it is destroyed
    // first and leaves frame's children in time; control is deleted by dialog.
    QWidget* control = new QWidget(&dialog);
    QWidget alone;
    for (QWidget* window : {&dialog, control, &alone}) {
        // A new object for each window, so that an image found for one cannot answer for the next.
        CMenuXP menu;
        menu.SetItemImage(57601, window);
        EXPECT_EQ(menu.FindImage(57601) != nullptr, window != &alone) << window->objectName().toStdString();
    }
}

// A menu opened again is only measured again: its items keep the images they were given.
TEST(CMenuXP, ImagesAreLookedForOnlyWhenAMenuIsConverted)
{
    // Notes each id that is looked for, then passes the call on so that the conversion goes on as
    // usual.
    struct CountingMenuXP : CMenuXP {
        std::vector<UINT> searched;
        void SetItemImage(UINT commandId, QWidget* window) override
        {
            searched.push_back(commandId);
            CMenuXP::SetItemImage(commandId, window);
        }
    };
    QMainWindow frame;
    QMenu menu;
    setCommandId(menu.addAction("&Otwórz"), 57601);
    menu.addSeparator();
    setCommandId(menu.addAction("&Zapisz"), 57603);
    CountingMenuXP xp;
    xp.SetWinXPStyle(&menu, &frame);
    // The separator between the two commands causes no search.
    EXPECT_EQ(xp.searched, (std::vector<UINT>{57601, 57603}));
    const std::uint32_t before = CMenuXP::GetItemData(&menu, 2);
    setCommandId(menu.addAction("&Drukuj\tCtrl+P"), 57607);
    xp.SetWinXPStyle(&menu, &frame);
    EXPECT_EQ(xp.searched, (std::vector<UINT>{57601, 57603, 57607})) << "only the new item is looked for";
    // The text of this item has not changed. Its data differs because the width now allows for the
    // new, longer item and its shortcut.
    EXPECT_NE(CMenuXP::GetItemData(&menu, 2), before) << "the menu is measured again";
}
