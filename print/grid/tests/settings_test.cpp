// The settings of a list printout: the column operations of the page "Kolumny", the frame lines'
// hit test, the date field's digits and arrows, the page's number steppers, and the settings dialog
// over a copy of the options.

#include "print/engine/dialogcontrols.h"
#include "print/grid/columnlayout.h"
#include "controls/views/sysinfo.h"
#include "print/grid/datecombo.h"
#include "print/grid/datefields.h"
#include "print/grid/framelines.h"
#include "print/grid/gridsettings.h"

#include "platform/ui/message.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"

#include <QtGui/QClipboard>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtGui/QShortcutEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <set>

using namespace qx;
using namespace qx::print;

namespace {

// Columns by name with their row and position (0 = not printed); rows, then the column to act on.
struct Layout {
    // The order of this list is the order of m_aColInfo, so a column's place here is the index
    // that the operations take. The two numbers after the name are row and position, both counted
    // from 1.
    std::vector<std::tuple<std::string, int, int>> columns;
    // Given apart from the columns, as a printout may hold a row that no column stands in:
    // removing the last printed column leaves one such row.
    int rows;
};

// Turns the short notation into options. A position above 0 makes the column visible, so {"D", 1,
// 0} becomes a column that the options know and the printout leaves out.
PRINT_GRID_PARAMS Options(const Layout& layout)
{
    PRINT_GRID_PARAMS options;
    for (const auto& [name, row, position] : layout.columns) {
        PRINT_GRID_COL_INFO column;
        column.m_strFieldName = name;
        // Rows count from 1. A column written with row 0 is put into row 1, so that no column of a
        // test starts outside the rows.
        column.m_nRow = std::max(row, 1);
        column.m_nPosInRow = position;
        column.m_bVisible = position > 0;
        options.m_aColInfo.push_back(column);
    }
    // The rows differ in their first height and in their indent: row 1 gets {4, 4, 4, 0, 0} and
    // row 2 gets {5, 4, 4, 1, 0}. Two equal entries after an operation therefore mean that one was
    // copied from the other.
    for (int r = 0; r < layout.rows; ++r)
        options.m_aRowInfo.push_back({4 + r, 4, 4, r, 0});
    return options;
}

// "A@1.2 B@2.1": each printed column at row.position, in print order.
std::string Describe(const PRINT_GRID_PARAMS& options)
{
    // The result is one string for the whole layout, so a single comparison catches a wrong row, a
    // gap in the positions, a wrong order and a row too many.
    std::string text;
    // ColumnLayout works on options it may change, hence the cast. Here it is asked for the
    // printed columns alone, whose values are indices into m_aColInfo, and nothing is moved.
    for (int c : ColumnLayout(const_cast<PRINT_GRID_PARAMS&>(options)).Printed()) {
        const PRINT_GRID_COL_INFO& column = options.m_aColInfo[static_cast<std::size_t>(c)];
        text += (text.empty() ? "" : " ") + column.m_strFieldName + "@" + std::to_string(column.m_nRow) + "." +
                std::to_string(column.m_nPosInRow);
    }
    // The number of rows goes last, after a space. Without any printed column the text is " /1",
    // with the space in front, which is what the case that removes the one printed column expects.
    return text + " /" + std::to_string(options.m_aRowInfo.size());
}

// Finds a column by its name, so that the cases can name the column they act on while the
// operations take its index.
int Index(const PRINT_GRID_PARAMS& options, const std::string& name)
{
    for (std::size_t i = 0; i < options.m_aColInfo.size(); ++i)
        if (options.m_aColInfo[i].m_strFieldName == name)
            return static_cast<int>(i);
    // An unknown name gives -1. The cases below name columns of their own layouts, so this value
    // does not reach an operation.
    return -1;
}

} // namespace

TEST(ColumnLayoutPage, OperationsKeepRowsAndPositionsTight)
{
    // D has position 0: it takes no part in the print order until Add gives it a place, and the
    // expected texts leave it out.
    const Layout twoRows{{{"A", 1, 1}, {"B", 1, 2}, {"C", 2, 1}, {"D", 1, 0}}, 2};
    // The middle row holds one column, so taking B away or joining it upwards empties that row and
    // the third has to move up and become the second.
    const Layout threeRows{{{"A", 1, 1}, {"B", 2, 1}, {"C", 3, 1}, {"E", 3, 2}}, 3};
    const Layout fiveInRow{{{"A", 1, 1}, {"B", 1, 2}, {"C", 1, 3}, {"D", 1, 4}, {"E", 1, 5}}, 1};
    const Layout oneColumn{{{"A", 1, 1}, {"B", 1, 0}}, 1};
    using Op = bool (ColumnLayout::*)(int);
    const struct {
        const char* name;
        Layout start;
        Op operation;
        const char* column;
        bool done;
        const char* end;
    } cases[] = {
        {"^ on the first of row 2", twoRows, &ColumnLayout::MoveUp, "C", true, "A@1.1 B@1.2 C@1.3 /1"},
        {"v on the last of row 1", twoRows, &ColumnLayout::MoveDown, "B", true, "A@1.1 B@2.1 C@2.2 /2"},
        {"v inside a row", fiveInRow, &ColumnLayout::MoveDown, "B", true, "A@1.1 C@1.2 B@1.3 D@1.4 E@1.5 /1"},
        {"^ inside a row", fiveInRow, &ColumnLayout::MoveUp, "C", true, "A@1.1 C@1.2 B@1.3 D@1.4 E@1.5 /1"},
        {"v on the last item", twoRows, &ColumnLayout::MoveDown, "C", false, "A@1.1 B@1.2 C@2.1 /2"},
        {"^ on the first item", twoRows, &ColumnLayout::MoveUp, "A", false, "A@1.1 B@1.2 C@2.1 /2"},
        {"< on the only column of row 2", threeRows, &ColumnLayout::Remove, "B", true, "A@1.1 C@2.1 E@2.2 /2"},
        {"< on the only column", oneColumn, &ColumnLayout::Remove, "A", true, " /1"},
        {"> appends to the last row", twoRows, &ColumnLayout::Add, "D", true, "A@1.1 B@1.2 C@2.1 D@2.2 /2"},
        {"--v at position 3", fiveInRow, &ColumnLayout::SplitRow, "C", true, "A@1.1 B@1.2 C@2.1 D@2.2 E@2.3 /2"},
        {"--v at position 1", fiveInRow, &ColumnLayout::SplitRow, "A", false, "A@1.1 B@1.2 C@1.3 D@1.4 E@1.5 /1"},
        {"^-- on the first of row 2", twoRows, &ColumnLayout::JoinRow, "C", true, "A@1.1 B@1.2 C@1.3 /1"},
        {"^-- inside a row", fiveInRow, &ColumnLayout::JoinRow, "B", false, "A@1.1 B@1.2 C@1.3 D@1.4 E@1.5 /1"},
        {"^-- on row 2 of three", threeRows, &ColumnLayout::JoinRow, "B", true, "A@1.1 B@1.2 C@2.1 E@2.2 /2"},
    };
    // Two traces show the renumbering. B moved down from the end of row 1 becomes 2.1 and pushes C
    // to 2.2. A split at C, position 3 of five, makes C the first of row 2 and takes D and E along
    // as 2.2 and 2.3.
    for (const auto& test : cases) {
        // Built anew for each case, because the operations change the options in place through the
        // layout; the starting layouts are shared by several cases and must stay as they are.
        PRINT_GRID_PARAMS options = Options(test.start);
        ColumnLayout layout(options);
        // The operation is a pointer to a member function, so the call needs the parentheses
        // around layout.*test.operation. The index is looked up before the operation runs.
        EXPECT_EQ((layout.*test.operation)(Index(options, test.column)), test.done) << test.name;
        EXPECT_EQ(Describe(options), test.end) << test.name;
    }
    // A split row starts with the heights and indent of the row it came from.
    PRINT_GRID_PARAMS split = Options(fiveInRow);
    // Index 2 is column C at position 3. A split at position 1 would be refused, since it would
    // leave nothing in the row above.
    ColumnLayout(split).SplitRow(2);
    EXPECT_EQ(split.m_aRowInfo[1], split.m_aRowInfo[0]);
    // The list's text for a column puts its row and position before its name: after the split C
    // stands at row 2, position 1.
    EXPECT_EQ(ColumnLayout(split).PrintedText(2), " 2  1  - C");
}

TEST(FrameLines, HitTest)
{
    // The control of the cases is 60 by 60, with bits 0x01, 0x02 and 0x04 for the top, middle and
    // bottom lines and 0x10, 0x20 and 0x40 for the left, middle and right ones. A point near a
    // corner belongs to no line and gives 0.
    const struct {
        int x, y, line;
    } cases[] = {
        {30, 30, 0x02}, {30, 26, 0x20}, {26, 30, 0x02}, {2, 30, 0x10}, {30, 2, 0x01},
        {58, 30, 0x40}, {30, 58, 0x04}, {5, 5, 0}, {55, 55, 0}, {19, 30, 0x10},
    };
    // Where the two middle lines cross, at 30,30, the horizontal one wins; at 30,26 the point is
    // far enough from it to give the vertical one. At 19,30 the left line is hit, although the
    // point lies at the height of the middle horizontal line.
    for (const auto& c : cases)
        EXPECT_EQ(FrameLineAt(c.x, c.y, 60, 60), c.line) << c.x << "," << c.y;

    CVelFrameLinesCtrl lines;
    // The lines that may be set are given before the value, so that each line is open to the calls
    // below.
    lines.allowed = frameAll;
    lines.value = frameAll;
    // Clearing first means that the full value checked afterwards comes from SetAll and not from
    // the assignment above.
    lines.SetNone();
    lines.SetAll();
    EXPECT_EQ(lines.value, frameAll);
    lines.SetOuter();
    EXPECT_EQ(lines.value, frameOuter);
    // The outer frame is 0x01, 0x04, 0x10 and 0x40 together, 0x55; toggling the top line takes
    // 0x01 out and leaves 0x54.
    lines.Toggle(0x01);
    EXPECT_EQ(lines.value, 0x54);
}

