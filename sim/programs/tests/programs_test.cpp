// The sibling programs' stand-ins on a company database of the test cluster: which program offers
// which module, starting and switching, and what each module leaves in the company.

#include "platform/ado/com_objects.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/error_info.h"
#include "interfaces/adminqx.h"
#include "sim/companydb/companydb.h"
#include "sim/programs/programs.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace qx::sim {
namespace {

using namespace entara;
using com::ComPtr;
using com::OleDateTime;
using com::Variant;

// Made on the first call and kept for the whole process. The argument count and array are static
// because QApplication keeps references to them for as long as it lives.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "qx_sim_programs_tests";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

// The description of the last failed call, or an empty text when there is no error information or
// it has no description. Tests read it right after the call they check, before another call can
// replace it.
std::string errorText()
{
    const auto info = com::takeErrorInfo();
    if (!info)
        return {};
    com::Bstr text;
    info->GetDescription(&text);
    return text.c_str() ? text.c_str() : "";
}

// The two company databases are made once for the whole suite, so what one test writes stays for
// the tests after it. A test that counts rows therefore needs a month, code or identifier that no
// other test uses in the same company.
class ProgramsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        application();
        server = new ado::testing::TestDatabase;
        createCompanyDatabase(server->connectionString(), company());
        // Copied before any test runs, so both companies start with the same content and a
        // difference between them comes from the tests.
        copyCompanyDatabase(server->connectionString(), company(), other());
    }
    static void TearDownTestSuite()
    {
        // FORCE ends connections that programs may still hold; without it the server refuses to
        // drop a database in use.
        server->exec("DROP DATABASE IF EXISTS " + company() + " WITH (FORCE)");
        server->exec("DROP DATABASE IF EXISTS " + other() + " WITH (FORCE)");
        // Comes after both drops, because they run through this object and the database names are
        // built from its name.
        delete server;
        server = nullptr;
    }
    // One test narrows the installed programs. Setting all five flags again, 31 in sum, keeps that
    // from reaching the next test.
    void TearDown() override { setInstalledPrograms(1 | 2 | 4 | 8 | 16); }

    static std::string company() { return server->name() + "_a"; }
    static std::string other() { return server->name() + "_b"; }

    // A starter with every field filled for Windows authentication. Tests that need a refusal
    // change single fields afterwards. The password "tajne" is also the text the command line test
    // searches for.
    static ComPtr<IStarterQX> starter(long code, const std::string& database)
    {
        auto made = com::makeObject<CStarterQX>();
        made->put_Uzytkownik("ADMIN");
        made->put_Haslo("tajne");
        made->put_Serwer("(local)");
        made->put_Baza(database.c_str());
        made->put_AutWindows(1);
        made->put_Program(code);
        return ComPtr<IStarterQX>(made.get());
    }
    // Uses EXPECT because ASSERT cannot leave a function that returns a value. After a failed
    // start the pointer comes back as the call left it, so the caller must check it before going
    // on if it may be null.
    static ComPtr<IProgramQX> start(long code, const std::string& database = company())
    {
        ComPtr<IProgramQX> program;
        const HRESULT hr = starter(code, database)->Uruchom(kStartForAutomation, program.put());
        EXPECT_EQ(hr, S_OK) << errorText();
        return program;
    }
    // Asks for the module through the program's own interface, since that is where get_Moduly is.
    // The result of PodajObiekt is not checked here, so a module the program lacks shows only in
    // the returned pointer.
    template <class Program>
    static ComPtr<IUnknown> module(const ComPtr<IProgramQX>& program, REFGUID id)
    {
        ComPtr<IModulyQX> modules;
        EXPECT_EQ(program.as<Program>()->get_Moduly(modules.put()), S_OK);
        ComPtr<IUnknown> object;
        modules->PodajObiekt(id, object.put());
        return object;
    }
    // Reads the first field of the first row over a connection of its own, so it sees only what a
    // program has committed. "(brak)" means no row and "NULL" an empty value, which keeps the two
    // apart in a failed comparison.
    static std::string scalar(const std::string& database, const std::string& sql)
    {
        auto descriptor = ado::ConnectionString::parse(server->connectionString());
        descriptor.catalog = database;
        auto connection = ado::Connection::create();
        connection->open(descriptor.format());
        const auto rows = connection->execute(sql);
        if (rows->eof())
            return "(brak)";
        const auto value = rows->fields()[0L].value();
        return value.isNull() ? "NULL" : value.toText();
    }
    // The first day of the month, the form in which the tests pass a period to the modules.
    static DATE month(int year, int monthOfYear) { return OleDateTime(year, monthOfYear, 1).value(); }

    static ado::testing::TestDatabase* server;
};
ado::testing::TestDatabase* ProgramsTest::server = nullptr;

