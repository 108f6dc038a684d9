/*
 * Runs the users manager against a test database built from the office scripts. The fixture opens
 * the connection, creates the schema, adds four users beside the head user and hands the
 * connection to the manager. The tests then change data through the manager or by SQL and check
 * the result from the other side. They cover stored passwords, the list of active users, the
 * lookup by display name, and the rules the database itself keeps for the head user and the
 * rights.
 */
#include "dbman/objects/proginfo.h"
#include "dbman/objects/users.h"
#include "fixture.h"
#include "login/archive/scrambler.h"
#include "platform/ado/error.h"
#include "platform/ado/testing/test_database.h"
#include "platform/base/error.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

namespace qx::dbman {
namespace {

using testing::scalar;

// The members depend on their order: db_ is initialised from database_, so it must come after it,
// and destruction runs backwards, which lets the manager and the connection go before the
// database.
class Users : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripts must come first: they bring the table and the head user with id 1, whom the
        // insert below leaves out.
        sql::applyScripts(*db_, sql::officeScripts());
        // User 3 is inactive and has a space before his surname; users 4 and 5 differ only in id
        // and identifier, so they share one display name.
        db_->executeNoRecords(
            "INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator, quz_Status) VALUES "
            "(2, 'Anna', 'Nowak', 'anna', true), (3, 'Jan', ' Kowal', 'jan', false), "
            "(4, 'Ewa', 'Lis', 'ewa1', true), (5, 'Ewa', 'Lis', 'ewa2', true)");
        users_.init(db_);
    }

    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> db_ = database_.connect();
    UsersManager users_;
};

TEST_F(Users, PasswordsAreStoredScrambledAndComparedExactly)
{
    users_.setUserPassword(2, "Zażółć'1");
    // Reads the column past the manager, so the scrambled form itself is checked.
    const auto stored = scalar(*db_, "SELECT quz_Haslo FROM qpd_Uzytkownik WHERE quz_Id = 2");
    EXPECT_EQ(stored.find("Za"), std::string::npos);
    EXPECT_EQ(archive::DecodeStoredText(stored), "Zażółć'1");
    EXPECT_EQ(users_.userPassword(2), "Zażółć'1");
    EXPECT_TRUE(users_.isPasswordCorrect(2, "Zażółć'1"));
    EXPECT_FALSE(users_.isPasswordCorrect(2, "zażółć'1")) << "letter case counts";
    EXPECT_TRUE(users_.isPasswordCorrect(kHeadUserId, "")) << "the head user has none yet";
    EXPECT_TRUE(users_.isPasswordCorrect(3, "")) << "an inactive user is still found";

    // An unknown user is the database's missing record, in its own words, and no wrong password.
    const std::string noRecord = ado::DbException(ado::makeError(ado::ErrorClass::NoCurrentRecord)).what();
    // Returns code and text together; a call that does not throw gives S_OK and an empty text,
    // which fails the comparison.
    const auto failure = [](const auto& call) -> std::pair<HRESULT, std::string> {
        try {
            call();
        } catch (const base::Error& e) {
            return {e.hr(), e.what()};
        }
        return {S_OK, {}};
    };
    EXPECT_EQ(failure([&] { users_.userPassword(99); }), std::make_pair(ado::hr::kNoCurrentRecord, noRecord));
    EXPECT_EQ(failure([&] { users_.isPasswordCorrect(99, ""); }), std::make_pair(ado::hr::kNoCurrentRecord, noRecord));
    EXPECT_NO_THROW(users_.setUserPassword(99, "x")) << "an unknown user: nothing to change";
    EXPECT_EQ(scalar(*db_, "SELECT count(*) FROM qpd_Uzytkownik WHERE quz_Id = 99"), "0");
    // The refusal must also leave the earlier password in place, which the next line checks.
    EXPECT_THROW(users_.setUserPassword(2, "日本"), base::Error) << "not stored altered";
    EXPECT_EQ(users_.userPassword(2), "Zażółć'1");

    UsersManager unconnected;
    EXPECT_TRUE(unconnected.isPasswordCorrect(kHeadUserId, "")) << "without the database the empty password is right";
    EXPECT_FALSE(unconnected.isPasswordCorrect(kHeadUserId, "Zażółć'1"));
}