// The lines are drawn on the background of the page the control stands on, as a static's own.
TEST(FrameLines, TheControlHasThePagesBackground)
{
    QWidget page;
    QPalette look = page.palette();
    // A fixed colour, set on the page alone. The control has to take it over from the page, as the
    // test sets nothing on the control itself.
    look.setColor(QPalette::Window, QColor(212, 208, 200));
    page.setPalette(look);
    page.setAutoFillBackground(true);
    page.resize(100, 100);
    auto* lines = new CVelFrameLinesCtrl(&page);
    lines->setGeometry(10, 10, 60, 60);
    // grab() renders the page with its child into a pixmap without showing a window, so the check
    // does not depend on a screen.
    const QImage shown = page.grab().toImage();
    // Point 12,12 of the page is 2,2 of the control, which begins at 10,10: inside the control,
    // but in the corner where no line runs.
    EXPECT_EQ(shown.pixelColor(12, 12), QColor(212, 208, 200)) << "a corner of the control, away from its lines";
}

// Each button of "Ramki" shows the lines it sets; the letter stays its name. The help button is
// there, hidden.
TEST(FrameLines, TheDialogsButtonsPictureTheirLines)
{
    using D = CVelRpPrintGridRamkiDlg;
    // The dialog is created but not run, so its controls can be read without an event loop.
    D dialog(frameOuter, frameAll, frameAll, nullptr);
    ASSERT_TRUE(dialog.create(nullptr));
    // Gives a null image both for a control that is no button and for a button without an icon, so
    // the assertion in the loop catches either.
    const auto picture = [&](int id) {
        auto* button = qobject_cast<QAbstractButton*>(dialog.item(id));
        return button ? button->icon().pixmap(18, 18).toImage() : QImage();
    };
    const int ids[] = {D::idTop, D::idMiddleHorizontal, D::idBottom, D::idLeft, D::idMiddleVertical,
                       D::idRight, D::idAll, D::idOuter, D::idNone};
    // Holds a hash of each picture seen so far; an insertion that finds its value already there
    // means that two buttons show the same picture.
    std::set<std::size_t> seen;
    for (int id : ids) {
        const QImage image = picture(id);
        ASSERT_FALSE(image.isNull()) << id << " has no picture";
        // The hash is taken over the raw pixels at one fixed size, so pictures are compared by
        // what they show and not by the file or object they come from.
        EXPECT_TRUE(seen.insert(qHash(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()))).second)
            << id << " looks like another button";
    }
    // With a picture in place of the text, the accessible name is where the letter is still found.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(dialog.item(D::idTop))->accessibleName(), "T");
    auto* help = qobject_cast<QAbstractButton*>(dialog.item(D::idHelp));
    ASSERT_NE(help, nullptr) << "the help button is in the dialog";
    EXPECT_EQ(help->text(), QStringLiteral("Pomo&c"));
    // isHidden() is asked and not isVisible(), because a control of a window that is not shown is
    // invisible in any case; isHidden() tells that this one was hidden itself.
    EXPECT_TRUE(help->isHidden());
}

namespace {

// Builds a date field ready for typing: the date is set first and the field to edit selected after
// it. The default format shows day, month and year with dots, leading zeros and a four-digit year.
DateFields Date(int year, int month, int day, DateFields::Field field, DateFields::Format format = {})
{
    // Today is fixed at 10 May 2006, so what an empty field falls back to does not depend on the
    // day the tests run.
    DateFields date(format, [] { return DateFields::Ymd{2006, 5, 10}; });
    date.SetDate(year, month, day);
    date.SelectField(field);
    return date;
}

std::string Shown(const DateFields& date)
{
    return date.Text();
}

} // namespace

TEST(DateCombo, DigitsTypedIntoAField)
{
    // This format changes how the year is shown and how many digits complete it; day and month
    // keep their leading zeros.
    DateFields::Format twoDigit;
    twoDigit.twoDigitYear = true;
    DateFields::Format noZeros;
    noZeros.dayNoLeadingZero = noZeros.monthNoLeadingZero = true;
    // A refused digit leaves the field as it was and ends the typing. In February "31" sets day 3,
    // and the 1 is refused because there is no 31 February; with "312" the 2 then begins a new
    // day, giving 02.
    const struct {
        const char* name;
        DateFields start;
        // Typed one after another into the same field without selecting it again, since what a
        // digit does depends on the digits before it.
        std::string digits;
        // One character for each digit, '1' where Digit() returned true and '0' where it refused.
        // For month 13 this is "10": the 1 sets January and the 3 is turned down.
        std::string accepted; // per digit
        const char* text;
    } cases[] = {
        {"3 then 1 in February's day", Date(2006, 2, 10, DateFields::day), "31", "10", "03.02.2006"},
        {"the next digit starts a new day", Date(2006, 2, 10, DateFields::day), "312", "101", "02.02.2006"},
        {"a leading zero", Date(2006, 3, 15, DateFields::day), "07", "11", "07.03.2006"},
        {"month 12", Date(2006, 3, 15, DateFields::month), "12", "11", "15.12.2006"},
        {"month 13", Date(2006, 3, 15, DateFields::month), "13", "10", "15.01.2006"},
        {"a fifth year digit", Date(2006, 3, 15, DateFields::year), "19995", "11111", "15.03.1900"},
        {"two digits: 57", Date(2006, 3, 15, DateFields::year, twoDigit), "57", "11", "15.03.57"},
        {"two digits: 56", Date(2006, 3, 15, DateFields::year, twoDigit), "56", "11", "15.03.56"},
        {"a day without zero completes at 4", Date(2006, 3, 15, DateFields::day, noZeros), "45", "10", "4.3.2006"},
        {"a zero year", Date(2006, 3, 15, DateFields::year), "0", "0", "15.03.2006"},
    };
    // Taken by copy: the table is const, while typing changes the date field that the case starts
    // from.
    for (auto test : cases) {
        std::string accepted;
        // Digit() takes the number 0 to 9 and not the character, hence the subtraction of '0'.
        for (char digit : test.digits)
            accepted += test.start.Digit(digit - '0') ? '1' : '0';
        EXPECT_EQ(accepted, test.accepted) << test.name;
        EXPECT_EQ(Shown(test.start), test.text) << test.name;
    }
    // The text shows two digits of the year, so the century can be seen in the date alone. Typing
    // 5 and 7 gives 1957.
    DateFields two = Date(2006, 3, 15, DateFields::year, twoDigit);
    two.Digit(5);
    two.Digit(7);
    EXPECT_EQ(two.Date().year, 1957);
    // A digit after the year is complete puts the year to 1900, as the fifth digit does in the
    // four-digit case above. Here the two digits "00" are then read as a year again, which gives
    // 2000.
    two.Digit(5);
    EXPECT_EQ(two.Date().year, 2000) << "a third digit is 1900, read as a two-digit year";
}

TEST(DateCombo, ArrowsOnEachField)
{
    // A step that would leave the range 1900 to 2100 changes nothing or stops at the limit. A
    // month step onto a day the new month lacks goes to its first day, so 31 January gives 1
    // February. A year step from 29 February into a year without that day is not made at all.
    const struct {
        DateFields::Ymd start;
        DateFields::Field field;
        bool up;
        DateFields::Ymd end;
    } cases[] = {
        {{2006, 1, 31}, DateFields::day, true, {2006, 2, 1}},
        {{2006, 12, 31}, DateFields::day, true, {2007, 1, 1}},
        {{2100, 12, 31}, DateFields::day, true, {2100, 12, 31}},
        {{2006, 3, 1}, DateFields::day, false, {2006, 2, 28}},
        {{2006, 1, 1}, DateFields::day, false, {2005, 12, 31}},
        {{2006, 1, 31}, DateFields::month, true, {2006, 2, 1}},
        {{2006, 12, 15}, DateFields::month, true, {2007, 1, 15}},
        {{2100, 12, 5}, DateFields::month, true, {2100, 12, 31}}, // past the maximum, pulled back to it
        {{2006, 1, 15}, DateFields::month, false, {2005, 12, 15}},
        {{2004, 2, 29}, DateFields::year, true, {2004, 2, 29}},
        {{2006, 5, 1}, DateFields::year, true, {2007, 5, 1}},
        {{1900, 6, 1}, DateFields::year, false, {1900, 6, 1}},
        {{1900, 1, 1}, DateFields::day, false, {1900, 1, 1}},
    };
    for (const auto& test : cases) {
        DateFields date = Date(test.start.year, test.start.month, test.start.day, test.field);
        // The conditional operator serves as a short if here: one of the two calls runs, and its
        // result is not used.
        test.up ? date.Increment() : date.Decrement();
        EXPECT_EQ(date.Date(), test.end) << test.start.year << "-" << test.start.month << "-" << test.start.day;
    }
    // An empty field takes today first.
    DateFields empty = Date(2006, 3, 15, DateFields::day);
    // Three zeros stand for no date; the field then shows an empty text.
    empty.SetDate(0, 0, 0);
    EXPECT_EQ(Shown(empty), "");
    empty.SelectField(DateFields::day);
    // The step is made from today and not instead of it: today is 10 May 2006 in this helper, so
    // the result is 11 May.
    empty.Increment();
    EXPECT_EQ(empty.Date(), (DateFields::Ymd{2006, 5, 11}));
}