TEST_F(ProgramsTest, EachProgramOffersTheModulesOfItsKind)
{
    const GUID personnel = IPersonelQX::iid, taxes = IDeklaracjeQX::iid, zus = IDeklaracjeZUSQX::iid,
               ledger = IWydrukiKsiegoweQX::iid, data = IDaneFirmyQX::iid;
    // What is expected of each program beyond personnel and company data, which all five must
    // offer.
    struct Case {
        long code;
        bool taxes, zus, ledger, parameters, period;
    };
    for (const Case& c : {Case{kCodeDravo, false, false, false, false, false},
                          Case{kCodeTammer, true, false, true, true, true}, Case{kCodeKelvex, true, false, true, true, true},
                          Case{kCodeSolvane, true, true, false, true, false},
                          Case{kCodeBrisel, true, true, false, true, false}}) {
        SCOPED_TRACE(c.code);
        const auto program = start(c.code);
        ASSERT_TRUE(program);
        ComPtr<IModulyQX> modules;
        // The flag is the program's bit among the installed programs: 1, 2, 4, 8 or 16. It is a
        // different number from the code, so the comparisons and the switch below go by the flag.
        const auto* kind = programKind(c.code);
        // Each program answers its own interface only.
        EXPECT_EQ(static_cast<bool>(program.tryAs<IDravoQX>()), kind->flag == 1);
        EXPECT_EQ(static_cast<bool>(program.tryAs<ITammerQX>()), kind->flag == 2);
        EXPECT_EQ(static_cast<bool>(program.tryAs<IBriselQX>()), kind->flag == 4);
        EXPECT_EQ(static_cast<bool>(program.tryAs<IKelvexQX>()), kind->flag == 8);
        EXPECT_EQ(static_cast<bool>(program.tryAs<ISolvaneQX>()), kind->flag == 16);
        // Only Tammer and Kelvex have a working period, the same two that offer the ledger
        // printouts.
        EXPECT_EQ(static_cast<bool>(program.tryAs<IOkresQX>()), c.period);
        switch (kind->flag) {
        case 1: program.as<IDravoQX>()->get_Moduly(modules.put()); break;
        case 2: program.as<ITammerQX>()->get_Moduly(modules.put()); break;
        case 4: program.as<IBriselQX>()->get_Moduly(modules.put()); break;
        case 8: program.as<IKelvexQX>()->get_Moduly(modules.put()); break;
        default: program.as<ISolvaneQX>()->get_Moduly(modules.put()); break;
        }
        // An offered module needs both a success code and an object; a success with a null pointer
        // counts as not offered.
        const auto offers = [&](REFGUID id) {
            ComPtr<IUnknown> object;
            return SUCCEEDED(modules->PodajObiekt(id, object.put())) && object;
        };
        EXPECT_TRUE(offers(personnel));
        EXPECT_TRUE(offers(data));
        EXPECT_EQ(offers(taxes), c.taxes);
        EXPECT_EQ(offers(zus), c.zus);
        EXPECT_EQ(offers(ledger), c.ledger);
        // The parameter module has a different identifier for each kind of program, so it is taken
        // from the kind and not from a fixed interface.
        EXPECT_EQ(offers(kind->parameters), c.parameters);
        long ignored = 0;
        EXPECT_EQ(program->Zamknij(&ignored), S_OK);
        ComPtr<IUnknown> closed;
        // The module list was fetched before the program closed and is still held. The call must
        // reach it and be refused with its own code, even for a module it offered a moment ago.
        EXPECT_EQ(modules->PodajObiekt(personnel, closed.put()), E_QX_PROGRAM_CLOSED) << "a closed program answers nothing";
    }
}

