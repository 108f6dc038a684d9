// The client record on the office database: the basic contact and the scrambled password as they
// are stored, the checklists of features and processes, the duplicate check with "(local)", the
// delete guard and the display text.

#include "client_test_support.h"

#include "controls/core/errorinfo.h"
#include "platform/com/class_registry.h"
#include "plugins/clients/common/helpers.h"

#include <gtest/gtest.h>

namespace qx::entara::testing {
namespace {

using com::Bstr;
using com::ComPtr;
using com::Variant;

// The class object of a class that is not registered after all.
class UnregisteredClass : public com::Implements<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown*, REFIID, void** object) override
    {
        *object = nullptr;
        return REGDB_E_CLASSNOTREG;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

class PodmiotTest : public ::testing::Test {
protected:
    ComPtr<com::ComObject<ScriptedPodmiot>> newClient(const char* name, const char* database)
    {
        auto client = com::makeObject<ScriptedPodmiot>();
        EXPECT_EQ(client->New(db.host.factory(), Variant()), S_OK);
        auto& fields = client->ClientRow()->fields();
        fields["qkh_Nazwa"].setValue(Variant(name));
        fields["qkh_NazwaPelna"].setValue(Variant(name));
        fields["qkh_BazaPodmiotu"].setValue(Variant(database));
        return client;
    }
    ComPtr<com::ComObject<ScriptedPodmiot>> load(std::int32_t id)
    {
        auto client = com::makeObject<ScriptedPodmiot>();
        EXPECT_EQ(client->Load(db.host.factory(), Variant(id)), S_OK);
        return client;
    }
    // Validates and saves; the validation's messages, one per line, when it refused.
    std::string store(CCoPodmiot& client)
    {
        EXPECT_EQ(client.Validate(), S_OK);
        std::string errors;
        for (const auto& error : *client.Errors())
            errors += error.strMessage + "\n";
        if (errors.empty()) {
            const HRESULT saved = client.Save();
            const auto info = com::takeErrorInfo();
            Bstr why;
            if (info)
                info->GetDescription(&why);
            EXPECT_EQ(saved, S_OK) << (why.c_str() ? why.c_str() : "");
        }
        return errors;
    }
    std::int32_t idOf(CCoPodmiot& client)
    {
        return client.ClientRow()->fields()["qkh_Id"].value().converted(VT_I4).get<VT_I4>();
    }