TEST(DateCombo, TheSpinStepsTheFieldOnceTheControlHasTheFocus)
{
    QWidget window;
    // The combo belongs to the window and goes with it. Its today is fixed as well.
    auto* combo = new CVelDateCombo(&window, [] { return DateFields::Ymd{2006, 3, 15}; });
    combo->resize(160, 22);
    window.show();
    combo->SetDate(2006, 3, 15);
    combo->Fields().SelectField(DateFields::day);
    // The arrows are children of the spin control, which itself is found inside the combo by its
    // number.
    QWidget* spin = ui::dialogItem(combo, CVelDateCombo::idSpin);
    ASSERT_NE(spin, nullptr);
    auto* up = spin->findChild<QToolButton*>(QStringLiteral("up"));
    auto* down = spin->findChild<QToolButton*>(QStringLiteral("down"));
    ASSERT_TRUE(up && down);
    // A second control has to hold the focus at first, so that the first click on an arrow is one
    // that moves the focus.
    auto* other = new QLineEdit(&window);
    other->move(0, 30);
    other->show();
    window.activateWindow();
    other->setFocus();
    QCoreApplication::processEvents();
    // Whether a window becomes active is up to the window system. Without the focus the steps
    // below would prove nothing, so the test is skipped and not failed.
    if (!other->hasFocus())
        GTEST_SKIP() << "the window system gave the window no focus";
    // Clicks as the mouse gives them: the press reaches the arrow after the focus has moved.
    const auto click = [](QToolButton* arrow) { QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(2, 2)); };
    click(up);
    // The date must still be the one set at the start: the click that brings the focus is used up
    // by that and makes no step.
    EXPECT_EQ(combo->Fields().Date(), (DateFields::Ymd{2006, 3, 15})) << "a press without the focus only takes it";
    EXPECT_TRUE(combo->hasFocus());
    click(up);
    click(up);
    click(down);
    // Two steps up and one down from the 15th: 16, 17, then 16 again.
    EXPECT_EQ(combo->Fields().Date(), (DateFields::Ymd{2006, 3, 16}));
}

namespace {

// A date field with the focus in a shown window; the calendar keeps it there while it is open.
struct ComboWindow {
    // Declared before the two controls, because their initializers already take its address as the
    // parent. The window deletes both of them, so the pointers need no clean-up.
    QWidget window;
    CVelDateCombo* combo = new CVelDateCombo(&window, [] { return DateFields::Ymd{2006, 3, 15}; });
    QPushButton* other = new QPushButton(QStringLiteral("Inny"), &window);

    // The order matters: the window is shown and activated before the combo asks for the focus,
    // and the waiting events are then processed so that the focus can arrive. It may still be
    // refused, so a test that needs it has to ask.
    ComboWindow()
    {
        window.resize(300, 120);
        combo->setGeometry(10, 10, 160, 22);
        other->setGeometry(10, 60, 80, 24);
        window.show();
        window.activateWindow();
        combo->setFocus();
        QCoreApplication::processEvents();
    }
    // The day chosen in the calendar, which can differ from the month it shows. The three numbers
    // start at 0, which would make an invalid QDate if the calendar filled in nothing.
    QDate Selected() const
    {
        int year = 0, month = 0, day = 0;
        combo->Calendar()->GetDate(year, month, day);
        return QDate(year, month, day);
    }
};

// The seven days of one week line as text, such as "27 28 1 2 3 4 5". Cell() takes the column
// first and the row second.
QString Row(const CVelDateComboPopup& calendar, int row)
{
    QStringList days;
    for (int column = 0; column < 7; ++column)
        days << QString::number(calendar.Cell(column, row).day);
    return days.join(' ');
}

} // namespace

