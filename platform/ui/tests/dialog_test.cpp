/*
 * Builds dialogs and controls from templates in memory and tests them the way a user meets them:
 * by keys, clicks, the focus and the pixels drawn. A modal run blocks its caller, so those tests
 * queue their action with a zero timer first and the run's own event loop carries it out. The
 * other dialogs are created and shown without a modal run; those that test keys first wait until
 * their window is active, since focus and letters work only there. Control ids tie a template's
 * items to the widgets checked.
 */
#include "platform/ui/creationhook.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QHelpEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace qx::ui;

namespace {

constexpr int IDC_NAME = 1001;
constexpr int IDC_THROW = 1002;

// Positions and sizes are in dialog units, not pixels, for a font of size 8. Items that name no
// style take the template's default; the label has the id −1 because no test looks it up.
DialogTemplate clientTemplate()
{
    return DialogTemplate{"Klient",
                          {200, 80},
                          WS_POPUP | WS_CAPTION | WS_SYSMENU,
                          8,
                          {{"Static", "Nazwa:", -1, {7, 9, 40, 8}},
                           {"Edit", "", IDC_NAME, {50, 7, 140, 12}, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP},
                           {"Button", "Błąd", IDC_THROW, {7, 59, 50, 14}},
                           {"Button", "OK", IDOK, {86, 59, 50, 14}, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON},
                           {"Button", "Anuluj", IDCANCEL, {143, 59, 50, 14}}}};
}

// A dialog whose outcome a test can choose: one button throws, and the result of that failed run
// is whatever exceptionResult holds at the time.
class ClientDialog : public Dialog {
public:
    ClientDialog() : Dialog(clientTemplate())
    {
        onCommand(IDC_THROW, [] { throw std::runtime_error("Nie można zapisać"); });
    }
    int exceptionResult = -1;
    std::string name;

protected:
    bool onInitDialog() override
    {
        // Runs at the start of each modal run, so a second run begins with this name again and not
        // with what was typed before.
        setWindowText(item(IDC_NAME), "Kowalski");
        return true;
    }
    void onOK() override
    {
        // The field has to be read before the base class ends the dialog, because the controls are
        // destroyed after the run; the copy in name outlives them.
        name = windowText(item(IDC_NAME));
        Dialog::onOK();
    }
    int modalResultForException(std::exception_ptr) override { return exceptionResult; }
};

// Runs the action once the modal run has started.
void whenModal(std::function<void(QWidget*)> action)
{
    // Has to be queued before doModal() or messageBox() is called: the timer fires in the loop
    // those start, when the new window is already the active modal one.
    QTimer::singleShot(0, [action] { action(QApplication::activeModalWidget()); });
}

} // namespace