TEST_F(ProgramsTest, StartFailsForProgramsNotInstalledAndCompaniesOutOfReach)
{
    // Leaves Dravo (1) and Tammer (2) installed. Kelvex has flag 8, which is not in 3, so its
    // start must fail before the company matters.
    setInstalledPrograms(1 | 2);
    ComPtr<IProgramQX> program;
    EXPECT_EQ(starter(kCodeKelvex, company())->Uruchom(kStartForAutomation, program.put()), E_QX_PROGRAM_MISSING);
    EXPECT_EQ(errorText(), "Program Kelvex QX nie jest zainstalowany.");
    EXPECT_FALSE(program);

    // Tammer is installed, so this failure can come only from the database, which does not exist.
    EXPECT_EQ(starter(kCodeTammer, server->name() + "_brak")->Uruchom(kStartForAutomation, program.put()),
              E_QX_DATABASE_GONE);
    EXPECT_NE(errorText().find("Nie można uruchomić programu Tammer QX"), std::string::npos);

    auto refused = starter(kCodeTammer, company());
    // Switches from Windows authentication to an SQL login the server does not know. The database
    // exists, so the refusal is about the login and has a code different from that of a missing
    // database.
    refused->put_AutWindows(0);
    refused->put_SQLUzytkownik("nie_ma_takiego_loginu");
    refused->put_SQLHaslo("x");
    EXPECT_EQ(refused->Uruchom(kStartForAutomation, program.put()), E_QX_SERVER_REFUSED);

    // A database of an older version: the program asks for its conversion first.
    server->exec("CREATE DATABASE " + server->name() + "_stara");
    EXPECT_EQ(starter(kCodeTammer, server->name() + "_stara")->Uruchom(kStartForAutomation, program.put()), E_FAIL);
    EXPECT_NE(errorText().find("wymaga konwersji"), std::string::npos);
    // Dropped here because the suite's teardown knows only the two company databases.
    server->exec("DROP DATABASE " + server->name() + "_stara");
}

TEST_F(ProgramsTest, SwitchingTheCompanyKeepsTheProgram)
{
    // Starts on the first company and then moves to its copy. The module is fetched after the
    // move, and the two counts show that its declaration went to the copy and left the first
    // company untouched.
    const auto program = start(kCodeKelvex);
    EXPECT_EQ(program->OtworzPodmiot(starter(kCodeKelvex, other()).get()), S_OK) << errorText();
    auto taxes = module<IKelvexQX>(program, IDeklaracjeQX::iid).as<IDeklaracjeQX>();
    long done = 0, notDone = 0;
    ASSERT_EQ(taxes->Nalicz("VAT-7", month(2006, 3), &done, &notDone), S_OK) << errorText();
    EXPECT_EQ(scalar(other(), "SELECT count(*) FROM dk_Deklaracja WHERE dk_Kod = 'VAT-7'"), "1");
    EXPECT_EQ(scalar(company(), "SELECT count(*) FROM dk_Deklaracja WHERE dk_Kod = 'VAT-7'"), "0");

    // The company itself could be opened; the starter is refused for its Solvane code, as the
    // running program is Kelvex.
    EXPECT_EQ(program->OtworzPodmiot(starter(kCodeSolvane, company()).get()), E_INVALIDARG)
        << "a program opens only the companies of its own kind of starter";
    EXPECT_EQ(program->OtworzPodmiot(starter(kCodeKelvex, server->name() + "_brak").get()), E_QX_DATABASE_GONE);
    // Uses the module fetched before the two failed switches. It must still write to the second
    // company, which the next query confirms by finding CIT-2 there.
    ASSERT_EQ(taxes->Nalicz("CIT-2", month(2006, 3), &done, &notDone), S_OK) << "a failed switch keeps the company";
    EXPECT_EQ(scalar(other(), "SELECT count(*) FROM dk_Deklaracja WHERE dk_Kod = 'CIT-2'"), "1");
}