// Backspace and Delete empty the field and forget the digits typed; every other key is swallowed;
// the caret shows only while the field is empty; a middle click pastes nothing.
TEST(DateCombo, KeysEmptyTheFieldAndNothingElseReachesTheText)
{
    ComboWindow shown;
    CVelDateCombo& combo = *shown.combo;
    combo.SetDate(2006, 3, 15);
    combo.Fields().SelectField(DateFields::day);
    // The caret's width is asked of the combo's own style with the combo as the widget, the same
    // question that the line edit asks when it draws. A width of 0 means that no caret appears.
    const auto caretWidth = [&] { return combo.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &combo); };
    EXPECT_EQ(caretWidth(), 0) << "a date shows its field, no caret";
    QTest::keyClick(&combo, Qt::Key_1);
    // Makes sure that a digit was counted; otherwise the 0 checked after Backspace would hold
    // without Backspace having done anything.
    ASSERT_EQ(combo.Fields().DigitsTyped(), 1);
    QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_TRUE(combo.Fields().Empty());
    EXPECT_EQ(combo.Fields().DigitsTyped(), 0);
    EXPECT_GT(caretWidth(), 0) << "an empty field shows the caret";
    // An empty field takes today first; the year it stands on is typed anew.
    QTest::keyClick(&combo, Qt::Key_5);
    // The 5 is the first digit of a year, so the year is 5 for the moment. An unfinished year may
    // lie below 1900; day and month come from today, 15 March.
    EXPECT_EQ(combo.Fields().Date(), (DateFields::Ymd{5, 3, 15}));
    EXPECT_EQ(caretWidth(), 0);

    combo.SetDate(2006, 3, 5);
    // The text to compare with after each key below. The keys must leave it as it is, whatever
    // they would do in a plain line edit.
    const QString shownDate = combo.text();

    for (const auto& [key, modifiers] : {std::pair{Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                         std::pair{Qt::Key_PageDown, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{Qt::Key_Home, Qt::KeyboardModifiers()}}) {
        // The clipboard holds a readable date that differs from the one shown, so a paste that got
        // through would be seen in the text.
        QApplication::clipboard()->setText(QStringLiteral("1.1.2001"));
        // Sent as an event of the test's own, since its accepted flag is needed afterwards:
        // accepted means that the combo kept the key and did not pass it on to its parent.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&combo, &press);
        EXPECT_TRUE(press.isAccepted()) << key;
        EXPECT_EQ(combo.text(), shownDate) << key;
    }
    QTest::mouseClick(&combo, Qt::MiddleButton);
    EXPECT_EQ(combo.text(), shownDate);
}

// The month in the grid from the locale's first day of the week (Monday): a month that starts on
// it is preceded by a whole week; today, the selected day and the month's own days are marked;
// days beyond the allowed dates are out of range.
TEST(DateCombo, TheCalendarFillsTheMonthFromTheFirstDayOfTheWeek)
{
    ComboWindow shown;
    // The calendar exists before it is first dropped down, and the same object serves each
    // opening, so one reference lasts for the whole test.
    CVelDateComboPopup& calendar = *shown.combo->Calendar();
    // The grid has six rows. 1 May 2006 is a Monday, so row 0 is given to 24 to 30 April and the
    // month begins in row 1. 1 March 2006 is a Wednesday, so row 0 holds 27 and 28 February before
    // it, and row 5 runs from 3 to 9 April.
    const struct {
        DateFields::Ymd date;
        const char* firstRow;
        const char* lastRow;
    } cases[] = {
        {{2006, 5, 10}, "24 25 26 27 28 29 30", "29 30 31 1 2 3 4"},
        {{2006, 3, 15}, "27 28 1 2 3 4 5", "3 4 5 6 7 8 9"},
        {{1900, 1, 1}, "25 26 27 28 29 30 31", "29 30 31 1 2 3 4"},
    };
    for (const auto& test : cases) {
        // The date is set while the calendar is closed; opening it then shows that date's month.
        shown.combo->SetDate(test.date.year, test.date.month, test.date.day);
        shown.combo->DropDown();
        ASSERT_TRUE(shown.combo->PoppedUp());
        EXPECT_EQ(Row(calendar, 0), test.firstRow) << test.date.year << "-" << test.date.month;
        EXPECT_EQ(Row(calendar, 5), test.lastRow) << test.date.year << "-" << test.date.month;
        shown.combo->CloseUp();
    }
    shown.combo->SetDate(2006, 3, 15);
    shown.combo->DropDown();
    using P = CVelDateComboPopup;
    // A day of the neighbouring month that may be chosen carries no flag at all, which tells it
    // from one that is out of range.
    EXPECT_EQ(calendar.Cell(0, 0).flags, 0) << "27 February";
    EXPECT_EQ(calendar.Cell(2, 0).flags, P::cellShownMonth) << "1 March";
    // Column 2 of row 2 is the Wednesday of the week from 13 to 19 March. It is today as well as
    // the date set, so three flags meet in one cell.
    EXPECT_EQ(calendar.Cell(2, 2).flags, P::cellShownMonth | P::cellToday | P::cellSelected) << "15 March";
    shown.combo->CloseUp();
    shown.combo->SetDate(1900, 1, 1);
    shown.combo->DropDown();
    // Days before 1900 carry the out-of-range flag alone. 1 January 1900 is a Monday, so its week
    // begins in row 1 and row 0 is wholly in 1899.
    EXPECT_EQ(calendar.Cell(0, 0).flags, P::cellOutOfRange) << "25 December 1899";
    EXPECT_EQ(calendar.Cell(0, 1).flags, P::cellShownMonth | P::cellSelected) << "1 January 1900";
    shown.combo->CloseUp();
    QString header;
    for (int column = 0; column < 7; ++column)
        header += calendar.HeaderLetter(column);
    // One letter for each day from Monday to Sunday in Polish.
    EXPECT_EQ(header, QStringLiteral("PWŚCPSN"));
    // Polish has two forms of a month's name. The title takes the one that stands alone,
    // "styczeń", and not the "stycznia" that follows a day.
    EXPECT_EQ(calendar.Title(), QStringLiteral("styczeń 1900")) << "the month named on its own, no day";
}

// The combo keeps the focus while the calendar is open and hands it its keys; the field follows
// each move; Enter takes the day, Escape brings back the day from before the drop-down.
TEST(DateCombo, TheCalendarsKeysMoveByDayWeekMonthAndYear)
{
    ComboWindow shown;
    // The keys go to the combo, which hands them on to the calendar while it has the focus, so the
    // test makes sense with the focus alone.
    if (!shown.combo->hasFocus())
        GTEST_SKIP() << "the window system gave the window no focus";
    const auto C = Qt::ControlModifier;
    const auto CS = Qt::ControlModifier | Qt::ShiftModifier;
    // The calendar treats a missing day in two ways. Page Up and Page Down do not move when the
    // target year lacks the day, so 29 February 2004 stays; with Ctrl+Shift the same step is
    // pulled back to 28 February 2005. Ctrl steps by months and pulls back likewise, from 31
    // January to 28 February, where the field's own arrow would go to 1 February.
    const struct {
        DateFields::Ymd start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        DateFields::Ymd end;
    } cases[] = {
        {{2006, 3, 15}, Qt::Key_PageUp, {}, {2005, 3, 15}},
        {{2006, 3, 15}, Qt::Key_PageDown, {}, {2007, 3, 15}},
        {{2004, 2, 29}, Qt::Key_PageDown, {}, {2004, 2, 29}},
        {{2100, 5, 1}, Qt::Key_PageDown, {}, {2100, 5, 1}},
        {{2006, 1, 31}, Qt::Key_Right, C, {2006, 2, 28}},
        {{2006, 3, 15}, Qt::Key_Left, C, {2006, 2, 15}},
        {{2004, 2, 29}, Qt::Key_Right, CS, {2005, 2, 28}},
        {{2006, 3, 15}, Qt::Key_Left, CS, {2005, 3, 15}},
        {{2006, 3, 2}, Qt::Key_Up, {}, {2006, 2, 23}},
        {{2006, 3, 30}, Qt::Key_Down, {}, {2006, 4, 6}},
        {{2006, 3, 1}, Qt::Key_Left, {}, {2006, 2, 28}},
        {{2006, 3, 31}, Qt::Key_Right, {}, {2006, 4, 1}},
        {{2006, 3, 19}, Qt::Key_Right, {}, {2006, 3, 20}},
        {{1900, 1, 1}, Qt::Key_Left, {}, {1900, 1, 1}},
    };
    for (const auto& test : cases) {
        shown.combo->SetDate(test.start.year, test.start.month, test.start.day);
        // F4 opens the calendar; after the loop Alt+Down does the same, so both ways are covered.
        QTest::keyClick(shown.combo, Qt::Key_F4);
        ASSERT_TRUE(shown.combo->PoppedUp());
        EXPECT_EQ(shown.combo->selectedText(), shown.combo->text()) << "the whole text as the calendar opens";
        QTest::keyClick(shown.combo, test.key, test.modifiers);
        EXPECT_TRUE(shown.combo->hasFocus());
        EXPECT_EQ(shown.combo->Fields().Date(), test.end)
            << test.start.year << "-" << test.start.month << "-" << test.start.day << " key " << test.key;
        // The span is the first character of the current field and the one after its last, so
        // their difference is its length. For a day at the start of the text this is 0 and 2.
        const auto [first, last] = shown.combo->Fields().FieldSpan(shown.combo->Fields().Current());
        EXPECT_EQ(shown.combo->selectedText(), shown.combo->text().mid(first, last - first))
            << "the field again once the calendar gave its day";
        // Enter closes the calendar and keeps the day already shown in the field; the date is
        // therefore checked both before and after it.
        QTest::keyClick(shown.combo, Qt::Key_Return);
        EXPECT_FALSE(shown.combo->PoppedUp()) << "Enter takes the date";
        EXPECT_EQ(shown.combo->Fields().Date(), test.end);
    }
    shown.combo->SetDate(2006, 3, 15);
    QTest::keyClick(shown.combo, Qt::Key_Down, Qt::AltModifier);
    // Without Alt, and with the calendar open, Down moves by a week: from the 15th to the 22nd and
    // then to the 29th. Escape has to undo both moves, not just the last one.
    QTest::keyClick(shown.combo, Qt::Key_Down);
    QTest::keyClick(shown.combo, Qt::Key_Down);
    EXPECT_EQ(shown.combo->Fields().Date(), (DateFields::Ymd{2006, 3, 29}));
    QTest::keyClick(shown.combo, Qt::Key_Escape);
    EXPECT_FALSE(shown.combo->PoppedUp());
    EXPECT_EQ(shown.combo->Fields().Date(), (DateFields::Ymd{2006, 3, 15})) << "Escape cancels";
    EXPECT_TRUE(shown.window.isVisible());
}

// A press anywhere outside the open calendar cancels it and reaches nothing; a click on a day
// takes it; a day beyond the allowed dates takes nothing.
TEST(DateCombo, TheCalendarsMouse)
{
    ComboWindow shown;
    CVelDateComboPopup& calendar = *shown.combo->Calendar();
    bool clicked = false;
    QObject::connect(shown.other, &QPushButton::clicked, [&clicked] { clicked = true; });
    // Remembered instead of demanded: the window system may not have given the focus. The check
    // below compares it with the state after the click, which holds with or without the focus.
    const bool focused = QApplication::focusWidget() == shown.combo;
    shown.combo->SetDate(2006, 3, 15);
    shown.combo->DropDown();
    // Moves the day before the cancelling click, so that the return to 15 March can be seen.
    // Without it the date would be the same whether the calendar cancelled or took the day.
    QTest::keyClick(shown.combo, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(shown.combo->Fields().Date(), (DateFields::Ymd{2006, 4, 15})) << "the field follows the calendar";
    QTest::mouseClick(shown.other, Qt::LeftButton);
    EXPECT_FALSE(shown.combo->PoppedUp());
    EXPECT_FALSE(clicked) << "the closing click is not delivered";
    EXPECT_EQ(QApplication::focusWidget() == shown.combo, focused) << "nor does it move the focus";
    EXPECT_EQ(shown.combo->Fields().Date(), (DateFields::Ymd{2006, 3, 15}));
    // The shown text has to go back together with the stored date; the two are compared directly.
    EXPECT_EQ(shown.combo->text().toStdString(), shown.combo->Fields().Text());

    shown.combo->DropDown();
    // Cell rectangles are in the calendar's own coordinates, which is what mouseClick expects for
    // that widget. Column 0 of row 0 is 27 February, and a day outside the shown month can be
    // chosen as well.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.Cell(0, 0).rect.center() + QPoint(1, 1));
    EXPECT_FALSE(shown.combo->PoppedUp());
    EXPECT_EQ(shown.combo->Fields().Date(), (DateFields::Ymd{2006, 2, 27})) << "a day of the month before";

    shown.combo->SetDate(2100, 12, 20);
    shown.combo->DropDown();
    // December 2100 begins on a Wednesday, so row 0 starts with 29 November and the last cell of
    // row 5 is 9 January 2101. The click on it leaves the calendar open.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.Cell(6, 5).rect.center() + QPoint(1, 1));
    EXPECT_TRUE(shown.combo->PoppedUp()) << "a day after 2100 is out of range";
    // The same open calendar still takes a day within the range: column 1 of row 1 is Tuesday, 7
    // December.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.Cell(1, 1).rect.center() + QPoint(1, 1));
    EXPECT_EQ(shown.combo->Fields().Date(), (DateFields::Ymd{2100, 12, 7}));
    EXPECT_FALSE(shown.combo->PoppedUp());
}

// The year bar shows other months and years without choosing a day.
TEST(DateCombo, TheYearBarLeafsThroughMonthsAndYears)
{
    ComboWindow shown;
    CVelDateComboPopup& calendar = *shown.combo->Calendar();
    shown.combo->SetDate(2006, 3, 15);
    shown.combo->DropDown();
    // The bar is a control of the calendar and is found by its number, so the test can work it
    // without knowing where it is drawn.
    auto* bar = qobject_cast<QScrollBar*>(ui::dialogItem(&calendar, CVelDateComboPopup::idYearBar));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 2006);
    // A single step of the bar is one month and a page step is one year, while its value is the
    // year shown.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // A step back arrives at the last day of the month before; the step forward below arrives at
    // the first day of its month. ShownMonth() gives that day, so it says more than the month
    // alone.
    EXPECT_EQ(calendar.ShownMonth(), QDate(2006, 2, 28));
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(calendar.ShownMonth(), QDate(2007, 2, 1));
    EXPECT_EQ(bar->value(), 2007);
    // Leafing moves the shown month alone: after a month back and a year forward the chosen day is
    // still 15 March 2006.
    EXPECT_EQ(shown.Selected(), QDate(2006, 3, 15));
    // With another month in view, this first key brings back the month of the chosen day and moves
    // nothing.
    QTest::keyClick(shown.combo, Qt::Key_Left);
    EXPECT_EQ(calendar.ShownMonth(), QDate(2006, 3, 1)) << "Left first shows the selected day's month again";
    EXPECT_EQ(shown.Selected(), QDate(2006, 3, 15));
    shown.combo->CloseUp();
}

// The drop-down: below the field or above it where the screen ends, a year left unfinished read as
// a two-digit year, the button with its calendar page; the field's format follows a change of the
// locale.
TEST(DateCombo, DropDownPlaceYearButtonAndLocale)
{
    ComboWindow shown;
    CVelDateCombo& combo = *shown.combo;
    combo.SetDate(2006, 3, 15);
    combo.Fields().SelectField(DateFields::year);
    combo.Fields().Digit(5);
    combo.Fields().Digit(7);
    // Two digits are an unfinished year here, as the format shows four, and the field holds them
    // as the plain number 57.
    EXPECT_EQ(combo.Fields().Date().year, 57);
    // Opening the calendar ends the typing and needs a whole date, so 57 becomes 1957 before the
    // month is laid out.
    combo.DropDown();
    EXPECT_EQ(combo.Fields().Date(), (DateFields::Ymd{1957, 3, 15}));
    EXPECT_EQ(combo.text(), QStringLiteral("15.03.1957"));
    // In screen coordinates, as the calendar is a window of its own. QRect::bottom() is the last
    // row inside the rectangle, so one more is the first free row below the field.
    const QRect field(combo.mapToGlobal(QPoint(0, 0)), combo.size());
    EXPECT_EQ(combo.Calendar()->y(), field.bottom() + 1);
    combo.CloseUp();
    const int screenHeight = controls::GetSystemMetrics(controls::SM_CYSCREEN);
    // Leaves 60 pixels from the window's top to the end of the screen, too little for the calendar
    // below the field. The waiting events are processed so that the move has taken place before
    // positions are read.
    shown.window.move(shown.window.x(), screenHeight - 60);
    QCoreApplication::processEvents();
    combo.DropDown();
    // Above the field the calendar's lower edge touches the field's upper edge, so its top is the
    // field's top less its own height.
    EXPECT_EQ(combo.Calendar()->y(), combo.mapToGlobal(QPoint(0, 0)).y() - combo.Calendar()->height());
    combo.CloseUp();

    EXPECT_FALSE(QPixmap(QStringLiteral(":/mirrel/8162")).isNull());
    combo.setReadOnly(true);
    combo.DropDown();
    EXPECT_FALSE(combo.PoppedUp()) << "a read-only field drops nothing down";
    combo.setReadOnly(false);

    // The default locale belongs to the whole process. Widgets that already exist are not told of
    // a new default, so the event is sent to the combo by hand after each change.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&combo, &change);
    // Read while the American format is in force and checked after Polish is set again, as the
    // tests that follow count on the Polish locale.
    const std::string american = combo.text().toStdString();
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    QCoreApplication::sendEvent(&combo, &change);
    EXPECT_EQ(american, "3/15/57");
    EXPECT_EQ(combo.text(), QStringLiteral("15.03.1957"));
}

// As the program's window chains do once a widget is shown: a filter that takes the widget's key
// presses and shortcuts and hands them to the widget's own handler, past any filter before it.
class HandingOn : public QObject {
    // QWidget::event is protected; the using-declaration makes it reachable under this name, so
    // that its address can be taken. No object of this type is made.
    struct Handler : QWidget {
        using QWidget::event;
    };

public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events, and objects that are not widgets, go their normal way. The widget check
        // also makes the cast below valid.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::Shortcut) || !watched->isWidgetType())
            return false;
        // The pointer is one to a member of QWidget, and a call through it is still virtual, so
        // the widget's own override runs. As the call goes straight to the handler, the other
        // event filters of the widget do not see the event.
        bool (QWidget::*handler)(QEvent*) = &Handler::event;
        (static_cast<QWidget*>(watched)->*handler)(event);
        // True ends the normal delivery; with false the widget would handle the same key or
        // shortcut a second time.
        return true;
    }
};

