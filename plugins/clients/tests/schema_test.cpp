// The client tables on a real office database: defaults, the keys that protect the bulk path, the
// contact cycle written in one transaction, what a client's delete takes with it, and the
// dictionary entries its rows keep.

#include "platform/ado/connection.h"
#include "platform/ado/error.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "sql/schema.h"

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

// The tests reuse ids such as 1 and count whole tables, so they rely on each one starting with
// empty client tables.
class ClientSchema : public ::testing::Test {
protected:
    // The scripts run on the same connection the test then uses, so the tables exist before its
    // first statement.
    void SetUp() override
    {
        connection_ = database_.connect();
        sql::applyScripts(*connection_, sql::officeScripts());
    }

    // Takes the first column of the first row as text, so counts compare with "1", not 1. The
    // query must return a row; checks for NULL are put into the SQL as IS NULL counts.
    std::string scalar(const std::string& sql) { return connection_->execute(sql)->fields()[0].value().toText(); }

    // Declared before the connection, so the fixture lets go of its connection before the database
    // object is destroyed.
    ado::testing::TestDatabase database_;
    std::shared_ptr<ado::Connection> connection_;
};

TEST_F(ClientSchema, NewClientGetsItsDefaults)
{
    // The doubled quotes are SQL escapes, read back below as single ones.
    connection_->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_BazaPodmiotu) "
                                  "VALUES (1, 'Zakład ''Łódź'' 100%', 'FIRMA1')");
    // Compared with the server's own true, so the test does not depend on how a boolean is turned
    // into text.
    EXPECT_EQ(scalar("SELECT qkh_Aktywny FROM qkh__Kontrahent"), scalar("SELECT true"));
    EXPECT_EQ(scalar("SELECT qkh_Nazwa FROM qkh__Kontrahent"), "Zakład 'Łódź' 100%");
    // One row counts only if all five columns hold their defaults; a NULL in any of them would
    // give "0".
    EXPECT_EQ(scalar("SELECT count(*) FROM qkh__Kontrahent WHERE qkh_SQLHaslo = '' AND qkh_Serwer = '' "
                     "AND NOT qkh_SQLAutWindows AND qkh_SQLUzytkownik = '' AND qkh_NazwaPelna = ''"),
              "1");
    // Never recorded, its link status is NULL in the databases view.
    EXPECT_EQ(scalar("SELECT count(*) FROM vwBazy WHERE qkh_Id = 1 AND qsb_Status IS NULL"), "1");
    // This view shows the client under other column names: Ident is its id and DbName its company
    // database.
    EXPECT_EQ(scalar("SELECT DbName FROM vwBazyPodmiotow WHERE Ident = 1"), "FIRMA1");
}

TEST_F(ClientSchema, OneClientPerCompanyDatabaseWhateverTheCase)
{
    connection_->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu) "
                                  "VALUES (1, 'A', 'BIURO', 'Firma')");
    // The id and the name differ from the first row, so only the server and database pair can
    // collide. No transaction is open, because in PostgreSQL the refused insert would make the
    // next one fail too.
    EXPECT_THROW(connection_->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, "
                                               "qkh_BazaPodmiotu) VALUES (2, 'B', 'biuro', 'FIRMA')"),
                 ado::DbException);
    // The same database on another server is another company.
    connection_->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu) "
                                  "VALUES (3, 'C', 'INNY', 'FIRMA')");
}

TEST_F(ClientSchema, ClientAndBasicContactSaveTogetherAndGoTogether)
{
    // SET CONSTRAINTS lasts only for the current transaction, so the transaction must be opened
    // first.
    connection_->beginTrans();
    connection_->executeNoRecords("SET CONSTRAINTS ALL DEFERRED");
    // The client names its basic contact before the contact row exists.
    connection_->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_BazaPodmiotu, "
                                  "qkh_IdOsobaKontakt) VALUES (1, 'A', 'FIRMA', 10)");
    // Closes the circle: client 1 names contact 10 and contact 10 names client 1.
    connection_->executeNoRecords("INSERT INTO qkh_OsobaKontakt (qpk_Id, qpk_IdKontrahent, qpk_Nazwisko) "
                                  "VALUES (10, 1, 'Nowak')");
    // The postponed key checks run here, so a contact still missing would make the commit fail.
    connection_->commitTrans();

    // Parents come before the rows that name them, since the keys are no longer postponed. Each
    // table checked after the delete gets one row of client 1.
    connection_->executeNoRecords(
        "INSERT INTO qsl_Atrybut (qat_Id, qat_Nazwa) VALUES (1, 'VAT');"
        "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa) VALUES (1, 1, 'Zrobione');"
        "INSERT INTO qkh_Atrybut (qak_Id, qak_IdKontrahent, qak_IdAtrybut) VALUES (1, 1, 1);"
        "INSERT INTO qkh_AtrybutStan VALUES (2026, 12, 1, 1, 1);"
        "INSERT INTO qkh_StatusBD (qsb_IdKontrahent, qsb_Status) VALUES (1, 2);"
        "INSERT INTO qkh_Komentarz (qkk_Id, qkk_IdKontrahent, qkk_Tresc) VALUES (1, 1, 'Uwaga');"
        "INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul) VALUES (1, 'VAT-7');"
        "INSERT INTO qzd_ZadanieKh (qzk_Id, qzk_IdZadanie, qzk_IdKontrahent) VALUES (1, 1, 1);"
        "INSERT INTO qzd_ZadanieStan (qzs_IdZadanie, qzs_IdKontrahent, qzs_Rok, qzs_Miesiac) VALUES (1, 1, 2026, 12)");
    // With a status row recorded, the view shows its value instead of NULL.
    EXPECT_EQ(scalar("SELECT qsb_Status FROM vwBazy WHERE qkh_Id = 1"), "2");

    // A contact that is not the basic one can go alone; the basic one leaves the client without one.
    connection_->executeNoRecords("DELETE FROM qkh_OsobaKontakt WHERE qpk_Id = 10");
    // A count of 1 proves two things: the client outlived its contact, and its link was cleared.
    EXPECT_EQ(scalar("SELECT count(*) FROM qkh__Kontrahent WHERE qkh_IdOsobaKontakt IS NULL"), "1");

    // The client goes by a single statement, so its dependent rows must be removed by the database
    // itself.
    connection_->executeNoRecords("DELETE FROM qkh__Kontrahent WHERE qkh_Id = 1");
    // Contacts are not in the list because the only one was deleted above.
    for (const char* table : {"qkh_Atrybut", "qkh_AtrybutStan", "qkh_StatusBD", "qkh_Komentarz", "qzd_ZadanieKh",
                              "qzd_ZadanieStan"})
        EXPECT_EQ(scalar(std::string("SELECT count(*) FROM ") + table), "0") << table;
    // The task outlives the client; only its link and state rows for that client go.
    EXPECT_EQ(scalar("SELECT count(*) FROM qzd__Zadanie"), "1");
}

