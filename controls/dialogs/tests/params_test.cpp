// Summary parameters: the working rows, the operator and list dialogs, the page of links, the
// description and the SQL condition, which runs on a real database.
#include "controls/cells/sensesub.h"
#include "controls/cells/tests/dictionary.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/dialogs/paramdlg.h"
#include "controls/dialogs/paramlistdlg.h"
#include "controls/dialogs/paramsview.h"
#include "controls/testing/loggedwarnings.h"
#include "controls/testing/testhost.h"
#include "controls/tests/controlstesting.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/class_registry.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <QtWidgets/QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qx::controls {
namespace {

using testing::typeText;

using com::OleDateTime;
using com::Variant;

// The date dialog on a fixed day.
class DateDialog : public CParamDlg_Date {
public:
    // The day is stored after the base constructor has finished, and a call of Today() from that
    // constructor would not reach the override below; the day counts from the moment the dialog is
    // run.
    DateDialog(ZEST_PARAMS2* row, int operatorText, OleDateTime today)
        : CParamDlg_Date(row, operatorText, nullptr), today_(today)
    {
    }

protected:
    OleDateTime Today() override { return today_; }

private:
    OleDateTime today_;
};

// Runs the dialog; `act` works on it and presses OK (or leaves it open for the test to close).
int run(CFlgDialog& dialog, const std::function<void(CFlgDialog&)>& act)
{
    // An accepted OK has already hidden the dialog. When it is still visible, because an entry was
    // refused or OK was not pressed, it is cancelled here so that DoModal returns. IDOK from this
    // function therefore means that the entries were taken.
    QTimer::singleShot(0, [&dialog, act] {
        act(dialog);
        if (dialog.isVisible())
            dialog.EndDialog(IDCANCEL);
    });
    return dialog.DoModal();
}

void ok(CFlgDialog& dialog)
{
    // Goes through the button, so the entries are checked as for a user; ending the dialog
    // directly would pass that by.
    static_cast<QPushButton*>(dialog.item(IDOK))->click();
}

QComboBox* combo(CFlgDialog& dialog, int id)
{
    // The cast is not checked: the identifier has to be that of a combo box.
    return static_cast<QComboBox*>(dialog.item(id));
}

void chooseOperator(CFlgDialog& dialog, std::int32_t code)
{
    // Selects the entry that carries the code as its data, not the one at that position. A code
    // the list does not have gives a negative result, which this function drops.
    DLX_CBIdent(&dialog, IDC_PARAM_OPERATOR, code);
}

std::vector<std::string> operatorTexts(CFlgDialog& dialog)
{
    std::vector<std::string> texts;
    const ListControl list = ListControl::combo(dialog.item(IDC_PARAM_OPERATOR));
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.text(i));
    return texts;
}

ZEST_PARAMS2 row(int kind, std::int32_t options, std::string source = {})
{
    // A row ready for a dialog: active, with a column and a caption, and its three values left
    // empty. The column "d" is also the date column of the table the database tests create, so a
    // date row works there as it is.
    ZEST_PARAMS2 r;
    r.m_strColumn = "d";
    r.m_strCaption = "data";
    r.m_nKind = kind;
    r.m_nOptions = options;
    r.m_bActive = 1;
    r.m_bStdDialog = 1;
    r.m_strSource = std::move(source);
    return r;
}

TEST(ZestParams, CopyDefParamsMakesIndependentRows)
{
    const ZEST_PARAMS definitions[] = {
        {"k.Nazwa", "klient", nullptr, "wybierz klienta", Variant(), Variant(), Variant(), 1, 1, 1, ZP_TEXT, nullptr,
         nullptr, OP_EQUAL | OP_CONTAINS, 0},
        {"d", "miesiąc", "", "", Variant(OleDateTime(2024, 2, 1)), Variant(), Variant(OP_MONTH), 1, 1, 0, ZP_DATE,
         "Miesiąc rozliczenia", nullptr, OP_RANGE, 7},
    };
    // Starts with five rows to show that the copy replaces what the array holds: two definitions
    // leave two rows, not seven.
    ZestParamsArray params(5);
    CopyDefParams(params, definitions, 2);
    ASSERT_EQ(params.size(), 2u);
    // The prefix of the first definition is a null pointer and arrives as an empty string.
    EXPECT_EQ(params[0].m_strPrefix, "");
    EXPECT_EQ(params[0].m_strValueText, "wybierz klienta");
    EXPECT_EQ(params[1].m_vValue3.get<VT_I4>(), OP_MONTH);
    EXPECT_EQ(params[1].m_strDlgTitle, "Miesiąc rozliczenia");
    // Changing the copy must not reach the definitions, which stay usable for the next copy.
    params[0].m_strCaption = "zmieniony";
    EXPECT_STREQ(definitions[0].szCaption, "klient");
    // A count of 0 empties the array, although the pointer still leads to two definitions.
    CopyDefParams(params, definitions, 0);
    EXPECT_TRUE(params.empty());
}

TEST(ParamDialogs, OperatorListsFollowTheOptions)
{
    // OP_RANGE alone brings eight of the twelve entries: the free range, the current week, month
    // and year, a chosen month or year, and the last N days or months. ZP_ANY_FEMININE picks the
    // form "(dowolna)". The entries keep a fixed order and are not sorted.
    ZEST_PARAMS2 optionalDate = row(ZP_DATE, OP_ANY | ZP_ANY_FEMININE | OP_EQUAL | OP_LESS | OP_RANGE | OP_TODAY);
    DateDialog date(&optionalDate, 1, OleDateTime(2024, 2, 15));
    run(date, [](CFlgDialog& d) {
        EXPECT_EQ(operatorTexts(d), (std::vector<std::string>{"(dowolna)", "to", "do", "dzisiaj", "z przedziału",
                                                               "z bieżącego tygodnia", "z bieżącego miesiąca",
                                                               "z bieżącego roku", "z miesiąca", "z roku",
                                                               "z ostatnich N dni", "z ostatnich N miesięcy"}));
    });
    // For amounts OP_RANGE adds a single entry, and the list is in alphabetical order, so a
    // position in it says nothing about the order of the options.
    ZEST_PARAMS2 amount = row(ZP_CURRENCY, OP_EQUAL | OP_LESS | OP_GREATER_EQUAL | OP_RANGE);
    CParamDlg_Currency currency(&amount, 1, nullptr);
    run(currency, [](CFlgDialog& d) {
        EXPECT_EQ(operatorTexts(d),
                  (std::vector<std::string>{"poniżej", "to", "wiekszy lub równy", "z przedziału"})); // sorted
    });
    ZEST_PARAMS2 single = row(ZP_DATE, OP_LESS);
    // The stored operator is not among the options. The dialog then falls back on the one entry
    // there is, instead of showing nothing selected.
    single.m_vValue3 = Variant(OP_RANGE);
    DateDialog one(&single, 1, OleDateTime(2024, 2, 15));
    run(one, [](CFlgDialog& d) { EXPECT_EQ(combo(d, IDC_PARAM_OPERATOR)->currentIndex(), 0) << "the only operator"; });
}

