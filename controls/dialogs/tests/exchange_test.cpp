// The exchange functions on the controls of a dialog: what a typed text gives, which message a
// rejected text records, and what a rejected text leaves in the variable.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/views/resources.h"
#include "platform/ui/window.h"
#include "dialogfixture.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

namespace qx::controls {
namespace {

using namespace qx::controls::testing;

// Messages are compared word for word. The signed types int, short and long share this text, while
// UINT and BYTE have their own below.
constexpr const char* integerMessage = "Proszę wprowadzić liczbę całkowitą.";
constexpr const char* positiveMessage = "Proszę wprowadzić dodatnią liczbę całkowitą.";
constexpr const char* byteMessage = "Proszę wprowadzić liczbę całkowitą z przedziału 0 i 255.";

// ---- the context and its records

TEST(ExchangeContext, ErrorsOfOneControlAndTemplateMerge)
{
    // Both contexts write to this one array, and a record is identified by control id together
    // with template name. That is why control 5 of page 1 and control 5 of page 2 stay apart.
    CObjErrorInfoArray errors;
    CFlgDataExchange page1(&errors, nullptr, "IDD_STRONA1", false);
    CFlgDataExchange page2(&errors, nullptr, "IDD_STRONA2", false);
    page1.AddError(5, "Pierwszy błąd.");
    // The same text for the same control is not added twice; a different one is appended after an
    // empty line.
    page1.AddError(5, "Pierwszy błąd.");
    page1.AddError(5, "Drugi błąd.");
    page2.AddError(5, "Pierwszy błąd.");
    page1.AddError(6, "Inne pole.", "Uwaga", 32515);
    // One record each for control 5 on page 1, control 5 on page 2 and control 6 on page 1. The
    // assertion stops the test before the indexes below could run past the end.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].strMessage, "Pierwszy błąd.\n\nDrugi błąd.");
    EXPECT_EQ(errors[0].strCaption, "Błąd");
    EXPECT_EQ(errors[0].nIconID, IDI_HAND);
    EXPECT_EQ(errors[1].lpszTemplate, "IDD_STRONA2");
    EXPECT_EQ(errors[2].strCaption, "Uwaga");

    // The text of a string resource, by control id or window; an id without a string gives none.
    RegisterStringResource(61001, "Błąd z tablicy tekstów.");
    QWidget field;
    // The window form finds the record through this id, so the two calls with 61001 name the same
    // control and the same text and leave one record.
    qx::ui::setControlId(&field, 7);
    page1.AddError(7u, 61001u);
    page1.AddError(&field, 61001u);
    // An id without a registered string still adds a record, so the failure is counted even though
    // its message is empty.
    page1.AddError(8u, 61999u);
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[3].strMessage, "Błąd z tablicy tekstów.");
    EXPECT_EQ(errors[4].nCtrlID, 8u);
    EXPECT_EQ(errors[4].strMessage, "");

