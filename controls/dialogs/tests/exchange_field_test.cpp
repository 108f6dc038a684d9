// Exchange with variants and with the fields of a recordset row on a real database: NULL and the
// types of the values written, the length limit that a character column carries to its edit.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "dialogfixture.h"
#include "platform/ado/testing/test_database.h"

#include <QtWidgets/QLineEdit>

namespace qx::controls {
namespace {

using namespace qx::controls::testing;
using com::Variant;

// The second argument is the fallback: NULL and the double 2.5 both come back as 9, so a fraction
// is neither rounded nor cut to 2. A true value becomes 1, although a VARIANT_BOOL holds it as -1.
TEST(VariantConversions, IntegersAndTruthValues)
{
    EXPECT_EQ(_VariantToLong(Variant(static_cast<std::int16_t>(-3)), 9), -3);
    EXPECT_EQ(_VariantToLong(Variant(true), 9), 1);
    EXPECT_EQ(_VariantToLong(Variant(static_cast<std::uint8_t>(200)), 9), 200);
    EXPECT_EQ(_VariantToLong(Variant::null(), 9), 9);
    EXPECT_EQ(_VariantToLong(Variant(2.5), 9), 9);
    // Narrowing keeps the low bits and reports nothing: 70000 - 65536 = 4464 for 16 bits, and
    // further down 300 - 256 = 44 for 8 bits.
    EXPECT_EQ(_LongToVariant(70000, VT_I2).get<VT_I2>(), static_cast<std::int16_t>(70000 & 0xFFFF));
    EXPECT_EQ(_LongToVariant(0, VT_BOOL).get<VT_BOOL>(), VARIANT_FALSE);
    // A nonzero number such as 2 is normalised to VARIANT_TRUE instead of being stored as it is.
    EXPECT_EQ(_LongToVariant(2, VT_BOOL).get<VT_BOOL>(), VARIANT_TRUE);
    EXPECT_EQ(_LongToVariant(300, VT_UI1).get<VT_UI1>(), 44);
}

// An empty text is NULL; a rejected one records its message and replaces the variant all the same:
// zero for numbers and amounts, NULL for dates, as are the zero date and -1.
TEST_F(ExchangeTest, VariantSavesGiveNullForEmptyAndZeroOrNullOnRejection)
{
    struct Case {
        const char* text;
        VARTYPE type;
        // Differs from the requested type where the save ends in NULL.
        VARTYPE resultType;
        bool message;
    };
    // Empty text gives NULL for VT_I4 and VT_DATE, but an amount rejects it with a message, and
    // VT_BSTR stores it as an empty string. 40000 fails for VT_I2 because it exceeds 32767.
    // 30.12.1899 is day 0 of OLE dates and 29.12.1899 is day -1; both become NULL without a
    // message.
    const Case cases[] = {
        {"", VT_I4, VT_NULL, false},       {" 12 ", VT_I4, VT_I4, false},      {"12x", VT_I4, VT_I4, true},
        {"   ", VT_I4, VT_I4, false},      {"40000", VT_I2, VT_I2, true},       {"7", VT_UI1, VT_UI1, false},
        {"", VT_DATE, VT_NULL, false},     {"31.02.2024", VT_DATE, VT_NULL, true}, {"1.03.2024", VT_DATE, VT_DATE, false},
        {"30.12.1899", VT_DATE, VT_NULL, false}, {"29.12.1899", VT_DATE, VT_NULL, false},
        {"", VT_CY, VT_CY, true},          {"5,25", VT_CY, VT_CY, false},       {"", VT_BSTR, VT_BSTR, false},
        {"O'Brien \\ Syn", VT_BSTR, VT_BSTR, false},
    };
    for (const Case& c : cases) {
        errors.clear();
        type(ID_EDIT, c.text);
        // No case expects VT_ERROR, so a save that left the variant untouched would fail the type
        // check below.
        Variant value = Variant::make<VT_ERROR>(0);
        DSX_Text(dx, ID_EDIT, value, c.type);
        EXPECT_EQ(value.vt(), c.resultType) << c.text << " as " << c.type;
        EXPECT_EQ(errors.size(), c.message ? 1u : 0u) << c.text;
        // Converting to VT_I4 first lets one getter read the zero of both the 16-bit and the
        // 32-bit cases.
        if (c.message && (c.resultType == VT_I4 || c.resultType == VT_I2)) {
            EXPECT_EQ(value.converted(VT_I4).get<VT_I4>(), 0) << c.text;
        }
        // Three blanks differ from empty text: they save as the number 0 with no message, where ""
        // saves as NULL.
        if (std::string_view(c.text) == "   ") {
            EXPECT_EQ(value.get<VT_I4>(), 0) << "blanks are no entry";
        }
    }
    // The loop compares just the type for this text; here the characters are compared, so the
    // apostrophe and the backslash must arrive unchanged, neither doubled nor escaped.
    type(ID_EDIT, "O'Brien \\ Syn");
    Variant text;
    DSX_Text(dx, ID_EDIT, text, VT_BSTR);
    EXPECT_EQ(text.toText(), "O'Brien \\ Syn");
}

TEST_F(ExchangeTest, VariantLoadsShowTheirTypesAndLeaveTheControlForOthers)
{
    struct Case {
        Variant value;
        const char* shown; // null: the control keeps its text
    };
    // The value's own type decides what is shown, as VT_NULL is passed for each case. Double,
    // boolean, 64-bit integer and decimal values are not displayed and must not clear the edit
    // either.
    const Case cases[] = {
        {Variant::null(), ""},
        {Variant(std::int32_t(-12)), "-12"},
        {Variant(std::int16_t(7)), "7"},
        {Variant(std::uint8_t(200)), "200"},
        {Variant("Łódź"), "Łódź"},
        {Variant(com::OleDateTime(2024, 1, 31)), "31.01.2024"},
        {Variant(2.5), nullptr},
        {Variant(true), nullptr},
        {Variant(static_cast<std::int64_t>(9000000000)), nullptr},
        {Variant(com::Decimal(3)), nullptr},
    };
    for (const Case& c : cases) {
        // Old text is put back before each load, so that "cleared by NULL" and "not touched" give
        // different results.
        type(ID_EDIT, "stary tekst");
        DLX_Text(dx, ID_EDIT, c.value, VT_NULL);
        EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), c.shown ? c.shown : "stary tekst") << "type " << c.value.vt();
    }
}