TEST(Dialogs, ControlsCarryTheirIdsAndDialogUnitsScaleWithTheFont)
{
    ClientDialog dialog;
    whenModal([](QWidget* modal) {
        auto* d = static_cast<ClientDialog*>(modal);
        QWidget* edit = d->item(IDC_NAME);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(windowClass(edit), "Edit");
        // Compares with the dialog's own conversion, not with a fixed number of pixels, because
        // the result depends on the font in use.
        EXPECT_EQ(edit->geometry().x(), d->units().toPixelsX(50));
        EXPECT_EQ(edit->width(), d->units().toPixelsX(140));
        // The class name Windows gives its dialogs.
        EXPECT_EQ(windowClass(d), "#32770");
        // Lets doModal() return; nothing else in this test would end the run.
        d->endDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.doModal(), IDCANCEL);
}

TEST(Dialogs, AnUpDownAlignedRightTakesTheRightEndOfItsField)
{
    QWidget window;
    const DWORD kChild = WS_CHILD | WS_VISIBLE;
    for (const DWORD align : {DWORD(0), UDS_ALIGNRIGHT}) {
        // The field is created just before the arrows, because UDS_AUTOBUDDY picks the control
        // that precedes them.
        QWidget* field = createWindow("Edit", "1", kChild | WS_BORDER, 0, QRect(10, 10, 60, 20), &window, 1);
        QWidget* arrows = createWindow("msctls_updown32", "", kChild | UDS_AUTOBUDDY | UDS_SETBUDDYINT | align, 0,
                                       QRect(100, 12, 15, 16), &window, 2);
        // The field spans x 10 to 70. Aligned right, arrows 15 wide start at 70 − 15 = 55 and
        // leave 45 for the field; they also take over its top, 10, and its height, 20. Without the
        // alignment both keep the places they were created with.
        const QRect expectedField = align ? QRect(10, 10, 45, 20) : QRect(10, 10, 60, 20);
        const QRect expectedArrows = align ? QRect(55, 10, 15, 20) : QRect(100, 12, 15, 16);
        EXPECT_EQ(field->geometry(), expectedField) << align;
        EXPECT_EQ(arrows->geometry(), expectedArrows) << align;
        // Both go before the next round, which creates controls with the same ids in the same
        // window and must pair the new arrows with the new field.
        delete arrows;
        delete field;
    }
}

TEST(Dialogs, AOneLineStaticWithAnEllipsisShowsWhereItsTextIsCutAndKeepsItWhole)
{
    const std::string name = "Przedsiębiorstwo Handlowo-Usługowe Żółwik spółka z ograniczoną odpowiedzialnością";
    QWidget parent;
    QWidget* cut = createWindow("Static", name, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, 0,
                                QRect(0, 0, 120, 16), &parent, 1001);
    QWidget* shortText = createWindow("Static", "Żółw", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS, 0,
                                      QRect(0, 20, 120, 16), &parent, 1002);
    // The cut concerns the drawing alone; code that reads the text back gets the full name.
    EXPECT_EQ(windowText(cut), name);

    // What a static without the ellipsis shows in the same place for the text cut by hand, or whole.
    const auto looksLike = [&parent](QWidget* control, const QString& text) {
        // Placed over the control's own rectangle, so that the two images have the same size and
        // can differ only in what is drawn.
        QWidget* plain = createWindow("Static", text.toStdString(), WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0,
                                      control->geometry(), &parent, 1003);
        const bool same = control->grab().toImage() == plain->grab().toImage();
        delete plain;
        return same;
    };
    const QString full = QString::fromStdString(name);
    EXPECT_TRUE(looksLike(cut, cut->fontMetrics().elidedText(full, Qt::ElideRight, cut->width())));
    // Proves that the comparison above can fail: were the two images alike for any text, it would
    // show nothing.
    EXPECT_FALSE(looksLike(cut, full));
    EXPECT_TRUE(looksLike(shortText, "Żółw"));
}

// An etched separator is drawn as a line across its whole width.
TEST(Dialogs, AnEtchedStaticDrawsALineAcrossItsWidth)
{
    QWidget parent;
    QWidget* line = createWindow("Static", "", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 0, QRect(0, 0, 200, 2), &parent, 1);
    const QImage image = line->grab().toImage();
    const QRgb background = line->palette().color(QPalette::Window).rgb();
    for (const int x : {0, 100, 199}) {
        bool drawn = false;
        for (int y = 0; y < image.height(); ++y)
            drawn = drawn || image.pixel(x, y) != background;
        EXPECT_TRUE(drawn) << "x " << x;
    }
}

// A black-frame static is a one-pixel black outline with its inside left as it was.
TEST(Dialogs, ABlackFrameStaticDrawsItsOutlineOnly)
{
    QWidget parent;
    QWidget* frame = createWindow("Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 0, QRect(0, 0, 20, 30), &parent, 1);
    const QImage image = frame->grab().toImage();
    // A corner and a point on the right, bottom and left edges of a frame 20 by 30, whose last
    // column is 19 and last row 29.
    for (const QPoint edge : {QPoint(0, 0), QPoint(19, 15), QPoint(10, 29), QPoint(0, 15)})
        EXPECT_EQ(QColor(image.pixel(edge)), QColor(Qt::black)) << edge.x() << "," << edge.y();
    EXPECT_EQ(QColor(image.pixel(10, 15)), frame->palette().color(QPalette::Window));
}

// A tree view takes its styles: the lines, the buttons and the root decoration each change what is
// drawn; without "selection always shown" an inactive selection looks like the background; with
// info tips a cut-off item shows its whole text as a tip, an item that fits none.
TEST(Dialogs, ATreeViewFollowsItsStyles)
{
    QWidget parent;
    parent.resize(300, 200);
    // Each call makes another tree with the same items in the same place, so two images differ
    // only through the style. The parent owns the trees, and they stay alive until the test ends.
    const auto tree = [&](DWORD style) {
        auto* view = qobject_cast<QTreeWidget*>(
            createWindow("SysTreeView32", "", WS_CHILD | WS_VISIBLE | style, 0, QRect(0, 0, 120, 120), &parent, 1));
        auto* top = new QTreeWidgetItem(view, QStringList{"Klienci"});
        new QTreeWidgetItem(top, QStringList{"Spółka"});
        new QTreeWidgetItem(top, QStringList{"Zakład usługowy o bardzo długiej nazwie handlowej"});
        new QTreeWidgetItem(view, QStringList{"Zadania"});
        // The lines and buttons compared below are drawn at the children, which have to be
        // unfolded to appear in the image.
        view->expandAll();
        return view;
    };
    parent.show();
    const DWORD all = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_INFOTIP;
    QTreeWidget* full = tree(all);
    EXPECT_TRUE(full->rootIsDecorated());
    EXPECT_FALSE(tree(all & ~TVS_LINESATROOT)->rootIsDecorated());
    const QImage drawn = full->grab().toImage();
    // Takes one style away at a time; an unchanged image would mean that the style has no effect
    // on the drawing.
    for (const DWORD off : {TVS_HASBUTTONS, TVS_HASLINES})
        EXPECT_NE(tree(all & ~off)->grab().toImage(), drawn) << "without " << off;

    const QPalette& colours = tree(all & ~TVS_SHOWSELALWAYS)->palette();
    EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::Highlight), colours.color(QPalette::Inactive, QPalette::Base));
    EXPECT_NE(full->palette().color(QPalette::Inactive, QPalette::Highlight),
              full->palette().color(QPalette::Inactive, QPalette::Base));

    // What the tip shows after asking at the item; a tip shown before stands as the mark of "none".
    const auto tipAt = [](QTreeWidget* view, QTreeWidgetItem* item) {
        const QPoint at = view->visualItemRect(item).center();
        // Puts up a known text first, because QToolTip::text() tells what is shown but not who
        // showed it. If the view offers no tip, the result cannot be mistaken for the item's text.
        QToolTip::showText(view->viewport()->mapToGlobal(at), "znacznik", view->viewport());
        // Sent straight to the viewport in place of the hover delay; the view finds the item from
        // the local position and places the tip by the global one.
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::text().toStdString();
    };
    const std::string whole = "Zakład usługowy o bardzo długiej nazwie handlowej";
    EXPECT_EQ(tipAt(full, full->topLevelItem(0)->child(1)), whole);
    // This name fits into the 120 pixels, so asking at it must not bring up a tip with its text.
    EXPECT_NE(tipAt(full, full->topLevelItem(1)), "Zadania");
    QTreeWidget* plain = tree(all & ~TVS_INFOTIP);
    EXPECT_NE(tipAt(plain, plain->topLevelItem(0)->child(1)), whole);
    QToolTip::hideText();
}