TEST_F(ProgramsTest, DeclarationsAreCalculatedOnFormsInForceAndPrintedWhenCalculated)
{
    const auto program = start(kCodeTammer);
    auto taxes = module<ITammerQX>(program, IDeklaracjeQX::iid).as<IDeklaracjeQX>();
    // Starting from -1 shows that the call wrote the counts, since neither expected value is
    // negative.
    long done = -1, notDone = -1;
    // The PIT-5 form is in force in December 2006 but no longer in January 2007, so the same code
    // is refused for one month and calculated for the other.
    EXPECT_EQ(taxes->Nalicz("PIT-5", month(2007, 1), &done, &notDone), E_INVALIDARG);
    EXPECT_EQ(errorText(), "Formularz deklaracji PIT-5 nie obowiązuje w okresie 01.2007.");
    ASSERT_EQ(taxes->Nalicz("PIT-5", month(2006, 12), &done, &notDone), S_OK);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(notDone, 0);

    QTemporaryDir folder;
    // The printer argument may be a path: one ending in .pdf makes the program write a file
    // instead of using a printer.
    const std::string pdf = folder.filePath("deklaracja.pdf").toStdString();
    ASSERT_EQ(taxes->Drukuj("PIT-5", month(2006, 12), pdf.c_str(), 2, &done, &notDone), S_OK) << errorText();
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::ifstream file(pdf, std::ios::binary);
    std::string head(5, '\0');
    file.read(head.data(), 5);
    // Every PDF file begins with these five characters, so a file that is empty or of another
    // format fails here.
    EXPECT_EQ(head, "%PDF-");
    // The 2 passed to Drukuj as the number of copies must be what the company's register of
    // printouts holds.
    EXPECT_EQ(scalar(company(), "SELECT wy_Kopie FROM wyd_Wydruk WHERE wy_Rodzaj = 'Deklaracja PIT-5'"), "2");

    // A printout that fails is counted as not done and says why: the program, the document, the cause.
    // Under a file, not a folder: no file can be written there, whoever runs the test.
    const std::string notAFolder = folder.filePath("plik.txt").toStdString();
    std::ofstream(notAFolder) << "nie folder";
    const std::string pit5 = "Program Tammer QX nie wydrukował dokumentu „Deklaracja PIT-5 za 12.2006”: ";
    // Each case has one thing wrong. VAT-7 has a good target but was never calculated. The three
    // PIT-5 cases are calculated but have an unknown printer, a path under a plain file, and a
    // path without .pdf, which is taken for a folder that does not exist.
    const struct {
        const char* code;
        std::string printer;
        std::string cause;
    } failures[] = {
        {"VAT-7", pdf, "Program Tammer QX nie wydrukował dokumentu „Deklaracja VAT-7 za 11.2006”: deklaracja nie "
                       "została naliczona."},
        {"PIT-5", "Drukarka, której nie ma", pit5 + "drukarka „Drukarka, której nie ma” nie istnieje."},
        {"PIT-5", notAFolder + "/deklaracja.pdf",
         pit5 + "nie można zapisać pliku „" + notAFolder + "/deklaracja.pdf”: element ścieżki nie jest folderem."},
        {"PIT-5", folder.filePath("brak").toStdString(),
         pit5 + "folder „" + folder.filePath("brak").toStdString() + "” nie istnieje."},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.printer);
        // PIT-5 was calculated above for December, so only its target can fail. VAT-7 is asked for
        // November.
        const DATE period = month(2006, std::string(failure.code) == "VAT-7" ? 11 : 12);
        // Reset on each pass, so that 0 and 1 must come from this call and not from the one
        // before.
        done = notDone = -1;
        EXPECT_TRUE(FAILED(taxes->Drukuj(failure.code, period, failure.printer.c_str(), 1, &done, &notDone)));
        EXPECT_EQ(errorText(), failure.cause);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(notDone, 1);
    }
    // Transfer orders go through the same reporting, but the message names the order and not the
    // declaration.
    EXPECT_TRUE(FAILED(taxes->DrukujPrzelewy("PIT-5", month(2006, 12), "Drukarka, której nie ma", &done, &notDone)));
    EXPECT_EQ(errorText(), "Program Tammer QX nie wydrukował dokumentu „Polecenie przelewu do deklaracji PIT-5 za "
                           "12.2006”: drukarka „Drukarka, której nie ma” nie istnieje.");
}