TEST_F(ExchangeTest, TheSmallestAmountSavesAsNull)
{
    Variant value;
    // VT_CY is a 64-bit integer of ten-thousandths, and this is its lowest value. It saves as NULL
    // without a message, while the amount one ten-thousandth higher is kept as an ordinary VT_CY.
    type(ID_EDIT, "-922337203685477,5808");
    DSX_Text(dx, ID_EDIT, value, VT_CY);
    EXPECT_TRUE(value.isNull());
    type(ID_EDIT, "-922337203685477,5807");
    DSX_Text(dx, ID_EDIT, value, VT_CY);
    EXPECT_EQ(value.vt(), VT_CY);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExchangeTest, ChecksRadiosAndIdentifiersAsVariants)
{
    Variant value;
    // State 2 is the indeterminate box. It has no boolean equivalent and is saved as NULL, though
    // VT_BOOL was asked for.
    DLX_Check(dx, ID_CHECK3, 2);
    DSX_Check(dx, ID_CHECK3, value, VT_BOOL);
    EXPECT_TRUE(value.isNull());
    DLX_Check(dx, ID_CHECK3, 1);
    DSX_Check(dx, ID_CHECK3, value, VT_BOOL);
    EXPECT_EQ(value.get<VT_BOOL>(), VARIANT_TRUE);

    // With no button chosen the index is -1. Saved as VT_I4 this turns into NULL, but as VT_UI1 it
    // is written as a byte, where -1 becomes 255.
    DLX_Radio(dx, ID_RADIO1, -1);
    DSX_Radio(dx, ID_RADIO1, value, VT_I4);
    EXPECT_TRUE(value.isNull());
    DSX_Radio(dx, ID_RADIO1, value, VT_UI1);
    EXPECT_EQ(value.get<VT_UI1>(), 255);

    CB_Add(dx, ID_COMBO, "(brak)", static_cast<std::uint32_t>(NO_IDENT));
    CB_Add(dx, ID_COMBO, "Jeden", 1);
    // NULL selects the entry whose data is NO_IDENT, here at index 0, and saving that entry gives
    // NULL again, so the pair survives a round trip.
    EXPECT_EQ(DLX_CBIdent(dx, ID_COMBO, Variant::null()), 0);
    DSX_CBIdent(dx, ID_COMBO, value);
    EXPECT_TRUE(value.isNull());
    // The text "1" is converted to identifier 1 before the search. The save then writes a VT_I4,
    // not a string.
    EXPECT_EQ(DLX_CBIdent(dx, ID_COMBO, Variant("1")), 1);
    DSX_CBIdent(dx, ID_COMBO, value);
    EXPECT_EQ(value.get<VT_I4>(), 1);
    // A boolean or an error code keeps its type, as a 32-bit assignment leaves it.
    Variant truth(false);
    // Identifier 1 is still selected from above, so the boolean turns from false to true and the
    // error code from 0 to 1.
    DSX_CBIdent(dx, ID_COMBO, truth);
    EXPECT_EQ(truth.get<VT_BOOL>(), VARIANT_TRUE);
    Variant code = Variant::make<VT_ERROR>(0);
    DSX_CBIdent(dx, ID_COMBO, code);
    EXPECT_EQ(code.get<VT_ERROR>(), 1);
}

