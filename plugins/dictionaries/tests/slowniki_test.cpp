// The name dictionaries on the test run's database: the name check before saving (missing names,
// names taken in any letter case, Polish letters and apostrophes), the rights of the dictionaries and
// the refusal to delete an entry that clients still use.

#include "dellora_test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace qx::dellora::testing {
namespace {

using qx::com::Variant;

class NameDictionaryTest : public ::testing::Test {
protected:
    // A new group with the name, validated and, when valid, saved; the recorded errors, or why the
    // save was refused.
    std::string saveNewGroup(const std::optional<std::string>& name)
    {
        auto group = qx::com::makeObject<CCoQvSlGrupyKh>();
        EXPECT_EQ(group->New(db.factory(), Variant()), S_OK);
        SetColumn(*group, 0, "qgkh_Nazwa", name ? Variant(*name) : Variant::null());
        group->Validate();
        long errors = 0;
        group->GetErrorCount(&errors);
        if (errors == 0 && FAILED(group->Save())) {
            const auto info = qx::com::takeErrorInfo();
            qx::com::Bstr why;
            if (info) info->GetDescription(&why);
            return why.str();
        }
        return errorTexts(*group);
    }

    OfficeFixture db;
};

TEST_F(NameDictionaryTest, NameIsRequiredAndUniqueWithoutRegardToCase)
{
    db.exec("INSERT INTO qsl_GrupaKh VALUES (1, 'Stali klienci'), (2, 'Ąkacja');");
    struct Case {
        std::optional<std::string> name;
        std::string errors;
    };
    const Case cases[] = {
        {std::nullopt, "Proszę podać nazwę."},
        {"", "Proszę podać nazwę."},
        {std::string("Stali\0klienci", 13), "Tekst w polu „Nazwa” zawiera niedozwolony znak NUL (o kodzie 0)."},
        {std::string(128, 'g'), "Tekst w polu „Nazwa” jest za długi (liczba znaków: 128, najwyżej: 50)."},
        {"Stali\xff klienci", "Tekst w polu „Nazwa” zawiera nieprawidłowe znaki (bajty spoza kodowania UTF-8)."},
        {"STALI KLIENCI", "Grupa o podanej nazwie już istnieje."},
        {"ąKACJA", "Grupa o podanej nazwie już istnieje."},
        {"Klienci O'Briena", ""},
        {"Stali klienci VIP", ""},
        {"Stali\tklienci", ""},
        // Blanks are a name, compared as typed: not the group's name without them.
        {"   ", ""},
        {" Stali klienci", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(saveNewGroup(c.name), c.errors) << c.name.value_or("(null)");
    EXPECT_EQ(db.value("SELECT count(*) FROM qsl_GrupaKh"), "7");
}

// Two users adding the same name at once both find it free: the database refuses the second, and the
// refusal names the field as the dialog shows it, in Polish.
TEST_F(NameDictionaryTest, DuplicateTheCheckMissedIsRefusedNamingTheField)
{
    db.exec("INSERT INTO qsl_GrupaKh VALUES (1, 'Stali klienci');");
    auto group = qx::com::makeObject<CCoQvSlGrupyKh>();
    ASSERT_EQ(group->New(db.factory(), Variant()), S_OK);
    SetColumn(*group, 0, "qgkh_Nazwa", Variant("STALI KLIENCI"));
    EXPECT_EQ(group->Save(), static_cast<HRESULT>(0x80040F1Bu));
    const auto info = qx::com::takeErrorInfo();
    qx::com::Bstr why;
    if (info) info->GetDescription(&why);
    EXPECT_EQ(why.str(), "Nie można zapisać danych obiektu. Błąd zapisu do bazy danych. Taki rekord już istnieje: "
                         "wartość pola „Nazwa” musi być niepowtarzalna.");
    EXPECT_EQ(db.value("SELECT count(*) FROM qsl_GrupaKh"), "1");
}

TEST_F(NameDictionaryTest, SavingAnEntryUnderItsOwnNameIsNoDuplicate)
{
    db.exec("INSERT INTO qsl_CechaKh VALUES (5, 'Rzetelny');");
    auto feature = qx::com::makeObject<CCoQvSlCechyKh>();
    ASSERT_EQ(feature->Load(db.factory(), Variant(std::int32_t{5})), S_OK);
    ASSERT_EQ(feature->Edit(), S_OK);
    SetColumn(*feature, 0, "qckh_Nazwa", Variant("rzetelny"));
    feature->Validate();
    EXPECT_EQ(errorTexts(*feature), "");
    EXPECT_EQ(feature->Save(), S_OK);
    feature->EndEdit();
    EXPECT_EQ(db.rows("qsl_CechaKh", "qckh_Id"), "5|rzetelny|\n");
}

TEST_F(NameDictionaryTest, EntryThatClientsUseIsNotDeleted)
{
    db.exec(kClientTables);
    db.exec("INSERT INTO qsl_GrupaKh VALUES (1, 'Używana'), (2, 'Wolna'); UPDATE qkh__Kontrahent SET qkh_IdGrupa = 1;"
            "INSERT INTO qsl_CechaKh VALUES (3, 'Używana'); INSERT INTO qkh_Cecha VALUES (1, 1, 3);");
    auto group = qx::com::makeObject<CCoQvSlGrupyKh>();
    EXPECT_EQ(group->Delete(db.factory(), Variant(std::int32_t{1})), kRecordInUse);
    EXPECT_EQ(group->Delete(db.factory(), Variant(std::int32_t{2})), S_OK);
    auto feature = qx::com::makeObject<CCoQvSlCechyKh>();
    EXPECT_EQ(feature->Delete(db.factory(), Variant(std::int32_t{3})), kRecordInUse);
    EXPECT_EQ(db.rows("qsl_GrupaKh", "qgkh_Id"), "1|Używana|\n");
    EXPECT_EQ(db.rows("qsl_CechaKh", "qckh_Id"), "3|Używana|\n");
}

TEST_F(NameDictionaryTest, RightsGuardGroupsButNotProcessGroups)
{
    db.host.denyRight(kRightGrupyAdd);
    auto group = qx::com::makeObject<CCoQvSlGrupyKh>();
    EXPECT_EQ(group->New(db.factory(), Variant()), E_ACCESSDENIED);
    auto processGroup = qx::com::makeObject<CCoQvSlGrupyAtr>();
    EXPECT_EQ(processGroup->New(db.factory(), Variant()), S_OK);
}

TEST_F(NameDictionaryTest, GroupTextIsItsName)
{
    db.exec("INSERT INTO qsl_GrupaKh VALUES (7, 'Sezonowi');");
    auto group = qx::com::makeObject<CCoQvSlGrupyKh>();
    ASSERT_EQ(group->Load(db.factory(), Variant(std::int32_t{7})), S_OK);
    qx::com::Bstr text;
    EXPECT_EQ(group->GetText(0, &text), S_OK);
    EXPECT_EQ(text.str(), "Sezonowi");
    EXPECT_EQ(group->GetText(0, nullptr), E_INVALIDARG);
}

} // namespace
} // namespace qx::dellora::testing