    ClientDatabase db;
};

TEST_F(PodmiotTest, NewContactMarkedBasicIsStoredUnderItsStoredKey)
{
    auto client = newClient("Piekarnia", "PIEKARNIA");
    client->answers = {{"Jan Kos", "jan@example.pl", "12 345", "", true}, {"Ewa Żak", "", "", "", true}};
    Variant first;
    Variant second;
    ASSERT_EQ(client->AddContact(&first), S_OK);
    ASSERT_EQ(client->AddContact(&second), S_OK);
    ASSERT_EQ(client->shown.size(), 2u);
    EXPECT_TRUE(client->shown[0].basic) << "the first contact is proposed as the basic one";
    EXPECT_FALSE(client->shown[1].basic);
    EXPECT_LT(second.converted(VT_I4).get<VT_I4>(), 0) << "a new row has a temporary key";
    ASSERT_EQ(store(*client), "");

    const std::int32_t id = idOf(*client);
    const std::string basic = db.scalar("SELECT qkh_IdOsobaKontakt FROM qkh__Kontrahent WHERE qkh_Id = " + std::to_string(id));
    EXPECT_EQ(basic, db.scalar("SELECT qpk_Id FROM qkh_OsobaKontakt WHERE qpk_Nazwisko = 'Ewa Żak'"));
    EXPECT_NE(basic, "NULL");

    // Deleting the basic contact leaves the client without one.
    auto again = load(id);
    ASSERT_EQ(again->Edit(), S_OK);
    ASSERT_EQ(again->DeleteContact(Variant(std::stoi(basic))), S_OK);
    ASSERT_EQ(store(*again), "");
    again->EndEdit();
    EXPECT_EQ(db.scalar("SELECT qkh_IdOsobaKontakt FROM qkh__Kontrahent WHERE qkh_Id = " + std::to_string(id)), "NULL");
}

TEST_F(PodmiotTest, EditingAContactKeepsTheBasicMarkUnlessAnotherTakesIt)
{
    auto client = newClient("Kwiaciarnia", "KWIATY");
    client->answers = {{"Ala", "", "", "", true}, {"Ola", "", "", "", false}};
    Variant ala;
    Variant ola;
    client->AddContact(&ala);
    client->AddContact(&ola);
    ASSERT_EQ(store(*client), "");
    auto again = load(idOf(*client));
    ASSERT_EQ(again->Edit(), S_OK);
    const Variant olaStored(std::stoi(db.scalar("SELECT qpk_Id FROM qkh_OsobaKontakt WHERE qpk_Nazwisko = 'Ola'")));
    again->answers = {{"Ola Nowak", "ola@example.pl", "", "", false}};
    ASSERT_EQ(again->EditContact(olaStored), S_OK);
    EXPECT_FALSE(again->shown.back().basic);
    EXPECT_EQ(again->EditContact(Variant(std::int32_t{999})), S_FALSE) << "no such contact: no dialog";
    EXPECT_EQ(again->shown.size(), 1u);
    EXPECT_EQ(again->EditContact(olaStored), S_FALSE) << "cancelled";
    ASSERT_EQ(store(*again), "");
    EXPECT_EQ(db.scalar("SELECT qpk_Nazwisko FROM qkh__Kontrahent JOIN qkh_OsobaKontakt ON qpk_Id = qkh_IdOsobaKontakt"),
              "Ala");
    EXPECT_EQ(db.scalar("SELECT qpk_EMail FROM qkh_OsobaKontakt WHERE qpk_Nazwisko = 'Ola Nowak'"), "ola@example.pl");
}

TEST_F(PodmiotTest, PasswordIsScrambledInTheTableAndPlainInTheRecord)
{
    auto client = newClient("Hurtownia", "HURT");
    client->ClientRow()->fields()["qkh_SQLHaslo"].setValue(Variant("tajne'; DROP"));
    client->ClientRow()->fields()["qkh_SQLUzytkownik"].setValue(Variant("ksiegowa"));
    ASSERT_EQ(store(*client), "");
    const std::string id = std::to_string(idOf(*client));
    const std::string stored = db.scalar("SELECT qkh_SQLHaslo FROM qkh__Kontrahent WHERE qkh_Id = " + id);
    EXPECT_NE(stored, "tajne'; DROP");
    EXPECT_EQ(stored.find("tajne"), std::string::npos);
    Bstr password;
    ASSERT_EQ(client->GetSQLPass(&password), S_OK);
    EXPECT_STREQ(password.c_str(), "tajne'; DROP") << "the working row stays plain after the save";

    auto again = load(std::stoi(id));
    ASSERT_EQ(again->GetSQLPass(&password), S_OK);
    EXPECT_STREQ(password.c_str(), "tajne'; DROP");
    Bstr user;
    ASSERT_EQ(again->GetSQLUser(&user), S_OK);
    EXPECT_STREQ(user.c_str(), "ksiegowa");
    VARIANT_BOOL secure = VARIANT_TRUE;
    ASSERT_EQ(again->GetLoginSecure(&secure), S_OK);
    EXPECT_EQ(secure, VARIANT_FALSE);
    EXPECT_EQ(again->GetSQLPass(nullptr), E_INVALIDARG);
    // Saved again unchanged, the table still holds a scrambled text that reads back the same.
    ASSERT_EQ(again->Edit(), S_OK);
    ASSERT_EQ(store(*again), "");
    again->EndEdit();
    EXPECT_EQ(load(std::stoi(id))->ClientRow()->fields()["qkh_SQLHaslo"].value().toText(), "tajne'; DROP");
}

// The write ends by setting the client's database link status; a client whose status cannot be set
// is not stored.
TEST_F(PodmiotTest, ASaveThatCannotSetTheLinkStatusStoresNothing)
{
    const com::ClassRegistration unavailable =
        com::registerClass(kBazaStatus.clsid, {}, com::makeObject<UnregisteredClass>());
    auto client = newClient("Hurtownia", "HURT");
    ASSERT_EQ(client->Validate(), S_OK);
    EXPECT_TRUE(FAILED(client->Save()));
    com::takeErrorInfo();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "0");
}

TEST_F(PodmiotTest, FeaturesAndProcessesAreChecklists)
{
    db.dictionaries();
    auto client = newClient("Sklep", "SKLEP");
    EXPECT_EQ(client->FindFeatureRow(Variant(std::int32_t{1})), 1) << "no features yet";
    ASSERT_EQ(client->CheckFeature(Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(client->CheckFeature(Variant(std::int32_t{3})), S_OK);
    ASSERT_EQ(client->CheckProcess(Variant(std::int32_t{2})), S_OK);
    ASSERT_EQ(store(*client), "");
    const std::string id = std::to_string(idOf(*client));
    const auto features = [&] {
        return db.scalar("SELECT string_agg(qck_IdCecha::text, ',' ORDER BY qck_IdCecha) FROM qkh_Cecha WHERE "
                         "qck_IdKontrahent = " + id);
    };
    EXPECT_EQ(features(), "1,3");

    // A record saved without touching its features keeps them all: their marks are empty.
    auto untouched = load(std::stoi(id));
    ASSERT_EQ(untouched->Edit(), S_OK);
    ASSERT_EQ(store(*untouched), "");
    untouched->EndEdit();
    EXPECT_EQ(features(), "1,3");

    // The page saves what is checked: 3 stays (its row reused), 2 is added, 1 goes.
    auto edited = load(std::stoi(id));
    ASSERT_EQ(edited->Edit(), S_OK);
    ASSERT_EQ(edited->UncheckAllFeatures(), S_OK);
    ASSERT_EQ(edited->CheckFeature(Variant(std::int32_t{3})), S_OK);
    ASSERT_EQ(edited->CheckFeature(Variant(std::int32_t{2})), S_OK);
    ASSERT_EQ(edited->UncheckAllProcesses(), S_OK);
    ASSERT_EQ(store(*edited), "");
    edited->EndEdit();
    EXPECT_EQ(features(), "2,3");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh_Atrybut WHERE qak_IdKontrahent = " + id), "0");
}

// Another user deleted the client, its contacts, features and processes going with it, while its
// window was open: the first OK says so, and the second stores the client again with the rows the
// window holds (changed or only shown), each once, the basic contact under its stored key.
TEST_F(PodmiotTest, AClientAnotherUserDeletedIsStoredAgainWithItsRowsByTheSecondSave)
{
    db.dictionaries();
    auto client = newClient("Piekarnia", "PIEKARNIA");
    client->answers = {{"Jan Kos", "", "", "", false}, {"Ewa Żak", "", "", "", true}};
    Variant contact;
    ASSERT_EQ(client->AddContact(&contact), S_OK);
    ASSERT_EQ(client->AddContact(&contact), S_OK);
    ASSERT_EQ(client->CheckFeature(Variant(std::int32_t{1})), S_OK);
    ASSERT_EQ(client->CheckFeature(Variant(std::int32_t{3})), S_OK);
    ASSERT_EQ(client->CheckProcess(Variant(std::int32_t{2})), S_OK);
    ASSERT_EQ(store(*client), "");
    const std::string id = std::to_string(idOf(*client));
    const auto stored = [&] {
        return db.scalar("SELECT concat_ws(' | ', k.qkh_Nazwa, b.qpk_Nazwisko, "
                         "(SELECT string_agg(qpk_Nazwisko, ',' ORDER BY qpk_Nazwisko) FROM qkh_OsobaKontakt "
                         " WHERE qpk_IdKontrahent = k.qkh_Id), "
                         "(SELECT string_agg(qck_IdCecha::text, ',' ORDER BY qck_IdCecha) FROM qkh_Cecha "
                         " WHERE qck_IdKontrahent = k.qkh_Id), "
                         "(SELECT string_agg(qak_IdAtrybut::text, ',' ORDER BY qak_IdAtrybut) FROM qkh_Atrybut "
                         " WHERE qak_IdKontrahent = k.qkh_Id)) "
                         "FROM qkh__Kontrahent k LEFT JOIN qkh_OsobaKontakt b ON b.qpk_Id = k.qkh_IdOsobaKontakt "
                         "WHERE k.qkh_Id = " + id);
    };
    ASSERT_EQ(stored(), "Piekarnia | Ewa Żak | Ewa Żak,Jan Kos | 1,3 | 2");

    auto open = load(std::stoi(id));
    ASSERT_EQ(open->Edit(), S_OK);
    open->ClientRow()->fields()["qkh_Nazwa"].setValue(Variant("Piekarnia Nowa"));
    open->answers = {{"Ola Nowak", "", "", "", false}};
    ASSERT_EQ(open->AddContact(&contact), S_OK);
    ASSERT_EQ(open->CheckFeature(Variant(std::int32_t{2})), S_OK);
    // The processes' page was shown (its list read) and left as it was.
    EXPECT_EQ(open->FindProcessRow(Variant(std::int32_t{2})), S_OK);
    db.exec("DELETE FROM qkh__Kontrahent WHERE qkh_Id = " + id);
    ASSERT_EQ(db.scalar("SELECT count(*) FROM qkh_OsobaKontakt"), "0") << "the contacts go with the client";

    EXPECT_EQ(open->Validate(), S_OK);
    EXPECT_TRUE(open->Errors()->empty());
    EXPECT_EQ(open->Save(), static_cast<HRESULT>(0x80040F1Au));
    const auto info = com::takeErrorInfo();
    Bstr why;
    if (info)
        info->GetDescription(&why);
    const std::string message = why.c_str() ? why.c_str() : "";
    EXPECT_NE(message.find("Inny użytkownik usunął ten rekord. Ponowne naciśnięcie OK zapisze go ponownie"),
              std::string::npos)
        << message;
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "0");

    EXPECT_EQ(store(*open), "");
    EXPECT_EQ(stored(), "Piekarnia Nowa | Ewa Żak | Ewa Żak,Jan Kos,Ola Nowak | 1,2,3 | 2");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "1");
    open->EndEdit();
}

TEST_F(PodmiotTest, ValidationNamesMissingTextsDuplicatesAndJoinsLines)
{
    auto empty = newClient("", "");
    EXPECT_EQ(store(*empty), "Proszę podać nazwę.\nProszę podać nazwę bazy danych.\n");
    // Only an empty text is missing: blanks are a name.
    auto blank = newClient("   ", "Blank_1");
    EXPECT_EQ(store(*blank), "");
    EXPECT_EQ(db.scalar("SELECT qkh_Nazwa FROM qkh__Kontrahent WHERE qkh_BazaPodmiotu = 'Blank_1'"), "   ");

    std::string computer = "(local)";
    NormalizeServerName(computer);
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu, qkh_Aktywny) VALUES "
            "(7, 'Stary', '" + computer + "', 'Firma_%1', false)");
    auto twin = newClient("Nowy", "firma_%1");
    twin->ClientRow()->fields()["qkh_Serwer"].setValue(Variant("(Local)"));
    EXPECT_EQ(store(*twin), "Klient z wybranym podmiotem już istnieje.\n");
    EXPECT_EQ((*twin->Errors())[0].nCtrlID, static_cast<UINT>(kCtlWizardBaza)) << "a new client: the wizard's page";
    EXPECT_EQ(twin->ClientRow()->fields()["qkh_Serwer"].value().toText(), computer);

    // A wildcard in the name is no wildcard: another database is no duplicate.
    auto other = newClient("Inny\r\nOddział", "firma__1");
    other->ClientRow()->fields()["qkh_Serwer"].setValue(Variant(computer));
    ASSERT_EQ(store(*other), "");
    EXPECT_EQ(db.scalar("SELECT qkh_NazwaPelna FROM qkh__Kontrahent WHERE qkh_BazaPodmiotu = 'firma__1'"), "Inny Oddział");

    Bstr text;
    ASSERT_EQ(other->GetObjectText(Variant(std::int32_t{7}), db.host.factory(), &text), S_OK);
    EXPECT_STREQ(text.c_str(), "");
    ASSERT_EQ(other->GetObjectText(Variant(idOf(*other)), db.host.factory(), &text), S_OK);
    EXPECT_STREQ(text.c_str(), "Inny Oddział");
}