// Gives each test its own table with one row, open for editing in rows_. Tests change fields
// through the exchange functions, call update(), and then check the table with stored().
class FieldExchange : public ExchangeTest {
protected:
    FieldExchange()
    {
        connection_ = db_.connect();
        // The columns are picked for their types: nazwa has a length limit of 10, opis and grupa
        // start as NULL, and aktywny, wielki and ulamek have types that an edit does not display.
        connection_->executeNoRecords(
            "CREATE TABLE rekord (id int PRIMARY KEY, nazwa varchar(10), opis text, kwota numeric(19,4), "
            "dzien timestamp, grupa int, aktywny boolean, maly smallint, wielki bigint, ulamek numeric(9,3));"
            "INSERT INTO rekord VALUES (1, 'Łódź', NULL, 12.5, '2024-03-05', NULL, true, 3, 9000000000, 1.125)");
        rows_ = ado::Recordset::create();
        // The cursor location has to be set before open(), as it has no effect on a recordset
        // already open. The optimistic lock makes the row writable.
        rows_->setCursorLocation(ado::adUseClient);
        rows_->open("SELECT * FROM rekord", connection_, ado::adOpenKeyset, ado::adLockOptimistic);
    }

    // Reads through a second, read-only recordset, so a test sees what reached the database and
    // not values still pending in rows_. The column name goes into the SQL text as it is, and no
    // WHERE is needed for a table of one row.
    Variant stored(const char* column)
    {
        auto check = ado::Recordset::create();
        check->open(std::string("SELECT ") + column + " FROM rekord", connection_, ado::adOpenStatic,
                    ado::adLockReadOnly);
        return check->fields()[0L].value();
    }

    // Declared first and therefore destroyed last, after the recordset and the connection that
    // depend on it.
    ado::testing::TestDatabase db_;
    ConnectionPtr connection_;
    RecordsetPtr rows_;
};