    // Without an array the errors are dropped and the call must not fail.
    CFlgDataExchange dropping(nullptr, nullptr, "IDD_STRONA1", false);
    dropping.AddError(5, "Nikt tego nie zobaczy.");
    EXPECT_EQ(dropping.GetCount(), 0);
    // A numeric template id packed into a key can be read back; a template known by name gives 0.
    EXPECT_EQ(TemplateIdOf(TemplateKey(1234)), 1234u);
    EXPECT_EQ(TemplateIdOf("IDD_STRONA1"), 0u);
}

// ---- whole numbers

struct NumberCase {
    const char* text;
    // Wide enough for the limits of each tested type, such as 4294967295 for UINT, so one table
    // layout serves them all.
    long long expected; // the value after the save; the start value 77 when rejected or empty
    const char* message;
};

// Int selects the overload of DSX_Text under test. The save names ID_EDIT itself, so the edit
// passed in must be that control.
template <class Int>
void checkNumbers(CFlgDataExchange& dx, CObjErrorInfoArray& errors, std::initializer_list<NumberCase> cases,
                  QWidget* edit)
{
    for (const NumberCase& c : cases) {
        errors.clear();
        qx::ui::setWindowText(edit, c.text);
        // 77 fits into the smallest type tested and is not 0, so a variable left alone can be told
        // from one that was reset.
        Int value = 77;
        DSX_Text(dx, ID_EDIT, value);
        EXPECT_EQ(static_cast<long long>(value), c.expected) << c.text;
        if (c.message) {
            // Has to stop here when no record exists, as the next lines read errors[0].
            ASSERT_EQ(errors.size(), 1u) << c.text;
            EXPECT_EQ(errors[0].strMessage, c.message) << c.text;
            EXPECT_EQ(errors[0].nCtrlID, static_cast<UINT>(ID_EDIT));
        } else {
            EXPECT_TRUE(errors.empty()) << c.text;
        }
    }
}

TEST_F(ExchangeTest, WholeNumbersAcceptOnlyWholeNumbersOfTheirRange)
{
    // Empty and blank texts are no error: the variable keeps its value and nothing is recorded.
    // Blanks around a number are ignored, but one wrong character refuses the whole text, so
    // "12abc" does not give 12. 2147483648 is one more than an int can hold.
    checkNumbers<int>(dx, errors,
                      {{"", 77, nullptr},
                       {"   ", 77, nullptr},
                       {"42", 42, nullptr},
                       {" -7 ", -7, nullptr},
                       {"12abc", 77, integerMessage},
                       {"abc", 77, integerMessage},
                       {"2147483648", 77, integerMessage},
                       {"'", 77, integerMessage},
                       {"\\", 77, integerMessage},
                       {"1,5", 77, integerMessage}},
                      item(ID_EDIT));
    checkNumbers<short>(dx, errors, {{"-32768", -32768, nullptr}, {"32768", 77, integerMessage}}, item(ID_EDIT));
    // The unsigned form accepts the full 32 bits and answers a negative number or a word with the
    // message about positive numbers.
    checkNumbers<UINT>(dx, errors,
                       {{"4294967295", 4294967295LL, nullptr}, {"-1", 77, positiveMessage}, {"x", 77, positiveMessage}},
                       item(ID_EDIT));
    // 255 and 256 lie on either side of the upper limit. A byte out of range gets the message that
    // names the range, not the general one.
    checkNumbers<BYTE>(dx, errors,
                       {{"255", 255, nullptr}, {"256", 77, byteMessage}, {"-1", 77, byteMessage}}, item(ID_EDIT));
    // A long is stored as 32 bits, so a wider number is refused rather than cut later.
    checkNumbers<long>(dx, errors,
                       {{"-2147483648", -2147483648LL, nullptr},
                        {"-9000000000", 77, integerMessage},
                        {"2147483648", 77, integerMessage},
                        {"1e3", 77, integerMessage}},
                       item(ID_EDIT));
}

TEST_F(ExchangeTest, NumbersLoadAsDecimalText)
{
    // The casts choose the overload. A byte must appear as the number 200, not as a character, and
    // 4294967295 must not turn into -1.
    DLX_Text(dx, ID_EDIT, static_cast<BYTE>(200));
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "200");
    DLX_Text(dx, ID_EDIT, static_cast<short>(-5));
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "-5");
    DLX_Text(dx, ID_EDIT, 4294967295u);
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "4294967295");
    DLX_Text(dx, 999, 5); // a missing control: nothing happens
    // Text overloads accept a further int, so a call written for a number and one written for a
    // text have the same shape.
    DLX_Text(dx, ID_EDIT, "tekst", 7);
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "tekst") << "the int is not used";
    DLX_Text(dx, ID_EDIT, L"żółw", 3);
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "żółw");
}

// ---- dates and amounts