TEST_F(ProgramsTest, ZusDeclarationsAreMadeCountedExportedAndFinished)
{
    const auto program = start(kCodeSolvane);
    auto zus = module<ISolvaneQX>(program, IDeklaracjeZUSQX::iid).as<IDeklaracjeZUSQX>();
    Variant count;
    // Relies on no other test making declarations for May 2006 in this company.
    ASSERT_EQ(zus->Liczba(month(2006, 5), &count), S_OK);
    EXPECT_EQ(count.get<VT_I4>(), 0);
    // Two declarations for the same month are allowed; the second does not replace the first.
    for (int i = 0; i < 2; ++i) {
        ComPtr<IUnknown> made;
        ASSERT_EQ(zus->Nowa(month(2006, 5), made.put()), S_OK);
        EXPECT_EQ(made.as<IDeklaracjaZUSQX>()->Zakoncz(), S_OK);
    }
    ASSERT_EQ(zus->Liczba(month(2006, 5), &count), S_OK);
    EXPECT_EQ(count.get<VT_I4>(), 2);
    ComPtr<IUnknown> second;
    // Positions count from 1, so with two declarations 2 is the last one, and 3 is refused at the
    // end of the test.
    ASSERT_EQ(zus->Pozycja(Variant(std::int32_t{2}), second.put()), S_OK);
    // The program is given the folder of a bulk run's files and names its own file in it.
    QTemporaryDir folder;
    const std::string absentFolder = folder.filePath("brak").toStdString();
    EXPECT_EQ(second.as<IDeklaracjaZUSQX>()->Eksportuj(absentFolder.c_str()), E_INVALIDARG);
    EXPECT_EQ(errorText(), "Folder eksportu „" + absentFolder + "” nie istnieje.");
    ASSERT_EQ(second.as<IDeklaracjaZUSQX>()->Eksportuj(folder.path().toStdString().c_str()), S_OK) << errorText();
    // The file name is made of the database name, the form, the month and the extension, so
    // exports of several companies into one folder do not overwrite each other.
    const std::string file = folder.filePath(QString::fromStdString(company() + " DRA 05.2006.kdu")).toStdString();
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // The highest identifier belongs to the second declaration, the one exported. Its row must
    // hold the full path of the file, not just the folder.
    EXPECT_EQ(scalar(company(), "SELECT zd_Eksport FROM zus_Deklaracja ORDER BY zd_Id DESC LIMIT 1"), file);
    ComPtr<IUnknown> missing;
    EXPECT_EQ(zus->Pozycja(Variant(std::int32_t{3}), missing.put()), E_INVALIDARG);
}

TEST_F(ProgramsTest, UsersAreFoundByIdentifierOrNameAndSavedWithRights)
{
    const auto program = start(kCodeDravo);
    auto personnel = module<IDravoQX>(program, IPersonelQX::iid).as<IPersonelQX>();
    ComPtr<IUzytkownikQX> user;
    // The same user is found by identifier and by surname followed by first name.
    for (const char* key : {"LZ", "Zieliński Łukasz"}) {
        ASSERT_EQ(personnel->Znajdz(key, user.put()), S_OK) << key;
        Variant identifier;
        user->get_Identyfikator(&identifier);
        EXPECT_EQ(identifier.toText(), "LZ") << key;
    }
    ASSERT_EQ(personnel->Znajdz("Administrator", user.put()), S_OK) << "a user without a first name by surname";
    EXPECT_TRUE(FAILED(personnel->Znajdz("Nikt Taki", user.put())));

    ASSERT_EQ(personnel->Dodaj("KN", user.put()), S_OK);
    user->put_Nazwisko(Variant(std::string("Nowak")));
    user->put_Imie(Variant(std::string("Kinga")));
    // The text is expected back unchanged from the table below: the module stores the password as
    // it is given.
    user->put_Haslo(Variant(std::string("zaszyfrowane")));
    user->put_Status(Variant(true));
    // A recordset built in memory with no connection. Its fields must be appended before it is
    // opened, because an open recordset has a fixed set of fields.
    auto rights = ado::Recordset::create();
    rights->fields().append("IdUzytkownik", ado::adInteger, 4, ado::adFldUpdatable);
    rights->fields().append("upr_Id", ado::adInteger, 4, ado::adFldUpdatable);
    rights->fields().append("CzyJestUprawnienie", ado::adBoolean, 1, ado::adFldUpdatable);
    rights->setLockType(ado::adLockBatchOptimistic);
    rights->open();
    // One row for each right, granted or not. Only granted rights become rows in the company, so
    // 3, 7 and 12 with 7 refused must give "3,12".
    for (auto [right, granted] : {std::pair{3, true}, std::pair{7, false}, std::pair{12, true}}) {
        rights->addNew();
        rights->fields()["IdUzytkownik"].setValue(Variant(std::int32_t{5}));
        rights->fields()["upr_Id"].setValue(Variant(std::int32_t{right}));
        rights->fields()["CzyJestUprawnienie"].setValue(Variant(granted));
        rights->update();
    }
    ASSERT_EQ(user->put_Uprawnienia(ado::wrapRecordset(rights).get()), S_OK) << errorText();
    ASSERT_EQ(user->Zapisz(), S_OK) << errorText();
    EXPECT_EQ(scalar(company(), "SELECT uz_Nazwisko || ' ' || uz_Imie || ' ' || uz_Haslo FROM pd_Uzytkownik "
                                "WHERE uz_Identyfikator = 'KN'"),
              "Nowak Kinga zaszyfrowane");
    // Finds the rights through the saved user's own identifier, so the check does not depend on
    // the 5 written into the recordset. The order inside string_agg makes the text the same on
    // each run.
    EXPECT_EQ(scalar(company(), "SELECT string_agg(uu_IdUpr::text, ',' ORDER BY uu_IdUpr) FROM pd_UzytkownikUpr "
                                "JOIN pd_Uzytkownik ON uz_Id = uu_IdUzytkownik WHERE uz_Identyfikator = 'KN'"),
              "3,12");

    ComPtr<IUzytkownikQX> twin;
    // Adding only prepares a user, so a taken identifier is accepted here and refused when the
    // user is saved.
    ASSERT_EQ(personnel->Dodaj("KN", twin.put()), S_OK);
    EXPECT_TRUE(FAILED(twin->Zapisz())) << "identifiers are unique in the company";
}