TEST_F(FieldExchange, CharacterColumnsLimitTheEditAndRefuseLongerText)
{
    // Loading from the field does two things: it shows the value and passes the column's width,
    // varchar(10), to the edit as its maximum length.
    DLX_Text(dx, ID_EDIT, rows_, "nazwa");
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "Łódź");
    EXPECT_EQ(static_cast<QLineEdit*>(item(ID_EDIT))->maxLength(), 10);

    // The limited edit takes no more; an edit that was not loaded from the field is refused on save.
    type(ID_EDIT, "Ząbkowice Śląskie");
    // Ten characters remain, the last of them the blank between the words.
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "Ząbkowice ");
    // This edit was never loaded from the field, so it accepts all 17 characters and the save has
    // to compare them with the column. The field keeps its former value after the refusal.
    type(ID_EDIT2, "Ząbkowice Śląskie");
    DSX_Text(dx, ID_EDIT2, rows_, "nazwa", VT_BSTR);
    EXPECT_EQ(messages(), std::vector<std::string>{"Proszę wprowadzić najwyżej 10 znaków."});
    EXPECT_EQ(rows_->fields()["nazwa"].value().toText(), "Łódź");

    errors.clear();
    type(ID_EDIT, "Żółć'\\ąę"); // 8 characters, 13 bytes
    // The limit counts characters: 8 fit into 10, although the text takes more than 10 bytes in
    // UTF-8.
    DSX_Text(dx, ID_EDIT, rows_, "nazwa", VT_BSTR);
    EXPECT_TRUE(errors.empty());
    // The save changes the field of the current row; stored() finds the new text after update()
    // has sent it.
    rows_->update();
    EXPECT_EQ(stored("nazwa").toText(), "Żółć'\\ąę");
}

TEST_F(FieldExchange, NullFieldsEmptyControlsAndEmptyControlsWriteNull)
{
    type(ID_EDIT, "poprzedni");
    DLX_Text(dx, ID_EDIT, rows_, "opis");
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "");
    // A NULL field unchecks the box. The variable starts at 5 so that the 0 must come from the
    // save.
    DLX_Check(dx, ID_CHECK3, rows_, "grupa");
    int state = 5;
    DSX_Check(dx, ID_CHECK3, state);
    EXPECT_EQ(state, 0);

    CB_Add(dx, ID_COMBO, "Jeden", 1);
    CB_Add(dx, ID_COMBO, "(brak)", static_cast<std::uint32_t>(NO_IDENT));
    // grupa is NULL, so the NO_IDENT entry at index 1 is selected.
    EXPECT_EQ(DLX_CBIdent(dx, ID_COMBO, rows_, "grupa"), 1);
    // With the selection cleared the two saves differ: the identifier form writes NULL to grupa,
    // the index form writes the number -1 to maly.
    DLX_CBIndex(dx, ID_COMBO, -1);
    DSX_CBIdent(dx, ID_COMBO, rows_, "grupa", VT_I4);
    DSX_CBIndex(dx, ID_COMBO, rows_, "maly", VT_I2);

    type(ID_EDIT, "");
    // The same empty edit gives NULL for the date but an empty string for opis, which was NULL
    // before. Loading and saving such a text column unchanged therefore turns NULL into "".
    DSX_Text(dx, ID_EDIT, rows_, "dzien", VT_DATE);
    DSX_Text(dx, ID_EDIT, rows_, "opis", VT_BSTR);
    EXPECT_TRUE(errors.empty());
    rows_->update();
    EXPECT_TRUE(stored("dzien").isNull());
    EXPECT_TRUE(stored("grupa").isNull());
    EXPECT_EQ(stored("maly").get<VT_I2>(), -1);
    EXPECT_EQ(stored("opis").toText(), "");
    EXPECT_FALSE(stored("opis").isNull());
}

TEST_F(FieldExchange, LengthChecksMeasureANullFieldAsNoText)
{
    // A nonzero result means the check passed; the NULL text has length 0, within the limit of 3.
    EXPECT_NE(DSV_MaxChars(dx, ID_EDIT, rows_, "opis", 3), 0);
    EXPECT_TRUE(errors.empty());
    DV_MinChars(dx, ID_EDIT, rows_, "opis", 1, nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{"Proszę wprowadzić przynajmniej 1 znaki(ów)."});
    // "Łódź" has 4 characters, one short of 5. The second edit is named so that the failure gets a
    // record of its own instead of joining the first.
    DV_MinChars(dx, ID_EDIT2, rows_, "nazwa", 5, 0xFFFF);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Proszę wprowadzić przynajmniej 1 znaki(ów).", ""}))
        << "a string that is not there is an empty message";
}