TEST_F(ExchangeTest, DatesParseInTheUsersLocaleAndEmptyIsNull)
{
    struct Case {
        const char* text;
        com::ValueStatus status;
        bool message;
    };
    // An empty date is null without a message. 29.02.2024 exists because 2024 is a leap year,
    // 31.02.2024 does not, and a stray apostrophe after a good date spoils it.
    const Case cases[] = {
        {"", com::ValueStatus::null, false},
        {"29.02.2024", com::ValueStatus::valid, false},
        {"31.02.2024", com::ValueStatus::invalid, true},
        {"jutro", com::ValueStatus::invalid, true},
        {"1.1.2024'", com::ValueStatus::invalid, true},
    };
    for (const Case& c : cases) {
        errors.clear();
        type(ID_EDIT, c.text);
        // Starts as a valid date, so a null or invalid status must have been set by the save.
        com::OleDateTime date(2000, 1, 1);
        DSX_Text(dx, ID_EDIT, date);
        EXPECT_EQ(date.status(), c.status) << c.text;
        if (c.status == com::ValueStatus::invalid) {
            EXPECT_EQ(date.value(), 0.0) << c.text << ": as the parser leaves it";
        }
        EXPECT_EQ(messages(), c.message ? std::vector<std::string>{"Proszę wprowadzić datę."} : std::vector<std::string>{})
            << c.text;
    }
    type(ID_EDIT, "29.02.2024");
    com::OleDateTime date;
    DSX_Text(dx, ID_EDIT, date);
    EXPECT_EQ(date, com::OleDateTime(2024, 2, 29));

    // A plain DATE is a number without a status, so empty and rejected text both end as 0.0; what
    // separates them is the recorded message.
    for (const char* notADate : {"", "jutro"}) {
        DATE number = 5.0;
        type(ID_EDIT, notADate);
        DSX_Text(dx, ID_EDIT, number);
        EXPECT_EQ(number, 0.0) << notADate;
    }

    DLX_Text(dx, ID_EDIT2, com::OleDateTime::null());
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT2)), "");
    DLX_Text(dx, ID_EDIT2, com::OleDateTime(2024, 3, 5));
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT2)), "05.03.2024");
    // value() passes the bare number, which selects the DATE overload; it must show the same kind
    // of text as the date object.
    DLX_Text(dx, ID_EDIT2, com::OleDateTime(2024, 3, 6).value());
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT2)), "06.03.2024") << "the OLE date number";
}

TEST_F(ExchangeTest, AmountsRefuseTextThatIsNoAmountAndGiveAValidZero)
{
    struct Case {
        const char* text;
        std::int64_t expected; // ten-thousandths
        bool message;
    };
    // Amounts use a decimal comma and may have a blank between thousands: 1234.56 times 10000 is
    // 12345600. Unlike dates and whole numbers, an empty text is refused here.
    const Case cases[] = {
        {"12,50", 125000, false},
        {"1 234,56", 12345600, false},
        {"-0,5", -5000, false},
        {"", 0, true},
        {"dwanaście", 0, true},
        {"12,5 zł'", 0, true},
    };
    for (const Case& c : cases) {
        errors.clear();
        type(ID_EDIT, c.text);
        // The odd starting amount shows that a rejection overwrites the variable with zero, where
        // a rejected whole number leaves it alone.
        com::Currency amount = com::Currency::fromTenThousandths(99);
        DSX_Text(dx, ID_EDIT, amount);
        EXPECT_EQ(amount.tenThousandths(), c.expected) << c.text;
        // The status stays valid after a rejection too, so a caller can learn of the failure from
        // the error array but not from the amount.
        EXPECT_TRUE(amount.isValid()) << c.text;
        CY cy = com::Currency::fromTenThousandths(99).cy();
        // A second save from the same control repeats the same message, which merges with the
        // first; hence one message is expected, not two.
        DSX_Text(dx, ID_EDIT, cy);
        EXPECT_EQ(com::Currency(cy).tenThousandths(), c.expected) << c.text;
        EXPECT_EQ(messages(), c.message ? std::vector<std::string>{"Proszę wprowadzić kwotę."} : std::vector<std::string>{})
            << c.text;
    }
    // 12345000 ten-thousandths are 1234.5, shown without trailing zeros and without a blank
    // between the thousands.
    DLX_Text(dx, ID_EDIT2, com::Currency::fromTenThousandths(12345000));
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT2)), "1234,5");
}

TEST_F(ExchangeTest, TextsReadWholeOrCutByCharacters)
{
    type(ID_EDIT, "Zażółć gęślą jaźń");
    std::string text;
    DSX_Text(dx, ID_EDIT, text);
    EXPECT_EQ(text, "Zażółć gęślą jaźń");
    // The limit counts characters: five letters are returned, though they take eight bytes in
    // UTF-8.
    EXPECT_EQ(VelGetWindowText(item(ID_EDIT), 5), "Zażół");
    // Room for five bytes and the terminator. "Zaż" takes four, and "ó" would need two more, so
    // the copy ends before it and the text stays valid UTF-8.
    char buffer[6];
    DSX_Text(dx, ID_EDIT, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Zaż"); // five bytes would cut "ó" in two
    type(ID_EDIT, "");
    com::Bstr bstr("x");
    DSX_Text(dx, ID_EDIT, bstr);
    // An empty edit gives an empty string, not a null one.
    EXPECT_FALSE(bstr.isNull());
    EXPECT_EQ(bstr.str(), "");
}

TEST_F(ExchangeTest, TwoRejectedFieldsGiveTwoRecordsOneFieldTwiceOne)
{
    type(ID_EDIT, "x");
    type(ID_EDIT2, "y");
    int a = 0;
    int b = 0;
    DSX_Text(dx, ID_EDIT, a);
    DSX_Text(dx, ID_EDIT2, b);
    // b is still 0 after the rejected save, so it also fails the range 1 to 9. This second message
    // joins the existing record of ID_EDIT2, which leaves two records for three failures.
    DV_MinMaxInt(dx, ID_EDIT2, b, 1, 9);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].strMessage, std::string(integerMessage) + "\n\n" +
                                         "Proszę wprowadzić liczbę całkowitą z przedziału 1 i 9.");
}