TEST(Dialogs, EnterEndsWithOkAndEscapeWithCancel)
{
    ClientDialog dialog;
    whenModal([](QWidget* modal) {
        auto* edit = static_cast<ClientDialog*>(modal)->item(IDC_NAME);
        static_cast<QLineEdit*>(edit)->setText("Nowak");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.doModal(), IDOK);
    // Shows that Enter took the way through onOK(), which read the field while it still existed;
    // the initial "Kowalski" has been replaced.
    EXPECT_EQ(dialog.name, "Nowak");

    // The same object runs a second time, so its controls have to be built anew from the template.
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(dialog.doModal(), IDCANCEL) << "the dialog runs again after its controls were destroyed";
}

TEST(Dialogs, AnExceptionEndsTheModalRunAsTheDialogSays)
{
    ClientDialog dialog;
    // Differs from the default of −1, so the IDCANCEL expected below can come only from the
    // dialog's answer to the exception.
    dialog.exceptionResult = IDCANCEL;
    whenModal([](QWidget* modal) {
        QTest::mouseClick(static_cast<ClientDialog*>(modal)->item(IDC_THROW), Qt::LeftButton);
    });
    // Static, because Qt takes the message handler as a plain function pointer: the lambda may
    // capture nothing, but it can use a static. It is cleared below in case the test runs more
    // than once in a process.
    static std::vector<std::string> logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged.push_back(text.toStdString()); });
    EXPECT_EQ(dialog.doModal(), IDCANCEL);
    // Put back before the checks, so that later messages go their usual way again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Okno dialogowe zamknięte z powodu błędu: Nie można zapisać"),
              logged.end())
        << "the cause goes to the log, in the program's language";
}

