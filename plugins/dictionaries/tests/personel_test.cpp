// Program users on the test run's database: the head user's protection; the checks before saving;
// the rights kept in step with the pages that saved; passwords.

#include "dellora_test_support.h"

#include "platform/com/class_registry.h"

#include <gtest/gtest.h>

namespace qx::dellora::testing {
namespace {

using qx::com::Variant;

// Drives the user object CCoQvSlPersonel without its dialog and compares what it reports and saves
// with the tables of an OfficeFixture. Each test first calls storeUsers(), which adds two users
// beside the head user already there. A stored user then goes through edit(), changes, Validate,
// Save and EndEdit; new users and copies start with New or NewCopy instead. Changes are made in
// the object's rows, so a test reads those to see a change at once and queries the database to see
// what Save wrote.
class PersonnelTest : public ::testing::Test {
protected:
    // Users 2 Jan Kowalski (JK, rights 1201 and 1202, sibling right 7) and 3 Anna Nowak (AN).
    void storeUsers()
    {
        // Rights rows are given as row, user, right: 50 gives user 2 the right 1201. The 100 in
        // pd_Identyfikator makes the next row made in that table 101, clear of the rows numbered
        // here; RightsFollowOnlyThePagesThatSaved counts on it.
        db.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator) VALUES"
                " (2, 'Jan', 'Kowalski', 'JK'), (3, 'Anna', 'Nowak', 'AN');"
                "INSERT INTO qpd_UprawnienieQX VALUES (7, 16, 'Kadry', 'Dodawanie pracownika'),"
                " (8, 2, 'Księgowość', 'Zamknięcie miesiąca');"
                "INSERT INTO qpd_UzytkUpraw VALUES (50, 2, 1201), (51, 2, 1202);"
                "INSERT INTO qpd_UzytkUprawQX VALUES (60, 2, 7);"
                "INSERT INTO pd_Identyfikator VALUES ('qpd_Uzytkownik', 100), ('qpd_UzytkUpraw', 100),"
                " ('qpd_UzytkUprawQX', 100);");
    }
    // Gives back the user loaded and already in editing, ready for changes; the caller decides
    // whether to save. A failed step is reported but does not stop the test, as the function
    // returns a value.
    qx::com::ComPtr<qx::com::ComObject<CCoQvSlPersonel>> edit(std::int32_t key)
    {
        auto user = qx::com::makeObject<CCoQvSlPersonel>();
        EXPECT_EQ(user->Load(db.factory(), Variant(key)), S_OK);
        EXPECT_EQ(user->Edit(), S_OK);
        return user;
    }
    // User 2's rights as row:right pairs in the order of the rights, then his sibling rights:
    // "50:1201,51:1202 / 7" right after storeUsers(). The row numbers show whether a right kept
    // its row or was written again.
    std::string rights() const
    {
        return db.value("SELECT string_agg(quup_Id || ':' || quup_IdUprawnienie, ',' ORDER BY quup_IdUprawnienie) "
                        "FROM qpd_UzytkUpraw WHERE quup_IdUzytkownik = 2") +
               " / " +
               db.value("SELECT string_agg(quug_IdUprawnienie::text, ',') FROM qpd_UzytkUprawQX WHERE quug_IdUzytkownik = 2");
    }

    OfficeFixture db;
    qx::com::ClassRegistration registration = qx::com::registerClass<CCoQvSlPersonel>();
};

TEST_F(PersonnelTest, HeadUserCannotBeDeletedOrCopied)
{
    storeUsers();
    auto user = qx::com::makeObject<CCoQvSlPersonel>();
    // The refusal is the code for a record in use; the count at the end shows that his row stayed.
    EXPECT_EQ(user->Delete(db.factory(), Variant(std::int32_t{kHeadUserId})), kRecordInUse);
    auto copy = qx::com::makeObject<CCoQvSlPersonel>();
    EXPECT_EQ(copy->NewCopy(db.factory(), Variant(std::int32_t{kHeadUserId})), E_FAIL);
    EXPECT_EQ(copy->State(), qx::flg::FLG_STATE_NONE) << "nothing was made";
    EXPECT_EQ(db.value("SELECT count(*) FROM qpd_Uzytkownik"), "3");
}

