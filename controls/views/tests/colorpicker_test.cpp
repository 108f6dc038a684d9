/*
 * Exercises the colour palette and the picker that drops it down, from cell arithmetic to real
 * window clicks. A recording owner widget receives the picker's WM_NOTIFY messages, so the tests
 * can check both the order of the notifications and the state left behind. The form builds owner
 * and picker, gives the picker the focus and offers shortcuts to the objects behind the widgets.
 * The palette can be reached through the picker only once it has been opened, so tests open it by
 * key or mouse before they use its cells.
 */
#include "controls/core/ctlcolor.h"
#include "controls/views/colorpicker.h"
#include "controls/views/subclassfind.h"
#include "controls/views/tooltip.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/window.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace qx::controls;
using namespace qx::ui;

namespace {

// One received notification, copied out of the sender's structure. For codes other than
// CPN_SELCHANGE the colour stays 0 and automatic stays -1, so -1 means that the flag was not sent.
struct Notice {
    UINT code;
    int id;
    COLORREF colour;
    int automatic;
};

// A dialog-like owner that writes down the notifications it receives.
class Owner : public QWidget {
public:
    std::vector<Notice> notices;
    bool clicked = false;
    // Result handed back for every WM_NOTIFY; a test sets it to a value that it can recognise if
    // it leaks through.
    LRESULT answer = 0;

    // Takes WM_NOTIFY completely and lets everything else go on to QWidget. A mouse press is only
    // noted on its way, which lets a test prove that a click never got this far.
    bool event(QEvent* event) override
    {
        if (auto* m = asMessage(event); m && m->message == WM_NOTIFY) {
            auto* header = fromLParam<NMHDR>(m->lParam);
            Notice notice{header->code, static_cast<int>(header->idFrom), 0, -1};
            if (header->code == CPN_SELCHANGE) {
                // Only CPN_SELCHANGE is read as the larger structure. Its header is the first
                // member, so the same address serves for both.
                const auto* change = reinterpret_cast<const NMCOLORCHANGE*>(header);
                notice.colour = change->clr;
                notice.automatic = change->bAutomatic;
            }
            notices.push_back(notice);
            m->result = answer;
            m->handled = true;
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress)
            clicked = true;
        return QWidget::event(event);
    }
};

// A shown, active owner with a focused picker at (20, 20), 120 by 22 pixels, with control id 1300.
struct PickerForm {
    Owner owner;
    QWidget* picker;
    ColorDialogFunction dialogAnswer;

    PickerForm()
    {
        owner.setGeometry(100, 100, 300, 200);
        picker = createWindow("vel_colorpicker", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, QRect(20, 20, 120, 22),
                              &owner, 1300);
        owner.show();
        // The owner is shown and activated before the picker asks for the focus, because Qt gives
        // the keyboard focus only to a widget in an active window. The events are then processed
        // so that the test starts from a settled state.
        QApplication::setActiveWindow(&owner);
        picker->setFocus();
        QCoreApplication::processEvents();
    }
    // The dialog function is set globally, not per form, so it is reset here; otherwise one test's
    // lambda would answer in the next.
    ~PickerForm() { SetColorDialogFunction(nullptr); }

    CVelColorPicker* object() const { return FindSubclass<CVelColorPicker>(picker); }
    // Returns null while the picker has no popup; clickCell() relies on it being there, so open
    // the palette first.
    CVelColorPopup* palette() const
    {
        QWidget* popup = object()->Popup();
        return popup ? FindSubclass<CVelColorPopup>(popup) : nullptr;
    }
    void clickCell(int index)
    {
        // The popup is looked up once, before the press, so that press and release go to the same
        // widget even though the choice closes it.
        QWidget* popup = object()->Popup();
        const QPoint at = palette()->CellAt(index).rect.center() + QPoint(1, 1);
        QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(popup, Qt::LeftButton, Qt::NoModifier, at);
    }
};

} // namespace