TEST(ParamDialogs, RangesOfTheDateDialogComeFromToday)
{
    struct Case {
        std::int32_t op;
        std::function<void(CFlgDialog&)> enter;
        OleDateTime from;
        OleDateTime to;
        const char* text;
    };
    const auto setText = [](int id, const char* text) {
        return [id, text](CFlgDialog& d) { typeText(d.item(id), text); };
    };
    // Today is Thursday, 12 February 2004. The week runs from Monday the 9th to Sunday the 15th,
    // and the month ends on the 29th because 2004 is a leap year. The last 1 day is today itself.
    // The last 3 months are whole months with the current one included: December, January and
    // February, so from 1 December to 29 February.
    const Case cases[] = {
        {OP_THIS_WEEK, {}, OleDateTime(2004, 2, 9), OleDateTime(2004, 2, 15), "z bieżącego tygodnia"},
        {OP_THIS_MONTH, {}, OleDateTime(2004, 2, 1), OleDateTime(2004, 2, 29), "z bieżącego miesiąca"},
        {OP_THIS_YEAR, {}, OleDateTime(2004, 1, 1), OleDateTime(2004, 12, 31), "z bieżącego roku"},
        {OP_LAST_DAYS, setText(IDC_PARAM_DAYS, "1"), OleDateTime(2004, 2, 12), OleDateTime(2004, 2, 12),
         "z ostatnich 1 dni"},
        {OP_LAST_MONTHS, setText(IDC_PARAM_MONTHS, "3"), OleDateTime(2003, 12, 1), OleDateTime(2004, 2, 29),
         "z ostatnich 3 miesięcy"},
        {OP_TODAY, {}, OleDateTime(2004, 2, 12), OleDateTime(2004, 2, 12), "dzisiaj"},
        {OP_MONTH,
         [](CFlgDialog& d) {
             DLX_CBIdent(&d, IDC_PARAM_MONTH, 11);
             DLX_CBIdent(&d, IDC_PARAM_YEAR, 2003);
         },
         OleDateTime(2003, 11, 1), OleDateTime(2003, 11, 30), "z miesiąca Listopad 2003"},
        {OP_RANGE,
         [](CFlgDialog& d) {
             typeText(d.item(IDC_PARAM_VALUE1), "01.01.2004");
             typeText(d.item(IDC_PARAM_VALUE2), "01.01.2004");
         },
         OleDateTime(2004, 1, 1), OleDateTime(2004, 1, 1), "z przedziału od 01.01.2004 do 01.01.2004"},
    };
    for (const Case& c : cases) {
        // OP_RANGE is enough for the week, month, year and "last N" cases, since it puts them on
        // the list as well.
        ZEST_PARAMS2 param = row(ZP_DATE, OP_ANY | OP_RANGE | OP_TODAY);
        DateDialog dialog(&param, 1, OleDateTime(2004, 2, 12));
        const int result = run(dialog, [&](CFlgDialog& d) {
            // The operator is chosen before the values are typed, as a user would do it.
            chooseOperator(d, c.op);
            // Cases without entries have an empty function, and calling an empty std::function
            // throws.
            if (c.enter)
                c.enter(d);
            ok(d);
        });
        EXPECT_EQ(result, IDOK) << c.text;
        // The finished range is what the row stores: the first and last day go to the first two
        // values, the operator to the third. A period such as "this week" is thus fixed to the
        // days it meant when OK was pressed.
        EXPECT_EQ(OleDateTime(param.m_vValue1.get<VT_DATE>()), c.from) << c.text;
        EXPECT_EQ(OleDateTime(param.m_vValue2.get<VT_DATE>()), c.to) << c.text;
        EXPECT_EQ(param.m_vValue3.get<VT_I4>(), c.op);
        EXPECT_EQ(param.m_strValueText, c.text);
        EXPECT_EQ(param.m_bNoValue, 0);
    }
}

TEST(ParamDialogs, RejectedDateEntriesKeepTheRowAndTheDialog)
{
    struct Case {
        std::int32_t op;
        std::function<void(CFlgDialog&)> enter;
        int control;
        const char* message;
    };
    // The numbers sit just outside their limits: 0 and 10000 around 1 to 9999, and 121 above 120.
    // The range case has its first day one day after its last.
    const Case cases[] = {
        {OP_LAST_DAYS, [](CFlgDialog& d) { typeText(d.item(IDC_PARAM_DAYS), "0"); }, IDC_PARAM_DAYS,
         "Podaj liczbę dni z przedziału od 1 do 9999."},
        {OP_LAST_DAYS, [](CFlgDialog& d) { typeText(d.item(IDC_PARAM_DAYS), "10000"); }, IDC_PARAM_DAYS,
         "Podaj liczbę dni z przedziału od 1 do 9999."},
        {OP_LAST_MONTHS, [](CFlgDialog& d) { typeText(d.item(IDC_PARAM_MONTHS), "121"); },
         IDC_PARAM_MONTHS, "Podaj liczbę miesięcy z przedziału od 1 do 120."},
        {OP_MONTH,
         [](CFlgDialog& d) {
             // The year is given so that the month is the one thing wrong. The year case below
             // enters nothing: a fresh row's date lies in 1899, which the list of years does not
             // offer, so no year is selected.
             DLX_CBIdent(&d, IDC_PARAM_YEAR, 2010);
             DLX_CBIdent(&d, IDC_PARAM_MONTH, 0); // a fresh row's month is that of its zero date
         },
         IDC_PARAM_MONTH, "Wybierz miesiąc."},
        {OP_YEAR, {}, IDC_PARAM_YEAR, "Wybierz rok."},
        {OP_RANGE,
         [](CFlgDialog& d) {
             typeText(d.item(IDC_PARAM_VALUE1), "02.01.2004");
             typeText(d.item(IDC_PARAM_VALUE2), "01.01.2004");
         },
         IDC_PARAM_VALUE1, "Nieprawidłowy przedział."},
        {OP_EQUAL, [](CFlgDialog& d) { typeText(d.item(IDC_PARAM_VALUE1), ""); }, IDC_PARAM_VALUE1,
         "Nieprawidłowa data."},
    };
    for (const Case& c : cases) {
        ZEST_PARAMS2 param = row(ZP_DATE, OP_EQUAL | OP_RANGE);
        // A marker: a refused entry that wrote to the row all the same would overwrite this text.
        param.m_strValueText = "bez zmian";
        DateDialog dialog(&param, 1, OleDateTime(2024, 2, 12));
        run(dialog, [&](CFlgDialog& d) {
            chooseOperator(d, c.op);
            if (c.enter)
                c.enter(d);
            ok(d);
            // Still being visible is the sign of a refusal. The list of errors is then checked for
            // content before its first element is read.
            EXPECT_TRUE(d.isVisible()) << c.message;
            ASSERT_FALSE(d.GetErrorsArray()->empty()) << c.message;
            // The error names the control at fault as well as the message; for a wrong range that
            // is the first of the two edits.
            EXPECT_EQ(d.GetErrorsArray()->front().nCtrlID, static_cast<UINT>(c.control)) << c.message;
            EXPECT_EQ(d.GetErrorsArray()->front().strMessage, c.message);
        });
        EXPECT_EQ(param.m_strValueText, "bez zmian");
    }
}