TEST(DateCombo, FieldsInTheText)
{
    DateFields::Format noZeros;
    noZeros.dayNoLeadingZero = noZeros.monthNoLeadingZero = true;
    // Order and separator alone are changed, so day and month keep their leading zeros: the text
    // is 03/05/2006.
    DateFields::Format american;
    american.order = DateFields::monthDayYear;
    american.separator = "/";
    EXPECT_EQ(Shown(Date(2006, 3, 5, DateFields::day)), "05.03.2006");
    const DateFields short1 = Date(2006, 3, 5, DateFields::day, noZeros);
    EXPECT_EQ(Shown(short1), "5.3.2006");
    // In "5.3.2006" the month is the one character at 2, and the end of a span is the place after
    // its last character. Without leading zeros the spans depend on the date, not just on the
    // format.
    EXPECT_EQ(short1.FieldSpan(DateFields::month), std::pair(2, 3));
    const DateFields us = Date(2006, 3, 5, DateFields::day, american);
    EXPECT_EQ(Shown(us), "03/05/2006");
    EXPECT_EQ(us.FieldSpan(DateFields::month), std::pair(0, 2));
    EXPECT_EQ(us.FieldSpan(DateFields::day), std::pair(3, 5));
    EXPECT_EQ(us.FieldAt(2), DateFields::month) << "a separator belongs to the field before it";
    EXPECT_EQ(us.FieldAt(3), DateFields::day);
    DateFields parsed = Date(2006, 3, 5, DateFields::day);
    EXPECT_TRUE(parsed.SetText("24.12.2026"));
    EXPECT_EQ(parsed.Date(), (DateFields::Ymd{2026, 12, 24}));
    // Both kinds of failure, a day that does not exist and a text that is no date, return false
    // and leave the date read before.
    EXPECT_FALSE(parsed.SetText("31.02.2026"));
    EXPECT_FALSE(parsed.SetText("jutro"));
    EXPECT_EQ(parsed.Date(), (DateFields::Ymd{2026, 12, 24}));
    // A text is read as the platform reads a date of the user's locale.
    for (const char* text : {"5 marca 2026", "2026-03-05", "5.3.2026 14:30"}) {
        EXPECT_TRUE(parsed.SetText(text)) << text;
        // One date in three ways of writing. The time after the last one is accepted and dropped,
        // as the field holds a day alone.
        EXPECT_EQ(parsed.Date(), (DateFields::Ymd{2026, 3, 5})) << text;
    }
}