TEST(CVelColorPopup, KeyboardWalksTheCells)
{
    // Cell 0 and cell 41 frame the swatches 1 to 40, which stand in rows of eight. Up and Down
    // move by 8, so 9 goes up to 1; from the top row Up leads to 0, and 38 + 8 runs past the
    // swatches and ends at 41. Left and Right move by one across row ends, as 17 to 16 shows, and
    // both ends wrap.
    const struct {
        int from;
        int key;
        int to;
    } cases[] = {
        {0, Qt::Key_Right, 1},  {0, Qt::Key_Down, 1},  {0, Qt::Key_Left, 41}, {0, Qt::Key_Up, 41},
        {38, Qt::Key_Down, 41}, {41, Qt::Key_Down, 0}, {41, Qt::Key_Right, 0}, {3, Qt::Key_Up, 0},
        {9, Qt::Key_Up, 1},     {17, Qt::Key_Left, 16}, {40, Qt::Key_Right, 41},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVelColorPopup::NextKeyboardIndex(c.from, c.key), c.to) << c.from << " " << c.key;
    EXPECT_EQ(CVelColorPopup::CellOfColor(false, RGB(255, 0, 0)), 17);
    EXPECT_EQ(CVelColorPopup::CellOfColor(false, RGB(0, 255, 0)), 28);
    // A colour that matches no swatch has no cell, which is reported as -1. The automatic flag
    // wins over the colour, so red with the flag set gives cell 0 and not 17.
    EXPECT_EQ(CVelColorPopup::CellOfColor(false, RGB(1, 2, 3)), -1);
    EXPECT_EQ(CVelColorPopup::CellOfColor(true, RGB(255, 0, 0)), 0);
    EXPECT_EQ(CVelColorPopup::DefaultCells()[12].tip, "Zielony");
    EXPECT_EQ(CVelColorPopup::DefaultCells()[19].tip, "Zielony") << "two greens of different colours";
}

// An embedded palette is as big as its cells and its frame: a border line alone, or the client edge
// and the dialog frame. To its dialog it is a button that takes the arrows, and every key while a
// cell is hot; Tab and Esc stay the dialog's.
TEST(CVelColorPopup, AnEmbeddedPalettesFrameAndKeys)
{
    Owner dialog;
    dialog.resize(300, 250);
    struct Case {
        DWORD style;
        DWORD exStyle;
        int frame;
    };
    // Frame is the width on one side: 2 for the client edge, 3 more for the dialog frame, 1 for
    // the border line. It counts twice in each direction, and the 10 by 10 asked for at creation
    // is not kept.
    for (const Case& c : {Case{0, WS_EX_CLIENTEDGE, 2}, Case{0, WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME, 5},
                          Case{WS_BORDER, WS_EX_CLIENTEDGE, 1}}) {
        QWidget* palette = createWindow("vel_colorpopup", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, c.exStyle,
                                        QRect(10, 10, 10, 10), &dialog, 1310);
        // The dialog is not shown yet, and Qt polishes a widget by itself only before its first
        // show, so the test asks for it.
        palette->ensurePolished();
        EXPECT_EQ(palette->size(), CVelColorPopup::ClientSize() + QSize(2 * c.frame, 2 * c.frame)) << c.exStyle;
        if (c.style & WS_BORDER) {
            EXPECT_EQ(windowExStyle(palette) & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME), 0u) << "the border line stands alone";
        }
        delete palette;
    }
    QWidget* palette = createWindow("vel_colorpopup", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, QRect(10, 10, 10, 10),
                                    &dialog, 1311);
    palette->ensurePolished();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    const LRESULT button = DLGC_BUTTON | DLGC_WANTARROWS;
    // The key asked about travels in wParam. Return is the telling one, since it would normally
    // press the dialog's default button.
    EXPECT_EQ(sendMessage(palette, WM_GETDLGCODE, VK_RETURN), button) << "without the focus";
    palette->setFocus();
    ASSERT_TRUE(palette->hasFocus());
    EXPECT_EQ(sendMessage(palette, WM_GETDLGCODE, VK_RETURN), button) << "no cell hot";
    // The arrow makes a cell hot, and from here the palette claims Return as well.
    QTest::keyClick(palette, Qt::Key_Right);
    EXPECT_EQ(sendMessage(palette, WM_GETDLGCODE, VK_RETURN), DLGC_WANTALLKEYS);
    EXPECT_EQ(sendMessage(palette, WM_GETDLGCODE, VK_TAB), 0) << "Tab is the dialog's";
    EXPECT_EQ(sendMessage(palette, WM_GETDLGCODE, VK_ESCAPE), 0);
}