TEST(ParamDialogs, TheYearListRunsFrom2000To2020WhateverToday)
{
    ZEST_PARAMS2 param = row(ZP_DATE, OP_RANGE);
    param.m_strValueText = "bez zmian";
    // Today lies after the last year offered, so a list worked out from today would differ from
    // the one expected here.
    DateDialog dialog(&param, 1, OleDateTime(2026, 12, 17));
    run(dialog, [](CFlgDialog& d) {
        const ListControl years = ListControl::combo(d.item(IDC_PARAM_YEAR));
        // Both ends are included: 2020 - 2000 + 1 = 21 entries.
        ASSERT_EQ(years.count(), 21);
        EXPECT_EQ(years.text(0), "2000");
        EXPECT_EQ(years.text(20), "2020");
        chooseOperator(d, OP_YEAR);
        // 2021 is not on the list: the call answers a negative number and no year is selected, so
        // the OK after it is refused.
        EXPECT_LT(DLX_CBIdent(&d, IDC_PARAM_YEAR, 2021), 0);
        ok(d);
        ASSERT_FALSE(d.GetErrorsArray()->empty());
        EXPECT_EQ(d.GetErrorsArray()->front().strMessage, "Wybierz rok.");
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(param.m_strValueText, "bez zmian");
}

// The values are taken as dates and amounts whatever their types: a fresh row's empty ones are the
// zero date and amount, a text that names one counts by it.
TEST(ParamDialogs, AFreshRowShowsTheZeroDateAndAmount)
{
    ZEST_PARAMS2 dates = row(ZP_DATE, OP_ANY | OP_RANGE);
    DateDialog dialog(&dates, 1, OleDateTime(2004, 2, 12));
    run(dialog, [](CFlgDialog& d) {
        // The zero of OLE dates is 30 December 1899, so an empty value read as a date shows this
        // day.
        EXPECT_EQ(qx::ui::windowText(d.item(IDC_PARAM_VALUE1)), "30-12-1899") << "as the date edit writes it";
        EXPECT_EQ(qx::ui::windowText(d.item(IDC_PARAM_DAYS)), "1");
        d.EndDialog(IDCANCEL);
    });
    ZEST_PARAMS2 amounts = row(ZP_CURRENCY, OP_ANY | OP_RANGE);
    // The amount is stored as a text with a decimal comma; the dialog has to read it as 12.50 and
    // not as zero.
    amounts.m_vValue2 = Variant(std::string("12,50"));
    CParamDlg_Currency amountDialog(&amounts, 1, nullptr);
    run(amountDialog, [](CFlgDialog& d) {
        EXPECT_EQ(qx::ui::windowText(d.item(IDC_PARAM_VALUE1)), "0,00");
        EXPECT_EQ(qx::ui::windowText(d.item(IDC_PARAM_VALUE2)), "12,50");
        // "Any" still takes both edits as they stand.
        chooseOperator(d, OP_ANY);
        typeText(d.item(IDC_PARAM_VALUE1), "3,25");
        ok(d);
    });
    // A currency value counts ten-thousandths: 3,25 is 32500 and 12,50 is 125000. The second value
    // came in as a text and is stored as a currency, although its edit was not touched.
    EXPECT_EQ(amounts.m_vValue1.get<VT_CY>().tenThousandths(), 32500);
    EXPECT_EQ(amounts.m_vValue2.get<VT_CY>().tenThousandths(), 125000);
}

TEST(ParamDialogs, TheDayAndMonthCountsTakeDigitsOnly)
{
    ZEST_PARAMS2 param = row(ZP_DATE, OP_RANGE);
    DateDialog dialog(&param, 1, OleDateTime(2004, 2, 12));
    run(dialog, [](CFlgDialog& d) {
        for (const int id : {IDC_PARAM_DAYS, IDC_PARAM_MONTHS}) {
            QWidget* edit = d.item(id);
            EXPECT_TRUE(qx::ui::windowStyle(edit) & ES_NUMBER) << id;
            // The keys go to the edit one by one, as typed, and so pass its filter. The initial
            // "1" is removed first, or it would stand among the digits compared below.
            edit->setFocus();
            qx::ui::setWindowText(edit, "");
            QTest::keyClicks(edit, "1a-2");
            // Of "1a-2" the letter and the minus sign are dropped and the digits are kept, which
            // leaves "12".
            EXPECT_EQ(qx::ui::windowText(edit), "12") << id;
        }
    });
}

TEST(ParamDialogs, TextsAndAmounts)
{
    ZEST_PARAMS2 text = row(ZP_TEXT, OP_EQUAL | OP_CONTAINS);
    CParamDlg_String withWord(&text, 1, nullptr);
    run(withWord, [](CFlgDialog& d) {
        chooseOperator(d, OP_EQUAL);
        typeText(d.item(IDC_PARAM_VALUE1), "Rock'n'Roll");
        ok(d);
    });
    // The quotes inside the value stay single: this is a description for people, not a piece of
    // SQL.
    EXPECT_EQ(text.m_strValueText, "to 'Rock'n'Roll'");
    // A text row keeps its operator in the second value, whereas date and amount rows keep it in
    // the third, the second being the end of their range.
    EXPECT_EQ(text.m_vValue2.get<VT_I4>(), OP_EQUAL);
    // The second argument decides whether the operator's word is written. With 0 the space after
    // the word remains, hence the leading blank in the text. The value itself comes from the row
    // the first dialog has filled.
    CParamDlg_String withoutWord(&text, 0, nullptr);
    run(withoutWord, [](CFlgDialog& d) { ok(d); });
    EXPECT_EQ(text.m_strValueText, " 'Rock'n'Roll'");

    // Without options there is no operator to choose. OK is accepted all the same and the row is
    // marked as having no value.
    ZEST_PARAMS2 noOperators = row(ZP_TEXT, 0);
    noOperators.m_strCaption = std::string();
    CParamDlg_String empty(&noOperators, 1, nullptr);
    run(empty, [](CFlgDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Parametr ''");
        ok(d);
    });
    EXPECT_EQ(noOperators.m_bNoValue, 1) << "no operator means no value, without a message";

    ZEST_PARAMS2 amount = row(ZP_CURRENCY, OP_RANGE | OP_EQUAL);
    CParamDlg_Currency currency(&amount, 1, nullptr);
    run(currency, [](CFlgDialog& d) {
        chooseOperator(d, OP_RANGE);
        // The space between thousands is accepted. 1000.5 is more than 999, so the range is
        // refused and the dialog stays open for the second try.
        typeText(d.item(IDC_PARAM_VALUE1), "1 000,5");
        typeText(d.item(IDC_PARAM_VALUE2), "999");
        ok(d);
        ASSERT_FALSE(d.GetErrorsArray()->empty());
        EXPECT_EQ(d.GetErrorsArray()->front().strMessage, "Nieprawidłowy przedział.");
        typeText(d.item(IDC_PARAM_VALUE2), "1000,5");
        // Equal ends make a valid range, so this OK closes the dialog.
        ok(d);
    });
    // The description writes a decimal point although the edits take a comma. The stored amount is
    // 1000.5 * 10000 = 10005000.
    EXPECT_EQ(amount.m_strValueText, "z przedziału od 1000.5 do 1000.5");
    EXPECT_EQ(amount.m_vValue1.get<VT_CY>().tenThousandths(), 10005000);
}

// ---- list dialogs

TEST(ParamListDialogs, FixedListsByKind)
{
    // The source is pairs of lines, a name and then its identifier. The last name, "b", has no
    // identifier and is left out, so the list holds the entry for any value and "a".
    ZEST_PARAMS2 idents = row(ZP_LIST_IDENT, OP_ANY, "a\n1\nb");
    CParamDlg_Combo pairs(&idents, 1, ZP_LIST_IDENT, nullptr);
    run(pairs, [](CFlgDialog& d) {
        const ListControl list = ListControl::combo(d.item(IDC_PARAM_LIST));
        ASSERT_EQ(list.count(), 2);
        EXPECT_EQ(list.text(0), "(dowolny)");
        // The entry for any value carries -1 as its data, the number by which the next list is
        // recognised as having such an entry already.
        EXPECT_EQ(static_cast<std::int32_t>(list.itemData(0)), -1);
        EXPECT_EQ(list.text(1), "a");
        static_cast<QComboBox*>(d.item(IDC_PARAM_LIST))->setCurrentIndex(0);
        ok(d);
    });
    EXPECT_EQ(idents.m_bNoValue, 1);
    EXPECT_EQ(idents.m_strValueText, "(dowolny)") << "no \"to \" before the any word";

    // This source brings its own entry with -1, so OP_ANY adds no second one. The line break at
    // the end makes no further entry either.
    ZEST_PARAMS2 ownAny = row(ZP_LIST_IDENT, OP_ANY, "wszyscy\n-1\nJan\n7\n");
    CParamDlg_Combo withOwn(&ownAny, 1, ZP_LIST_IDENT, nullptr);
    run(withOwn, [](CFlgDialog& d) {
        EXPECT_EQ(ListControl::combo(d.item(IDC_PARAM_LIST)).count(), 2) << "no second any entry";
        // 7 is the identifier of "Jan", not a position. It goes into the first value, and the name
        // into the text after "to ".
        DLX_CBIdent(&d, IDC_PARAM_LIST, 7);
        ok(d);
    });
    EXPECT_EQ(ownAny.m_strValueText, "to Jan");
    EXPECT_EQ(ownAny.m_vValue1.get<VT_I4>(), 7);

    ZEST_PARAMS2 texts = row(ZP_LIST_TEXT, 0, "");
    CParamDlg_Combo emptySource(&texts, 1, ZP_LIST_TEXT, nullptr);
    run(emptySource, [](CFlgDialog& d) {
        EXPECT_EQ(ListControl::combo(d.item(IDC_PARAM_LIST)).count(), 1) << "one empty entry";
        // Takes the selection away, since the empty entry is a choice of its own; with nothing
        // selected the dialog refuses OK.
        static_cast<QComboBox*>(d.item(IDC_PARAM_LIST))->setCurrentIndex(-1);
        ok(d);
        ASSERT_FALSE(d.GetErrorsArray()->empty());
        EXPECT_EQ(d.GetErrorsArray()->front().strMessage, "Należy wybrać wartość parametru.");
    });
}

TEST(ParamListDialogs, CheckListsKeepAnyAloneAndEncodeTheirChoice)
{
    // OP_ANY puts its entry at position 0, so the three of the source follow at 1, 2 and 3.
    ZEST_PARAMS2 param = row(ZP_CHECKLIST, OP_ANY, "Cztery\n4\nSiedem\n7\nDziewięć\n9");
    CParamDlg_Checklist dialog(&param, 1, 0, nullptr);
    run(dialog, [](CFlgDialog& d) {
        ListControl list = ListControl::list(d.item(IDC_PARAM_CHECKLIST));
        auto* widget = static_cast<QListWidget*>(d.item(IDC_PARAM_CHECKLIST));
        // The ticks are set on the widget, so the dialog's answer to a change runs at once and the
        // states can be read on the next line.
        widget->item(2)->setCheckState(Qt::Checked);
        widget->item(0)->setCheckState(Qt::Checked);
        EXPECT_EQ(list.checkState(2), 0) << "any unticks the others";
        widget->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(list.checkState(0), 0) << "another entry unticks any";
        widget->item(1)->setCheckState(Qt::Unchecked);
        widget->item(0)->setCheckState(Qt::Checked);
        ok(d);
    });
    EXPECT_EQ(param.m_strValueText, "(dowolny)");
    // The row records the choice in three texts: the identifiers chosen, the positions ticked and
    // the identifiers of the whole list. For any value the first is empty, the second is the
    // position 0, and the third shows -1 before 4, 7 and 9.
    EXPECT_EQ(param.m_vValue1.get<VT_BSTR>().str(), "");
    EXPECT_EQ(param.m_vValue2.get<VT_BSTR>().str(), "0");
    EXPECT_EQ(param.m_vValue3.get<VT_BSTR>().str(), "-1,4,7,9");
    // Unlike the single lists above, a check list set to any value is not marked as having no
    // value.
    EXPECT_EQ(param.m_bNoValue, 0);

    // Positions from an earlier run; the list has just 0 to 3, so the 9 is passed over. Confirming
    // writes back what is really ticked, "2,3", with the identifiers 7 and 9.
    param.m_vValue2 = Variant("2,3,9");
    CParamDlg_Checklist again(&param, 1, 0, nullptr);
    run(again, [](CFlgDialog& d) {
        const ListControl list = ListControl::list(d.item(IDC_PARAM_CHECKLIST));
        EXPECT_EQ(list.checkState(2), 1);
        EXPECT_EQ(list.checkState(3), 1);
        ok(d);
    });
    EXPECT_EQ(param.m_strValueText, "Siedem, Dziewięć");
    EXPECT_EQ(param.m_vValue1.get<VT_BSTR>().str(), "7,9");
    EXPECT_EQ(param.m_vValue2.get<VT_BSTR>().str(), "2,3");
}

TEST(ParamListDialogs, TypeAheadParameterSavesTheChosenEntry)
{
    using namespace testing;
    Dictionary& dictionary = Dictionary::current();
    // The dictionary is shared between tests, so it is emptied before this test's rows are put in.
    dictionary = Dictionary{};
    dictionary.rows = {{1, "Kowalski"}, {3, "Nowak"}};
    // The parameter's source is the name the class is registered under here, and the dialog finds
    // the type-ahead by it.
    const auto sense = com::registerClass<TestSense>({"Test.Slownik.Szukaj"});
    const auto host = com::makeObject<TestHost>();

    ZEST_PARAMS2 fresh = row(ZP_INSTYNKT, 0, "Test.Slownik.Szukaj");
    CParamDlg_Instynkt chooser(&fresh, 1, host.as<IUnknown>(), nullptr);
    EXPECT_EQ(run(chooser,
                  [](CFlgDialog& d) {
                      auto& dialog = static_cast<CParamDlg_Instynkt&>(d);
                      QWidget* edit = d.item(IDC_PARAM_VALUE1);
                      ASSERT_NE(dialog.TypeAheadEdit(), nullptr);
                      EXPECT_EQ(dialog.TypeAheadEdit()->GetHwnd(), edit);
                      // Typed keys need the focus, and the edit gets it only in an active window.
                      QApplication::setActiveWindow(&d);
                      edit->setFocus();
                      QTest::keyClicks(edit, "No");
                      // The list drops down on a timer. Sending the timer's message by hand makes
                      // that happen at once, without a wait that could be too short.
                      qx::ui::sendMessage(edit, WM_TIMER, SENSE_TIMER_ID);
                      EXPECT_TRUE(dialog.TypeAheadEdit()->IsDroppedWndVisible());
                      // Return takes the entry from the dropped list and leaves the dialog open,
                      // so OK is still pressed afterwards.
                      QTest::keyClick(edit, Qt::Key_Return);
                      EXPECT_EQ(qx::ui::windowText(edit), "Nowak");
                      ok(d);
                  }),
              IDOK);
    EXPECT_EQ(fresh.m_vValue1.get<VT_I4>(), 3);
    EXPECT_EQ(fresh.m_strValueText, "Nowak");
    EXPECT_EQ(fresh.m_bNoValue, 0);

    // Opened again and confirmed unchanged, the parameter keeps its entry.
    CParamDlg_Instynkt again(&fresh, 1, host.as<IUnknown>(), nullptr);
    EXPECT_EQ(run(again, [](CFlgDialog& d) { ok(d); }), IDOK);
    EXPECT_EQ(fresh.m_vValue1.get<VT_I4>(), 3);
    EXPECT_EQ(fresh.m_strValueText, "Nowak");

    ZEST_PARAMS2 optional = row(ZP_INSTYNKT, OP_ANY, "Test.Slownik.Szukaj");
    CParamDlg_Instynkt empty(&optional, 1, host.as<IUnknown>(), nullptr);
    // OP_ANY does not help an empty type-ahead: OK is refused, the dialog stays up and run()
    // cancels it, which is where IDCANCEL comes from.
    EXPECT_EQ(run(empty, [](CFlgDialog& d) { ok(d); }), IDCANCEL) << "nothing chosen: the dialog stays open";
    EXPECT_EQ(optional.m_vValue1.vt(), VT_EMPTY);
}

class ParamDatabase : public ::testing::Test {
protected:
    ParamDatabase()
    {
        // The connection is declared after the database, so it is released before the database
        // goes.
        connection_ = db_.connect();
        // The rows are made for the conditions below: a quote, a percent sign and an underscore in
        // the names, one city in two spellings of case, a turnover just under 100 and one of
        // exactly 100, and dates on both sides of January 2004.
        connection_->executeNoRecords(
            "CREATE EXTENSION IF NOT EXISTS citext;"
            "CREATE TABLE k (id int, nazwa citext, miasto citext, obrot numeric(19,4), d timestamp);"
            "INSERT INTO k VALUES (0, 'Zero', 'Kraków', 0, '2004-01-01'), (1, 'Sklep ''Nowy''', 'Łódź', 100, "
            "'2004-01-31'), (2, 'Sklep 50% taniej', 'łódź', 250.5, '2004-02-01'), (3, 'Hurt_1', 'Gdańsk', "
            "99.99, '2003-12-31 23:59')");
    }

    std::string ids(const std::string& where)
    {
        // The identifiers come back sorted in one text, so the order in which the rows were found
        // does not matter. An empty condition gets no WHERE and selects the whole table.
        const std::string sql = "SELECT string_agg(id::text, ',' ORDER BY id) FROM k" + (where.empty() ? "" : " WHERE " + where);
        const Variant value = connection_->execute(sql)->fields()[0L].value();
        // string_agg over no rows gives NULL, which counts here as an empty text.
        return value.isNull() ? "" : value.toText();
    }

    ado::testing::TestDatabase db_;
    ConnectionPtr connection_;
};

TEST_F(ParamDatabase, ListsFromSqlRecordTheirChoices)
{
    ZEST_PARAMS2 required = row(ZP_DB_IDENT, 0, "SELECT id, nazwa FROM k ORDER BY id");
    CParamDlg_ComboDb dialog(&required, 1, connection_, nullptr);
    run(dialog, [](CFlgDialog& d) {
        // The four rows of the table and nothing else, since the row does not offer any value.
        // Nothing is selected at first, so the first OK is refused.
        EXPECT_EQ(ListControl::combo(d.item(IDC_PARAM_LIST)).count(), 4);
        ok(d);
        ASSERT_FALSE(d.GetErrorsArray()->empty());
        EXPECT_EQ(d.GetErrorsArray()->front().strMessage, "Należy podać wartość parametru.");
        DLX_CBIdent(&d, IDC_PARAM_LIST, 0);
        ok(d);
    });
    EXPECT_EQ(required.m_vValue1.get<VT_I4>(), 0);
    EXPECT_EQ(required.m_bNoValue, 1) << "an identifier below 1";
    EXPECT_EQ(required.m_strValueText, "Zero");

    ZEST_PARAMS2 texts = row(ZP_DB_TEXT, OP_ANY | ZP_ANY_NEUTER, "SELECT '(dowolne)' UNION ALL SELECT 'Kraków'");
    CParamDlg_ComboDbString strings(&texts, 1, connection_, nullptr);
    run(strings, [](CFlgDialog& d) {
        // The entry added for OP_ANY comes first, so position 1 is the same word as the query
        // returned it.
        static_cast<QComboBox*>(d.item(IDC_PARAM_LIST))->setCurrentIndex(1);
        ok(d);
    });
    EXPECT_EQ(texts.m_bNoValue, 1) << "the any word from the query counts too";

    // A list whose query fails ends the run as a cancel; its cause goes to the log.
    std::vector<std::string> reported;
    CFlgDialog::SetFailureReporter([&](QWidget*, const std::string& text) { reported.push_back(text); });
    const testing::LoggedWarnings logged;
    ZEST_PARAMS2 broken = row(ZP_DB_IDENT, 0, "SELECT id, nazwa FROM brak");
    broken.m_strValueText = "bez zmian";
    CParamDlg_ComboDb failing(&broken, 1, connection_, nullptr);
    // Called directly and not through run(): the dialog never comes up, so a timer set beforehand
    // would be left waiting with a reference to it.
    EXPECT_EQ(failing.DoModal(), IDCANCEL);
    EXPECT_EQ(broken.m_strValueText, "bez zmian");
    const auto& warnings = testing::LoggedWarnings::collected();
    // The name of the missing table must be somewhere in the log, which shows that the cause was
    // passed on and not just the fact of a failure.
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [](const std::string& text) { return text.find("brak") != std::string::npos; }));
    ZEST_PARAMS2 unknown = row(ZP_INSTYNKT, 0, "Nieznany.Slownik.1");
    CParamDlg_Instynkt typeAhead(&unknown, 1, nullptr, nullptr);
    EXPECT_EQ(typeAhead.DoModal(), IDCANCEL);
    // The reporter is shared by all dialogs and refers to a local variable of this test, so it is
    // taken off before the test ends.
    CFlgDialog::SetFailureReporter({});
    EXPECT_EQ(reported.size(), 0u);
}