TEST_F(ProgramsTest, ParameterSetsOfTheProgramsRowsAreKeptByValue)
{
    {
        // The inner block lets go of the first program and its set before the second program
        // starts, so the value read later has to come from the company database.
        const auto program = start(kCodeSolvane);
        auto parameters = module<ISolvaneQX>(program, kParametrySolvane).as<IParametryQX>();
        ComPtr<IZestawParametrowQX> set;
        EXPECT_EQ(parameters->Zestaw(20, set.put()), E_INVALIDARG) << "mileage rates are the simplified books' only";
        ASSERT_EQ(parameters->Zestaw(22, set.put()), S_OK);
        long count = 0;
        set->get_Liczba(&count);
        EXPECT_EQ(count, 7);
        // The set has seven values, so 8 is just past the end and must be refused without harm to
        // the save that follows.
        EXPECT_EQ(set->put_Wartosc(8, Variant(1)), E_INVALIDARG);
        // Kept as text with its decimal comma. The second program must return the same "12,5", not
        // a number formatted anew.
        ASSERT_EQ(set->put_Wartosc(3, Variant(std::string("12,5"))), S_OK);
        ASSERT_EQ(set->Zapisz(), S_OK) << errorText();
    }
    const auto program = start(kCodeSolvane);
    ComPtr<IZestawParametrowQX> set;
    ASSERT_EQ(module<ISolvaneQX>(program, kParametrySolvane).as<IParametryQX>()->Zestaw(22, set.put()), S_OK);
    Variant value;
    set->get_Wartosc(3, &value);
    EXPECT_EQ(value.toText(), "12,5");
    long confirmed = -1;
    // The edit window reports success although nothing was confirmed; the caller learns that from
    // the 0 in the second argument.
    EXPECT_EQ(set->OknoEdycji(0, &confirmed), S_OK);
    EXPECT_EQ(confirmed, 0);
}

TEST_F(ProgramsTest, ProgramForTheUserGetsNoPasswordOnItsCommandLine)
{
    ComPtr<IProgramQX> program;
    ASSERT_EQ(starter(kCodeKelvex, company())->Uruchom(kStartForUser, program.put()), S_OK) << errorText();
    // Until the started child has run exec it still shows the test's own command line.
    bool seen = false;
    // The program runs as a separate process that may take a while to appear, so the search
    // repeats every 20 milliseconds for at most ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            // Entries of /proc that are not processes, or whose process has just ended, give an
            // empty text and are passed over below.
            std::ifstream file(entry.path() / "cmdline", std::ios::binary);
            std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // Both texts are needed. The test's own name, qx_sim_programs_tests, also contains the
            // first one, but its command line does not hold the company's database name.
            if (line.find("qx_sim_program") == std::string::npos || line.find(company()) == std::string::npos)
                continue;
            seen = true;
            EXPECT_EQ(line.find("tajne"), std::string::npos);
        }
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Without this the test would pass when no such process was ever found and the password was
    // never looked for.
    EXPECT_TRUE(seen);
    long ignored = 0;
    EXPECT_EQ(program->Zamknij(&ignored), S_OK);
}

} // namespace
} // namespace qx::sim