// ---- validators

TEST_F(ExchangeTest, ValidatorsRecordTheirMessagesWithTheirBounds)
{
    struct Case {
        const char* name;
        // Kept as a function so that each check runs inside the loop, after the array has been
        // cleared.
        std::function<void()> check;
        const char* message; // null: passes
    };
    // Bounds belong to the range: 20 passes 10 to 20. The unsigned check must not treat 4294967295
    // as negative. DSV_MaxChars returns 0 on failure and counts letters, so "źćż" passes a limit
    // of 3 with six bytes. A message passed by the caller replaces the standard one, and an id
    // without a string gives an empty message.
    const std::vector<Case> cases = {
        {"byte below", [&] { DV_MinMaxByte(dx, ID_EDIT, 5, 10, 20); }, "Proszę wprowadzić liczbę całkowitą z przedziału 10 i 20."},
        {"byte bound", [&] { DV_MinMaxByte(dx, ID_EDIT, 20, 10, 20); }, nullptr},
        {"short", [&] { DV_MinMaxShort(dx, ID_EDIT, -6, -5, 5); }, "Proszę wprowadzić liczbę całkowitą z przedziału -5 i 5."},
        {"uint whole range", [&] { DV_MinMaxUInt(dx, ID_EDIT, 4294967295u, 0, 4294967295u); }, nullptr},
        {"min long", [&] { DV_MinLong(dx, ID_EDIT, 3, 4); }, "Proszę wprowadzić liczbę całkowitą większą lub równą 4."},
        {"max chars", [&] { EXPECT_EQ(DSV_MaxChars(dx, ID_EDIT, "abcd", 3), 0); }, "Proszę wprowadzić najwyżej 3 znaków."},
        {"max chars counts letters", [&] { EXPECT_NE(DSV_MaxChars(dx, ID_EDIT, "źćż", 3), 0); }, nullptr},
        {"min chars", [&] { DV_MinChars(dx, ID_EDIT, "ab", 3, nullptr); }, "Proszę wprowadzić przynajmniej 3 znaki(ów)."},
        {"min chars own", [&] { DV_MinChars(dx, ID_EDIT, "ab", 3, "Za krótko."); }, "Za krótko."},
        {"min chars missing resource", [&] { DV_MinChars(dx, ID_EDIT, "ab", 3, 65001); }, ""},
        {"radio", [&] { VelFailRadio(dx, ID_EDIT); }, "Proszę wybrać przycisk."},
    };
    for (const Case& c : cases) {
        errors.clear();
        c.check();
        EXPECT_EQ(messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.name;
    }
}

TEST_F(ExchangeTest, ValidatorsReadTheControl)
{
    // Blanks and tabs do not count as a value.
    type(ID_EDIT, "  \t ");
    DV_Required(dx, ID_EDIT);
    // A control that does not exist is treated as failing the requirement, and its message is
    // recorded.
    DV_Required(dx, 999, "Brak pola.");
    type(ID_EDIT2, "");
    // An empty edit passes the minimum check without a message; use DV_Required where a value must
    // be present.
    DV_MinLong(dx, ID_EDIT2, 5);
    type(ID_EDIT2, "abc");
    // Text that is no number gets the message about the range, not the one about whole numbers.
    DV_MinMaxInt(dx, ID_EDIT2, 1, 9);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Proszę wprowadzić wartość.", "Brak pola.",
                                                     "Proszę wprowadzić liczbę całkowitą z przedziału 1 i 9."}));

    errors.clear();
    CB_Add(dx, ID_COMBO_EDIT, "Pozycja", 1);
    // Typed text is not a selection, so the box fails although its edit is filled in.
    type(ID_COMBO_EDIT, "wpisane");
    DV_CBRequired(dx, ID_COMBO_EDIT);
    EXPECT_EQ(messages(), std::vector<std::string>{"Proszę wybrać element."});

    // Sets the limit on the edit itself, so it applies while the user types.
    DLV_MaxChars(dx, ID_EDIT, 4);
    EXPECT_EQ(static_cast<QLineEdit*>(item(ID_EDIT))->maxLength(), 4);
}