TEST(Dialogs, RadioButtonsAreExclusiveWithinTheirGroup)
{
    constexpr DWORD radio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    // WS_GROUP on a button opens a new group that reaches to the next WS_GROUP: 11 and 12 form the
    // first, 21 and 22 the second.
    Dialog dialog(DialogTemplate{"Grupy",
                                 {120, 60},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"Button", "A1", 11, {7, 7, 50, 10}, radio | WS_GROUP},
                                  {"Button", "A2", 12, {7, 19, 50, 10}, radio},
                                  {"Button", "B1", 21, {60, 7, 50, 10}, radio | WS_GROUP},
                                  {"Button", "B2", 22, {60, 19, 50, 10}, radio}}});
    dialog.create(nullptr);
    const auto checked = [&](int id) { return static_cast<QAbstractButton*>(dialog.item(id))->isChecked(); };
    static_cast<QAbstractButton*>(dialog.item(11))->click();
    static_cast<QAbstractButton*>(dialog.item(22))->click();
    EXPECT_TRUE(checked(11)) << "another group leaves it";
    static_cast<QAbstractButton*>(dialog.item(12))->click();
    static_cast<QAbstractButton*>(dialog.item(12))->click();
    EXPECT_FALSE(checked(11));
    EXPECT_TRUE(checked(12)) << "a second click keeps it checked";
    EXPECT_TRUE(checked(22));
}

// The arrow keys walk a group of option buttons round, choosing each one they reach and skipping
// the disabled; they never leave the group.
TEST(Dialogs, ArrowKeysChooseTheNextOptionOfTheGroup)
{
    constexpr DWORD radio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    // The edit's WS_GROUP closes the group behind button 13. Without it the group would have no
    // end before the edit.
    Dialog dialog(DialogTemplate{"Dodawanie nowego klienta",
                                 {160, 80},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"Button", "Nowy klient", 11, {7, 7, 80, 10}, radio | WS_GROUP},
                                  {"Button", "Istniejący klient", 12, {7, 19, 80, 10}, radio},
                                  {"Button", "Wyłączony", 13, {7, 31, 80, 10}, radio | WS_DISABLED},
                                  {"Edit", "", 14, {7, 45, 80, 12}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP}}});
    std::vector<int> clicked;
    for (int id : {11, 12, 13})
        dialog.onCommand(id, [&clicked, id] { clicked.push_back(id); });
    dialog.create(nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto checked = [&](int id) { return static_cast<QAbstractButton*>(dialog.item(id))->isChecked(); };
    // Sets the starting choice without a click, so the list of clicks is still empty when the
    // first key arrives.
    static_cast<QAbstractButton*>(dialog.item(11))->setChecked(true);
    dialog.item(11)->setFocus();

    // The start is 11. Down goes to 12; Down again passes the disabled 13 and comes round to 11;
    // Up goes backwards past 13 to 12; Left and Right then act like Up and Down, giving 11 and 12.
    const struct {
        Qt::Key key;
        int reached;
    } steps[] = {{Qt::Key_Down, 12}, {Qt::Key_Down, 11}, {Qt::Key_Up, 12}, {Qt::Key_Left, 11}, {Qt::Key_Right, 12}};
    for (const auto& step : steps) {
        // The key goes to whatever has the focus now, because the step before has moved it to
        // another button.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(controlId(QApplication::focusWidget()), step.reached) << step.key;
        EXPECT_TRUE(checked(step.reached)) << step.key;
        EXPECT_FALSE(checked(step.reached == 11 ? 12 : 11)) << step.key;
    }
    EXPECT_EQ(clicked, (std::vector<int>{12, 11, 12, 11, 12})) << "each choice reaches the dialog as a click";
    EXPECT_FALSE(checked(13));
}

