/*
 * Exercises the small helpers behind the controls: menus, drop-down placement, borders, row
 * layout, cues, tips and text drawing. Controls are created by window class name and driven by
 * window messages or Qt events, then judged by their geometry, their tip texts or the pixels of a
 * grabbed picture. Expected pixel positions are computed from the font metrics at run time where
 * they depend on the font, so they hold with another font or size. A painter on an image is ended
 * before the image is read.
 */
#include "controls/core/controlsubclass.h"
#include "controls/core/drawing.h"
#include "controls/core/hooksupp.h"
#include "controls/core/themedsubclass.h"
#include "controls/core/windowhelpers.h"
#include "controls/testing/ink.h"
#include "controls/tests/controlstesting.h"
#include "controls/views/stock.h"
#include "controls/views/tooltip.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace qx::controls;
using namespace qx::ui;
using qx::controls::testing::TextInkRows;

namespace {
using qx::controls::testing::kChild;
}

TEST(Menus, ItemPositionAndDeepCopy)
{
    QMenu menu;
    appendCommand(&menu, 10, "A");
    appendCommand(&menu, 20, "B");
    appendCommand(&menu, 10, "C");
    // Command 10 stands at positions 0 and 2; the first match wins. A missing command gives -1,
    // also in an empty menu.
    EXPECT_EQ(GetMenuItemPos(&menu, 10), 0);
    EXPECT_EQ(GetMenuItemPos(&menu, 30), -1);
    QMenu empty;
    EXPECT_EQ(GetMenuItemPos(&empty, 10), -1);
    RegisterMenuResource(128, [](QMenu* m) { appendPopup(m, "&Plik")->addAction("Zamknij"); });
    // The caller owns the loaded menu and must delete it.
    QMenu* loaded = LoadMenuA(128);
    ASSERT_NE(loaded, nullptr);
    PldInsertMenu(&menu, 1, loaded);
    // Deleted before the checks on purpose: the inserted pop-up must be a deep copy, since one
    // shared with the source would be gone by now.
    delete loaded;
    ASSERT_NE(menuItemAt(&menu, 1)->menu(), nullptr) << "the copied pop-up outlives its source";
    EXPECT_EQ(menuItemAt(&menu, 1)->menu()->actions().size(), 1);
    EXPECT_EQ(LoadMenuA(999), nullptr);
}