// The object itself serves every caller; only the head user gets the dialog, the others a plain
// cancel, with nothing saved.
TEST_F(PersonnelTest, OnlyTheHeadUserOpensTheUserDialog)
{
    storeUsers();
    // Makes Jan Kowalski the user working in the program, so the dialog is asked for by someone
    // other than the head.
    db.host.app.m_pInfo->m_nUserId = 2;
    auto user = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(user->New(db.factory(), Variant()), S_OK);
    // S_FALSE counts as success for SUCCEEDED, so the exact value is compared.
    EXPECT_EQ(user.as<IFlgItemView>()->Edit(nullptr, db.host.instance()), S_FALSE);
    edit(3); // reading and editing through the object stay open to him
    EXPECT_EQ(db.value("SELECT count(*) FROM qpd_Uzytkownik"), "3");
}

// His rights and his status are the dialog's to keep: the object takes what a page or the dialog
// writes for him as for anyone (the database alone still refuses to deactivate him).
TEST_F(PersonnelTest, HeadUserRowsAreWrittenAsAnyOther)
{
    storeUsers();
    auto head = edit(kHeadUserId);
    EXPECT_EQ(head->RightsClear(kUprawnienia), S_OK);
    EXPECT_EQ(head->RightsGrant(Variant(std::int32_t{7}), kUprawnieniaQX), S_OK);
    SetColumn(*head, kPersonel, "quz_Status", Variant(false));
    EXPECT_EQ(head->Validate(), S_OK) << "his dialog, not the object, keeps him active";
    EXPECT_EQ(errorTexts(*head), "");
    // Put back before Save, because the database would refuse to store him as inactive.
    SetColumn(*head, kPersonel, "quz_Status", Variant(true));
    ASSERT_EQ(head->Validate(), S_OK);
    EXPECT_EQ(head->Save(), S_OK);
    head->EndEdit();
    // User 1 is the head; the sibling right granted above reached the table.
    EXPECT_EQ(db.value("SELECT quug_IdUprawnienie::text FROM qpd_UzytkUprawQX WHERE quug_IdUzytkownik = 1"), "7");
}

TEST_F(PersonnelTest, NewUserIsActiveAndHasNoRightsUntilGiven)
{
    storeUsers();
    auto user = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(user->New(db.factory(), Variant()), S_OK);
    // VARIANT_TRUE is -1, not 1, hence the comparison with the constant.
    EXPECT_EQ(user->Rows(kPersonel)->fields()["quz_Status"].value().get<VT_BOOL>(), VARIANT_TRUE);
    SetColumn(*user, kPersonel, "quz_Nazwisko", Variant("Wiśniewska"));
    SetColumn(*user, kPersonel, "quz_Identyfikator", Variant("EW"));
    // The first name was left empty: surname and identifier are enough to pass.
    ASSERT_EQ(user->Validate(), S_OK);
    ASSERT_EQ(user->Save(), S_OK);
    // Found by identifier, as the test does not ask which number the new user was given.
    EXPECT_EQ(db.value("SELECT count(*) FROM qpd_UzytkUpraw u JOIN qpd_Uzytkownik p ON p.quz_Id = u.quup_IdUzytkownik "
                       "WHERE p.quz_Identyfikator = 'EW'"),
              "0");
}

TEST_F(PersonnelTest, ChecksBeforeSaving)
{
    storeUsers();
    struct Case {
        const char* first;
        const char* surname;
        const char* identifier;
        const char* errors;
    };
    // Letter case does not count: "jk" meets JK, and Anna NOWAK meets Anna Nowak although AN2 is
    // free. A surname alone may repeat, as Piotr Nowak shows, and the apostrophe of O'Neil must
    // pass through the checks and the saving. Several errors come joined by " | ".
    const Case cases[] = {
        {"", "", "", "Proszę podać nazwisko. | Proszę podać identyfikator."},
        {"Ewa", "Nowak", "jk", "Użytkownik o podanym identyfikatorze już istnieje."},
        {"Anna", "NOWAK", "AN2", "Użytkownik o podanym imieniu i nazwisku już istnieje."},
        {"Piotr", "Nowak", "PN", ""},
        {"Sean", "O'Neil", "SO", ""},
    };
    for (const Case& c : cases) {
        auto user = qx::com::makeObject<CCoQvSlPersonel>();
        ASSERT_EQ(user->New(db.factory(), Variant()), S_OK);
        SetColumn(*user, kPersonel, "quz_Imie", Variant(c.first));
        SetColumn(*user, kPersonel, "quz_Nazwisko", Variant(c.surname));
        SetColumn(*user, kPersonel, "quz_Identyfikator", Variant(c.identifier));
        // The result is not compared here; the error texts tell more exactly which check spoke.
        user->Validate();
        EXPECT_EQ(errorTexts(*user), c.errors) << c.surname << "/" << c.identifier;
        // Users saved here stay in the table for the cases after them, so a case added later must
        // not reuse their names or identifiers.
        if (std::string(c.errors).empty()) {
            EXPECT_EQ(user->Save(), S_OK);
        }
    }
    auto same = edit(3);
    // Differs from his own AN only in case, which would be a collision for anyone else.
    SetColumn(*same, kPersonel, "quz_Identyfikator", Variant("an"));
    EXPECT_EQ(same->Validate(), S_OK) << "a user does not collide with himself";
}