// Whatever reaches the record through its object interface is checked by the record itself: a bad
// name or text is refused with a Polish message and the stored client stays as it was.
TEST_F(PodmiotTest, BadInputThroughTheObjectIsRefusedAndLeavesTheClientAsStored)
{
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NIP, qkh_Panstwo, qkh_BazaPodmiotu) VALUES "
            "(5, 'Zapisany', '5260250995', 'Polska', 'Z')");
    const std::string stored = "Zapisany|5260250995|Polska";
    const auto row = [&] { return db.scalar("SELECT concat_ws('|', qkh_Nazwa, qkh_NIP, qkh_Panstwo) FROM qkh__Kontrahent"); };
    struct Case {
        const char* column;
        std::string value;
        std::string message; // empty: stored
    };
    const Case cases[] = {
        {"qkh_NIP", std::string(30, '7'), "Tekst w polu „NIP” jest za długi (liczba znaków: 30, najwyżej: 20)."},
        {"qkh_Nazwa", std::string("Zapi\0sany", 9), "Tekst w polu „Nazwa” zawiera niedozwolony znak NUL (o kodzie 0)."},
        {"qkh_Nazwa", std::string(10000, 'x'), "Tekst w polu „Nazwa” jest za długi (liczba znaków: 10000, najwyżej: 128)."},
        {"qkh_Panstwo", std::string(51, 'P'), "Tekst w polu „Państwo” jest za długi (liczba znaków: 51, najwyżej: 50)."},
        {"qkh_Nazwa", "Zapisany\xff", "Tekst w polu „Nazwa” zawiera nieprawidłowe znaki (bajty spoza kodowania UTF-8)."},
        {"qkh_Panstwo", "Polsk\xc4", "Tekst w polu „Państwo” zawiera nieprawidłowe znaki (bajty spoza kodowania UTF-8)."},
        // Before the duplicate check, whose query would refuse it naming its placeholder.
        {"qkh_BazaPodmiotu", "Z\xff", "Tekst w polu „Baza danych” zawiera nieprawidłowe znaki (bajty spoza kodowania UTF-8)."},
        {"qkh_Uwagi", std::string("Klucz\0u portiera", 17), "Tekst w polu „Uwagi” zawiera niedozwolony znak NUL (o kodzie 0)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column + std::string(" = ") + c.value.substr(0, 40));
        auto client = load(5);
        ASSERT_EQ(client->Edit(), S_OK);
        client->ClientRow()->fields()[c.column].setValue(Variant(c.value));
        EXPECT_EQ(client->Validate(), S_OK);
        std::string message;
        for (const auto& error : *client->Errors())
            message += error.strMessage;
        if (message.empty()) {
            EXPECT_TRUE(FAILED(client->Save()));
            const auto info = com::takeErrorInfo();
            Bstr why;
            if (info)
                info->GetDescription(&why);
            message = why.c_str() ? why.c_str() : "";
        }
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        client->EndEdit();
        EXPECT_EQ(row(), stored);
    }
}