// A menu by its resource name, in any case, and a numeric id by its "#" name.
TEST(Menus, LoadedByName)
{
    RegisterMenuResource("IDR_KONTEKST", [](QMenu* m) { appendCommand(m, 11, "Otwórz"); });
    RegisterMenuResource(129, [](QMenu* m) { appendCommand(m, 12, "Usuń"); });
    // After "#" the whole rest must be a number: "#129" finds the menu, while "#129x" and a bare
    // "#" do not. An unknown name and a null name give no menu either.
    const struct {
        const char* name;
        int command; // of the first item; 0: no menu
    } cases[] = {{"IDR_KONTEKST", 11}, {"idr_kontekst", 11}, {"#129", 12}, {"#129x", 0}, {"#", 0}, {"IDR_BRAK", 0},
                 {nullptr, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<QMenu> menu(LoadMenuA(c.name));
        if (c.command == 0) {
            EXPECT_EQ(menu, nullptr) << (c.name ? c.name : "(null)");
            continue;
        }
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_EQ(GetMenuItemPos(menu.get(), static_cast<UINT>(c.command)), 0) << c.name;
    }
}

TEST(DropDownRect, StaysOnTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    // Row 2: below the anchor the list would end at 720 + 200 = 920, past 768, so its top goes to
    // 700 - 200 = 500. Row 3: 950 + 150 = 1100 passes 1024 by 76, so the left edge moves to 874.
    // Row 4: the anchor's right edge at 180 less the width of 150 gives 30.
    struct Case {
        QRect anchor;
        bool alignLeft;
        QRect expected;
    } cases[] = {
        {{100, 100, 80, 20}, true, {100, 120, 150, 200}},
        {{100, 700, 80, 20}, true, {100, 500, 150, 200}},   // bottom of the screen: above the anchor
        {{950, 100, 60, 20}, true, {874, 120, 150, 200}},   // right edge: shifted left by what passed it
        {{100, 100, 80, 20}, false, {30, 120, 150, 200}},   // right-aligned
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDropDownRect(c.anchor, QSize(150, 200), c.alignLeft, screen), c.expected) << c.anchor.y();
}

TEST(WindowHelpers, SmallRules)
{
    // The size is in tenths of a point: 10 points at 96 dots per inch are 10 * 96 / 72 = 13.3
    // pixels, rounded to 13. The minus sign follows the Windows convention for a character height
    // instead of a cell height.
    EXPECT_EQ(PointFontHeight(100, 96), -13);
    EXPECT_FALSE(CompareClassName(nullptr, "Edit"));
    QWidget parent;
    QWidget* edit = createWindow("Edit", "", kChild | WS_BORDER, 0, QRect(0, 0, 50, 20), &parent, 1);
    QWidget* frame = createWindow("Edit", "", kChild, WS_EX_CLIENTEDGE, QRect(0, 30, 50, 20), &parent, 2);
    QWidget* plain = createWindow("Edit", "", kChild, 0, QRect(0, 60, 50, 20), &parent, 3);
    EXPECT_TRUE(CompareClassName(edit, "EDIT"));
    // WS_BORDER counts as 1 pixel, WS_EX_CLIENTEDGE as 2 and an edit with neither as 0.
    EXPECT_EQ(GetHBorderWidth(edit), 1);
    EXPECT_EQ(GetHBorderWidth(frame), 2);
    EXPECT_EQ(GetVBorderWidth(plain), 0);
    // A single & goes, a doubled one becomes a literal &, and the spaces at both ends stay.
    EXPECT_EQ(CButtonSubclass::StripMnemonics(" &Dane && adres "), " Dane & adres ");
    // The numbers fit one part of the colour to five parts of white, rounded down: (0 + 5 * 255) /
    // 6 = 212 and (60 + 5 * 255) / 6 = 222, while 255 stays 255.
    EXPECT_EQ(SelectionTint(QColor(0, 60, 255)), QColor(212, 222, 255));
}

TEST(WindowHelpers, LineLayoutStopsAtAControlOffTheRow)
{
    QWidget parent;
    // The creation order is the order of the walk. The row spans y 10 to 30: the label at y 12
    // still belongs to it, the one at y 40 does not. All start at x 0, so an x still at 0 shows a
    // control that was not moved.
    QWidget* a = createWindow("Static", "Klienci", kChild, 0, QRect(0, 10, 10, 16), &parent, 1);
    QWidget* hidden = createWindow("Static", "Ukryty", WS_CHILD, 0, QRect(0, 10, 10, 16), &parent, 2);
    QWidget* b = createWindow("Static", "Zadania", kChild, 0, QRect(0, 12, 10, 16), &parent, 3);
    QWidget* off = createWindow("Static", "Niżej", kChild, 0, QRect(0, 40, 10, 16), &parent, 4);
    QWidget* after = createWindow("Static", "Dalej", kChild, 0, QRect(0, 10, 10, 16), &parent, 5);
    EXPECT_EQ(PldLineLayout(a, nullptr, QRect(5, 10, 400, 20), 6), 0);
    const int widthA = a->fontMetrics().horizontalAdvance("Klienci");
    // Only the width follows the text; the height stays 16 although the row is 20 high.
    EXPECT_EQ(a->geometry(), QRect(5, 10, widthA, 16));
    EXPECT_EQ(b->x(), 5 + widthA + 6);
    // A hidden control is passed over and takes no room: the label after it follows the first one
    // at a single gap of 6.
    EXPECT_EQ(hidden->x(), 0);
    EXPECT_EQ(off->x(), 0);
    EXPECT_EQ(after->x(), 0) << "the walk stopped at the control below the row";
}

TEST(EditCue, CueTextMessages)
{
    QWidget parent;
    QWidget* edit = createWindow("Edit", "", kChild, 0, QRect(0, 0, 80, 20), &parent, 1);
    parent.show();
    sendMessage(edit, WM_VEL_SETCUE, 0, toLParam("0123456789"));
    // Filled with x so that the terminating zero has to be written by the control and cannot be
    // there by chance.
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    // The size counts the terminating zero: 5 bytes hold 4 characters, and the result is the
    // number copied without the zero.
    EXPECT_EQ(sendMessage(edit, WM_VEL_GETCUE, sizeof buffer, toLParam(buffer)), 4);
    EXPECT_STREQ(buffer, "0123");
    // The full length, not cut to the buffer of the call before, so a caller can size its buffer
    // as this plus one.
    EXPECT_EQ(sendMessage(edit, WM_VEL_GETCUELENGTH), 10);
}

// Under visual style 1 an empty edit shows its cue, a multi-line one as a single-line one does.
TEST(EditCue, AnEmptyEditShowsItsCueWhateverItsLines)
{
    for (const DWORD lines : {DWORD{0}, DWORD{ES_MULTILINE}}) {
        QWidget parent;
        QWidget* edit = createWindow("Edit", "", kChild | lines, 0, QRect(0, 0, 160, 60), &parent, 1);
        parent.show();
        CHookSupp::SetVisualStyle(edit, VEL_VS_FLATDOTTED);
        // Taken before the cue is set, as the cue is the only difference the comparison may find.
        const QImage plain = edit->grab().toImage();
        sendMessage(edit, WM_VEL_SETCUE, 0, toLParam("Uwagi do klienta"));
        EXPECT_NE(edit->grab().toImage(), plain) << (lines ? "multi-line" : "single-line");
    }
}

// The rules of a multi-line edit reach down to its last pixel row.
TEST(EditRules, ARuleFallingOnTheLastRowIsDrawn)
{
    QWidget parent;
    auto* edit = static_cast<QPlainTextEdit*>(
        createWindow("Edit", "", kChild | ES_MULTILINE, 0, QRect(0, 0, 160, 80), &parent, 1));
    parent.show();
    CHookSupp::SetVisualStyle(edit, VEL_VS_FLATDOTTED);
    QWidget* viewport = edit->viewport();
    const int lineHeight = viewport->fontMetrics().height();
    // The first rule lies one pixel below the first line, and the others follow at a line's
    // distance. With a margin of 4 and lines of 16 the rules fall on rows 21, 37 and 53, so the
    // viewport must be 54 high for row 53 to be its last.
    const int firstRule = static_cast<int>(edit->document()->documentMargin()) + lineHeight + 1;
    const int wanted = firstRule + 2 * lineHeight + 1;  // the third rule on the last row
    // The edit is higher than its viewport by its frame, so it is resized by the difference that
    // the viewport lacks instead of to the wanted height itself.
    edit->resize(edit->width(), edit->height() + wanted - viewport->height());
    ASSERT_EQ(viewport->height(), wanted);
    const QImage picture = viewport->grab().toImage();
    const QRgb rule = CVelStock::GetColor(VEL_COLOR_SHADOW).rgb();
    int dots = 0;
    for (int x = 0; x < picture.width(); ++x)
        dots += picture.pixel(x, wanted - 1) == rule;
    // One pixel in the rule's colour is enough, as a dotted rule leaves gaps.
    EXPECT_GT(dots, 0);
}

TEST(TabControl, TabsAreDrawnAroundTheSelectedOne)
{
    // The tabs left of the selected one come from the left, those right of it from the far end
    // inwards, and the selected one last. Each tab is thus drawn over its neighbour that lies
    // further out, and the selected one over both of its neighbours.
    EXPECT_EQ(CTabctrlSubclass::DrawOrder(5, 2), (std::vector<int>{0, 1, 4, 3, 2}));
    EXPECT_EQ(CTabctrlSubclass::DrawOrder(3, 0), (std::vector<int>{2, 1, 0}));
    // No tabs and no selection give an empty order instead of an index of -1.
    EXPECT_TRUE(CTabctrlSubclass::DrawOrder(0, -1).empty());
}

TEST(ListTips, OnlyCutItemsShowTheirText)
{
    QWidget parent;
    auto* list = static_cast<QListWidget*>(createWindow("ListBox", "", kChild, 0, QRect(0, 0, 80, 60), &parent, 1));
    list->addItems({"Kowalski", "Anna Nowak - główna księgowa biura"});
    parent.show();
    QWidget* viewport = list->viewport();
    // sendEvent delivers the move before it returns, so the tip can be read at once without
    // running the event loop.
    const auto moveTo = [viewport](QPoint pos) {
        QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    };
    moveTo(list->visualItemRect(list->item(0)).center());
    // Over an item that fits, the tool stays registered and only its text is empty; testing for
    // the tool alone would not tell a cut item.
    EXPECT_TRUE(CVelTooltip::HasTool(viewport, 0));
    EXPECT_EQ(CVelTooltip::TextOf(viewport, 0), "");
    moveTo(list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(CVelTooltip::TextOf(viewport, 0), "Anna Nowak - główna księgowa biura");
}

// A combo's drop-down list tells an item cut off as a list box does.
TEST(ComboTips, TheDropDownListShowsTheWholeTextOfACutItem)
{
    QWidget parent;
    auto* combo = static_cast<QComboBox*>(
        createWindow("ComboBox", "", kChild | CBS_DROPDOWNLIST, 0, QRect(0, 0, 120, 24), &parent, 1));
    // 20 repetitions of 17 characters make 339 after trimming, meant to be too wide for the list
    // whatever the font.
    const QString cut = QString("Biuro rachunkowe ").repeated(20).trimmed();
    combo->addItems({"Kowalski", cut});
    parent.show();
    // The rows are looked up and hovered in the open list, so it must be shown first.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The list is told by its window class, the one Windows gives the drop-down list of a combo.
    ASSERT_EQ(windowClass(list), "ComboLBox");
    QWidget* viewport = list->viewport();
    const auto moveTo = [viewport](QPoint pos) {
        QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    };
    moveTo(list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(CVelTooltip::TextOf(viewport, 0), "");
    moveTo(list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(CVelTooltip::TextOf(viewport, 0), cut.toStdString());
    combo->hidePopup();
}

TEST(ComboTips, ButtonPartSaysRozwinAndTextPartShowsTheText)
{
    QWidget parent;
    auto* combo = static_cast<QComboBox*>(
        createWindow("ComboBox", "", kChild | CBS_DROPDOWNLIST, 0, QRect(0, 0, 120, 24), &parent, 1));
    combo->addItem("Klienci sezonowi");
    parent.show();
    // Tool 1 is the button and tool 0 the text part; both have their texts once the combo is
    // shown, with no mouse move needed.
    EXPECT_EQ(CVelTooltip::TextOf(combo, 1), "Rozwiń");
    EXPECT_EQ(CVelTooltip::TextOf(combo, 0), "Klienci sezonowi");
    EXPECT_TRUE(CVelTooltip::RectOf(combo, 1).left() > CVelTooltip::RectOf(combo, 0).left());
}

namespace {

// The rightmost column with ink between the two rows, or -1.
int rightmostInk(const QImage& image, int top, int bottom)
{
    // Columns are searched from the right, so the first hit is the answer. The rows run from top
    // up to but not including bottom and are clamped to the image; pixels of grey 128 or lighter,
    // such as faint edges of letters, do not count.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

} // namespace

TEST(JustifiedText, LinesFillTheWidthExceptAtTheEndOfAParagraph)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QFontMetrics metrics = painter.fontMetrics();
    // Room for five words with their spaces and half a sixth: the first paragraph's seven words
    // break into five and two, and the second paragraph adds a line of its own.
    const int width = metrics.horizontalAdvance("ab ab ab ab ab ") + metrics.horizontalAdvance("ab") / 2;
    // Not const, as the drawing moves the top down past the text it wrote; the test reads the
    // height used from it.
    QRect rect(0, 0, width, 200);
    DrawJustifiedTextRaw(painter, "ab ab ab ab ab ab ab\nab", rect, ETO_CLIPPED);
    painter.end();

    const int line = metrics.height() + AccentRise(metrics);
    EXPECT_EQ(rect.top(), 3 * line + metrics.height() / 4) << "two lines of the first paragraph, a quarter line, one more";
    // One letter of tolerance, as the ink of the last letter may end short of its advance width.
    EXPECT_GE(rightmostInk(image, 0, line), width - metrics.horizontalAdvance("b"))
        << "a line inside the paragraph reaches the right edge";
    EXPECT_LT(rightmostInk(image, line, 2 * line), width / 2) << "the paragraph's last line is not stretched";
    EXPECT_LT(rightmostInk(image, 0, image.height()), width) << "nothing is written beyond the rectangle";
}

// Opaque lines fill the rectangle with the background colour; only clipped ones stay inside it.
TEST(JustifiedText, TheOptionsFillTheRectangleAndClipTheText)
{
    struct Case {
        unsigned options;
        bool filled, inside;
    };
    for (const Case c : {Case{0, false, false}, Case{ETO_OPAQUE, true, false}, Case{ETO_CLIPPED, false, true},
                         Case{ETO_OPAQUE | ETO_CLIPPED, true, true}}) {
        QImage image(300, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBackground(QColor(250, 220, 100));
        // Half of a single long word: with no space to break at, the text has to run past the
        // rectangle unless it is clipped.
        const int width = painter.fontMetrics().horizontalAdvance("Konstantynopolitańczykowianeczka") / 2;
        QRect rect(0, 0, width, 40);
        DrawJustifiedTextRaw(painter, "Konstantynopolitańczykowianeczka", rect, c.options);
        painter.end();
        // The pixel lies at the right edge near the bottom of the 40 rows, away from the one line
        // of text at the top, so only the fill can colour it.
        EXPECT_EQ(image.pixel(width - 1, 35) == QColor(250, 220, 100).rgb(), c.filled) << c.options;
        // The fill does not count as ink: the grey of (250, 220, 100) is (250 * 11 + 220 * 16 +
        // 100 * 5) / 32 = 211, above the limit of 128.
        EXPECT_EQ(rightmostInk(image, 0, 40) < width, c.inside) << c.options;
    }
}

TEST(JustifiedText, KeepsTheAccentsOfCapitalsThatRiseAboveTheFontsAscent)
{
    const QString text = QString::fromUtf8("Ślusarski Żuraw Ćma");
    for (const bool bold : {false, true}) {
        QFont font("DejaVu Sans", 9);
        font.setBold(bold);
        QImage reference(400, 60, QImage::Format_RGB32);
        reference.fill(Qt::white);
        QImage justified = reference;
        {
            // Plain drawing with free room above the baseline at 40 shows the accents whole. The
            // inner block ends this painter before the picture is read.
            QPainter painter(&reference);
            painter.setFont(font);
            painter.drawText(10, 40, text);
        }
        QPainter painter(&justified);
        painter.setFont(font);
        QRect rect(10, 20, 380, 30);
        DrawJustifiedTextRaw(painter, text.toStdString(), rect, ETO_CLIPPED);
        painter.end();
        // The two texts may stand at different heights, so the numbers of inked rows are compared
        // and not the pictures; a cut accent would lower the count.
        EXPECT_EQ(TextInkRows(justified), TextInkRows(reference)) << (bold ? "bold" : "normal");
    }
}

TEST(TransparentDrawing, KeysOnTheCornerColourUnlessThePictureIsClear)
{
    // The red ground shows which pixels were left out: they stay red.
    const auto drawn = [](const QPixmap& picture) {
        QImage target(16, 16, QImage::Format_RGB32);
        target.fill(Qt::red);
        QPainter painter(&target);
        DrawTransparent(painter, picture, 0, 0, 16, 16, 0, 0);
        return target;
    };
    QPixmap keyed(16, 16);
    keyed.fill(Qt::white);
    // Qt::transparent is black with zero alpha, so keying on the corner's colour here would also
    // drop the black strokes.
    QPixmap clear(16, 16);
    clear.fill(Qt::transparent);
    for (QPixmap* picture : {&keyed, &clear}) {
        QPainter painter(picture);
        // Covers x 4 to 11 and y 4 to 5, so (5, 5) below is inside the stroke and (1, 1) is
        // background.
        painter.fillRect(4, 4, 8, 2, Qt::black);
    }
    EXPECT_EQ(drawn(keyed).pixelColor(1, 1), QColor(Qt::red)) << "the white corner colour is left out";
    EXPECT_EQ(drawn(keyed).pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(drawn(clear).pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(drawn(clear).pixelColor(5, 5), QColor(Qt::black)) << "black strokes on a clear picture stay";
}
