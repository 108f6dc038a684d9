// The settings of a list printout: the column operations of the page "Kolumny", the frame lines'
// hit test, the date field's digits and arrows, the page's number steppers, and the settings dialog
// over a copy of the options.

#include "print/engine/dialogcontrols.h"
#include "print/grid/columnlayout.h"
#include "print/grid/datecombo.h"
#include "print/grid/datefields.h"
#include "print/grid/framelines.h"
#include "print/grid/gridsettings.h"

#include "platform/ui/message.h"
#include "platform/ui/updown.h"
#include "platform/ui/window.h"

#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCalendarWidget>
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
    std::vector<std::tuple<std::string, int, int>> columns;
    int rows;
};

PRINT_GRID_PARAMS Options(const Layout& layout)
{
    PRINT_GRID_PARAMS options;
    for (const auto& [name, row, position] : layout.columns) {
        PRINT_GRID_COL_INFO column;
        column.m_strFieldName = name;
        column.m_nRow = std::max(row, 1);
        column.m_nPosInRow = position;
        column.m_bVisible = position > 0;
        options.m_aColInfo.push_back(column);
    }
    for (int r = 0; r < layout.rows; ++r)
        options.m_aRowInfo.push_back({4 + r, 4, 4, r, 0});
    return options;
}

// "A@1.2 B@2.1": each printed column at row.position, in print order.
std::string Describe(const PRINT_GRID_PARAMS& options)
{
    std::string text;
    for (int c : ColumnLayout(const_cast<PRINT_GRID_PARAMS&>(options)).Printed()) {
        const PRINT_GRID_COL_INFO& column = options.m_aColInfo[static_cast<std::size_t>(c)];
        text += (text.empty() ? "" : " ") + column.m_strFieldName + "@" + std::to_string(column.m_nRow) + "." +
                std::to_string(column.m_nPosInRow);
    }
    return text + " /" + std::to_string(options.m_aRowInfo.size());
}