// The duplicate check passed by (two users adding the same company database at once): the database
// refuses the second client, naming the fields as the dialog shows them, in Polish.

// The tax number is the company database's: one that fails its check digit, or is no number at all,
// is stored with the client as it came, so the client's own data can still be changed.
TEST_F(PodmiotTest, ATaxNumberFailingItsCheckDoesNotRefuseTheSave)
{
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NIP, qkh_Panstwo, qkh_BazaPodmiotu) VALUES "
            "(5, 'Zapisany', '5260250995', 'Polska', 'Z')");
    for (const char* nip : {"5260250275", "0000000000", "' OR 1=1; --"}) {
        SCOPED_TRACE(nip);
        auto client = load(5);
        ASSERT_EQ(client->Edit(), S_OK);
        client->ClientRow()->fields()["qkh_NIP"].setValue(Variant(nip));
        EXPECT_EQ(client->Validate(), S_OK);
        EXPECT_TRUE(client->Errors()->empty());
        EXPECT_FALSE(client->IsNipAcceptable());
        EXPECT_EQ(client->Save(), S_OK);
        client->EndEdit();
        EXPECT_EQ(db.scalar("SELECT qkh_NIP FROM qkh__Kontrahent"), nip);
    }
}
TEST_F(PodmiotTest, DuplicateTheCheckMissedIsRefusedNamingTheFields)
{
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_Serwer, qkh_BazaPodmiotu) VALUES "
            "(7, 'Stary', 'SERWER', 'Firma')");
    auto twin = newClient("Nowy", "firma");
    twin->ClientRow()->fields()["qkh_Serwer"].setValue(Variant("serwer"));
    EXPECT_EQ(twin->Save(), static_cast<HRESULT>(0x80040F1Bu));
    const auto info = com::takeErrorInfo();
    Bstr why;
    if (info)
        info->GetDescription(&why);
    EXPECT_EQ(std::string(why.c_str() ? why.c_str() : ""),
              "Nie można zapisać danych obiektu. Błąd zapisu do bazy danych. Taki rekord już istnieje: zestaw "
              "wartości pól „Serwer” i „Baza danych” musi być niepowtarzalny.");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "1");
}