TEST_F(ClientSchema, DictionaryEntriesThatClientsUseStay)
{
    // Each entry is held by its own row: group 1, the feature and process 1 by client 1, state 2
    // by the last insert. Process 2 is not assigned to the client, so only its used state can
    // protect it. Group 2 stays free.
    connection_->executeNoRecords(
        "INSERT INTO qsl_GrupaKh VALUES (1, 'Stali'), (2, 'Nowi');"
        "INSERT INTO qsl_CechaKh VALUES (1, 'Eksport');"
        "INSERT INTO qsl_Atrybut (qat_Id, qat_Nazwa) VALUES (1, 'VAT'), (2, 'PIT');"
        "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa) VALUES (1, 1, 'Złożona'), (2, 2, 'Złożona');"
        "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_BazaPodmiotu, qkh_IdGrupa) VALUES (1, 'A', 'FIRMA', 1);"
        "INSERT INTO qkh_Cecha VALUES (1, 1, 1);"
        "INSERT INTO qkh_Atrybut (qak_Id, qak_IdKontrahent, qak_IdAtrybut) VALUES (1, 1, 1);"
        "INSERT INTO qkh_AtrybutStan VALUES (2026, 12, 1, 2, 2)");
    const char* refused[] = {
        "DELETE FROM qsl_GrupaKh WHERE qgkh_Id = 1",
        "DELETE FROM qsl_CechaKh",
        "DELETE FROM qsl_Atrybut WHERE qat_Id = 1",
        "DELETE FROM qsl_AtrybutStan WHERE qst_Id = 2",
        // The process's states go with it, and a client still has one of them.
        "DELETE FROM qsl_Atrybut WHERE qat_Id = 2",
    };
    // Each statement runs by itself, so one refusal does not affect the next.
    for (const char* sql : refused)
        EXPECT_THROW(connection_->executeNoRecords(sql), ado::DbException) << sql;
    // The group id and three row counts in one text. Joining with a NULL gives NULL, so a group
    // link cleared by a refused delete would show here as well.
    EXPECT_EQ(scalar("SELECT qkh_IdGrupa || ' ' || (SELECT count(*) FROM qkh_Cecha) || ' ' || "
                     "(SELECT count(*) FROM qkh_Atrybut) || ' ' || (SELECT count(*) FROM qkh_AtrybutStan) "
                     "FROM qkh__Kontrahent"),
              "1 1 1 1");
    // The counterpart: the key stops only entries in use, so group 2 goes and group 1 remains.
    connection_->executeNoRecords("DELETE FROM qsl_GrupaKh WHERE qgkh_Id = 2");
    EXPECT_EQ(scalar("SELECT count(*) FROM qsl_GrupaKh"), "1") << "an entry no client uses goes";
}

TEST_F(ClientSchema, RejectsWhatTheRecordsNeverWrite)
{
    // The comment and status rows below name client 1, so it must exist, or they would be refused
    // for the missing client and not for their values.
    connection_->executeNoRecords("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_BazaPodmiotu) "
                                  "VALUES (1, 'A', 'FIRMA')");
    // Each statement has one bad value, with ids and database names that are still free. Status 3,
    // for example, lies just past the 2 another test stores.
    const char* refused[] = {
        "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_BazaPodmiotu, qkh_SQLHaslo) VALUES (2, 'B', 'B', NULL)",
        "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_BazaPodmiotu, qkh_FormaKsieg) VALUES (2, 'B', 'B', 4)",
        "INSERT INTO qkh_Komentarz (qkk_Id, qkk_IdKontrahent, qkk_Tresc) VALUES (1, 1, '')",
        "INSERT INTO qzd__Zadanie (qzd_Id, qzd_Tytul, qzd_Typ) VALUES (1, 'T', 2)",
        "INSERT INTO qkh_StatusBD (qsb_IdKontrahent, qsb_Status) VALUES (1, 3)",
    };
    // The exception type does not tell which rule refused the row, so a new entry must be valid in
    // everything but the value it tests.
    for (const char* sql : refused)
        EXPECT_THROW(connection_->executeNoRecords(sql), ado::DbException) << sql;
}

} // namespace
} // namespace qx::entara