// Tab and Shift+Tab stop at a group of option buttons once, on the chosen one (the first while none
// is chosen), whichever buttons the template makes tab stops.
TEST(Dialogs, TabStopsAtAGroupOfOptionsOnceOnTheChosenOne)
{
    constexpr DWORD field = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    constexpr DWORD radio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    Dialog dialog(DialogTemplate{"Archiwizacja zbiorcza",
                                 {160, 90},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"Edit", "", 10, {7, 7, 80, 12}, field | WS_GROUP},
                                  {"Button", "Wszystkie podmioty", 11, {7, 22, 80, 10}, radio | WS_GROUP},
                                  {"Button", "Wybrane podmioty", 12, {7, 34, 80, 10}, radio},
                                  {"Edit", "", 13, {7, 48, 80, 12}, field | WS_GROUP}}});
    dialog.create(nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Each walk starts in the edit above the group. A step is a pair: true for Shift+Tab, and the
    // id that must have the focus afterwards.
    const auto walk = [&](std::vector<std::pair<bool, int>> steps) {
        dialog.item(10)->setFocus();
        for (const auto& [back, reached] : steps) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab, not as Key_Tab with a
            // modifier.
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_EQ(controlId(QApplication::focusWidget()), reached) << (back ? "Shift+Tab" : "Tab");
        }
    };
    {
        SCOPED_TRACE("none chosen");
        // From 10 to 11, past 12 to 13, then back past 12 to 11 and to 10: a single stop in the
        // group in both directions, although both buttons have WS_TABSTOP.
        walk({{false, 11}, {false, 13}, {true, 11}, {true, 10}});
    }
    static_cast<QAbstractButton*>(dialog.item(12))->click();
    {
        SCOPED_TRACE("the second chosen");
        walk({{false, 12}, {false, 13}, {true, 12}, {true, 10}});
    }
    // Up from 12 chooses 11, so the tab stop has to move with a choice made by the arrows as well
    // as with one made by a click.
    dialog.item(12)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    {
        SCOPED_TRACE("the first chosen by the arrows");
        walk({{false, 11}, {false, 13}, {true, 11}});
    }
}

// An option's letter clicks it, also when it is the chosen one: the dialog hears the click each time.
TEST(Dialogs, AnOptionsLetterClicksItAlsoWhenItIsChosen)
{
    constexpr DWORD radio = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
    Dialog dialog(DialogTemplate{"Wydruk",
                                 {160, 60},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"Button", "Dr&ukarka:", 11, {7, 7, 50, 10}, radio | WS_GROUP},
                                  {"Button", "P&lik:", 12, {7, 19, 50, 10}, radio},
                                  {"Edit", "", 13, {60, 7, 80, 12}, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_GROUP}}});
    std::vector<int> clicked;
    for (int id : {11, 12})
        dialog.onCommand(id, [&clicked, id] { clicked.push_back(id); });
    dialog.create(nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto checked = [&](int id) { return static_cast<QAbstractButton*>(dialog.item(id))->isChecked(); };
    // L chooses 12 and U chooses 11; the second U finds 11 already chosen and must still produce a
    // click.
    for (const auto& [key, chosen] : {std::pair{Qt::Key_L, 12}, std::pair{Qt::Key_U, 11}, std::pair{Qt::Key_U, 11}}) {
        // Starts outside the group each time, so the letter has to reach an option that does not
        // have the focus.
        dialog.item(13)->setFocus();
        clicked.clear();
        QTest::keyClick(&dialog, key, Qt::AltModifier);
        // The button shows itself pressed a moment before it clicks.
        (void)QTest::qWaitFor([&] { return !clicked.empty(); }, 1000);
        EXPECT_EQ(clicked, std::vector<int>{chosen}) << char(key);
        EXPECT_TRUE(checked(chosen));
        EXPECT_FALSE(checked(chosen == 11 ? 12 : 11));
    }
}