TEST_F(FieldExchange, NumericColumnsShowTheirValuesAndRejectionsWriteNothing)
{
    struct Case {
        const char* column;
        const char* shown; // null: the edit keeps its text
    };
    // kwota is numeric(19,4) and is shown with a comma and without trailing zeros, while ulamek,
    // numeric(9,3), leaves the edit as it was, like the boolean and the bigint.
    for (const Case& c : {Case{"kwota", "12,5"}, Case{"dzien", "05.03.2024"}, Case{"maly", "3"},
                          Case{"aktywny", nullptr}, Case{"wielki", nullptr}, Case{"ulamek", nullptr}}) {
        type(ID_EDIT, "poprzedni");
        DLX_Text(dx, ID_EDIT, rows_, c.column);
        EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), c.shown ? c.shown : "poprzedni") << c.column;
    }
    type(ID_EDIT, "dużo");
    DSX_Text(dx, ID_EDIT, rows_, "kwota", VT_CY);
    type(ID_EDIT, "1.1");
    DSX_Text(dx, ID_EDIT, rows_, "grupa", VT_I4);
    EXPECT_EQ(errors.size(), 1u); // both on one control: one record with two texts
    // A rejected text does not even start an edit of the row, so there is nothing to cancel
    // afterwards.
    EXPECT_EQ(rows_->editMode(), ado::adEditNone);
    // An unknown column throws; it is not recorded as a message for the user.
    EXPECT_THROW(DLX_Text(dx, ID_EDIT, rows_, "brak_kolumny"), base::Error);
}

TEST_F(FieldExchange, CodeCombosAndAutomaticNumbers)
{
    CB_Add(dx, ID_COMBO, "0110 pracownik", 7);
    // Nothing is selected yet. In this state one function writes NULL and the other an empty text,
    // so the two are not interchangeable.
    DSX_CB_Zus(dx, ID_COMBO, rows_, "nazwa");
    EXPECT_TRUE(rows_->fields()["nazwa"].value().isNull());
    DSX_CB_TypWplaty(dx, ID_COMBO, rows_, "opis");
    EXPECT_EQ(rows_->fields()["opis"].value().toText(), "");
    // From "0110 pracownik" just the part before the blank is written.
    DLX_CBIndex(dx, ID_COMBO, 0);
    DSX_CB_Zus(dx, ID_COMBO, rows_, "nazwa");
    EXPECT_EQ(rows_->fields()["nazwa"].value().toText(), "0110");

    // A NULL number shows the placeholder "(auto)"; a field with a value, here 3, shows that
    // value.
    DLX_NrAuto(dx, ID_EDIT, &rows_->fields()["grupa"]);
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "(auto)");
    DLX_NrAuto(dx, ID_EDIT, &rows_->fields()["maly"]);
    EXPECT_EQ(qx::ui::windowText(item(ID_EDIT)), "3");
}