TEST(FormatMessage, InsertsByNumber)
{
    const base::MessageArg args[] = {"Kowalski", 15};
    // Each insert is chosen by its number, and the part between the exclamation marks gives its
    // format.
    EXPECT_EQ(VelFormatMessage("%1!ls! (%2!ld! dni)", args), "Kowalski (15 dni)");
    // An empty format gives no result at all, which a caller must tell apart from an empty text.
    EXPECT_EQ(VelFormatMessage("", args), std::nullopt);
}

// ---- choice controls

TEST_F(ExchangeTest, IdentifiersSelectTheFirstItemAndReadNoIdentWithoutSelection)
{
    // Two entries share the data 2, so the search has to settle on the first, at index 1.
    CB_Add(dx, ID_COMBO, "Jeden", 1);
    CB_Add(dx, ID_COMBO, "Dwa", 2);
    CB_Add(dx, ID_COMBO, "Też dwa", 2);
    CB_Add(dx, ID_COMBO, "(brak)", static_cast<std::uint32_t>(NO_IDENT));
    EXPECT_EQ(DLX_CBIdent(dx, ID_COMBO, 2), 1);
    std::int32_t ident = 0;
    DSX_CBIdent(dx, ID_COMBO, ident);
    EXPECT_EQ(ident, 2);
    // An unknown identifier clears the selection made before instead of keeping it. The save that
    // follows reads NO_IDENT.
    EXPECT_EQ(DLX_CBIdent(dx, ID_COMBO, 9), -1);
    EXPECT_EQ(combo(ID_COMBO)->currentIndex(), -1);
    DSX_CBIdent(dx, ID_COMBO, ident);
    EXPECT_EQ(ident, NO_IDENT);
    // The "(brak)" entry is found like the others. A saved NO_IDENT can therefore mean that this
    // entry is chosen or that nothing is.
    EXPECT_EQ(DLX_CBIdent(dx, ID_COMBO, NO_IDENT), 3);
    EXPECT_EQ(DLX_LBIdent(dx, ID_LIST, 1), -1); // an empty box
    int index = 5;
    DSX_CBIndex(dx, ID_COMBO, index);
    EXPECT_EQ(index, 3);
    DLX_CBIndex(dx, ID_COMBO, -1);
    DSX_CBIndex(dx, ID_COMBO, index);
    EXPECT_EQ(index, -1);
}

TEST_F(ExchangeTest, StringsSelectByBeginningInAnyCase)
{
    for (const char* text : {"Kraków", "Warszawa", "Wrocław"})
        CB_Add(dx, ID_COMBO_EDIT, text, 0);
    // "wr" fits "Wrocław" but not "Warszawa", and letter case is ignored.
    DLX_CBString(dx, ID_COMBO_EDIT, "wr");
    std::string text;
    DSX_CBString(dx, ID_COMBO_EDIT, text);
    EXPECT_EQ(text, "Wrocław");
    // No entry begins this way, so the text goes into the edit of the box and is read back from
    // there.
    DLX_CBString(dx, ID_COMBO_EDIT, "Łódź");
    DSX_CBString(dx, ID_COMBO_EDIT, text);
    EXPECT_EQ(text, "Łódź");
    // The exact form compares the whole text but still ignores case.
    DLX_CBStringExact(dx, ID_COMBO_EDIT, "WARSZAWA");
    EXPECT_EQ(combo(ID_COMBO_EDIT)->currentIndex(), 1);

    for (const char* entry : {"Alfa", "Beta"})
        LB_Add(dx, ID_LIST, entry, 0);
    DLX_LBString(dx, ID_LIST, "b");
    DLX_LBString(dx, ID_LIST, "Gamma"); // no item begins so: the selection stays
    DSX_LBString(dx, ID_LIST, text);
    EXPECT_EQ(text, "Beta");

    com::Bstr chosen;
    DSX_LBStringExact(dx, ID_LIST, chosen);
    EXPECT_EQ(chosen.str(), "Beta");
    // The box still has "Warszawa" selected from the exact search above.
    DSX_CBString(dx, ID_COMBO_EDIT, chosen);
    EXPECT_EQ(chosen.str(), "Warszawa");
    // Emptying the list removes the selection too; the save must overwrite the old "Beta" with an
    // empty text.
    LB_ResetContent(dx, ID_LIST);
    DSX_LBString(dx, ID_LIST, chosen);
    EXPECT_EQ(chosen.str(), "") << "nothing selected";
}