TEST(Dialogs, ALabelsLetterMovesTheFocusToTheNextFieldAndShowsNoAmpersand)
{
    constexpr DWORD field = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    constexpr DWORD noPrefix = WS_CHILD | WS_VISIBLE | 0x80;
    // The order of the items decides which field a label serves: label 1 is followed by label 2
    // and then by edit 11, so its letter belongs to 11.
    Dialog dialog(DialogTemplate{"Parametry",
                                 {160, 60},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"Static", "Liczba &zamrożonych kolumn:", 1, {7, 9, 90, 8}},
                                  {"Static", "(0-9)", 2, {7, 20, 40, 8}},
                                  {"Edit", "", 11, {100, 7, 40, 12}, field},
                                  {"Static", "&Format:", 3, {7, 30, 40, 8}},
                                  {"ComboBox", "", 12, {50, 28, 90, 60}, field | CBS_DROPDOWNLIST},
                                  {"Static", "Zysk & strata", 4, {7, 45, 60, 8}, noPrefix},
                                  {"Edit", "", 13, {70, 43, 70, 12}, field}}});
    dialog.create(nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto label = [&](int id) { return static_cast<QLabel*>(dialog.item(id)); };
    EXPECT_EQ(label(1)->buddy(), dialog.item(11)) << "the next field that takes the focus, past another label";
    EXPECT_EQ(label(3)->buddy(), dialog.item(12));
    EXPECT_EQ(label(4)->buddy(), nullptr) << "a label that shows its ampersand has no letter";

    // Starts at a field that neither letter leads to, so the focus seen afterwards has really
    // moved.
    dialog.item(13)->setFocus();
    QTest::keyClick(&dialog, Qt::Key_Z, Qt::AltModifier);
    EXPECT_TRUE(dialog.item(11)->hasFocus());
    QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(dialog.item(12)->hasFocus());
}

// A page of a wizard: its controls under the sheet's buttons; its initialisation may put the focus
// on a control of its own choice.
class WizardPage : public Dialog {
public:
    WizardPage(std::vector<DialogItem> controls, int ownFocus = 0)
        : Dialog(DialogTemplate{"", {200, 80}, WS_CHILD, 8, std::move(controls)}), ownFocus_(ownFocus)
    {
    }

protected:
    bool onInitDialog() override
    {
        // An ownFocus of 0 stands for no choice. The return value follows the Windows dialog rule:
        // true lets the dialog set the focus, false says that the page has already done so.
        if (!ownFocus_)
            return true;
        item(ownFocus_)->setFocus();
        return false;
    }

private:
    int ownFocus_;
};