int Index(const PRINT_GRID_PARAMS& options, const std::string& name)
{
    for (std::size_t i = 0; i < options.m_aColInfo.size(); ++i)
        if (options.m_aColInfo[i].m_strFieldName == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

TEST(ColumnLayoutPage, OperationsKeepRowsAndPositionsTight)
{
    const Layout twoRows{{{"A", 1, 1}, {"B", 1, 2}, {"C", 2, 1}, {"D", 1, 0}}, 2};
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
    for (const auto& test : cases) {
        PRINT_GRID_PARAMS options = Options(test.start);
        ColumnLayout layout(options);
        EXPECT_EQ((layout.*test.operation)(Index(options, test.column)), test.done) << test.name;
        EXPECT_EQ(Describe(options), test.end) << test.name;
    }
    // A split row starts with the heights and indent of the row it came from.
    PRINT_GRID_PARAMS split = Options(fiveInRow);
    ColumnLayout(split).SplitRow(2);
    EXPECT_EQ(split.m_aRowInfo[1], split.m_aRowInfo[0]);
    EXPECT_EQ(ColumnLayout(split).PrintedText(2), " 2  1  - C");
}

TEST(FrameLines, HitTest)
{
    const struct {
        int x, y, line;
    } cases[] = {
        {30, 30, 0x02}, {30, 26, 0x20}, {26, 30, 0x02}, {2, 30, 0x10}, {30, 2, 0x01},
        {58, 30, 0x40}, {30, 58, 0x04}, {5, 5, 0}, {55, 55, 0}, {19, 30, 0x10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameLineAt(c.x, c.y, 60, 60), c.line) << c.x << "," << c.y;

    CVelFrameLinesCtrl lines;
    lines.allowed = frameAll;
    lines.value = frameAll;
    lines.SetNone();
    lines.SetAll();
    EXPECT_EQ(lines.value, frameAll);
    lines.SetOuter();
    EXPECT_EQ(lines.value, frameOuter);
    lines.Toggle(0x01);
    EXPECT_EQ(lines.value, 0x54);
}

// Each button of "Ramki" shows the lines it sets; the letter stays its name.
TEST(FrameLines, TheDialogsButtonsPictureTheirLines)
{
    using D = CVelRpPrintGridRamkiDlg;
    D dialog(frameOuter, frameAll, frameAll, nullptr);
    ASSERT_TRUE(dialog.create(nullptr));
    const auto picture = [&](int id) {
        auto* button = qobject_cast<QAbstractButton*>(dialog.item(id));
        return button ? button->icon().pixmap(18, 18).toImage() : QImage();
    };
    const int ids[] = {D::idTop, D::idMiddleHorizontal, D::idBottom, D::idLeft, D::idMiddleVertical,
                       D::idRight, D::idAll, D::idOuter, D::idNone};
    std::set<std::size_t> seen;
    for (int id : ids) {
        const QImage image = picture(id);
        ASSERT_FALSE(image.isNull()) << id << " has no picture";
        EXPECT_TRUE(seen.insert(qHash(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()))).second)
            << id << " looks like another button";
    }
    EXPECT_EQ(qobject_cast<QAbstractButton*>(dialog.item(D::idTop))->accessibleName(), "T");
}

namespace {

DateFields Date(int year, int month, int day, DateFields::Field field, DateFields::Format format = {})
{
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
    DateFields::Format twoDigit;
    twoDigit.twoDigitYear = true;
    DateFields::Format noZeros;
    noZeros.dayNoLeadingZero = noZeros.monthNoLeadingZero = true;
    const struct {
        const char* name;
        DateFields start;
        std::string digits;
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
    for (auto test : cases) {
        std::string accepted;
        for (char digit : test.digits)
            accepted += test.start.Digit(digit - '0') ? '1' : '0';
        EXPECT_EQ(accepted, test.accepted) << test.name;
        EXPECT_EQ(Shown(test.start), test.text) << test.name;
    }
    DateFields two = Date(2006, 3, 15, DateFields::year, twoDigit);
    two.Digit(5);
    two.Digit(7);
    EXPECT_EQ(two.Date().year, 1957);
    two.Digit(5);
    EXPECT_EQ(two.Date().year, 2000) << "a third digit is 1900, read as a two-digit year";
}

TEST(DateCombo, ArrowsOnEachField)
{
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
        test.up ? date.Increment() : date.Decrement();
        EXPECT_EQ(date.Date(), test.end) << test.start.year << "-" << test.start.month << "-" << test.start.day;
    }
    // An empty field takes today first.
    DateFields empty = Date(2006, 3, 15, DateFields::day);
    empty.SetDate(0, 0, 0);
    EXPECT_EQ(Shown(empty), "");
    empty.SelectField(DateFields::day);
    empty.Increment();
    EXPECT_EQ(empty.Date(), (DateFields::Ymd{2006, 5, 11}));
}

TEST(DateCombo, TheSpinStepsTheFieldOnceTheControlHasTheFocus)
{
    QWidget window;
    auto* combo = new CVelDateCombo(&window, [] { return DateFields::Ymd{2006, 3, 15}; });
    combo->resize(160, 22);
    window.show();
    combo->SetDate(2006, 3, 15);
    combo->Fields().SelectField(DateFields::day);
    QWidget* spin = ui::dialogItem(combo, CVelDateCombo::idSpin);
    ASSERT_NE(spin, nullptr);
    auto* up = spin->findChild<QToolButton*>(QStringLiteral("up"));
    auto* down = spin->findChild<QToolButton*>(QStringLiteral("down"));
    ASSERT_TRUE(up && down);
    auto* other = new QLineEdit(&window);
    other->move(0, 30);
    other->show();
    window.activateWindow();
    other->setFocus();
    QCoreApplication::processEvents();
    if (!other->hasFocus())
        GTEST_SKIP() << "the window system gave the window no focus";
    // Clicks as the mouse gives them: the press reaches the arrow after the focus has moved.
    const auto click = [](QToolButton* arrow) { QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(2, 2)); };
    click(up);
    EXPECT_EQ(combo->Fields().Date(), (DateFields::Ymd{2006, 3, 15})) << "a press without the focus only takes it";
    EXPECT_TRUE(combo->hasFocus());
    click(up);
    click(up);
    click(down);
    EXPECT_EQ(combo->Fields().Date(), (DateFields::Ymd{2006, 3, 16}));
}

// As the program's window chains do once a widget is shown: a filter that takes the widget's key
// presses and shortcuts and hands them to the widget's own handler, past any filter before it.
class HandingOn : public QObject {
    struct Handler : QWidget {
        using QWidget::event;
    };

public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::Shortcut) || !watched->isWidgetType())
            return false;
        bool (QWidget::*handler)(QEvent*) = &Handler::event;
        (static_cast<QWidget*>(watched)->*handler)(event);
        return true;
    }
};