TEST_F(ExchangeTest, CheckBoxesByForm)
{
    DLX_Check(dx, ID_CHECK3, 2);
    int state = 0;
    DSX_Check(dx, ID_CHECK3, state);
    EXPECT_EQ(state, 2);
    bool checked = true;
    // A bool has no third state: an indeterminate box reads as false.
    DSX_Check(dx, ID_CHECK3, checked);
    EXPECT_FALSE(checked);
    // 3 is no check state and unchecks the box.
    DLX_Check(dx, ID_CHECK3, 3);
    DSX_Check(dx, ID_CHECK3, state);
    EXPECT_EQ(state, 0);
    // The short form follows VARIANT_BOOL, where true is -1. A short of 1 does not check the box,
    // and a checked box reads back as -1.
    DLX_Check(dx, ID_CHECK3, short{1});
    DSX_Check(dx, ID_CHECK3, state);
    EXPECT_EQ(state, 0);
    DLX_Check(dx, ID_CHECK3, short{-1});
    short value = 0;
    DSX_Check(dx, ID_CHECK3, value);
    EXPECT_EQ(value, -1);
    long wide = 0;
    // The long form takes states like the int form, so 2 is indeterminate and -1 is not "true" but
    // out of range.
    DLX_Check(dx, ID_CHECK3, 2L);
    DSX_Check(dx, ID_CHECK3, wide);
    EXPECT_EQ(wide, 2);
    DLX_Check(dx, ID_CHECK3, -1L);
    DSX_Check(dx, ID_CHECK3, wide);
    EXPECT_EQ(wide, 0) << "a long state outside 0..2 unchecks";
    DLX_Radio(dx, ID_RADIO1, 2L);
    DSX_Radio(dx, ID_RADIO1, wide);
    EXPECT_EQ(wide, 2);
}

TEST_F(ExchangeTest, RadioGroupsEndAtTheNextGroupAndCountOnlyRadios)
{
    auto* other = static_cast<QRadioButton*>(item(ID_RADIO_OTHER));
    // Checked beforehand to show that choosing a button in the first group leaves the next group
    // alone.
    other->setChecked(true);
    // Index 1 is the second radio button. The label that stands between the first two buttons
    // takes no number.
    DLX_Radio(dx, ID_RADIO1, 1);
    EXPECT_TRUE(static_cast<QRadioButton*>(item(ID_RADIO2))->isChecked()); // the static is no button
    EXPECT_TRUE(other->isChecked());                                         // another group
    int number = -5;
    DSX_Radio(dx, ID_RADIO1, number);
    EXPECT_EQ(number, 1);
    // -1 unchecks the whole group, and reading it gives -1 again; as a BYTE the same state reads
    // as 255.
    DLX_Radio(dx, ID_RADIO1, -1);
    DSX_Radio(dx, ID_RADIO1, number);
    EXPECT_EQ(number, -1);
    BYTE byte = 0;
    DSX_Radio(dx, ID_RADIO1, byte);
    EXPECT_EQ(byte, 255);
}