TEST_F(ParamDatabase, ConditionsSelectTheRowsTheValuesName)
{
    // The operator goes into the second value for a text and into the third for dates and amounts,
    // as the dialogs store it; in the wrong place it would not be found.
    const auto text = [](const char* column, const char* value, std::int32_t op) {
        ZEST_PARAMS2 r = row(ZP_TEXT, 0);
        r.m_strColumn = column;
        r.m_vValue1 = Variant(value);
        r.m_vValue2 = Variant(op);
        return r;
    };
    const auto dates = [](OleDateTime from, OleDateTime to, std::int32_t op) {
        ZEST_PARAMS2 r = row(ZP_DATE, 0);
        r.m_vValue1 = Variant(from);
        r.m_vValue2 = Variant(to);
        r.m_vValue3 = Variant(op);
        return r;
    };
    ZEST_PARAMS2 amount = row(ZP_CURRENCY, 0);
    amount.m_strColumn = "obrot";
    // 1000000 ten-thousandths are 100. "At least 100" takes the rows with 100 and 250.5 and leaves
    // out the one with 99.99.
    amount.m_vValue1 = Variant(com::Currency::fromTenThousandths(1000000));
    amount.m_vValue3 = Variant(OP_GREATER_EQUAL);
    ZEST_PARAMS2 city = row(ZP_LIST_TEXT, 0);
    city.m_strColumn = "miasto";
    // The column is a citext, so capitals and small letters are equal and both spellings of the
    // city are found.
    city.m_vValue1 = Variant("ŁÓDŹ");
    ZEST_PARAMS2 ident = row(ZP_LIST_IDENT, 0);
    ident.m_strColumn = "id";
    ident.m_vValue1 = Variant(2);
    struct Case {
        ZEST_PARAMS2 param;
        const char* ids;
    };
    // The percent sign and underscore of a text keep their meaning in LIKE: "Sklep_" matches the
    // space after "Sklep", and "%taniej" finds a name that merely ends so. The text with quotes is
    // compared as one literal and equals no name. OP_IN splits at the comma and drops the blank
    // after it. OP_NONE gives no condition, hence all four rows.
    const Case cases[] = {
        {text("nazwa", "Sklep 'Nowy'", OP_CONTAINS), "1"},
        {text("nazwa", "50%", OP_CONTAINS), "2"},
        {text("nazwa", "Sklep_", OP_STARTS), "1,2"},
        {text("nazwa", "%taniej", OP_STARTS), "2"},
        {text("nazwa", "Hurt_", OP_STARTS), "3"},
        {text("nazwa", "hurt", OP_STARTS), "3"},
        {text("nazwa", "zero", OP_EQUAL), "0"},
        {text("nazwa", "Zero, Hurt_1", OP_IN), "0,3"},
        {text("nazwa", "x' OR 'a'='a", OP_EQUAL), ""},
        {text("nazwa", "Zero", OP_NONE), "0,1,2,3"},
        {dates(OleDateTime(2004, 1, 1), OleDateTime(2004, 1, 31), OP_THIS_MONTH), "0,1"},
        {dates(OleDateTime(2004, 1, 31), {}, OP_EQUAL), "1"},
        {dates(OleDateTime(2004, 1, 31), {}, OP_LESS_EQUAL), "0,1,3"},
        {dates(OleDateTime(2004, 1, 31), {}, OP_GREATER), "2"},
        {dates(OleDateTime(2004, 1, 31), {}, OP_TODAY), "1"},
        {amount, "1,2"},
        {city, "1,2"},
        {ident, "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(ParamWhereString(c.param)), c.ids) << ParamWhereString(c.param);

    // Taken by position from the table above: 11 is the day equal to 31 January, which gives row
    // 1, and 15 is the amount, which gives rows 1 and 2. Joined by AND they leave row 1. A case
    // inserted before them would shift both numbers.
    ZestParamsArray all{cases[11].param, cases[15].param};
    EXPECT_EQ(ids(ParamsWhereString(all)), "1");
    // The two ways for an active row to drop out of the joint condition: being marked as without a
    // value, and having no column name.
    all[0].m_bNoValue = 1;
    all[1].m_strColumn.clear();
    EXPECT_EQ(ParamsWhereString(all), "");
    ZEST_PARAMS2 blocked = ident;
    // OP_NONE among the options switches the condition off although the row has a value, while
    // OP_NONE as the chosen operator, tested above, does so from the value's side.
    blocked.m_nOptions = OP_NONE;
    EXPECT_EQ(ParamWhereString(blocked), "");
}

TEST(ParamsView, ConditionTextsAreTheTemplatesWithTheValuesAsLiterals)
{
    ZEST_PARAMS2 days = row(ZP_DATE, 0);
    days.m_vValue1 = Variant(OleDateTime(2004, 1, 1));
    days.m_vValue2 = Variant(OleDateTime(2004, 1, 31));
    days.m_vValue3 = Variant(0x21000);
    EXPECT_EQ(ParamWhereString(days), "(( (d>='2004-01-01') AND (d<='2004-01-31') ))");
    // Only the first value is compared now and the second is left in the row unused. The day is
    // the stored one, not the clock's, so the text stays the same whenever the condition is built.
    days.m_vValue3 = Variant(OP_TODAY);
    EXPECT_EQ(ParamWhereString(days), "((d='2004-01-01'))");
    days.m_vValue3 = Variant(OP_LESS_EQUAL);
    EXPECT_EQ(ParamWhereString(days), "((d<='2004-01-01'))");

    ZEST_PARAMS2 shop = row(ZP_TEXT, 0);
    shop.m_strColumn = "n";
    shop.m_vValue1 = Variant("Sklep 'Nowy' 50%");
    shop.m_vValue2 = Variant(OP_CONTAINS);
    // The quotes are doubled for SQL, but the percent sign is not escaped: of the two at the end
    // the first is the user's and the second belongs to the pattern.
    EXPECT_EQ(ParamWhereString(shop), "((n LIKE '%Sklep ''Nowy'' 50%%'))");
}

// ---- the page

TEST(ParamsView, PageAndDescriptionOfTheActiveRows)
{
    // One row for each treatment: with a value and the standard dialog, without a value, and
    // inactive. The last is inactive by default and must not show up at all.
    ZestParamsArray params(3);
    params[0].m_strCaption = "klient";
    params[0].m_strValueText = "<Kowalski & syn>";
    params[0].m_bActive = 1;
    params[0].m_bStdDialog = 1;
    params[1].m_strCaption = "miesiąc";
    params[1].m_bActive = 1;
    params[1].m_bNoValue = 1;
    params[2].m_strCaption = "nieaktywny";
    const std::string page = GenerateParamsHtml("params://home", params);
    // The number in a link is the row's position in the array, and the scheme is std for a row
    // with the standard dialog and self otherwise. The value is escaped for HTML; commas part the
    // rows.
    EXPECT_NE(page.find("klient <A class=\"Defined\" href=\"std://0\"> &lt;Kowalski &amp; syn&gt;</a>, \n"
                        "miesiąc <A class=\"Undefined\" href=\"self://1\"> (nie podano wartości)</a>\n\n</BODY>"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("nieaktywny"), std::string::npos);
    // The plain text keeps the value's own signs, with two spaces between caption and value.
    EXPECT_EQ(GenerateParamsPlain("params://home", params), "klient  <Kowalski & syn>, miesiąc  (nie podano wartości)");

    // With rows that are all inactive the page says that no parameter was chosen. With no rows at
    // all, as in the check further down, it leaves that sentence out.
    params[0].m_bActive = 0;
    params[1].m_bActive = 0;
    EXPECT_NE(GenerateParamsHtml("params://home", params).find("Nie wybrano żadnego parametru"), std::string::npos);
    EXPECT_EQ(GenerateParamsPlain("params://home", params), "");
    EXPECT_EQ(GenerateParamsHtml("params://home", {}).find("Nie wybrano"), std::string::npos);
    EXPECT_EQ(GenerateParamsPlain("inny://adres", params), "");
}

class OpenParamsView : public CParamsHtmlCtrl {
public:
    using CParamsHtmlCtrl::GenerateContentsHtml;
    using CParamsHtmlCtrl::GenerateContentsPlain;
};

class OpenParamsDlg : public CParamsDlg {
public:
    using CParamsDlg::CParamsDlg;
    using CParamsDlg::m_lstParams;
};

TEST(ParamsView, TheViewsGeneratorsWriteTheOwnersRowsIntoTheGivenText)
{
    ZestParamsArray params(1);
    params[0].m_strCaption = "klient";
    params[0].m_strValueText = "Kowalski";
    params[0].m_bActive = 1;
    OpenParamsView view;
    // Old content in both texts shows that the generators replace what they are given and do not
    // add to it.
    std::string html = "stary";
    std::string plain = "stary";
    view.GenerateContentsPlain("params://home", plain);
    EXPECT_EQ(plain, "") << "no rows set yet";
    // The view keeps a pointer to the test's array, so the rows can be set after the view exists
    // and have to outlive its use.
    view.m_pParams = &params;
    view.GenerateContentsHtml("params://home", html);
    view.GenerateContentsPlain("params://home", plain);
    EXPECT_NE(html.find("klient <A class=\"Defined\" href=\"self://0\"> Kowalski</a>"), std::string::npos) << html;
    EXPECT_EQ(plain, "klient  Kowalski");
    view.GenerateContentsPlain("inny://adres", plain);
    EXPECT_EQ(plain, "");
}

TEST(ParamsView, UntickingAParameterTakesItOffThePageAndTheCondition)
{
    ZestParamsArray params(2);
    for (ZEST_PARAMS2& r : params) {
        r.m_nKind = ZP_LIST_TEXT;
        r.m_bActive = 1;
    }
    params[0].m_strCaption = "klient";
    params[0].m_strColumn = "k";
    params[0].m_vValue1 = Variant("A");
    params[1].m_strCaption = "miasto";
    params[1].m_strColumn = "m";
    params[1].m_vValue1 = Variant("B");
    OpenParamsDlg dialog(1, nullptr);
    // The rows are handed over before the window is created, because the list of parameters is
    // filled from them at that moment.
    dialog.m_wndParams.m_pParams = &params;
    ASSERT_TRUE(dialog.CreateModeless());
    ASSERT_NE(dialog.m_lstParams, nullptr);
    ASSERT_EQ(dialog.m_lstParams->count(), 2);
    EXPECT_EQ(dialog.m_lstParams->item(1)->text(), "miasto");
    EXPECT_EQ(dialog.m_lstParams->item(1)->checkState(), Qt::Checked);
    // The change is handled at once: the row becomes inactive, the page is written again without
    // it and its part of the condition goes. The row itself stays in the array.
    dialog.m_lstParams->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(params[1].m_bActive, 0);
    EXPECT_EQ(dialog.m_wndParams.m_strHtml.find("miasto"), std::string::npos);
    EXPECT_EQ(dialog.m_wndParams.GetWhereString(), "((k='A'))");
    // The dialog was created without a modal loop, so nothing else closes its window.
    dialog.DestroyWindow();
}

TEST(ParamsView, SelfLinks)
{
    // 99 is a marker: it shows below that a link that does not fit leaves the number alone.
    int n = 99;
    EXPECT_TRUE(SelfLinkNo("self://3/", n));
    EXPECT_EQ(n, 3);
    n = 99;
    // The closing slash is required, and the scheme has to be in small letters. IsLinkNo, below,
    // accepts capitals.
    EXPECT_FALSE(SelfLinkNo("self://3", n));
    EXPECT_FALSE(SelfLinkNo("SELF://3/", n));
    EXPECT_EQ(n, 99);
    EXPECT_TRUE(IsLinkNo("SELF://3/", 3));
    EXPECT_FALSE(IsLinkNo("self://4/", 3));
}

// A band placed inside a view (a dialog, as a summary's title window), holding the page of
// parameters; it hears of the page's links.
class Band : public qx::ui::Dialog {
public:
    std::vector<std::string> links;

    bool windowProc(qx::ui::MessageEvent& m) override
    {
        // The lParam is read as a link notice for WM_NOTIFY alone; in other messages it means
        // something else, so the pointer stays null and the base class gets them.
        const auto* link = m.message == WM_NOTIFY ? qx::ui::fromLParam<NMHCLINK>(m.lParam) : nullptr;
        if (!link || link->hdr.code != HCN_LINK)
            return Dialog::windowProc(m);
        // The address is copied into a string, since the notice is good just for the length of the
        // call. The message is then marked as handled and does not reach the base class.
        links.emplace_back(link->address);
        m.result = 1;
        m.handled = true;
        return true;
    }
};

// A view whose accelerator takes Return, as "Popraw" of a list does, translated before its
// controls see the key.
class ViewWithBand : public qx::ui::WindowT<QWidget> {
public:
    ViewWithBand()
    {
        // The rows have no value and no standard dialog, so their links are of the self kind.
        for (ZEST_PARAMS2& row : params) {
            row.m_strCaption = "klient";
            row.m_bActive = 1;
            row.m_bNoValue = 1;
        }
        // The band and the page are members and also children in Qt's sense. Members are destroyed
        // before the QWidget base, page first, so each has left its parent by the time that parent
        // deletes its children.
        band.setParent(this);
        // As a plain widget the dialog lies inside the view instead of being a window of its own,
        // and its geometry is counted from the view's corner.
        band.setWindowFlags(Qt::Widget);
        band.setGeometry(0, 0, 300, 60);
        page.setParent(&band);
        page.setGeometry(0, 0, 300, 40);
        page.m_pParams = &params;
        // The page is written from the rows, so it is opened after the pointer to them has been
        // set.
        page.NavigateTo("params://home");
        resize(320, 80);
        show();
        QApplication::setActiveWindow(this);
        EXPECT_TRUE(QTest::qWaitForWindowActive(this));
    }
    bool preTranslateMessage(QEvent* event) override
    {
        // The type is checked before the cast, which is valid for key events alone. True means
        // that the accelerator took the key and the control with the focus does not see it.
        return event->type() == QEvent::KeyPress && accelerators.translate(this, *static_cast<QKeyEvent*>(event));
    }
    bool windowProc(qx::ui::MessageEvent& m) override
    {
        // In a WM_COMMAND the high word 1 marks an accelerator. Other commands go on to the base
        // class, so the list below holds accelerators and nothing else.
        if (m.message != WM_COMMAND || HIWORD(m.wParam) != 1)
            return WindowT<QWidget>::windowProc(m);
        accelerated.push_back(LOWORD(m.wParam));
        m.handled = true;
        return true;
    }

    ZestParamsArray params = ZestParamsArray(2);
    Band band;
    CParamsHtmlCtrl page;
    qx::ui::AcceleratorTable accelerators{{{FVIRTKEY, VK_RETURN, 101}}};
    std::vector<UINT> accelerated;
};

TEST(ParamsView, EnterOnALinkTheKeyboardReachedOpensItBeforeTheViewsAccelerators)
{
    ViewWithBand view;
    view.page.setFocus();
    // The page has the focus but no link is reached yet, so Return belongs to the view, whose
    // table turns it into command 101.
    QTest::keyClick(&view.page, Qt::Key_Return);
    EXPECT_EQ(view.accelerated, std::vector<UINT>{101}) << "no link reached yet: the view's key";
    view.accelerated.clear();
    // The first Tab reaches link 0 and the second link 1. The Return after each has to go to the
    // link, although the view's table holds the same key.
    QTest::keyClick(&view.page, Qt::Key_Tab);
    QTest::keyClick(&view.page, Qt::Key_Return);
    QTest::keyClick(&view.page, Qt::Key_Tab);
    QTest::keyClick(&view.page, Qt::Key_Return);
    EXPECT_EQ(view.band.links, (std::vector<std::string>{"self://0/", "self://1/"})) << "each link its own number";
    EXPECT_TRUE(view.accelerated.empty());
}

// The page put where its placeholder stood: Tab comes to its links between the controls around it, as
// to a page's links, and Enter opens the one reached.
TEST(ParamsView, TabReachesThePagesLinksInThePlaceholdersTurn)
{
    ZestParamsArray params(2);
    for (ZEST_PARAMS2& row : params) {
        row.m_strCaption = "klient";
        row.m_bActive = 1;
        row.m_bNoValue = 1;
    }
    Band band;
    auto* before = new QPushButton("Przed", &band);
    // The label is created between the two buttons, which gives it the middle place in the tab
    // order; the page has to take over that place along with the rectangle.
    auto* placeholder = new QLabel("params://home", &band);
    qx::ui::setControlId(placeholder, 22010);
    auto* after = new QPushButton("Po", &band);
    before->setGeometry(0, 0, 60, 20);
    placeholder->setGeometry(0, 25, 300, 40);
    after->setGeometry(0, 70, 60, 20);
    // Declared after the band, so the page is destroyed first and the band does not try to delete
    // a local variable as its child.
    CParamsHtmlCtrl page;
    page.m_pParams = &params;
    // The label is found by the control number given to it above, and the page is created in its
    // stead.
    ASSERT_TRUE(page.CreateFromStatic(22010, &band));
    page.NavigateTo("params://home");
    band.resize(320, 100);
    band.show();
    QApplication::setActiveWindow(&band);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&band));

    before->setFocus();
    // Three steps: link 0, link 1 and then the button after the page. The focus moves on the way,
    // so the receiver of the key is looked up anew each time.
    for (int tab = 0; tab < 3; ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "past both links to the control after the page";

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &page);
    QTest::keyClick(&page, Qt::Key_Return);
    after->setFocus();
    // Going backwards enters the page at its last link, where Tab from the other side enters at
    // the first.
    QTest::keyClick(after, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(band.links, (std::vector<std::string>{"self://0/", "self://1/"})) << "the first link, then the last";
}

} // namespace
} // namespace qx::controls
