// The date choice dialogs, run modally with the user's steps played in.

#include "controls/cells/datedialogs.h"
#include "controls/cells/dateprotocol.h"
#include "controls/cells/datesteps.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::com::OleDateTime;

namespace {

// The dialogs' own control numbers, repeated here because item() finds a control by its number. A
// number can serve more than one dialog: IDC_DATE is the single date in one and the start of the
// period in another.
constexpr UINT IDC_DATE = 3021;
constexpr UINT IDC_DATE_TO = 3022;
constexpr UINT IDC_LABEL = 3023;
constexpr UINT IDC_MONTH = 3046;
constexpr UINT IDC_YEAR = 3047;

// DoModal returns only once the dialog is closed, so the steps are queued first and run from the
// dialog's own event loop. They must end by closing the dialog, or the test hangs.
int runModal(CFlgDialog& dialog, std::function<void(CFlgDialog&)> act)
{
    QTimer::singleShot(0, [&dialog, act] { act(dialog); });
    return dialog.DoModal();
}

// The click runs its handler before it returns, so the next line of a step can already look at the
// errors or at whether the dialog is still open.
void ok(CFlgDialog& d) { static_cast<QPushButton*>(d.item(IDOK))->click(); }
void cancel(CFlgDialog& d) { static_cast<QPushButton*>(d.item(IDCANCEL))->click(); }
// OK that must close the dialog; a dialog kept open by an error is cancelled so the test ends.
void okMustClose(CFlgDialog& d)
{
    ok(d);
    // Cancelling makes runModal return IDCANCEL, so a test that expects IDOK fails instead of
    // waiting forever.
    if (d.isVisible())
        cancel(d);
}
void setText(CFlgDialog& d, UINT id, const char* text) { qx::ui::sendMessage(d.item(id), WM_SETTEXT, 0, qx::ui::toLParam(text)); }
std::string itemText(CFlgDialog& d, UINT id) { return qx::ui::windowText(d.item(id)); }
// Months count from 1 and the box's rows from 0: March, 3, is row 2.
void chooseMonth(CFlgDialog& d, int month) { static_cast<QComboBox*>(d.item(IDC_MONTH))->setCurrentIndex(month - 1); }
bool hasError(CFlgDialog& d, UINT id)
{
    for (const auto& error : *d.GetErrorsArray())
        if (error.nCtrlID == id)
            return true;
    return false;
}

TEST(DateDialogs, OneDateAndItsMonthForm)
{
    CDowolnaDataDlg day;
    day.m_date = OleDateTime::null(); // not valid: the dialog opens with today
    EXPECT_EQ(runModal(day, [](CFlgDialog& d) {
                  EXPECT_EQ(itemText(d, IDC_DATE), CurrentDate().format("%d-%m-%Y"));
                  // The field takes a text in year-month-day order although it shows the day
                  // first.
                  setText(d, IDC_DATE, "2005-03-17");
                  ok(d);
              }),
              IDOK);
    EXPECT_TRUE(IsSameDate(day.m_date, OleDateTime(2005, 3, 17)));

    CDowolnaDataDlg month;
    // The same dialog class now asks for a month: its date field is hidden, and the month box and
    // year edit are used instead.
    month.m_bDayForm = false;
    month.m_date = OleDateTime(2004, 7, 20);
    EXPECT_EQ(runModal(month, [](CFlgDialog& d) {
                  EXPECT_EQ(d.windowTitle().toStdString(), "Podaj miesiąc");
                  EXPECT_EQ(itemText(d, IDC_LABEL), "&Miesiąc:");
                  EXPECT_FALSE(d.item(IDC_DATE)->isVisible());
                  EXPECT_EQ(itemText(d, IDC_YEAR), "2004");
                  QTest::keyClick(d.item(IDC_YEAR), Qt::Key_Down);
                  EXPECT_EQ(itemText(d, IDC_YEAR), "2003");
                  chooseMonth(d, 3);
                  // 2101 is the first year above the range. The refused OK leaves the dialog
                  // running, so the same steps can correct the year and press OK again.
                  setText(d, IDC_YEAR, "2101");
                  ok(d);
                  EXPECT_TRUE(hasError(d, IDC_YEAR)) << "a year beyond 2100 keeps the dialog open";
                  setText(d, IDC_YEAR, "2005");
                  ok(d);
              }),
              IDOK);
    // The month form gives the first day of the chosen month; the 20 that came in with the date is
    // not kept.
    EXPECT_EQ(month.m_date, OleDateTime(2005, 3, 1));

    CDowolnaDataDlg edge;
    edge.m_bDayForm = false;
    EXPECT_EQ(runModal(edge, [](CFlgDialog& d) {
                  // The lowest year of the range is itself accepted.
                  setText(d, IDC_YEAR, "1900");
                  ok(d);
              }),
              IDOK);
    EXPECT_EQ(edge.m_date.year(), 1900);
}

TEST(DateDialogs, MonthDialogTakesTheMonthAndYearAsTheyStand)
{
    CDowolnyMiesiacDlg dialog;
    dialog.m_nYear = 2010;
    dialog.m_nMonth = 5;
    EXPECT_EQ(runModal(dialog, [](CFlgDialog& d) {
                  chooseMonth(d, 11);
                  // The year edit's Up and Down step the year within 1900 to 2100.
                  QTest::keyClick(d.item(IDC_YEAR), Qt::Key_Up);
                  EXPECT_EQ(itemText(d, IDC_YEAR), "2011");
                  // Starting at the upper limit leaves Up nowhere to go, while Down still steps to
                  // 2099.
                  setText(d, IDC_YEAR, "2100");
                  QTest::keyClick(d.item(IDC_YEAR), Qt::Key_Up);
                  EXPECT_EQ(itemText(d, IDC_YEAR), "2100");
                  QTest::keyClick(d.item(IDC_YEAR), Qt::Key_Down);
                  EXPECT_EQ(itemText(d, IDC_YEAR), "2099");
                  setText(d, IDC_YEAR, "2011");
                  ok(d);
              }),
              IDOK);
    EXPECT_EQ(dialog.m_nMonth, 11);
    EXPECT_EQ(dialog.m_nYear, 2011);

    // With no month selected both month dialogs still close; the caller sees "no month".
    CDowolnyMiesiacDlg none;
    EXPECT_EQ(runModal(none, [](CFlgDialog& d) {
                  // Row -1 means that nothing is selected in the box.
                  static_cast<QComboBox*>(d.item(IDC_MONTH))->setCurrentIndex(-1);
                  setText(d, IDC_YEAR, "3000"); // no range check in this dialog
                  okMustClose(d);
              }),
              IDOK);
    // The missing month comes back as the lowest int, not as 0, although the dialog ended with
    // IDOK. A caller has to check the month before using it.
    EXPECT_EQ(none.m_nMonth, static_cast<int>(0x80000000));
    EXPECT_EQ(none.m_nYear, 3000);

    CDowolnaDataDlg monthForm;
    monthForm.m_bDayForm = false;
    monthForm.m_date = OleDateTime(2010, 5, 20);
    EXPECT_EQ(runModal(monthForm, [](CFlgDialog& d) {
                  static_cast<QComboBox*>(d.item(IDC_MONTH))->setCurrentIndex(-1);
                  okMustClose(d);
              }),
              IDOK);
    // Here the missing month shows as an invalid date, again after IDOK, so isValid() has to be
    // asked before the date is used.
    EXPECT_FALSE(monthForm.m_date.isValid());
}

TEST(DateDialogs, PeriodEndNotBeforeItsStart)
{
    CDowolnyOkresDlg period;
    EXPECT_EQ(runModal(period, [](CFlgDialog& d) {
                  setText(d, IDC_DATE, "2024-03-02");
                  setText(d, IDC_DATE_TO, "2024-03-01");
                  okMustClose(d);
                  EXPECT_TRUE(hasError(d, IDC_DATE_TO));
                  setText(d, IDC_DATE_TO, "2024-03-02"); // equal dates are a period of one day
                  ok(d);
              }),
              IDOK);
    EXPECT_EQ(period.m_dateTo, OleDateTime(2024, 3, 2));

    CDowolnyOkresDlg open;
    EXPECT_EQ(runModal(open, [](CFlgDialog& d) {
                  setText(d, IDC_DATE, "");
                  setText(d, IDC_DATE_TO, "2024-03-01");
                  okMustClose(d);
              }),
              IDOK)
        << "an empty start is not an error";
    // An emptied start comes back as null, and the end is still taken as typed.
    EXPECT_EQ(open.m_dateFrom.status(), qx::com::ValueStatus::null);
    EXPECT_EQ(open.m_dateTo, OleDateTime(2024, 3, 1));

    CDowolnyOkresDlg months;
    months.m_bDayForm = false;
    months.m_dateMin = OleDateTime(2020, 1, 1);
    months.m_dateFrom = OleDateTime(2024, 1, 15);
    months.m_dateTo = OleDateTime(2024, 6, 15);
    EXPECT_EQ(runModal(months, [](CFlgDialog& d) {
                  EXPECT_EQ(itemText(d, IDC_LABEL), "Miesiąc &początkowy:");
                  // A label's Alt+letter shortcut works only in the active window.
                  d.activateWindow();
                  // The key goes to the window rather than to a field, so that Qt's shortcut
                  // handling sees it and finds the label.
                  QTest::keyClick(d.windowHandle(), Qt::Key_K, Qt::AltModifier);
                  // The focus may land on the field itself or on a widget inside it, and either
                  // will do.
                  EXPECT_TRUE(d.item(IDC_DATE_TO)->isAncestorOf(QApplication::focusWidget()) ||
                              d.item(IDC_DATE_TO) == QApplication::focusWidget())
                      << "the label's letter leads to its field";
                  EXPECT_EQ(itemText(d, IDC_DATE), "01-2024") << "month and year only";
                  DTSETRANGE range;
                  // Bit 1 stands for the lower limit and bit 2 for the upper, so 3 names both.
                  range.dwFlags = 3;
                  qx::ui::sendMessage(d.item(IDC_DATE), WM_VEL_GETRANGE, 0, qx::ui::toLParam(&range));
                  EXPECT_EQ(range.stMin.wYear, 2020); // the limit set in m_dateMin only
                  // Only the opened dialog is examined here, so it is left without taking any
                  // values over.
                  cancel(d);
              }),
              IDCANCEL);
}

} // namespace