TEST_F(ExchangeTest, CheckListsGiveCheckedAndIndeterminateItems)
{
    // The data starts at 40 so that it cannot be confused with the positions 0 to 3.
    for (std::uint32_t data : {40u, 41u, 42u, 43u})
        LB_Add(dx, ID_CHECKLIST, "Pozycja", data);
    ListControl box = ListControl::list(item(ID_CHECKLIST));
    // Items 1 and 3 are checked and item 2 is indeterminate; item 0 is the one to be left out of
    // both results.
    box.setCheckState(0, 0);
    box.setCheckState(1, 1);
    box.setCheckState(2, 2);
    box.setCheckState(3, 1);
    std::vector<std::uint32_t> values;
    DSX_CLBIndex(dx, ID_CHECKLIST, values);
    EXPECT_EQ(values, (std::vector<std::uint32_t>{1, 2, 3}));
    // The vector still holds the three indexes. The result has three entries, not six, so the save
    // replaces its contents.
    DSX_CLBIdent(dx, ID_CHECKLIST, values);
    EXPECT_EQ(values, (std::vector<std::uint32_t>{41, 42, 43}));

    // The range is set before the position, because a scroll bar keeps its position within its
    // range; 30 lies inside 0 to 50.
    DV_MinMaxSlider(dx, ID_SCROLL, 0, 50);
    DLX_Scroll(dx, ID_SCROLL, 30);
    int position = 0;
    DSX_Scroll(dx, ID_SCROLL, position);
    EXPECT_EQ(position, 30);
}

// ---- special exchanges

TEST_F(ExchangeTest, NipNeedsItsFormNotItsCheckDigit)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The check digit of 123456321 works out as 8 (the weighted sum 118 leaves 8 when divided by
    // 11), yet the number ending in 9 passes as well. Hyphens are accepted, but a leading blank or
    // eight digits are not, and an empty edit has a message of its own.
    const Case cases[] = {
        {"", "Należy podać NIP"},
        {"1234563218", nullptr},
        {"123-456-32-18", nullptr},
        {"1234563219", nullptr},
        {"12345632", "Nieprawidłowy NIP."},
        {"ABCDEFGHIJ", "Nieprawidłowy NIP."},
        {" 1234563218", "Nieprawidłowy NIP."},
    };
    for (const Case& c : cases) {
        errors.clear();
        type(ID_EDIT, c.text);
        DV_PoprawnyNIP(dx, ID_EDIT);
        EXPECT_EQ(messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.text;
    }
}

TEST_F(ExchangeTest, AnalyticCodesTakeDigitsAndCapitalsOnly)
{
    com::Bstr code("stary");
    // Blanks count as no code: the old value is replaced by an empty string and nothing is
    // recorded.
    type(ID_EDIT, "  ");
    DSX_Analityka(dx, ID_EDIT, 1, code);
    EXPECT_EQ(code.str(), "");
    EXPECT_TRUE(errors.empty());

    // Set again so that the rejected "40a", with its small letter, can be seen to leave the
    // variable unchanged.
    code = com::Bstr("stary");
    type(ID_EDIT, "40a");
    DSX_Analityka(dx, ID_EDIT, 1, code);
    EXPECT_EQ(code.str(), "stary");
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "Analityka zawiera niedopuszczalne znaki (można użyć jedynie cyfr i dużych liter)"});

    // No completion component is registered: the code stays as typed.
    errors.clear();
    // Polish capitals count as capital letters, so the check is not limited to A to Z.
    type(ID_EDIT, "401ŻÓ");
    DSX_Analityka(dx, ID_EDIT, 1, code);
    EXPECT_EQ(code.str(), "401ŻÓ");
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExchangeTest, CodeCombosReadTheCodeBeforeTheFirstBlank)
{
    CB_Add(dx, ID_COMBO, "0110 pracownik", 7);
    CB_Add(dx, ID_COMBO, "bezkodu", 8);
    CB_Add(dx, ID_COMBO, "(brak)", static_cast<std::uint32_t>(NO_IDENT));
    std::string code = "x";
    // Nothing is selected yet, so the old "x" is overwritten with an empty code.
    DSX_CB_Zus(dx, ID_COMBO, code);
    EXPECT_EQ(code, "");
    // The entry is found by its code; the save then returns the part of its text before the blank.
    DLX_CB_Zus(dx, ID_COMBO, "0110", -1);
    DSX_CB_Zus(dx, ID_COMBO, code);
    EXPECT_EQ(code, "0110");
    // The entry with data 8 is "bezkodu", which has no blank, so the save gives an empty code and
    // not the whole word.
    DLX_CB_Zus(dx, ID_COMBO, "", 8);
    DSX_CB_Zus(dx, ID_COMBO, code);
    EXPECT_EQ(code, "");
    // With neither a code nor an identifier the selection is cleared, although the box has a
    // "(brak)" entry.
    DLX_CB_Zus(dx, ID_COMBO, nullptr, -1);
    EXPECT_EQ(combo(ID_COMBO)->currentIndex(), -1);
}

} // namespace
} // namespace qx::controls