// The calendar closed from outside (a click beside it, another application activated) cancels:
// the date from before the drop-down comes back.
TEST(DateCombo, ACalendarClosedFromOutsideCancels)
{
    QWidget window;
    auto* combo = new CVelDateCombo(&window, [] { return DateFields::Ymd{2006, 3, 15}; });
    combo->resize(160, 22);
    window.show();
    combo->SetDate(2006, 3, 15);
    combo->DropDown();
    ASSERT_TRUE(combo->PoppedUp());
    combo->Calendar()->setSelectedDate(QDate(2006, 7, 1));
    EXPECT_EQ(combo->Fields().Date(), (DateFields::Ymd{2006, 7, 1})) << "the field follows the calendar";
    combo->Calendar()->close();
    EXPECT_FALSE(combo->PoppedUp());
    EXPECT_EQ(combo->Fields().Date(), (DateFields::Ymd{2006, 3, 15}));
    EXPECT_EQ(combo->text().toStdString(), Shown(combo->Fields()));
}

TEST(DateCombo, TheCalendarsKeysMoveByYearMonthAndWeek)
{
    QWidget window;
    auto* combo = new CVelDateCombo(&window, [] { return DateFields::Ymd{2006, 3, 15}; });
    combo->resize(160, 22);
    window.show();
    const struct {
        DateFields::Ymd start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        DateFields::Ymd end;
    } cases[] = {
        {{2006, 3, 15}, Qt::Key_PageUp, Qt::NoModifier, {2005, 3, 15}},
        {{2006, 3, 15}, Qt::Key_PageDown, Qt::NoModifier, {2007, 3, 15}},
        {{2004, 2, 29}, Qt::Key_PageDown, Qt::NoModifier, {2004, 2, 29}},
        {{2100, 5, 1}, Qt::Key_PageDown, Qt::NoModifier, {2100, 5, 1}},
        {{2006, 1, 31}, Qt::Key_Right, Qt::ControlModifier, {2006, 2, 28}},
        {{2006, 3, 15}, Qt::Key_Left, Qt::ControlModifier, {2006, 2, 15}},
        {{2004, 2, 29}, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, {2005, 2, 28}},
        {{2006, 3, 15}, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, {2005, 3, 15}},
        {{2006, 3, 2}, Qt::Key_Up, Qt::NoModifier, {2006, 2, 23}},
        {{2006, 3, 30}, Qt::Key_Down, Qt::NoModifier, {2006, 4, 6}},
    };
    // The program's window chains filter a widget's events from its first showing on and hand them
    // to the widget themselves: the calendar's own keys come before them.
    HandingOn chains;
    for (QWidget* widget : combo->Calendar()->findChildren<QWidget*>())
        widget->installEventFilter(&chains);
    combo->Calendar()->installEventFilter(&chains);
    for (const auto& test : cases) {
        combo->SetDate(test.start.year, test.start.month, test.start.day);
        combo->DropDown();
        ASSERT_TRUE(combo->PoppedUp());
        // Keys go where the window system sends them while a pop-up is open: to its focus.
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_EQ(popup, combo->Calendar());
        const auto key = [popup](Qt::Key which, Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, which, modifiers);
        };
        key(test.key, test.modifiers);
        EXPECT_EQ(combo->Fields().Date(), test.end) << test.start.year << "-" << test.start.month << "-"
                                                    << test.start.day << " key " << test.key;
        key(Qt::Key_Return, Qt::NoModifier);
        EXPECT_FALSE(combo->PoppedUp()) << "Enter takes the date";
        EXPECT_EQ(combo->Fields().Date(), test.end);
    }
}