TEST(CVelColorPicker, ChoosingASwatchTellsTheOwner)
{
    PickerForm form;
    ASSERT_NE(form.object(), nullptr);
    EXPECT_TRUE(form.object()->IsAutomatic());
    QTest::keyClick(form.picker, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(form.object()->IsPopupVisible());
    const QRect pickerOnScreen(form.picker->mapToGlobal(QPoint(0, 0)), form.picker->size());
    // QRect::bottom() is the last row inside the rectangle, so the palette starts one pixel below
    // it, directly under the picker.
    EXPECT_EQ(form.object()->Popup()->geometry().top(), pickerOnScreen.bottom() + 1);
    EXPECT_EQ(form.object()->Popup()->geometry().left(), pickerOnScreen.left());
    EXPECT_TRUE(form.palette()->IsDropDown());

    form.clickCell(17);  // "Czerwony"
    // A choice gives exactly two notifications, first the colour and then the closing. An owner
    // that reads the colour at CPN_SELCHANGE therefore does so before CPN_CLOSEUP arrives.
    ASSERT_EQ(form.owner.notices.size(), 2u);
    EXPECT_EQ(form.owner.notices[0].code, CPN_SELCHANGE);
    EXPECT_EQ(form.owner.notices[0].id, 1300) << "the picker's own id";
    EXPECT_EQ(form.owner.notices[0].colour, RGB(255, 0, 0));
    EXPECT_EQ(form.owner.notices[0].automatic, 0);
    EXPECT_EQ(form.owner.notices[1].code, CPN_CLOSEUP);
    EXPECT_FALSE(form.object()->IsPopupVisible());
    EXPECT_EQ(form.object()->Color(), RGB(255, 0, 0));
    // Both variables start with values that differ from the expected ones, so the checks fail if
    // the message writes nothing. The flag comes back through wParam and the colour through
    // lParam.
    int automatic = 1;
    COLORREF colour = 0;
    sendMessage(form.picker, CPM_GETCOLOR, reinterpret_cast<WPARAM>(&automatic), toLParam(&colour));
    EXPECT_EQ(automatic, 0);
    EXPECT_EQ(colour, RGB(255, 0, 0));
}

TEST(CVelColorPicker, EscapeAndAClickOutsideCloseWithoutAChoice)
{
    PickerForm form;
    QTest::keyClick(form.picker, Qt::Key_F4);
    ASSERT_TRUE(form.object()->IsPopupVisible());
    QTest::keyClick(form.picker, Qt::Key_Escape);
    EXPECT_FALSE(form.object()->IsPopupVisible());
    // Giving up sends CPN_CANCEL alone, without a CPN_CLOSEUP after it.
    ASSERT_EQ(form.owner.notices.size(), 1u);
    EXPECT_EQ(form.owner.notices[0].code, CPN_CANCEL);

    QTest::keyClick(form.picker, Qt::Key_F4);
    ASSERT_TRUE(form.object()->IsPopupVisible());
    // The point lies inside the owner but outside the picker, and the event is sent to the owner
    // itself. It would set clicked there if the open palette did not take it first.
    QTest::mouseClick(&form.owner, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
    EXPECT_FALSE(form.object()->IsPopupVisible());
    EXPECT_EQ(form.owner.notices.back().code, CPN_CANCEL);
    EXPECT_FALSE(form.owner.clicked) << "the click does not reach the window under the mouse";
    EXPECT_TRUE(form.object()->IsAutomatic());
}

TEST(CVelColorPicker, MoreColoursUsesTheColourDialog)
{
    PickerForm form;
    // An empty optional stands for a dialog closed without a colour.
    SetColorDialogFunction([](const QColor&) { return std::optional<QColor>(); });
    QTest::keyClick(form.picker, Qt::Key_F4);
    form.clickCell(CVelColorPopup::MoreColorsCell);
    ASSERT_FALSE(form.owner.notices.empty());
    EXPECT_EQ(form.owner.notices.back().code, CPN_CANCEL) << "a cancelled dialog is no choice";
    EXPECT_TRUE(form.object()->IsAutomatic());

    SetColorDialogFunction([](const QColor&) { return std::optional<QColor>(QColor(0, 255, 0)); });
    QTest::keyClick(form.picker, Qt::Key_F4);
    form.clickCell(CVelColorPopup::MoreColorsCell);
    EXPECT_EQ(form.object()->Color(), RGB(0, 255, 0));
    // The colour from the dialog happens to equal swatch 28, so that cell becomes the selected one
    // although the choice was made through another cell.
    EXPECT_EQ(form.palette()->SelectedCell(), 28) << "\"Jasnozielony\"";
    sendMessage(form.object()->Popup(), CPM_SETCOLOR, 0, static_cast<LPARAM>(RGB(1, 2, 3)));
    // With no matching swatch nothing is selected, and the keyboard position falls back to cell 0.
    EXPECT_EQ(form.palette()->SelectedCell(), -1);
    EXPECT_EQ(form.palette()->KeyboardIndex(), 0);

    // The palette keeps the colour it was given, automatic or not; only the picker shows the face colour.
    sendMessage(form.object()->Popup(), CPM_SETCOLOR, 1, static_cast<LPARAM>(RGB(1, 2, 3)));
    int automatic = 0;
    COLORREF colour = 0;
    sendMessage(form.object()->Popup(), CPM_GETCOLOR, reinterpret_cast<WPARAM>(&automatic), toLParam(&colour));
    EXPECT_TRUE(automatic);
    EXPECT_EQ(colour, RGB(1, 2, 3));
    EXPECT_EQ(form.palette()->SelectedCell(), CVelColorPopup::AutomaticCell);
}

TEST(CVelColorPicker, OneTooltipOverTheDropButton)
{
    PickerForm form;
    // Resizing twice checks that the tooltip's rectangle follows the button: entry 0 must match
    // the button at the final width of 180, whose last column is 179.
    form.picker->resize(160, 24);
    form.picker->resize(180, 26);
    EXPECT_EQ(CVelTooltip::TextOf(form.picker, 0), "Rozwiń");
    EXPECT_EQ(CVelTooltip::RectOf(form.picker, 0), form.object()->DropButtonRect());
    EXPECT_EQ(form.object()->DropButtonRect().right(), 179);
}

// In a modal dialog (the list's settings are one) the palette is opened and taken by the mouse as
// the rest of the dialog is: clicks come through the window system, not sent to the widgets.
TEST(CVelColorPicker, ThePaletteOfAModalDialogTakesClicks)
{
    PickerForm form;
    form.owner.setWindowModality(Qt::ApplicationModal);
    // Qt applies a changed modality only when the window is shown again, hence hide and show.
    form.owner.hide();
    form.owner.show();
    QCoreApplication::processEvents();
    // The owner is the top-level window, so the picker's geometry is already in window
    // coordinates.
    QTest::mouseClick(form.owner.windowHandle(), Qt::LeftButton, Qt::NoModifier, form.picker->geometry().center());
    ASSERT_TRUE(form.object()->IsPopupVisible()) << "the click on the picker opens the palette and leaves it open";
    QWindow* palette = form.object()->Popup()->windowHandle();
    ASSERT_NE(palette, nullptr);
    QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, form.palette()->CellAt(17).rect.center() + QPoint(1, 1));
    ASSERT_FALSE(form.owner.notices.empty()) << "the click never reached the palette";
    EXPECT_EQ(form.owner.notices.front().code, CPN_SELCHANGE);
    EXPECT_EQ(form.object()->Color(), RGB(255, 0, 0));
    EXPECT_FALSE(form.object()->IsPopupVisible());
}

// The owner hears every notification of the palette, but what it answers stays with it: a chosen
// colour answers 0, the others what the picker's own window gives.
TEST(CVelColorPicker, TheOwnersAnswerIsNotThePalettes)
{
    PickerForm form;
    form.owner.answer = 7;
    QTest::keyClick(form.picker, Qt::Key_F4);
    ASSERT_TRUE(form.object()->IsPopupVisible());
    for (const UINT code : {CPN_SELCHANGE, CPN_CLOSEUP}) {
        // Sends by hand what the palette would send, which makes the picker's answer visible; a 7
        // here would be the owner's.
        NMCOLORCHANGE change;
        change.hdr.hwndFrom = form.object()->Popup();
        change.hdr.idFrom = 1;
        change.hdr.code = code;
        change.clr = RGB(0, 0, 255);
        EXPECT_EQ(sendMessage(form.picker, WM_NOTIFY, 1, toLParam(&change)), 0) << code;
    }
    EXPECT_EQ(form.owner.notices.size(), 2u);
    EXPECT_EQ(form.object()->Color(), RGB(0, 0, 255));
}

// Arrow and "Automatyczny" are drawn in the text colour of the background the parent gives, also
// when the picker is disabled.
TEST(CVelColorPicker, ADisabledPickerWritesInItsParentsTextColour)
{
    PickerForm form;
    form.picker->setEnabled(false);
    const QImage picture = form.picker->grab().toImage();
    QColor darkest = Qt::white;
    // The area searched leaves out the frame and the right part with the drop button, so only the
    // word is measured. Smoothed letter edges give paler shades, which is why the darkest pixel
    // stands for the text colour.
    for (int y = 5; y < picture.height() - 5; ++y)
        for (int x = 6; x < 80; ++x)
            if (picture.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = picture.pixelColor(x, y);
    // QColor also compares the colour model, so the expected colour is turned into RGB, as the
    // pixels are.
    EXPECT_EQ(darkest, QueryCtlColors(form.picker, WM_CTLCOLORSTATIC).text.toRgb());
}