// A chosen font is written as the fourteen fields of a logical font, read from the text before:
// what is not a number reads as 0, a one-byte field keeps its low byte, nothing follows the face.
TEST(ColumnLayoutPage, AChosenFontIsWrittenAsTheFieldsOfALogicalFont)
{
    // Nine points make 12 pixels at 96 to the inch, the number written first. Bold gives the
    // weight 700 in the fifth field, whatever weight the text before had.
    QFont courier("Courier New");
    courier.setPointSizeF(9);
    courier.setBold(true);
    // In the third case -18 becomes 238 and 290 becomes 34, the low bytes of these numbers (256 -
    // 18 and 290 - 256). In the second case the x and the fields that are not there read as 0. The
    // colour after the face in the first case is not carried over.
    const struct {
        const char* previous;
        const char* written;
    } cases[] = {
        {"-11;0;0;0;400;0;0;0;238;3;2;1;34;Arial;FF0000", "12;0;0;0;700;0;0;0;238;3;2;1;34;Courier New"},
        {"x;;", "12;0;0;0;700;0;0;0;0;0;0;0;0;Courier New"},
        {"-11;0;0;0;400;0;0;0;-18;3;2;1;290;Arial", "12;0;0;0;700;0;0;0;238;3;2;1;34;Courier New"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontText(courier, c.previous), c.written) << c.previous;
}

TEST(SumOptions, ReferencesReadAsAtoiUpToTheColumnCount)
{
    // The column count is 6, and #0 to #6 are valid, so the upper end is included. Text after #
    // that is no number reads as 0 and passes; a negative or overflowing number does not. One bad
    // reference makes the whole expression invalid, as #12 does in "#1+#12".
    const struct {
        const char* expression;
        bool valid;
    } cases[] = {{"#0", true},    {"#5*2", true}, {"#6", true},  {"#7", false},     {"#-1", false}, {"#abc", true},
                 {"#1+#12", false}, {"100/#3", true}, {"", true}, {"#", true}, {"#99999999999", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CVelRpPrintGridOpcjeSumyDlg::ReferencesValid(c.expression, 6), c.valid) << c.expression;
}

TEST(GridPrintSettings, PagesSaveIntoTheOptions)
{
    // Declared before the dialog, which works on it through a pointer, so that it is still there
    // when the dialog is destroyed.
    PRINT_GRID_PARAMS options;
    options.m_aColInfo.resize(3);
    options.m_aColInfo[0].m_strFieldName = "Lp";
    options.m_aColInfo[1].m_strFieldName = "Nazwa";
    options.m_aColInfo[1].m_nPosInRow = 2;
    options.m_aColInfo[2].m_strFieldName = "Kwota";
    options.m_aColInfo[2].m_nPosInRow = 3;
    options.m_aColInfo[2].m_strFontR = kFontCourierBold;
    options.m_aRowInfo.resize(1);
    options.m_strTitle1 = "Klienci";
    options.m_bShowTitle1 = 0;
    // The time of day is set on purpose: the page edits the day alone, and the last checks see
    // whether saving keeps 14:30.
    options.m_dtPrintDate = com::OleDateTime(2026, 3, 5, 14, 30, 15);
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    CVelTabCtrl* tabs = dialog.Tabs();
    EXPECT_EQ(dialog.item(CVelRpPrintGridUstawieniaDlg::idTabs), tabs);
    // Asserted, because the pages are addressed below by their indices 0, 1 and 2.
    ASSERT_EQ(tabs->GetItemCount(), 3);
    EXPECT_EQ(tabs->tabText(0), "Nagłówek i stopka");
    EXPECT_EQ(tabs->tabText(2), "Kolumny");

    // A title not printed keeps its text, its edit greyed.
    auto* title = qobject_cast<QLineEdit*>(dialog.TitlesPage().item(CVelRpPrintGridTytulyPage::idTitle1));
    // The edit is greyed since the title is switched off, but setText() works on a disabled edit
    // too, so its text can be changed and has to be saved.
    EXPECT_FALSE(title->isEnabled());
    title->setText("Klienci biura");
    tabs->tabBar()->setCurrentIndex(1); // as a click on the tab
    EXPECT_EQ(options.m_strTitle1, "Klienci biura") << "leaving a page saves it";

    auto& look = dialog.LookPage();
    // Each group and label of the page is reached by its letter: a label through its buddy, a group
    // box through its shortcut.
    const struct {
        const char* caption;
        UINT focused;
    } mnemonics[] = {{"&Sumowanie", CVelRpPrintGridOgolnePage::idSumNone},
                     {"&Dopasowanie", CVelRpPrintGridOgolnePage::idFitNone},
                     {"&Obramowanie", CVelRpPrintGridOgolnePage::idHeaderFrameEdit},
                     {"&Nagłówek tabeli", CVelRpPrintGridOgolnePage::idHeaderFrameEdit},
                     {"&Zawartość tabeli", CVelRpPrintGridOgolnePage::idRecordFrameEdit},
                     {"&Podsumowanie tabeli", CVelRpPrintGridOgolnePage::idSumFrameEdit}};
    // Makes the dialog the active window for Qt itself, as the checks below ask which control has
    // the focus.
    QApplication::setActiveWindow(&dialog);
    for (const auto& mnemonic : mnemonics) {
        const QString caption = QString::fromUtf8(mnemonic.caption);
        QWidget* target = look.item(mnemonic.focused);
        // A caption may be that of a label or of a group box. Both kinds are searched, and this
        // tells a caption found nowhere from one that leads to the wrong control.
        bool found = false;
        for (auto* label : look.findChildren<QLabel*>())
            if (label->text() == caption) {
                found = true;
                EXPECT_EQ(label->buddy(), target) << mnemonic.caption;
            }
        for (auto* box : look.findChildren<QGroupBox*>())
            if (box->title() == caption) {
                found = true;
                // Lives for this one group box: its destructor takes the filter off again. The
                // filter installed last is asked first, so this one stands before the page's own
                // filters.
                HandingOn chain;
                box->installEventFilter(&chain);
                // The event is made by hand from the letter in the caption, so the test does not
                // depend on a key press finding its way through the window.
                QShortcutEvent shortcut(QKeySequence::mnemonic(caption), 0);
                QCoreApplication::sendEvent(box, &shortcut);
                EXPECT_TRUE(target->hasFocus()) << mnemonic.caption;
            }
        EXPECT_TRUE(found) << mnemonic.caption;
    }
    EXPECT_FALSE(look.item(CVelRpPrintGridOgolnePage::idSumColumns)->isEnabled());
    // The button for choosing the summed columns is of use with this kind of summing alone and
    // becomes enabled as soon as it is chosen, before anything is saved. The choice itself is
    // found as 3 in the options below.
    qobject_cast<QAbstractButton*>(look.item(CVelRpPrintGridOgolnePage::idSumFolio))->click();
    EXPECT_TRUE(look.item(CVelRpPrintGridOgolnePage::idSumColumns)->isEnabled());
    look.Frame(CVelRpPrintGridOgolnePage::idRecordFrame)->Set(frameOuter);

    tabs->tabBar()->setCurrentIndex(2);
    auto& columns = dialog.ColumnsPage();
    columns.Select(2);
    EXPECT_EQ(columns.Current(), 2);
    auto* width = qobject_cast<QLineEdit*>(columns.item(CVelRpPrintGridKolumnyPage::idWidth));
    width->setText("250");
    // Checked without any save: the columns page writes into the options while the user types,
    // unlike the titles page, which writes when it is left.
    EXPECT_EQ(options.m_aColInfo[2].m_nWidth, 200) << "clamped while the edit keeps what was typed";
    EXPECT_EQ(width->text(), "250");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(columns.item(CVelRpPrintGridKolumnyPage::idRecordFontButton))->isEnabled(), true);
    columns.Select(1);
    qobject_cast<QAbstractButton*>(columns.item(CVelRpPrintGridKolumnyPage::idRemove))->click();
    // Removing the column takes it from the printed ones and puts it on the list of available
    // ones; its description stays in the options with m_bVisible at 0.
    EXPECT_EQ(columns.AvailableList()->count(), 1);

    // Without arguments this saves each page, so the values below are checked for the three of
    // them together, whichever page is in front.
    EXPECT_TRUE(tabs->UpdateDataOnAllPages());
    EXPECT_EQ(options.m_dtPrintDate.hour(), 14) << "the print date keeps its time";
    EXPECT_EQ(options.m_dtPrintDate.minute(), 30);
    EXPECT_EQ(options.m_nSumowanie, 3);
    EXPECT_EQ(options.m_nRecordRowFrame, frameOuter);
    EXPECT_EQ(options.m_aColInfo[1].m_bVisible, 0);
    EXPECT_EQ(FontDescription(options.m_aColInfo[2].m_strFontR), "Courier New 8B");
    dialog.destroyWindow();
}

namespace {

// One column and one row, printed on 5 March 2026 at 14:30:15; the date shown in the header or not.
PRINT_GRID_PARAMS DatedOptions(int showDate)
{
    // The smallest options that the dialog's pages can show. The tests with it are about the date
    // and the page keys and not about the columns.
    PRINT_GRID_PARAMS options;
    options.m_aColInfo.resize(1);
    options.m_aRowInfo.resize(1);
    options.m_bShowHeaderDate = showDate;
    options.m_dtPrintDate = com::OleDateTime(2026, 3, 5, 14, 30, 15);
    return options;
}

} // namespace

// A print date field left without a date stops the saving with the standard date prompt, whether
// the date prints or not, and the page stays in front.
TEST(GridPrintSettings, APrintDateThatIsNoDateStopsTheSaving)
{
    PRINT_GRID_PARAMS options = DatedOptions(0);
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    auto* date = dynamic_cast<CVelDateCombo*>(dialog.TitlesPage().item(CVelRpPrintGridTytulyPage::idDate));
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(date->isEnabled()) << "the date does not print";
    // The date is emptied after its page has been left, as leaving it with an empty date would
    // itself be refused. The saving must then find a fault on a page that is not in front.
    dialog.Tabs()->ActivateNextPage();
    date->SetDate(0, 0, 0);
    QString shown;
    // The message box blocks inside the call that saves, so its answer is arranged beforehand: the
    // timer fires in the box's own event loop, keeps the text and closes it. Without this the test
    // would wait for a user.
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    EXPECT_FALSE(dialog.Tabs()->UpdateDataOnAllPages());
    EXPECT_EQ(shown, QStringLiteral("Wprowadź datę i/lub godzinę."));
    // The page with the fault is brought to the front again, although another one was active when
    // the saving began.
    EXPECT_EQ(dialog.Tabs()->GetActivePage(), &dialog.TitlesPage());
    EXPECT_EQ(options.m_dtPrintDate.day(), 5) << "nothing saved";
    dialog.destroyWindow();
}

// A page that refuses to be left keeps Ctrl+Page Up and Down from the tab control: they go on to the
// dialog; Ctrl+Tab stays the tab control's all the same. A page that lets go takes the key.
TEST(GridPrintSettings, PageKeysThePageRefusesGoOnToTheDialog)
{
    PRINT_GRID_PARAMS options = DatedOptions(1);
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    auto* date = dynamic_cast<CVelDateCombo*>(dialog.TitlesPage().item(CVelRpPrintGridTytulyPage::idDate));
    ASSERT_NE(date, nullptr);
    // Sends one key to the tab control and tells whether the control kept it. The timer closes the
    // prompt that a refusing page puts up; where there is no prompt it finds no box and does
    // nothing.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(dialog.Tabs(), &event);
        return event.isAccepted();
    };
    // Ctrl+Tab with a refusing page shows that a key can be taken without the page being turned:
    // the event is accepted, yet the page stays.
    const struct {
        bool refuses;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    } cases[] = {
        {true, Qt::Key_PageDown, Qt::ControlModifier, false},
        {true, Qt::Key_PageUp, Qt::ControlModifier, false},
        {true, Qt::Key_Tab, Qt::ControlModifier, true},
        {false, Qt::Key_PageDown, Qt::ControlModifier, true},
    };
    for (const auto& test : cases) {
        dialog.Tabs()->SetActivePage(0);
        // Three zeros empty the date, which makes the page refuse; otherwise it holds a valid date
        // and lets go.
        date->SetDate(test.refuses ? 0 : 2026, test.refuses ? 0 : 3, test.refuses ? 0 : 5);
        EXPECT_EQ(press(test.key, test.modifiers), test.taken) << test.key;
        // The titles page is still in front exactly when it refused, whether or not the key was
        // taken.
        EXPECT_EQ(dialog.Tabs()->GetActivePage() == &dialog.TitlesPage(), test.refuses) << test.key;
    }
    dialog.destroyWindow();
}