TEST(DateCombo, FieldsInTheText)
{
    DateFields::Format noZeros;
    noZeros.dayNoLeadingZero = noZeros.monthNoLeadingZero = true;
    DateFields::Format american;
    american.order = DateFields::monthDayYear;
    american.separator = "/";
    EXPECT_EQ(Shown(Date(2006, 3, 5, DateFields::day)), "05.03.2006");
    const DateFields short1 = Date(2006, 3, 5, DateFields::day, noZeros);
    EXPECT_EQ(Shown(short1), "5.3.2006");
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
    EXPECT_FALSE(parsed.SetText("31.02.2026"));
    EXPECT_FALSE(parsed.SetText("jutro"));
    EXPECT_EQ(parsed.Date(), (DateFields::Ymd{2026, 12, 24}));
}

TEST(SumOptions, ReferencesReadAsAtoiUpToTheColumnCount)
{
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
    options.m_dtPrintDate = com::OleDateTime(2026, 3, 5, 14, 30, 15);
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    CVelTabCtrl* tabs = dialog.Tabs();
    EXPECT_EQ(dialog.item(CVelRpPrintGridUstawieniaDlg::idTabs), tabs);
    ASSERT_EQ(tabs->GetItemCount(), 3);
    EXPECT_EQ(tabs->tabText(0), "Nagłówek i stopka");
    EXPECT_EQ(tabs->tabText(2), "Kolumny");

    // A title not printed keeps its text, its edit greyed.
    auto* title = qobject_cast<QLineEdit*>(dialog.TitlesPage().item(CVelRpPrintGridTytulyPage::idTitle1));
    EXPECT_FALSE(title->isEnabled());
    title->setText("Klienci biura");
    tabs->ActivateNextPage();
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
    QApplication::setActiveWindow(&dialog);
    for (const auto& mnemonic : mnemonics) {
        const QString caption = QString::fromUtf8(mnemonic.caption);
        QWidget* target = look.item(mnemonic.focused);
        bool found = false;
        for (auto* label : look.findChildren<QLabel*>())
            if (label->text() == caption) {
                found = true;
                EXPECT_EQ(label->buddy(), target) << mnemonic.caption;
            }
        for (auto* box : look.findChildren<QGroupBox*>())
            if (box->title() == caption) {
                found = true;
                HandingOn chain;
                box->installEventFilter(&chain);
                QShortcutEvent shortcut(QKeySequence::mnemonic(caption), 0);
                QCoreApplication::sendEvent(box, &shortcut);
                EXPECT_TRUE(target->hasFocus()) << mnemonic.caption;
            }
        EXPECT_TRUE(found) << mnemonic.caption;
    }
    EXPECT_FALSE(look.item(CVelRpPrintGridOgolnePage::idSumColumns)->isEnabled());
    qobject_cast<QAbstractButton*>(look.item(CVelRpPrintGridOgolnePage::idSumFolio))->click();
    EXPECT_TRUE(look.item(CVelRpPrintGridOgolnePage::idSumColumns)->isEnabled());
    look.Frame(CVelRpPrintGridOgolnePage::idRecordFrame)->Set(frameOuter);

    tabs->ActivateNextPage();
    auto& columns = dialog.ColumnsPage();
    columns.Select(2);
    EXPECT_EQ(columns.Current(), 2);
    auto* width = qobject_cast<QLineEdit*>(columns.item(CVelRpPrintGridKolumnyPage::idWidth));
    width->setText("250");
    EXPECT_EQ(options.m_aColInfo[2].m_nWidth, 200) << "clamped while the edit keeps what was typed";
    EXPECT_EQ(width->text(), "250");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(columns.item(CVelRpPrintGridKolumnyPage::idRecordFontButton))->isEnabled(), true);
    columns.Select(1);
    qobject_cast<QAbstractButton*>(columns.item(CVelRpPrintGridKolumnyPage::idRemove))->click();
    EXPECT_EQ(columns.AvailableList()->count(), 1);

    EXPECT_TRUE(tabs->UpdateDataOnAllPages());
    EXPECT_EQ(options.m_dtPrintDate.hour(), 14) << "the print date keeps its time";
    EXPECT_EQ(options.m_dtPrintDate.minute(), 30);
    EXPECT_EQ(options.m_nSumowanie, 3);
    EXPECT_EQ(options.m_nRecordRowFrame, frameOuter);
    EXPECT_EQ(options.m_aColInfo[1].m_bVisible, 0);
    EXPECT_EQ(FontDescription(options.m_aColInfo[2].m_strFontR), "Courier New 8B");
    dialog.destroyWindow();
}