TEST_F(Users, TheListShowsActiveUsersAndWhetherTheyHaveAPasswordNotThePassword)
{
    users_.setUserPassword(2, "tajne");
    const auto list = users_.userList();
    ASSERT_TRUE(list);
    std::vector<std::string> rows;
    for (; !list->eof(); list->moveNext())
        rows.push_back(list->fields()["Nazwa"].value().toText() + "|" + list->fields()["Haslo"].value().toText());
    // User 3 is missing as inactive, and a set password shows only as an asterisk.
    EXPECT_EQ(rows, (std::vector<std::string>{"Lis Ewa|", "Lis Ewa|", "Nowak Anna|*", "Szef|"}));
    // The list is cut off from its connection, so reading its rows does not need one.
    EXPECT_EQ(list->activeConnection(), nullptr);

    db_->executeNoRecords("UPDATE qpd_Uzytkownik SET quz_Nazwisko = 'Nowakowska' WHERE quz_Id = 2");
    EXPECT_EQ(users_.userList(), list) << "one list, read again";
    EXPECT_EQ(list->recordCount(), 4);
    // A trigger refuses to deactivate the head user, so the first update spares him and the second
    // runs with the triggers off.
    db_->executeNoRecords("UPDATE qpd_Uzytkownik SET quz_Status = false WHERE quz_Id <> 1; "
                          "ALTER TABLE qpd_Uzytkownik DISABLE TRIGGER USER; "
                          "UPDATE qpd_Uzytkownik SET quz_Status = false; "
                          "ALTER TABLE qpd_Uzytkownik ENABLE TRIGGER USER");
    EXPECT_EQ(users_.userList(), nullptr) << "nobody active any more";
}

TEST_F(Users, AUserIsFoundByDisplayNameAndOfNamesakesTheFirst)
{
    EXPECT_EQ(users_.userId("Nowak Anna"), 2);
    EXPECT_EQ(users_.userId("NOWAK anna"), 2) << "names compare without case";
    EXPECT_EQ(users_.userId("Kowal Jan"), 3) << "spaces around the stored names do not count";
    EXPECT_EQ(users_.userId("Nowak  Anna"), std::nullopt) << "other spaces do";
    EXPECT_EQ(users_.userId("x' OR '1'='1"), std::nullopt);
    // Users 4 and 5 both match; the lower id wins.
    EXPECT_EQ(users_.userId("Lis Ewa"), 4);
}

TEST_F(Users, TheHeadUserStaysWithEveryRight)
{
    // Only the test's own rights, whatever rights the office scripts bring.
    db_->executeNoRecords("DELETE FROM qpd_Uprawnienie");
    db_->executeNoRecords("INSERT INTO qpd_Uprawnienie (qupr_Id, qupr_Nazwa) VALUES (1, 'Klienci'), (2, 'Raporty')");
    for (const char* sql : {"DELETE FROM qpd_Uzytkownik WHERE quz_Id = 1",
                            "UPDATE qpd_Uzytkownik SET quz_Status = false WHERE quz_Id = 1",
                            "UPDATE qpd_Uzytkownik SET quz_Id = 9 WHERE quz_Id = 1"})
        EXPECT_THROW(db_->executeNoRecords(sql), ado::DbException) << sql;
    EXPECT_EQ(scalar(*db_, "SELECT count(*) FROM qpd_Uzytkownik WHERE quz_Id = 1 AND quz_Status"), "1");
    // An ordinary user can be deleted, so the refusals above concern the head user alone.
    db_->executeNoRecords("DELETE FROM qpd_Uzytkownik WHERE quz_Id = 5");

    // The statement lists the rights a user lacks: none for the head user, both for user 2 without
    // grants, and only Raporty once right 1 is granted to him.
    EXPECT_EQ(scalar(*db_, "SELECT count(*) FROM (" + permissionsSql(kHeadUserId) + ") r"), "0");
    EXPECT_EQ(scalar(*db_, "SELECT count(*) FROM (" + permissionsSql(2) + ") r"), "2");
    db_->executeNoRecords("INSERT INTO qpd_UzytkUpraw VALUES (1, 2, 1)");
    EXPECT_EQ(scalar(*db_, "SELECT string_agg(qupr_Nazwa, ',') FROM (" + permissionsSql(2) + ") r"), "Raporty");
}

} // namespace
} // namespace qx::dbman