// The page keys are the tabs' own: pressed in the print date field, or in any other control of a
// page, they turn no page, and the date field swallows them; with the focus on the tabs they turn it.
TEST(GridPrintSettings, PageKeysTurnThePageOnlyFromTheTabs)
{
    PRINT_GRID_PARAMS options = DatedOptions(1);
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* date = dynamic_cast<CVelDateCombo*>(dialog.TitlesPage().item(CVelRpPrintGridTytulyPage::idDate));
    ASSERT_NE(date, nullptr);
    // Each key is expected to leave page 0 in front; the plain Page Down is there to show that the
    // key does nothing without Ctrl either.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    } cases[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, 0},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 0},
    };
    auto* title = dialog.TitlesPage().item(CVelRpPrintGridTytulyPage::idTitle1);
    // The same keys for two kinds of field: the date field, which handles keys in its own way, and
    // an ordinary edit.
    for (QWidget* field : {static_cast<QWidget*>(date), title}) {
        for (const auto& test : cases) {
            dialog.Tabs()->SetActivePage(0);
            // A title that is not printed has its edit greyed, and a disabled control takes
            // neither focus nor keys.
            field->setEnabled(true);
            field->setFocus();
            QTest::keyClick(field, test.key, test.modifiers);
            EXPECT_EQ(dialog.Tabs()->currentIndex(), test.page) << test.key;
        }
    }
    EXPECT_EQ(date->Fields().Date(), (DateFields::Ymd{2026, 3, 5})) << "the page keys change no date";
    dialog.Tabs()->SetActivePage(0);
    dialog.Tabs()->tabBar()->setFocus();
    QTest::keyClick(dialog.Tabs()->tabBar(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 1) << "the tabs hold the focus";
    // Going back wraps round: from page 1 to page 0 and from there to the last page, 2.
    QTest::keyClick(dialog.Tabs()->tabBar(), Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(dialog.Tabs()->tabBar(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(dialog.Tabs()->currentIndex(), 2);
    dialog.destroyWindow();
}

// Every label of the page reaches its control by its letter, the two lists included; the font
// buttons show their icons; the controls stand where the page's layout puts them.
TEST(ColumnLayoutPage, LettersIconsAndPlaces)
{
    using P = CVelRpPrintGridKolumnyPage;
    PRINT_GRID_PARAMS options = Options({{{"Lp", 1, 1}, {"Nazwa", 1, 2}}, 1});
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.Tabs()->SetActivePage(2);
    auto& page = dialog.ColumnsPage();
    // The lists are found under their numbers as well as through their own methods, so the labels
    // below can be checked in one way for lists and edits alike.
    EXPECT_EQ(page.item(P::idPrinted), page.PrintedList());
    EXPECT_EQ(page.item(P::idAvailable), page.AvailableList());
    const struct {
        const char* caption;
        int control;
    } labels[] = {{"Wybrane &kolumny:", P::idPrinted},  {"&Nagłówek kolumny", P::idHeader},
                  {"&Wiersz", P::idRow},                {"&Pozycja", P::idPosition},
                  {"&Szerokość (mm)", P::idWidth},      {"Format &liczby:", P::idNumFormat},
                  {"W&yrównanie:", P::idAlign},         {"Wysokość na&gł", P::idHeightH},
                  {"Wysokość &rek", P::idHeightR},      {"Wysokość s&um", P::idHeightS},
                  {"W&cięcie", P::idIndent}};
    // Searched by the caption with its ampersand, since that is what gives the letter; the buddy
    // is the control that the letter leads to.
    for (const auto& label : labels) {
        const QLabel* found = nullptr;
        for (const QLabel* candidate : page.findChildren<QLabel*>())
            if (candidate->text() == QString::fromUtf8(label.caption))
                found = candidate;
        ASSERT_NE(found, nullptr) << label.caption;
        EXPECT_EQ(found->buddy(), page.item(label.control)) << label.caption;
    }
    EXPECT_EQ(qobject_cast<QAbstractButton*>(page.item(P::idRefill))->text(), "Pobierz kolumny z &tabeli");

    const struct {
        int button;
        const char* icon;
    } fonts[] = {{P::idHeaderFontButton, ":/mirrel/15574"}, {P::idRecordFontButton, ":/mirrel/15575"},
                 {P::idSumFontButton, ":/mirrel/15576"}};
    for (const auto& font : fonts) {
        const auto* button = qobject_cast<QAbstractButton*>(page.item(font.button));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->text().isEmpty()) << font.button;
        // Drawn at one size from the resource and from the button, so the pictures can be compared
        // pixel by pixel.
        const QImage expected = QIcon(font.icon).pixmap(16, 16).toImage();
        // Two null images are equal, so a missing resource would pass the comparison below without
        // this check.
        EXPECT_FALSE(expected.isNull()) << font.icon;
        EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), expected) << font.button;
    }

    // The rectangles are in the units of the dialog's layout and not in pixels; the page's own
    // units convert them, so the check holds for whatever font the page has.
    const struct {
        int id;
        QRect place;
    } places[] = {{P::idRefill, {7, 7, 82, 14}},          {P::idAvailable, {7, 22, 95, 84}},
                  {P::idPrinted, {125, 22, 95, 86}},      {P::idColumnGroup, {7, 104, 236, 134}},
                  {P::idHeader, {89, 114, 148, 14}},
                  {P::idHeaderFontButton, {89, 183, 33, 14}}, {P::idSumFontButton, {89, 214, 33, 14}},
                  {P::idNumFormat, {185, 130, 52, 72}},   {P::idRowGroup, {134, 160, 103, 73}}};
    for (const auto& place : places)
        if (place.id != P::idNumFormat) // a combo's height in the layout is that of its open list
            EXPECT_EQ(page.item(place.id)->geometry(), page.units().toPixels(place.place)) << place.id;
        else
            EXPECT_EQ(page.item(place.id)->pos(), page.units().toPixels(place.place).topLeft()) << place.id;
    // An up-down stands inside its edit's right edge, and the edit gives up that width.
    const QRect width = page.units().toPixels(QRect(89, 161, 33, 14));
    // QRect::right() is the last column inside a rectangle. The arrows end with the width the
    // layout gives the edit, and the edit now ends in the column just before the arrows, with no
    // gap and no overlap.
    const QRect arrows = page.item(P::idWidthSpin)->geometry();
    EXPECT_EQ(arrows.right(), width.right());
    EXPECT_EQ(page.item(P::idWidth)->geometry().right() + 1, arrows.left());
    dialog.destroyWindow();
}

// Showing a column writes its numbers into the edits, which store them back: a width over 200 or a
// height over 50 in the options comes back within its range at once.
TEST(ColumnLayoutPage, ShowingAColumnStoresItsValuesBack)
{
    using P = CVelRpPrintGridKolumnyPage;
    PRINT_GRID_PARAMS options = Options({{{"Lp", 1, 1}, {"Nazwa", 1, 2}}, 1});
    options.m_aColInfo[0].m_nWidth = 250; // the first column shows first: the edit then holds 250 already
    options.m_aColInfo[1].m_nWidth = 250;
    // Three heights above their limit and an indent of 10 within its own, so the test shows both
    // what is changed and what is left alone.
    options.m_aRowInfo[0] = {60, 70, 80, 10, 0};
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.Tabs()->SetActivePage(2);
    auto& page = dialog.ColumnsPage();
    // Selecting the second column is enough: no text is typed and no save is called, and still the
    // options change.
    page.Select(1);
    EXPECT_EQ(Edit(page, P::idWidth)->text(), "250");
    // The first column was shown when the page was loaded and was brought to 200 at that moment.
    EXPECT_EQ(options.m_aColInfo[0].m_nWidth, 200);
    EXPECT_EQ(options.m_aColInfo[1].m_nWidth, 200);
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowHeightH, 50);
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowHeightR, 50);
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowHeightS, 50);
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowIndent, 10);
    dialog.destroyWindow();
}

// The columns not printed are listed as a Polish reader orders words: a letter with a mark after its
// plain letter, and capitals beside small letters. An alignment of none of the three selects none.
TEST(ColumnLayoutPage, ListsInPolishOrderAndAnAlignmentOutsideTheItemsSelectsNothing)
{
    using P = CVelRpPrintGridKolumnyPage;
    PRINT_GRID_PARAMS options = Options({{{"Lp", 1, 1},
                                          {"Łączna", 1, 0},
                                          {"Kwota", 1, 0},
                                          {"adres", 1, 0},
                                          {"Miasto", 1, 0},
                                          {"Adres", 1, 0},
                                          {"Zysk", 1, 0},
                                          {"Nazwa", 1, 2}},
                                         1});
    // One of the values the list of alignments has no entry for; the column is the printed one, so
    // it can be selected below.
    options.m_aColInfo[7].m_nAlign = 5;
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.Tabs()->SetActivePage(2);
    auto& page = dialog.ColumnsPage();
    QStringList available;
    for (int i = 0; i < page.AvailableList()->count(); ++i)
        available << page.AvailableList()->item(i)->text();
    // Compared in small letters, because the order of "adres" and "Adres" between themselves is
    // not laid down; what counts is that they stand together, and Ł between K and M.
    EXPECT_EQ(available.join(" ").toLower(), QString::fromUtf8("adres adres kwota łączna miasto zysk"));
    page.Select(7);
    auto* align = qobject_cast<QComboBox*>(page.item(P::idAlign));
    EXPECT_EQ(align->currentIndex(), -1);
    EXPECT_EQ(options.m_aColInfo[7].m_nAlign, 5) << "showing changes nothing";
    // Going to a column with a usable alignment selects an entry again, so the empty choice
    // belongs to the column and does not stay with the list.
    page.Select(0);
    EXPECT_EQ(align->currentIndex(), options.m_aColInfo[0].m_nAlign);
    dialog.destroyWindow();
}

// Each number of a column and its row has an up-down beside it, stepping within the page's range by
// its arrows or the edit's Up and Down; row and position have theirs hidden.
TEST(ColumnLayoutPage, NumbersStepWithinTheirRanges)
{
    using P = CVelRpPrintGridKolumnyPage;
    // The first column is not printed and the second is, so index 1 is the one to select for
    // stepping.
    PRINT_GRID_PARAMS options = Options({{{"Lp", 1, 0}, {"Nazwa", 1, 1}}, 1});
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.Tabs()->SetActivePage(2);
    auto& page = dialog.ColumnsPage();
    for (int spin : {P::idRowSpin, P::idPositionSpin, P::idWidthSpin, P::idHeightHSpin, P::idHeightRSpin, P::idHeightSSpin,
                     P::idIndentSpin})
        ASSERT_EQ(ui::windowClass(page.item(spin)), "msctls_updown32") << spin;
    EXPECT_TRUE(page.item(P::idRowSpin)->isHidden());
    EXPECT_TRUE(page.item(P::idPositionSpin)->isHidden());
    EXPECT_FALSE(page.item(P::idWidthSpin)->isHidden());

    // Sends the key straight to the edit and gives back the text after it, so the focus plays no
    // part.
    const auto pressUp = [&](int edit) {
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(page.item(edit), &up);
        return Edit(page, edit)->text().toStdString();
    };
    const auto clickDown = [&](int spin, int edit) {
        // An up-down has two buttons, and the second child is the lower arrow.
        page.item(spin)->findChildren<QToolButton*>().at(1)->click();
        return Edit(page, edit)->text().toStdString();
    };
    // The upper limits of the up-downs; the lower one is 0 for each.
    const struct {
        int edit, spin, maximum;
    } numbers[] = {{P::idWidth, P::idWidthSpin, 200},     {P::idHeightH, P::idHeightHSpin, 50},
                   {P::idHeightR, P::idHeightRSpin, 100}, {P::idHeightS, P::idHeightSSpin, 50},
                   {P::idIndent, P::idIndentSpin, 200}};
    page.Select(1);
    for (const auto& number : numbers) {
        EXPECT_TRUE(page.item(number.spin)->isEnabled()) << number.edit;
        // One below the limit, so the first step reaches it and the second has to stay: for the
        // width 199, 200 and again 200. The same is done at the other end with 1, 0 and 0.
        Edit(page, number.edit)->setText(QString::number(number.maximum - 1));
        EXPECT_EQ(pressUp(number.edit), std::to_string(number.maximum)) << number.edit;
        EXPECT_EQ(pressUp(number.edit), std::to_string(number.maximum)) << number.edit << " stays at its maximum";
        Edit(page, number.edit)->setText("1");
        EXPECT_EQ(clickDown(number.spin, number.edit), "0") << number.edit;
        EXPECT_EQ(clickDown(number.spin, number.edit), "0") << number.edit << " stays at 0";
    }
    Edit(page, P::idWidth)->setText("120");
    pressUp(P::idWidth);
    EXPECT_EQ(options.m_aColInfo[1].m_nWidth, 121) << "a step stores the number as typing does";

    // Taking the selection away leaves no column that a step could change, so the arrows have to
    // be disabled.
    page.PrintedList()->setCurrentRow(-1);
    EXPECT_FALSE(page.item(P::idWidthSpin)->isEnabled()) << "without a current column";
    dialog.destroyWindow();
}