TEST_F(FieldExchange, FieldFormsOfChoiceControlsReadAndWriteTheField)
{
    ado::Fields& fields = rows_->fields();
    CB_Add(dx, ID_COMBO, "Jeden", 1);
    CB_Add(dx, ID_COMBO, "Łódź", 2);
    CB_Add(dx, ID_COMBO, "(brak)", static_cast<std::uint32_t>(NO_IDENT));

    DLX_Check(dx, ID_CHECK3, &fields["aktywny"]);
    EXPECT_EQ(qx::ui::sendMessage(item(ID_CHECK3), BM_GETCHECK), 1);
    // The result is the index of the selected entry, not its identifier.
    EXPECT_EQ(DLX_CBIdent(dx, ID_COMBO, &fields["grupa"]), 2) << "NULL selects the entry of no identifier";
    // maly holds 3, but the three entries have the indexes 0 to 2.
    DLX_CBIndex(dx, ID_COMBO, &fields["maly"]);
    EXPECT_EQ(combo(ID_COMBO)->currentIndex(), -1) << "there is no fourth entry: nothing stays selected";
    DLX_CBString(dx, ID_COMBO, &fields["nazwa"]);
    EXPECT_EQ(combo(ID_COMBO)->currentIndex(), 1);

    // "Łódź" was selected by its text just above, so its identifier 2 is what reaches grupa.
    DSX_CBIdent(dx, ID_COMBO, &fields["grupa"], VT_I4);
    // Nothing was typed or chosen in this box, so opis changes from NULL to an empty text.
    DSX_CBString(dx, ID_COMBO_EDIT, &fields["opis"]);
    DLX_Check(dx, ID_CHECK3, 2);
    DSX_Check(dx, ID_CHECK3, &fields["aktywny"], VT_BOOL);
    EXPECT_TRUE(errors.empty());
    rows_->update();
    EXPECT_EQ(stored("grupa").get<VT_I4>(), 2);
    EXPECT_EQ(stored("opis").toText(), "");
    EXPECT_TRUE(stored("aktywny").isNull()) << "an indeterminate box writes NULL";
}

TEST_F(FieldExchange, ExactStringSavesOfListsAndCombosWriteTheChosenText)
{
    LB_Add(dx, ID_LIST, "Kraków", 1);
    LB_Add(dx, ID_LIST, "Łódź", 2);
    list(ID_LIST)->setCurrentRow(0);
    DSX_LBStringExact(dx, ID_LIST, rows_, "nazwa");
    rows_->update();
    EXPECT_EQ(stored("nazwa").toText(), "Kraków");

    CB_Add(dx, ID_COMBO_EDIT, "Gdańsk", 1);
    combo(ID_COMBO_EDIT)->setCurrentIndex(0);
    DSX_CBStringExact(dx, ID_COMBO_EDIT, rows_, "nazwa");
    rows_->update();
    EXPECT_EQ(stored("nazwa").toText(), "Gdańsk");

    // Typing replaces the chosen entry's text. The 17 characters exceed the column, so the save is
    // refused and the field keeps "Gdańsk".
    type(ID_COMBO_EDIT, "Ząbkowice Śląskie");
    DSX_CBStringExact(dx, ID_COMBO_EDIT, rows_, "nazwa");
    EXPECT_EQ(messages(), std::vector<std::string>{"Proszę wprowadzić najwyżej 10 znaków."});
    EXPECT_EQ(rows_->fields()["nazwa"].value().toText(), "Gdańsk");
}

TEST_F(FieldExchange, ACheckBoxFieldFormChecksTheColumnSizeTheRecordsetFormDoesNot)
{
    connection_->executeNoRecords("ALTER TABLE rekord ADD flaga varchar(3)");
    // The recordset was opened before the column existed; the query has to run again for flaga to
    // appear among its fields.
    rows_->requery();
    DLX_Check(dx, ID_CHECK3, 1); // captioned "Trzy stany": longer than the column
    // This form measures the control's window text, the 10-character caption, against varchar(3),
    // though the value to be saved would be a single digit.
    DSX_Check(dx, ID_CHECK3, &rows_->fields()["flaga"], VT_I4);
    EXPECT_EQ(messages(), std::vector<std::string>{"Proszę wprowadzić najwyżej 3 znaków."});
    EXPECT_TRUE(rows_->fields()["flaga"].value().isNull()) << "nothing written after the refusal";

    errors.clear();
    // The same state through the recordset form skips that measurement and stores the number 1 as
    // text.
    DSX_Check(dx, ID_CHECK3, rows_, "flaga", VT_I4);
    EXPECT_TRUE(errors.empty());
    rows_->update();
    EXPECT_EQ(stored("flaga").toText(), "1");
}

} // namespace
} // namespace qx::controls