TEST(Dialogs, APageThatOpensInAWizardTakesTheKeyboardOnItsFirstControl)
{
    constexpr DWORD shown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    constexpr DWORD field = shown | WS_BORDER;
    Dialog sheet(DialogTemplate{"Dodawanie nowego klienta",
                                {220, 120},
                                WS_POPUP | WS_CAPTION,
                                8,
                                {{"Button", "&Dalej >", 12324, {100, 100, 50, 14}, shown | BS_DEFPUSHBUTTON},
                                 {"Button", "Anuluj", IDCANCEL, {160, 100, 50, 14}, shown}}});
    bool cancelled = false;
    sheet.onCommand(IDCANCEL, [&cancelled] { cancelled = true; });
    sheet.create(nullptr);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // The keyboard is on a button of the sheet, as after a click on "Dalej"; a page that failed to
    // take the focus would leave it there.
    sheet.item(12324)->setFocus();

    // Keeps to the order the page needs: its controls must exist and be shown before one of them
    // can take the focus. Returns the id of the control that got it.
    const auto open = [&sheet](WizardPage& page) {
        page.create(&sheet);
        page.show();
        page.focusAsOpenedPage();
        return controlId(QApplication::focusWidget());
    };
    // Past a label, a hidden and a disabled field, to the chosen option of a group.
    WizardPage options({{"Static", "Rodzaj:", 1, {5, 5, 40, 8}},
                        {"Edit", "", 2, {50, 5, 100, 12}, field & ~WS_VISIBLE},
                        {"Edit", "", 3, {50, 20, 100, 12}, field | WS_DISABLED},
                        {"Button", "Nowy", 4, {50, 35, 100, 10}, shown | WS_GROUP | BS_AUTORADIOBUTTON},
                        {"Button", "Istniejący", 5, {50, 47, 100, 10}, shown | BS_AUTORADIOBUTTON},
                        {"Edit", "", 6, {50, 60, 100, 12}, field}});
    // Does the steps of open by hand, because option 5 has to be chosen after the controls are
    // created and before the page takes the focus. The search passes 1, 2 and 3, meets the group
    // at 4 and lands on its chosen button, 5.
    options.create(&sheet);
    static_cast<QRadioButton*>(options.item(5))->setChecked(true);
    options.show();
    options.focusAsOpenedPage();
    EXPECT_EQ(controlId(QApplication::focusWidget()), 5);
    options.hide();

    // The name field takes what the user types; a space is a space, not "Anuluj".
    WizardPage data({{"Static", "&Nazwa:", 1, {5, 5, 40, 8}}, {"Edit", "", 2, {50, 5, 100, 12}, field},
                     {"Edit", "", 3, {50, 20, 100, 12}, field}});
    ASSERT_EQ(open(data), 2);
    // The space in the text is the point: on a focused button it would count as a click.
    QTest::keyClicks(QApplication::focusWidget(), "Biuro Nowak");
    EXPECT_EQ(windowText(data.item(2)), "Biuro Nowak");
    EXPECT_FALSE(cancelled);
    // Opened again with the focus left in it by chance, the page starts from its first control.
    data.hide();
    data.item(3)->setFocus();
    data.show();
    data.focusAsOpenedPage();
    EXPECT_EQ(controlId(QApplication::focusWidget()), 2);
    data.hide();

    // A page that chose its control itself keeps that choice.
    WizardPage password({{"Edit", "", 2, {50, 5, 100, 12}, field}, {"Edit", "", 3, {50, 20, 100, 12}, field}}, 3);
    // The page set the focus to 3 while it was created; focusAsOpenedPage must not move it to 2,
    // the first control.
    EXPECT_EQ(open(password), 3);
}

// A dialog placed inside another window (a band of a view, a page of a sheet) does not end itself on
// Enter or Escape: the keys go on to the window around it, and the dialog stays shown.
TEST(Dialogs, AnEmbeddedDialogLeavesEnterAndEscapeToTheWindowAroundIt)
{
    constexpr DWORD shown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // Has no controls of its own, so a result can come only from the keys the page passes on.
    Dialog sheet(DialogTemplate{"Klient", {220, 120}, WS_POPUP | WS_CAPTION, 8, {}});
    sheet.create(nullptr);
    WizardPage page({{"Edit", "", 6, {50, 5, 100, 12}, shown | WS_BORDER}});
    page.create(&sheet);
    page.show();
    for (const auto& [key, result] : {std::pair{Qt::Key_Escape, IDCANCEL}, std::pair{Qt::Key_Return, IDOK}}) {
        // Shown again for each key, because the key before has ended it.
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        page.item(6)->setFocus();
        QTest::keyClick(page.item(6), key);
        const std::string name = QKeySequence(key).toString().toStdString();
        // Asks isHidden(), not isVisible(): inside a hidden sheet the page is not visible either
        // way, but it counts as hidden only if it was hidden itself.
        EXPECT_FALSE(page.isHidden()) << name;
        EXPECT_TRUE(sheet.isHidden()) << name << ": the sheet ends";
        EXPECT_EQ(sheet.result(), result) << name;
    }
}