namespace {

// A page with one edit whose text goes into a string; it refuses to be left while the text is "x".
class TextPage : public CVelPropertyPage {
public:
    // Keeps the address and no copy, so the string must live longer than the page. The tests read
    // the string to see whether the page was saved.
    explicit TextPage(std::string* value, const char* caption = "Strona") : m_value(value)
    {
        setDialogTemplate({caption, {100, 60}, WS_CHILD, 8, {{"Edit", "", 100, {5, 5, 80, 12}, WS_CHILD | WS_VISIBLE | WS_TABSTOP}}});
    }
    void Load() override
    {
        // Without the edit there is nothing to fill, so loading then does nothing.
        if (auto* edit = qobject_cast<QLineEdit*>(item(100)))
            edit->setText(QString::fromStdString(*m_value));
    }
    // False means that the page may not be left; the string then keeps its value, as it is written
    // after the check alone. The edit must exist, so the page has to be created first.
    bool Save() override
    {
        const std::string text = qobject_cast<QLineEdit*>(item(100))->text().toStdString();
        if (text == "x")
            return false;
        *m_value = text;
        return true;
    }
    QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(item(100)); }

private:
    std::string* m_value;
};

} // namespace

// Pages are inserted, found, shown and removed by index or by pointer; the tabs follow the list.
TEST(GridPrintSettings, TheTabControlKeepsItsPagesInTabOrder)
{
    QWidget host; // before the pages: they leave it when they go
    // These strings outlive the pages that write into them, being declared before them.
    std::string first = "a", second = "b", third = "c";
    TextPage one(&first, "Pierwsza"), two(&second, "Druga"), three(&third, "Trzecia");
    auto* tabs = new CVelTabCtrl(&host);
    EXPECT_EQ(tabs->GetCurSel(), -1);
    EXPECT_EQ(tabs->GetActivePage(), nullptr);
    EXPECT_EQ(tabs->AddPage(&one), 1);
    // The title given here goes before the page's own caption, so the tab reads "Ostatnia" and not
    // "Trzecia".
    EXPECT_EQ(tabs->AddPage(&three, 0, "Ostatnia"), 1);
    // Inserted between the two pages already there, so the third page moves from index 1 to 2.
    EXPECT_EQ(tabs->InsertPage(1, &two), 1);
    EXPECT_EQ(tabs->InsertPage(5, &two), 0) << "no place after the end";
    ASSERT_EQ(tabs->GetItemCount(), 3);
    EXPECT_EQ(tabs->tabText(0), "Pierwsza");
    EXPECT_EQ(tabs->tabText(1), "Druga") << "the page's caption when no title is given";
    EXPECT_EQ(tabs->tabText(2), "Ostatnia");
    EXPECT_EQ(tabs->GetPageIndex(&two), 1);
    EXPECT_EQ(tabs->GetPage(3), nullptr);
    // The pages added later do not take the front from the first one.
    EXPECT_EQ(tabs->GetCurSel(), 0);

    EXPECT_TRUE(tabs->SetActivePage(&three));
    EXPECT_EQ(tabs->GetActivePage(), &three);
    // The switching calls return 1 when the page has changed: from index 2 back to index 1.
    EXPECT_EQ(tabs->ActivatePrevPage(), 1);
    EXPECT_EQ(tabs->GetActivePage(), &two);

    // Made the active one without a switch: the page left is not saved.
    two.Edit()->setText("y");
    EXPECT_TRUE(tabs->SetActivePage(&three));
    // The edit held "y" when its page was left, so a save would have shown in the string.
    EXPECT_EQ(second, "b");
    tabs->SetActivePage(&two);
    // Shown without a switch: nothing saved, the page in front.
    two.Edit()->setText("x");
    tabs->PositionPage(&one, true);
    // The page left here holds "x", which its Save() refuses. That the other page still comes to
    // the front shows that no save was asked for.
    EXPECT_EQ(tabs->GetActivePage(), &one);
    EXPECT_EQ(second, "b");
    // Loading every page puts the values back into the controls.
    EXPECT_TRUE(tabs->UpdateDataOnAllPages(false, false));
    // The first argument false turns the call from saving to loading, so the refused "x" is
    // replaced by the stored "b".
    EXPECT_EQ(two.Edit()->text(), "b");

    EXPECT_EQ(tabs->RemovePage(&two, false), 1);
    EXPECT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetPageIndex(&two), -1);
    EXPECT_TRUE(two.isCreated()) << "kept without destroy";
    // The pages behind the removed one move up by one.
    EXPECT_EQ(tabs->tabText(1), "Ostatnia");
    EXPECT_EQ(tabs->RemovePage(&two, true), 0) << "a page not in the list";
    EXPECT_EQ(tabs->RemovePage(1, true), 1);
    EXPECT_FALSE(three.isCreated());
    EXPECT_EQ(tabs->GetItemCount(), 1);
    // Taken out without being destroyed, this page no longer belongs to the tab control, so its
    // window is destroyed here.
    two.destroyWindow();
}

// The summed columns' list is control 6793 and stands before "..." in the tab order; a sum function
// the options dialog does not know checks none of its functions.
TEST(GridPrintSettings, TheSummedColumnsListAndTheFunctionsOfAColumn)
{
    std::vector<PRINT_GRID_COL_INFO> columns(2);
    columns[1].m_strFieldName = "Kwota";
    columns[1].m_bSumowalna = columns[1].m_bSumowana = 1;
    CVelRpPrintGridSumowaneDlg summed(&columns);
    ASSERT_TRUE(summed.create(nullptr));
    ASSERT_NE(summed.List(), nullptr);
    EXPECT_EQ(summed.item(CVelRpPrintGridSumowaneDlg::idColumns), summed.List());
    EXPECT_EQ(summed.List()->count(), 2);
    std::vector<int> order;
    // The focus chain is a ring, so the walk starts behind the dialog and ends when it comes back
    // to it. Controls that Tab does not stop at are left out.
    for (QWidget* w = summed.nextInFocusChain(); w != &summed; w = w->nextInFocusChain())
        if (summed.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            order.push_back(ui::controlId(w));
    EXPECT_EQ(order, (std::vector<int>{IDOK, IDCANCEL, CVelRpPrintGridSumowaneDlg::idColumns,
                                        CVelRpPrintGridSumowaneDlg::idOptions}));
    summed.destroyWindow();

    // The known functions are 0 to 5; -1 and 6 lie just outside at either end, and 2 shows that a
    // known one is checked.
    for (const int function : {-1, 6, 2}) {
        PRINT_GRID_COL_INFO column;
        column.m_nSumFunction = function;
        CVelRpPrintGridOpcjeSumyDlg options(&column, 3);
        ASSERT_TRUE(options.create(nullptr));
        std::vector<int> checked;
        // The buttons have consecutive numbers starting at idFunction, so the function is the
        // offset. Collecting the checked ones also catches two that are checked at once.
        for (int f = 0; f <= 5; ++f)
            if (qobject_cast<QAbstractButton*>(options.item(CVelRpPrintGridOpcjeSumyDlg::idFunction + f))->isChecked())
                checked.push_back(f);
        EXPECT_EQ(checked, function == 2 ? std::vector<int>{2} : std::vector<int>{}) << function;
        options.destroyWindow();
    }
}

// A reference to a column that is not there is refused with the plain message, under the program's
// title; the dialog stays open and the column keeps its expression.
TEST(GridPrintSettings, ASumExpressionWithABadReferenceIsRefused)
{
    ui::setProgramTitle("Quillon QX");
    PRINT_GRID_COL_INFO column;
    column.m_strFieldName = "Kwota";
    column.m_strSumExpr = "#0";
    CVelRpPrintGridOpcjeSumyDlg dialog(&column, 3);
    QString text, title;
    bool stillOpen = false;
    // doModal() does not return until the dialog ends, so the whole course is arranged beforehand
    // and runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        qobject_cast<QLineEdit*>(dialog.item(CVelRpPrintGridOpcjeSumyDlg::idExpression))->setText("#1+#4");
        // Set up before the click on OK, since that click does not return until the message box is
        // closed; this inner timer closes it. Of the two references, #1 is within the 3 columns
        // and #4 is not.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                title = box->windowTitle();
                box->accept();
            }
        });
        qobject_cast<QAbstractButton*>(dialog.item(IDOK))->click();
        // Has to be read before endDialog() closes the dialog, which the test does itself so that
        // doModal() can return.
        stillOpen = dialog.isVisible();
        dialog.endDialog(IDCANCEL);
    });
    dialog.doModal();
    EXPECT_EQ(text.toStdString(), CVelRpPrintGridOpcjeSumyDlg::kBadReference);
    EXPECT_EQ(title, "Quillon QX");
    EXPECT_TRUE(stillOpen);
    // The expression typed was refused and the dialog then cancelled, so nothing has been written
    // to the column.
    EXPECT_EQ(column.m_strSumExpr, "#0");
}