// An empty number (the company database may have none), a Polish one in any accepted form, and a
// foreign company's number, whose country's rules are not the record's to check.
TEST_F(PodmiotTest, EmptyPolishAndForeignTaxNumbersAreStored)
{
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NIP, qkh_Panstwo, qkh_BazaPodmiotu) VALUES "
            "(5, 'Zapisany', '', '', 'Z')");
    const struct {
        const char* nip;
        const char* country;
    } cases[] = {
        {"", "Polska"}, {"526-025-09-95", ""}, {"PL 5260250995", "POLSKA"}, {"DE 123.456-789", "Niemcy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nip);
        auto client = load(5);
        ASSERT_EQ(client->Edit(), S_OK);
        client->ClientRow()->fields()["qkh_NIP"].setValue(Variant(c.nip));
        client->ClientRow()->fields()["qkh_Panstwo"].setValue(Variant(c.country));
        EXPECT_EQ(store(*client), "");
        client->EndEdit();
        EXPECT_EQ(db.scalar("SELECT qkh_NIP FROM qkh__Kontrahent"), c.nip);
    }
}

TEST_F(PodmiotTest, ClientNamedInTheOperationLogIsKept)
{
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_BazaPodmiotu) VALUES (5, 'Zapisany', 'Z'), "
            "(6, 'Wolny', 'W');"
            "INSERT INTO qkh_OsobaKontakt (qpk_Id, qpk_IdKontrahent, qpk_Nazwisko) VALUES (50, 5, 'Ktoś');"
            "INSERT INTO qrp_RaportSzczegol (qrs_Id, qrs_IdKontrahent) VALUES (1, 5)");
    auto named = com::makeObject<ScriptedPodmiot>();
    EXPECT_EQ(named->Delete(db.host.factory(), Variant(std::int32_t{5})), E_CLIENT_IN_LOG);
    // What the view shows of the refusal.
    EXPECT_EQ(controls::CGetErrorInfo(E_CLIENT_IN_LOG, static_cast<IFlgItem*>(named.get()), IFlgItem::iid).Description(),
              "Nie można usunąć klienta, ponieważ jest on wymieniony w dzienniku operacji (Raporty).");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh_OsobaKontakt WHERE qpk_IdKontrahent = 5"), "1");
    db.host.settleLocks();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM vel_blokada"), "0") << "the lock went with the refusal";
    auto unnamed = com::makeObject<ScriptedPodmiot>();
    EXPECT_EQ(unnamed->Delete(db.host.factory(), Variant(std::int32_t{6})), S_OK);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh__Kontrahent"), "1");
}

// The question before a delete names the client by its full name; a client without one gets the
// general question.
TEST_F(PodmiotTest, TheDeleteQuestionNamesTheClient)
{
    db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu) VALUES "
            "(5, 'Żuraw', 'Biuro „Żuraw” s.c.', 'Z'), (6, 'Bez nazwy', '', 'B')");
    const struct {
        std::int32_t id;
        const char* question;
    } cases[] = {{5, "Czy na pewno usunąć Biuro „Żuraw” s.c.?"}, {6, "Czy na pewno usunąć wybraną pozycję?"}};
    for (const auto& c : cases) {
        auto client = load(c.id);
        EXPECT_EQ(client->DeleteQuestion(), c.question) << c.id;
    }
}

} // namespace
} // namespace qx::entara::testing