// A print date field left without a date stops the saving with the standard date prompt, whether
// the date prints or not, and the page stays in front.
TEST(GridPrintSettings, APrintDateThatIsNoDateStopsTheSaving)
{
    PRINT_GRID_PARAMS options;
    options.m_aColInfo.resize(1);
    options.m_aRowInfo.resize(1);
    options.m_bShowHeaderDate = 0;
    options.m_dtPrintDate = com::OleDateTime(2026, 3, 5, 14, 30, 15);
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    auto* date = dynamic_cast<CVelDateCombo*>(dialog.TitlesPage().item(CVelRpPrintGridTytulyPage::idDate));
    ASSERT_NE(date, nullptr);
    EXPECT_FALSE(date->isEnabled()) << "the date does not print";
    dialog.Tabs()->ActivateNextPage();
    date->SetDate(0, 0, 0);
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    EXPECT_FALSE(dialog.Tabs()->UpdateDataOnAllPages());
    EXPECT_EQ(shown, QStringLiteral("Wprowadź datę i/lub godzinę."));
    EXPECT_EQ(dialog.Tabs()->GetActivePage(), &dialog.TitlesPage());
    EXPECT_EQ(options.m_dtPrintDate.day(), 5) << "nothing saved";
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
        const QImage expected = QIcon(font.icon).pixmap(16, 16).toImage();
        EXPECT_FALSE(expected.isNull()) << font.icon;
        EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), expected) << font.button;
    }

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
    options.m_aRowInfo[0] = {60, 70, 80, 10, 0};
    CVelRpPrintGridUstawieniaDlg dialog(&options, nullptr, 1, 1, 1, 0);
    ASSERT_TRUE(dialog.create(nullptr));
    dialog.Tabs()->SetActivePage(2);
    auto& page = dialog.ColumnsPage();
    page.Select(1);
    EXPECT_EQ(Edit(page, P::idWidth)->text(), "250");
    EXPECT_EQ(options.m_aColInfo[0].m_nWidth, 200);
    EXPECT_EQ(options.m_aColInfo[1].m_nWidth, 200);
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowHeightH, 50);
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowHeightR, 50);
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowHeightS, 50);
    EXPECT_EQ(options.m_aRowInfo[0].m_nRowIndent, 10);
    dialog.destroyWindow();
}

// Each number of a column and its row has an up-down beside it, stepping within the page's range by
// its arrows or the edit's Up and Down; row and position have theirs hidden.
TEST(ColumnLayoutPage, NumbersStepWithinTheirRanges)
{
    using P = CVelRpPrintGridKolumnyPage;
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

    const auto pressUp = [&](int edit) {
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(page.item(edit), &up);
        return Edit(page, edit)->text().toStdString();
    };
    const auto clickDown = [&](int spin, int edit) {
        page.item(spin)->findChildren<QToolButton*>().at(1)->click();
        return Edit(page, edit)->text().toStdString();
    };
    const struct {
        int edit, spin, maximum;
    } numbers[] = {{P::idWidth, P::idWidthSpin, 200},     {P::idHeightH, P::idHeightHSpin, 50},
                   {P::idHeightR, P::idHeightRSpin, 100}, {P::idHeightS, P::idHeightSSpin, 50},
                   {P::idIndent, P::idIndentSpin, 200}};
    page.Select(1);
    for (const auto& number : numbers) {
        EXPECT_TRUE(page.item(number.spin)->isEnabled()) << number.edit;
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

    page.PrintedList()->setCurrentRow(-1);
    EXPECT_FALSE(page.item(P::idWidthSpin)->isEnabled()) << "without a current column";
    dialog.destroyWindow();
}