TEST_F(PersonnelTest, RightsFollowOnlyThePagesThatSaved)
{
    storeUsers();
    auto user = edit(2);
    // This program's page saved with 1202 and 1203 ticked; the sibling programs' page was never shown.
    ASSERT_EQ(user->RightsClear(kUprawnienia), S_OK);
    for (const std::int32_t right : {1202, 1203}) ASSERT_EQ(user->RightsGrant(Variant(right), kUprawnienia), S_OK);
    ASSERT_EQ(user->Validate(), S_OK);
    ASSERT_EQ(user->Save(), S_OK);
    user->EndEdit();
    const std::string saved = rights();
    // The pairs are sorted by right, so the text before the first comma is that of 1202.
    EXPECT_EQ(saved.substr(0, saved.find(',')), "51:1202") << "a right kept keeps its row";
    EXPECT_NE(saved.find(",101:1203 / 7"), std::string::npos) << saved;
    EXPECT_EQ(saved.find(":1201"), std::string::npos);

    // Loaded again into a new object, so it starts from what was saved; now only the sibling list
    // is stated, and 8 takes the place of 7.
    auto again = edit(2);
    ASSERT_EQ(again->RightsClear(kUprawnieniaQX), S_OK);
    ASSERT_EQ(again->RightsGrant(Variant(std::int32_t{8}), kUprawnieniaQX), S_OK);
    ASSERT_EQ(again->Validate(), S_OK);
    ASSERT_EQ(again->Save(), S_OK);
    EXPECT_EQ(rights().substr(rights().find(" / ")), " / 8");
}

TEST_F(PersonnelTest, PasswordsAreStoredScrambled)
{
    storeUsers();
    auto user = edit(2);
    ASSERT_EQ(user->SetPassword("Tajne!hasło"), S_OK);
    // Read from the object's row: the password is there before any Save.
    const std::string stored = TextOf(*user, kPersonel, "quz_Haslo");
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("Tajne"), std::string::npos);
    // An empty password empties the column instead of storing an encoding of nothing.
    ASSERT_EQ(user->SetPassword(""), S_OK);
    EXPECT_EQ(TextOf(*user, kPersonel, "quz_Haslo"), "") << "no password";

    auto head = edit(kHeadUserId);
    ASSERT_EQ(head->SetPassword("pierwsze"), S_OK);
    ASSERT_EQ(head->Validate(), S_OK);
    ASSERT_EQ(head->Save(), S_OK);
    // Still in the same editing, as EndEdit has not been called since the Save.
    EXPECT_EQ(head->SetPassword("drugie"), S_OK) << "his own too, without the old one";
}

TEST_F(PersonnelTest, CopyOfAUserHasNoPassword)
{
    storeUsers();
    // Anna Nowak was stored without a password; she needs one here, or an empty column in the copy
    // would prove nothing.
    db.exec("UPDATE qpd_Uzytkownik SET quz_Haslo = 'zaszyfrowane' WHERE quz_Id = 3;");
    auto copy = qx::com::makeObject<CCoQvSlPersonel>();
    ASSERT_EQ(copy->NewCopy(db.factory(), Variant(std::int32_t{3})), S_OK);
    EXPECT_EQ(TextOf(*copy, kPersonel, "quz_Haslo"), "");
    // The surname shows that the rest of the row was copied and only the password left behind.
    EXPECT_EQ(TextOf(*copy, kPersonel, "quz_Nazwisko"), "Nowak");
}

} // namespace
} // namespace qx::dellora::testing