TEST(Dialogs, TheCreationHooksHaveSeenEveryControlWhenTheDialogInitialisesItself)
{
    std::set<QWidget*> hooked;
    CreationHook hook([&hooked](QWidget* w) { hooked.insert(w); });
    class Page : public Dialog {
    public:
        // A class inside a function cannot use the function's local variables, so the set is
        // handed over by reference.
        explicit Page(std::set<QWidget*>& hooked)
            : Dialog(DialogTemplate{"", {100, 40}, WS_CHILD, 8, {{"Edit", "", IDC_NAME, {5, 5, 80, 12}}}}),
              hooked_(hooked)
        {
        }
        bool seenAtInit = false;

    protected:
        bool onInitDialog() override
        {
            // Looked up at the moment of initialisation; a hook that saw the edit later would
            // leave this false even though the set fills up in the end.
            seenAtInit = hooked_.count(item(IDC_NAME)) == 1;
            return true;
        }

    private:
        std::set<QWidget*>& hooked_;
    };
    // A page of a sheet that is already on screen was polished, empty, with its sheet.
    QWidget sheet;
    // Declared after its sheet so that it is destroyed first; the other way round, the sheet would
    // delete a child that lives on the stack.
    Page page(hooked);
    // Joins the sheet before it is shown, while the page still has no controls; that is how the
    // page comes to be polished empty.
    page.setParent(&sheet);
    sheet.show();
    page.create(&sheet);
    EXPECT_TRUE(page.seenAtInit) << "created after its sheet was shown";
    page.destroyWindow();
    // Cleared so that the second check cannot pass on the result of the first.
    page.seenAtInit = false;
    page.create(&sheet);
    EXPECT_TRUE(page.seenAtInit) << "created again";
}

TEST(MessageBoxes, ResultComesFromTheClickedButton)
{
    // Queued before messageBox() blocks; it runs in the box's own loop and presses the button that
    // ends it.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QString("Klient"));
        // Looks the button up by its control id, so that its text can be checked separately.
        for (auto* button : box->findChildren<QPushButton*>())
            if (controlId(button) == IDNO) {
                EXPECT_EQ(button->text(), QString("&Nie"));
                QTest::mouseClick(button, Qt::LeftButton);
            }
    });
    EXPECT_EQ(messageBox(nullptr, "Dane zostały zmienione. Czy zapisać wykonane zmiany?", "Klient",
                         MB_YESNOCANCEL | MB_ICONQUESTION),
              IDNO);
}

TEST(MessageBoxes, AQuestionWithoutAnIconOfItsOwnShowsTheQuestionMark)
{
    // A type that asks yes or no gets the question mark by itself; an icon named in the type wins
    // over it, as the exclamation row shows; a plain MB_OK stays without one.
    const struct {
        UINT type;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_YESNO, QMessageBox::Question},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, QMessageBox::Question},
        {MB_YESNO | MB_ICONEXCLAMATION, QMessageBox::Warning},
        {MB_OK, QMessageBox::NoIcon},
        {MB_OKCANCEL | MB_ICONHAND, QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->icon();
            // Ends the box without a button; the answer is of no interest here, only the icon
            // noted before.
            box->done(0);
        });
        messageBox(nullptr, "Czy kontynuować?", "Bazy danych", c.type);
        EXPECT_EQ(shown, c.icon) << std::hex << c.type;
    }
}

// Esc and the close box answer Cancel where there is one, else No: a question always closes.
TEST(MessageBoxes, EscapeAndTheCloseBoxAnswerCancelElseNo)
{
    // A box with OK alone has neither Cancel nor No, and answers OK.
    const struct {
        UINT type;
        int answer;
    } cases[] = {{MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_OK, IDOK}};
    for (const auto& c : cases)
        for (const bool closeBox : {false, true}) {
            SCOPED_TRACE(std::to_string(c.type) + (closeBox ? " close box" : " Esc"));
            bool closed = false;
            // With four types and two ways of closing, this runs eight times, each queued before
            // its own box opens.
            QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                if (closeBox)
                    box->close();
                else
                    QTest::keyClick(box, Qt::Key_Escape);
                // Noted while the box still exists, and checked after messageBox() has returned.
                closed = !box->isVisible();
                // Whatever the box did, the test goes on.
                if (!closed) qobject_cast<QMessageBox*>(box)->done(0);
            });
            const int answer = messageBox(nullptr, "Czy usunąć klienta?", "Klient", c.type | MB_ICONQUESTION);
            EXPECT_TRUE(closed);
            EXPECT_EQ(answer, c.answer);
        }
}
