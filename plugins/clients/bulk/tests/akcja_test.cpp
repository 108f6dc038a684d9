// The engine of the bulk operations on company databases of the test cluster, driving the sibling
// programs' stand-ins.

#include "bulk_test_support.h"

#include "platform/ado/com_objects.h"
#include "platform/base/error.h"
#include "platform/com/error_info.h"
#include "plugins/clients/bulk/akcja.h"
#include "plugins/clients/bulk/bazastatus.h"
#include "plugins/clients/bulk/bulkrun.h"
#include "plugins/clients/bulk/operationlog.h"
#include "controls/testing/loggedwarnings.h"
#include "plugins/clients/common/helpers.h"
#include "interfaces/adminqx.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace qx::entara::testing {
namespace {

using com::OleDateTime;
using com::Variant;

// Each test gets its own BulkDatabase and makes its engines through engine(), which binds them to
// the host of that database. Tests change the engine's public members afterwards to choose the
// month, the actions or the allowed programs.
class AkcjaTest : public ::testing::Test {
protected:
    // The engine of a declarations run for March 2006.
    std::unique_ptr<CAkcja> engine(long kind = okTaxes, long row = 0)
    {
        auto made = std::make_unique<CAkcja>(db.host.instance());
        made->m_nRodzaj = kind;
        made->m_nOperacja = row;
        made->m_nRok = 2006;
        made->m_nMiesiac = 3;
        return made;
    }
    // The status is read from the office's table directly, not through the engine, so a check
    // shows what was really written.
    std::string status(long id) { return db.scalar("SELECT qsb_Status FROM qkh_StatusBD WHERE qsb_IdKontrahent = " + std::to_string(id)); }

    BulkDatabase db;
};

TEST_F(AkcjaTest, ProgramIsChosenByPriorityAmongTheAllowedOnes)
{
    struct Case {
        int bookkeeping, payroll;
        long allowed, program;
    };
    // The programs are bits, and 31 allows all five. A client with 3 and 2 is served by 8 and by
    // 16: with everything allowed 8 wins, and with 16 + 4 allowed 16 is left. The last case allows
    // every bit but 8, the one a client with 3 and 0 needs, so nothing fits and the expected
    // program is 0.
    const Case cases[] = {
        {3, 2, 31, 8}, {3, 2, 16 + 4, 16}, {0, 0, 31, 1}, {0, 0, 8 + 2, 0}, {1, 1, 31, 2},
        {2, 1, 16 + 4, 4}, {0, 2, 31, 16}, {3, 0, 2 + 16 + 4 + 1, 0},
    };
    long id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        db.client(id, "firma_" + std::to_string(id), c.bookkeeping, c.payroll);
        auto akcja = engine();
        akcja->m_nDozwoloneProgramy = c.allowed;
        // The client must be loaded first: it fills m_nProgramyKlienta, from which the next call
        // chooses.
        ASSERT_EQ(akcja->WczytajKlienta(id), S_OK);
        const HRESULT hr = akcja->PrzygotujStarter(akcja->m_nProgramyKlienta);
        if (c.program == 0) {
            // Program 0 in the table stands for no choice: the call fails and the message names
            // the client as the cause.
            EXPECT_EQ(hr, E_FAIL);
            EXPECT_EQ(akcja->PodajKomunikat(), "Nieprawidłowy podmiot");
        } else {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(akcja->m_nProgram, c.program);
        }
        ++id;
    }
    // Row 3 has a name; row 25 has none and gives an empty text instead of a failure.
    EXPECT_EQ(CAkcja::NazwaOperacji(3), "PIT-5");
    EXPECT_EQ(CAkcja::NazwaOperacji(25), "");
}

TEST_F(AkcjaTest, ProgramIsSwitchedForClientsItServesAndRestartedForOthers)
{
    // The first two clients are both served by program 8, the third by program 4 alone, so the
    // sequence goes through a start, a switch and a restart.
    db.client(1, db.company("a"), 3, 0);
    db.client(2, db.company("b"), 3, 2);
    db.client(3, db.company("c"), 0, 1);
    auto akcja = engine();
    ASSERT_EQ(akcja->PrzygotujKlienta(1), S_OK) << akcja->PodajKomunikat();
    EXPECT_EQ(akcja->PodajKomunikat(), "Operacja zakończona pomyślnie.");
    // The copy holds on to the first program's object, so a program started later cannot appear at
    // the same address and pass for it in the comparisons below.
    const auto first = akcja->m_spProgram;
    ASSERT_EQ(akcja->PrzygotujKlienta(2), S_OK) << akcja->PodajKomunikat();
    EXPECT_EQ(akcja->m_spProgram.get(), first.get()) << "Kelvex QX serves the second client too: switched";
    EXPECT_EQ(akcja->m_nProgram, 8);
    ASSERT_EQ(akcja->PrzygotujKlienta(3), S_OK) << akcja->PodajKomunikat();
    EXPECT_NE(akcja->m_spProgram.get(), first.get()) << "only Brisel QX serves the third: restarted";
    EXPECT_EQ(akcja->m_nProgram, 4);
    // The engine remembers whose database is open; closing the program resets this to kNoneLong.
    EXPECT_EQ(akcja->m_idKlientaOtwartego, 3);

    EXPECT_EQ(akcja->ZamknijProgram(), S_OK);
    EXPECT_EQ(akcja->m_idKlientaOtwartego, kNoneLong);
    EXPECT_EQ(akcja->ZamknijProgram(), S_OK) << "closing twice is harmless";
}

// A class under the starter's identifier that does not answer the starter's interface.
class NotAStarter : public com::Implements<IOkresQX> {
public:
    static constexpr CLSID clsid = CLSID_StarterQX;
    HRESULT UstawOkres(DATE) override { return S_OK; }
};

// Such a class leaves the engine without a starter: its use fails with E_POINTER, and nothing starts.
TEST_F(AkcjaTest, AStarterWithoutItsInterfaceLeavesNoStarterWhoseUseFails)
{
    db.client(1, db.company("a"), 3, 0);
    // Registered before the engine is made, because the engine looks for its starter while it is
    // being constructed, as the check of m_spStarter right after it shows.
    const auto notAStarter = com::registerClass<NotAStarter>();
    std::unique_ptr<CAkcja> akcja;
    ASSERT_NO_THROW(akcja = engine());
    EXPECT_FALSE(akcja->m_spStarter);
    // Both ways in are tried: starting a program directly, and preparing a client, which comes to
    // the starter on its own path. The two checks after them show that neither left a starter or a
    // program behind.
    EXPECT_EQ(akcja->UruchomProgram(1, 8), E_POINTER);
    EXPECT_EQ(akcja->PrzygotujKlienta(1), E_POINTER);
    EXPECT_FALSE(akcja->m_spStarter);
    EXPECT_FALSE(akcja->m_spProgram);
}

TEST_F(AkcjaTest, TimePointCheckWritesTheStatusTransitions)
{
    const std::string company = db.company("a");
    db.client(1, company, 3, 0);
    // No company is created under this name, so the second client points at a database that does
    // not exist.
    db.client(2, db.office.database.name() + "_nie_ma", 3, 0);
    auto akcja = engine();
    const auto companyTime = [&] { return db.companyScalar(company, "SELECT pc_Czas FROM pd_PunktCzasowy"); };

    // No office row and no time point in the company: both count as zero, so they agree.
    EXPECT_EQ(akcja->SprawdzPunktyCzasowe(1), S_OK);
    // The check itself creates the client's office row; there was none before it.
    EXPECT_EQ(status(1), "0");
    // A written time point is kept on both sides.
    ASSERT_EQ(akcja->UstawPunktCzasowy(1), S_OK);
    // The company has a time point now, where it had none before.
    EXPECT_NE(companyTime(), "(brak)");
    EXPECT_EQ(akcja->SprawdzPunktyCzasowe(1), S_OK);
    // Somebody worked on the company without the office: one second off is a disagreement.
    db.companyScalar(company, "UPDATE pd_PunktCzasowy SET pc_Czas = pc_Czas + interval '1 second' RETURNING 1");
    // The company's time is one second ahead of the office's copy, so the check fails and writes
    // status 2, where the same call above wrote 0.
    EXPECT_EQ(akcja->SprawdzPunktyCzasowe(1), E_FAIL);
    EXPECT_EQ(akcja->PodajKomunikat(), "Niezgodne punkty czasowe.");
    EXPECT_EQ(status(1), "2");
    EXPECT_EQ(akcja->PrzygotujKlienta(1), E_FAIL) << "no step runs in a client whose time points disagree";
    EXPECT_FALSE(akcja->m_spProgram);
    // A database that is gone: status 1, the write too.
    EXPECT_EQ(akcja->SprawdzPunktyCzasowe(2), E_QX_DATABASE_GONE);
    EXPECT_EQ(akcja->PodajKomunikat(), GetResultText(E_QX_DATABASE_GONE)) << "the code's own text";
    EXPECT_EQ(status(2), "1");
    EXPECT_EQ(akcja->UstawPunktCzasowy(2), E_QX_DATABASE_GONE);
    EXPECT_EQ(status(2), "1");
    // An unknown client.
    EXPECT_EQ(akcja->SprawdzPunktyCzasowe(99), E_NO_CURRENT_RECORD);
}

// The running program's company-data object as a test scripts it: what the provider answers and what
// the edit window returns.
class ScriptedCompanyData : public com::Implements<IDaneFirmyQX> {
public:
    explicit ScriptedCompanyData(long window) : m_window(window) {}
    // The window's outcome travels through the out parameter while the call itself succeeds, so
    // the engine has to look at both.
    HRESULT OknoEdycji(long, long* result) override
    {
        *result = m_window;
        return S_OK;
    }

private:
    long m_window;
};

// Hands out a ScriptedCompanyData, or fails with a text of its own when told to, which lets a test
// see whether that text reaches the engine's message.
class ScriptedModules : public com::Implements<IModulyQX> {
public:
    ScriptedModules(HRESULT provided, long window) : m_provided(provided), m_window(window) {}
    HRESULT PodajObiekt(REFGUID, IUnknown** object) override
    {
        if (FAILED(m_provided))
            return com::reportError(m_provided, "Program nie udostępnia danych firmy.");
        *object = com::ComPtr<IUnknown>(com::makeObject<ScriptedCompanyData>(m_window)->identity()).detach();
        return S_OK;
    }

private:
    HRESULT m_provided;
    long m_window;
};

// Replaces the running program's interface in the engine and passes the two scripted answers down:
// this class gives the modules, the modules give the company data, and that gives the window's
// result.
class ScriptedKelvex : public com::Implements<IKelvexQX> {
public:
    ScriptedKelvex(HRESULT provided, long window) : m_provided(provided), m_window(window) {}
    HRESULT get_Moduly(IModulyQX** modules) override
    {
        *modules = com::makeObject<ScriptedModules>(m_provided, m_window).detach();
        return S_OK;
    }

private:
    HRESULT m_provided;
    long m_window;
};

// The window's own result decides: a negative one is returned with its text and writes no time point;
// any other is followed by a time point. A provider that fails is a COM error with its own cause.
TEST_F(AkcjaTest, CompanyDataWindowResultDecidesTheTimePoint)
{
    // A window value of 1 is positive and counts as success, while E_ACCESSDENIED is negative as a
    // long and counts as failure. The same code comes once from the window and once from the
    // provider: the first closes the program, the second leaves it open.
    const struct {
        const char* what;
        HRESULT provided;
        long window;
        HRESULT result;
        bool timePoint, closed;
    } cases[] = {
        {"confirmed", S_OK, 0, S_OK, true, true},
        {"closed without confirming", S_OK, 1, S_OK, true, true},
        {"window fails by its result", S_OK, E_ACCESSDENIED, E_ACCESSDENIED, false, true},
        {"provider fails", E_ACCESSDENIED, 0, E_ACCESSDENIED, false, false},
    };
    long client = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own client and company (d1, d2 and so on), so the time points counted
        // below come from that case alone.
        const std::string company = db.company("d" + std::to_string(++client));
        db.client(client, company, 3, 0);
        auto akcja = engine();
        ASSERT_EQ(akcja->PrzygotujKlienta(client), S_OK) << akcja->PodajKomunikat();
        ASSERT_TRUE(akcja->m_spKelvex);
        // The script is put in after the client was prepared, so a program has really been started
        // and m_nProgram is set; the last checks need that to see whether it was closed.
        akcja->m_spKelvex = com::makeObject<ScriptedKelvex>(c.provided, c.window);
        EXPECT_EQ(akcja->OtworzDaneKlienta(client, nullptr), c.result);
        // One row means that a time point followed the window, none that the failure stopped it.
        EXPECT_EQ(db.companyScalar(company, "SELECT count(*)::int FROM pd_PunktCzasowy"), c.timePoint ? "1" : "0");
        EXPECT_EQ(akcja->m_nProgram == 0, c.closed) << "the program is closed once its window returned";
        if (c.provided == E_ACCESSDENIED) {
            // The message is the text of the code, not the words the scripted provider reported.
            EXPECT_EQ(akcja->PodajKomunikat(), GetResultText(E_ACCESSDENIED));
        } else if (FAILED(c.result)) {
            // A failed window must not be told as a failure to start the client's program, which
            // had started.
            EXPECT_NE(akcja->PodajKomunikat(), "Błąd uruchomienia podmiotu");
        }
    }
}

TEST_F(AkcjaTest, TaxDeclarationStepsComposeMessagesWithCounts)
{
    const std::string company = db.company("a");
    db.client(1, company, 3, 0);
    // Two states are bound to actions of the VAT-7 process: subtype 1 goes with calculating and
    // subtype 2 with printing, as the states asserted below show. The last row gives client 1 this
    // process.
    db.exec("INSERT INTO qsl_Atrybut VALUES (1, 'VAT-7', 0);"
            "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja, qst_AkcjaTyp, qst_AkcjaPodtyp) "
            "VALUES (1, 1, 'Naliczona', 1, 0, 1), (2, 1, 'Wydrukowana', 2, 0, 2);"
            "INSERT INTO qkh_Atrybut VALUES (1, 1, 1)");
    auto akcja = engine(okTaxes, 0);
    QTemporaryDir folder;
    // The printer is a path to a file, so the printout can be checked by the file's existence.
    akcja->m_strDrukarka = folder.filePath("vat7.pdf").toStdString();

    // February has no calculated declaration, so printing finds one to do and does none: "0 z 1".
    akcja->m_nMiesiac = 2;
    EXPECT_EQ(akcja->WykonajDeklaracje(1, daPrint), E_FAIL);
    EXPECT_EQ(akcja->PodajKomunikat(), "Operacja zakończona niepowodzeniem. Wydrukowano 0 z 1 deklaracji.");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh_AtrybutStan"), "0") << "a declaration not done sets no state";

    akcja->m_nMiesiac = 3;
    ASSERT_EQ(akcja->WykonajDeklaracje(1, daCalculate), S_OK) << akcja->PodajKomunikat();
    EXPECT_EQ(akcja->PodajKomunikat(), "Operacja zakończona pomyślnie. Naliczono 1 z 1 deklaracji.");
    EXPECT_EQ(db.companyScalar(company, "SELECT dk_Kod || ' ' || dk_Okres FROM dk_Deklaracja"), "VAT-7 2006-03-01");
    // Year, month and state in one text: the calculation in March 2006 set state 1.
    EXPECT_EQ(db.scalar("SELECT qas_Rok || '-' || qas_Miesiac || ':' || qas_IdStan FROM qkh_AtrybutStan"), "2006-3:1");
    ASSERT_EQ(akcja->WykonajDeklaracje(1, daPrint), S_OK);
    EXPECT_EQ(akcja->PodajKomunikat(), "Operacja zakończona pomyślnie. Wydrukowano 1 z 1 deklaracji.");
    EXPECT_TRUE(std::filesystem::exists(akcja->m_strDrukarka));
    // The printout moved the same month on to state 2.
    EXPECT_EQ(db.scalar("SELECT qas_IdStan FROM qkh_AtrybutStan"), "2");
    EXPECT_EQ(status(1), "0") << "each successful step leaves a new time point";
    // The engine changed the company itself and renewed the time point on both sides, so the check
    // finds them equal.
    EXPECT_EQ(akcja->SprawdzPunktyCzasowe(1), S_OK);

    // Exporting is not offered for this kind of declaration; the message has no count, unlike
    // those of the steps above.
    EXPECT_EQ(akcja->WykonajDeklaracje(1, daExport), E_FAIL);
    EXPECT_EQ(akcja->PodajKomunikat(), "Operacja zakończona niepowodzeniem.");

    // The form of PIT-5 is no longer in force in January 2007.
    akcja->m_nOperacja = 3;
    akcja->m_nRok = 2007;
    akcja->m_nMiesiac = 1;
    EXPECT_EQ(akcja->WykonajDeklaracje(1, daCalculate), E_INVALIDARG);
    // The refusal comes before any declaration is counted, hence "0 z 0" after the text of the
    // code.
    EXPECT_EQ(akcja->PodajKomunikat(), GetResultText(E_INVALIDARG) + " Naliczono 0 z 0 deklaracji.");
}

// The right to change a process state is the views' question: a run by a user without it sets the
// states bound to its action all the same.
TEST_F(AkcjaTest, ARunSetsTheStatesOfItsActionForAUserWithoutTheViewsRight)
{
    db.client(1, db.company("a"), 3, 0);
    db.exec("INSERT INTO qsl_Atrybut VALUES (1, 'VAT-7', 0);"
            "INSERT INTO qsl_AtrybutStan (qst_Id, qst_IdAtrybut, qst_Nazwa, qst_Pozycja, qst_AkcjaTyp, qst_AkcjaPodtyp) "
            "VALUES (1, 1, 'Naliczona', 1, 0, 1);"
            "INSERT INTO qkh_Atrybut VALUES (1, 1, 1)");
    // Denied before the engine is made, so the whole run works for a user without the right.
    db.host.denyRight(kRightProcessState);
    auto akcja = engine(okTaxes, 0);
    ASSERT_EQ(akcja->WykonajDeklaracje(1, daCalculate), S_OK) << akcja->PodajKomunikat();
    // The same row as for a user who has the right: the state of the calculation, for March 2006.
    EXPECT_EQ(db.scalar("SELECT qas_Rok || '-' || qas_Miesiac || ':' || qas_IdStan FROM qkh_AtrybutStan"), "2006-3:1");
}

TEST_F(AkcjaTest, ZusStepsKnowWhetherTheMonthsDeclarationExists)
{
    const std::string company = db.company("a");
    // Client 1 keeps payroll, client 2 bookkeeping alone; the second serves the last check, where
    // no program with these declarations fits.
    db.client(1, company, 0, 2);
    db.client(2, db.company("b"), 3, 0);
    auto akcja = engine(okZus, kRowZus);
    QTemporaryDir folder;
    akcja->m_strSciezkaEksportu = folder.path().toStdString();

    // The order of the steps is the point here: export fails without a declaration, the first
    // calculation makes one, the second is refused because of it, and the export then succeeds.
    EXPECT_EQ(akcja->WykonajDeklaracje(1, daExport), E_FAIL);
    EXPECT_EQ(akcja->PodajKomunikat(), "Deklaracja za wybrany miesiąc nie istnieje.");
    ASSERT_EQ(akcja->WykonajDeklaracje(1, daCalculate), S_OK) << akcja->PodajKomunikat();
    EXPECT_EQ(akcja->WykonajDeklaracje(1, daCalculate), E_FAIL);
    EXPECT_EQ(akcja->PodajKomunikat(), "Deklaracja za wybrany miesiąc już istnieje.");
    ASSERT_EQ(akcja->WykonajDeklaracje(1, daExport), S_OK) << akcja->PodajKomunikat();
    // The name is made of the company's database, the declaration and the period with a month of
    // two digits: 03.2006 for March.
    EXPECT_TRUE(std::filesystem::is_regular_file(akcja->m_strSciezkaEksportu + "/" + company + " DRA 03.2006.kdu"));
    // After the export the company holds exactly one declaration marked as finished.
    EXPECT_EQ(db.companyScalar(company, "SELECT count(*) FROM zus_Deklaracja WHERE zd_Zakonczona"), "1");

    // The bookkeeping program has no ZUS declarations.
    EXPECT_EQ(akcja->WykonajDeklaracje(2, daCalculate), E_FAIL);
    // The message speaks of starting the client's program, since none that can do the work is
    // available for this client.
    EXPECT_EQ(akcja->PodajKomunikat(), "Błąd uruchomienia podmiotu");
}

TEST_F(AkcjaTest, LedgerPrintoutsPassTheirPeriods)
{
    const std::string company = db.company("a");
    db.client(1, company, 1, 0);
    auto akcja = engine(okLedger, 13);
    QTemporaryDir folder;
    akcja->m_strDrukarka = folder.filePath("kpir.pdf").toStdString();
    // February shows that the last day is worked out from the calendar: 28 in 2006.
    akcja->m_nMiesiac = 2;
    for (long row : kLedgerRowsInRunOrder)
        ASSERT_EQ(akcja->WykonajWydrukKPiR(1, row), S_OK) << row << ": " << akcja->PodajKomunikat();
    // Six printouts in the order they were made. The second covers the whole year, from 1 January
    // to 31 December; the other five cover the chosen month.
    EXPECT_EQ(db.companyScalar(company, "SELECT string_agg(wy_Od || '/' || wy_Do, ' ' ORDER BY wy_Id) FROM wyd_Wydruk"),
              "2006-02-01/2006-02-28 2006-01-01/2006-12-31 2006-02-01/2006-02-28 2006-02-01/2006-02-28 "
              "2006-02-01/2006-02-28 2006-02-01/2006-02-28");
}

TEST_F(AkcjaTest, UsersAreMatchedByTheChosenMode)
{
    const std::string company = db.company("a");
    db.client(1, company, 0, 0);
    // The company has LZ "Zieliński Łukasz" and "Administrator" without a first name.
    struct Case {
        long mode;
        const char *identifier, *surname, *firstName;
        HRESULT result;
        const char* message;
        const char* after; // the company's users' identifiers and names after the step
    };
    // In the first mode the identifier finds the user and the name is overwritten: LZ becomes
    // Zielińska Łucja. In the second the name finds the user and the identifier changes, from LZ
    // to LZ2. With both, any difference between the two is refused with a message naming the part
    // that differs, and a user matching in neither, NW, is added.
    const Case cases[] = {
        {umIdentifier, "LZ", "Zielińska", "Łucja", S_OK, "Operacja zakończona pomyślnie.", "LZ Zielińska Łucja"},
        {umName, "LZ2", "Zieliński", "Łukasz", S_OK, "Operacja zakończona pomyślnie.", "LZ2 Zieliński Łukasz"},
        {umName, "ADM", "Administrator", "", S_OK, "Operacja zakończona pomyślnie.", "ADM Administrator "},
        {umIdentifierAndName, "LZ", "Zielony", "Łukasz", E_FAIL,
         "Użytkownik o podanym identyfikatorze ma inne nazwisko.", "LZ Zieliński Łukasz"},
        {umIdentifierAndName, "LZ", "Zieliński", "Łucjan", E_FAIL, "Użytkownik o podanym identyfikatorze ma inne imię.",
         "LZ Zieliński Łukasz"},
        {umIdentifierAndName, "ZL", "Zieliński", "Łukasz", E_FAIL, "Użytkownik o podanej nazwie ma inny identyfikator.",
         "LZ Zieliński Łukasz"},
        {umIdentifierAndName, "NW", "Nowak", "Kinga", S_OK, "Operacja zakończona pomyślnie.", "NW Nowak Kinga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.identifier) + " " + c.surname);
        // Puts the company's users back before each case: those added by an earlier one go, users
        // 2 and 4 get their identifiers again and user 2 its name. Without it a case would start
        // from the result of the one before. RETURNING 1 gives the scalar helper a value to read.
        db.companyScalar(company, "DELETE FROM pd_UzytkownikUpr; DELETE FROM pd_Uzytkownik WHERE uz_Id > 4; "
                                  "UPDATE pd_Uzytkownik SET uz_Identyfikator = CASE uz_Id WHEN 2 THEN 'LZ' WHEN 4 THEN "
                                  "'ADMIN' ELSE uz_Identyfikator END, uz_Imie = CASE uz_Id WHEN 2 THEN 'Łukasz' ELSE "
                                  "uz_Imie END, uz_Nazwisko = CASE uz_Id WHEN 2 THEN 'Zieliński' ELSE uz_Nazwisko END "
                                  "RETURNING 1");
        // The office's user 7 is written anew for each case, with the identifier and names under
        // trial and a fixed stored password.
        db.exec("DELETE FROM qpd_Uzytkownik WHERE quz_Id = 7;"
                "INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator, quz_Status, quz_Haslo) "
                "VALUES (7, '" + std::string(c.firstName) + "', '" + c.surname + "', '" + c.identifier +
                "', true, 'xZ1')");
        // The transfer takes its user from a recordset, here one with the single row of user 7.
        auto users = db.office.connect()->execute(
            "SELECT quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator, quz_Status, quz_Haslo FROM qpd_Uzytkownik "
            "WHERE quz_Id = 7");
        auto akcja = engine(okPersonnel, kRowPersonnel);
        akcja->m_nTrybPrzenoszenia = c.mode;
        EXPECT_EQ(akcja->PrzeniesUzytkownika(1, users.get(), nullptr), c.result);
        EXPECT_EQ(akcja->PodajKomunikat(), c.message);
        // A success is looked up under the identifier the case sent. After a refusal the row is
        // still under LZ, and must read as it did before.
        const std::string key = c.result == S_OK ? c.identifier : "LZ";
        EXPECT_EQ(db.companyScalar(company, "SELECT uz_Identyfikator || ' ' || uz_Nazwisko || ' ' || uz_Imie FROM "
                                            "pd_Uzytkownik WHERE uz_Identyfikator = '" + key + "'"),
                  c.after);
        if (c.result == S_OK) {
            // The password goes over as it is stored in the office, without being decoded or
            // changed on the way.
            EXPECT_EQ(db.companyScalar(company, "SELECT uz_Haslo FROM pd_Uzytkownik WHERE uz_Identyfikator = '" +
                                                    key + "'"),
                      "xZ1")
                << "the office's scrambled password, as stored";
        }
    }
}

TEST_F(AkcjaTest, ParameterModelIsCopiedByValueIntoOtherClients)
{
    const std::string model = db.company("a"), target = db.company("b");
    db.client(1, model, 0, 2);
    db.client(2, target, 3, 2);
    db.companyScalar(model, "INSERT INTO par_Wartosc VALUES (22, 1, 'tak'), (22, 7, '160') RETURNING 1");
    auto akcja = engine(okParameters, 22);
    // Client 2 could also be served by program 8, which comes first when both are allowed.
    // Allowing 16 alone makes both clients use the program that has these parameters.
    akcja->m_nDozwoloneProgramy = 16;
    ASSERT_EQ(akcja->PobierzParametry(1), S_OK) << akcja->PodajKomunikat();
    // The values are numbered from 1 and the array from 0, so value 7 is element 6.
    EXPECT_EQ(akcja->m_aWartosci[6].toText(), "160");
    ASSERT_EQ(akcja->ZapiszParametry(2), S_OK) << akcja->PodajKomunikat();
    // The target has the two values set in the model and no others.
    EXPECT_EQ(db.companyScalar(target, "SELECT string_agg(pw_Indeks || '=' || pw_Wartosc, ',' ORDER BY pw_Indeks) "
                                       "FROM par_Wartosc WHERE pw_Wiersz = 22"),
              "1=tak,7=160");
    // The row is changed on the engine while 16 stays the one program allowed, and that program
    // lacks these parameters.
    akcja->m_nOperacja = 20;
    EXPECT_EQ(akcja->ZapiszParametry(2), E_FAIL) << "mileage rates are not in the payroll program";
}

// "Podatki i koszty" is kept by the programs as their objects: the model keeps them as references and
// writes them back as such. A client in the same program takes them; a client whose program is
// another one gets references to objects of the program closed meanwhile, whose save then fails.
TEST_F(AkcjaTest, ObjectValuesOfTheModelAreWrittenBackAsTheObjects)
{
    const std::string model = db.company("a"), same = db.company("b"), other = db.company("c");
    // Clients 1 and 2 share a program; client 3 needs another one, so preparing it closes the
    // program the model's objects belong to.
    db.client(1, model, 3, 0);
    db.client(2, same, 3, 0);
    db.client(3, other, 0, 1);
    db.companyScalar(model, "INSERT INTO par_Wartosc VALUES (19, 2, '19%'), (19, 13, 'tak') RETURNING 1");
    const std::string written = "SELECT string_agg(pw_Indeks || '=' || pw_Wartosc, ',' ORDER BY pw_Indeks) "
                                "FROM par_Wartosc WHERE pw_Wiersz = 19";
    auto akcja = engine(okParameters, 19);
    ASSERT_EQ(akcja->PobierzParametry(1), S_OK) << akcja->PodajKomunikat();
    // Element 1 is value 2, stored as "19%" in the company, yet held by the engine as an object
    // reference and not as text.
    EXPECT_EQ(akcja->m_aWartosci[1].vt(), VT_DISPATCH);
    ASSERT_EQ(akcja->ZapiszParametry(2), S_OK) << akcja->PodajKomunikat();
    // The objects arrived with their values, as if they had been copied by value.
    EXPECT_EQ(db.companyScalar(same, written), "2=19%,13=tak");
    EXPECT_EQ(akcja->ZapiszParametry(3), sim::E_QX_PROGRAM_CLOSED);
    // Nothing was written to the third company: the aggregate over no rows is null.
    EXPECT_EQ(db.companyScalar(other, written), "NULL");
}

// The text printouts' set takes along the settings of the printout its value 5 names, as values 9
// to 17, and writes only its own eight; a printout the program lacks fails the read after those eight.
TEST_F(AkcjaTest, TextPrintoutsModelCarriesTheChosenPrintoutsSettings)
{
    const std::string model = db.company("a"), target = db.company("b");
    db.client(1, model, 0, 2);
    db.client(2, target, 3, 2);
    db.companyScalar(model, "INSERT INTO par_Wartosc VALUES (17, 1, 'LPT1') RETURNING 1");
    // Value 5 names the printout whose settings are to be taken along; here it is one the program
    // has.
    db.companyScalar(model, "UPDATE par_Wartosc SET pw_Wartosc = 'Faktura' WHERE pw_Wiersz = 17 AND pw_Indeks = 5 "
                            "RETURNING 1");
    auto akcja = engine(okParameters, 17);
    akcja->m_nDozwoloneProgramy = 16;
    // Joins all 17 values with a bar after each, so that empty ones show as well: the set's own
    // eight first, then the nine of the chosen printout.
    const auto modelValues = [&] {
        std::string text;
        for (std::size_t k = 0; k < 17; ++k)
            text += akcja->m_aWartosci[k].toText() + "|";
        return text;
    };
    ASSERT_EQ(akcja->PobierzParametry(1), S_OK) << akcja->PodajKomunikat();
    // Values 1 and 5 are set and 2 to 4 and 6 to 8 are empty; 72 is value 9 and the last "tak"
    // value 17.
    EXPECT_EQ(modelValues(), "LPT1||||Faktura||||72|80|4|2|852|nie|nie|2|tak|");
    ASSERT_EQ(akcja->ZapiszParametry(2), S_OK) << akcja->PodajKomunikat();
    // The printout's settings, values 9 to 17, are not in the target's row 17.
    EXPECT_EQ(db.companyScalar(target, "SELECT string_agg(pw_Indeks || '=' || pw_Wartosc, ',' ORDER BY pw_Indeks) "
                                       "FROM par_Wartosc WHERE pw_Wiersz = 17"),
              "1=LPT1,5=Faktura");

    // A printout of this name does not exist, so the read must fail once it gets to the settings.
    db.companyScalar(model, "UPDATE par_Wartosc SET pw_Wartosc = 'Brak' WHERE pw_Wiersz = 17 AND pw_Indeks = 5 "
                            "RETURNING 1");
    const controls::testing::LoggedWarnings warnings;
    EXPECT_EQ(akcja->PobierzParametry(1), E_INVALIDARG);
    EXPECT_EQ(akcja->PodajKomunikat(), GetResultText(E_INVALIDARG));
    // The program's explanation of the failure must not turn up among the logged warnings either.
    for (const std::string& line : warnings.collected())
        EXPECT_EQ(line.find("nie ma wydruku tekstowego"), std::string::npos) << "the text of the code alone: " << line;
    // Value 5 has already changed to the new name while 72 to "tak" are still those of the earlier
    // read: a failed read leaves the model half renewed.
    EXPECT_EQ(modelValues(), "LPT1||||Brak||||72|80|4|2|852|nie|nie|2|tak|")
        << "the set's own values were read, the printout's stay as they were";
}

// What a run tells its page and its log.
class RecordingRun : public RunObserver, public BulkOperationLog {
public:
    void Line(const RunLine& line) override { lines.push_back(line); }
    void Step() override { ++steps; }
    long NewOperation(const std::string& name, const std::string& period, DATE time) override
    {
        operations.push_back({name, period, time});
        // The number of an operation is its place counted from 1, so the first one opened is 1 and
        // details can refer to it.
        return static_cast<long>(operations.size());
    }
    void AddDetail(long operation, long client, const std::string& status) override
    {
        details.push_back({operation, client, status});
    }
    void Interrupted() override {}

    struct Operation {
        std::string name, period;
        DATE time;
    };
    struct Detail {
        long operation, client;
        std::string status;
    };
    std::vector<RunLine> lines;
    std::vector<Operation> operations;
    std::vector<Detail> details;
    int steps = 0;
};

TEST_F(AkcjaTest, RunOverTwentyClientsReportsEachAndGoesOnAfterFailures)
{
    std::vector<std::string> names;
    // Twenty clients with three faults among them: 7 has no database, 13 needs a program that is
    // not installed, and 17 fails after its program has started. The other 17 must come through
    // untouched by these.
    for (long id = 1; id <= 20; ++id) {
        const bool gone = id == 7;
        const std::string name = gone ? db.office.database.name() + "_skasowana" : db.company("k" + std::to_string(id));
        // Client 13 keeps small payroll only, in a program that is not installed.
        db.client(id, name, id == 13 ? 0 : 3, id == 13 ? 1 : 0);
        names.push_back(name);
    }
    // Client 17's program starts, then fails in its declarations: half-way.
    db.companyConnection(names[16])->executeNoRecords("ALTER TABLE dk_Deklaracja RENAME TO dk_Zepsuta");
    // The bit left out is 4, the one program that serves client 13.
    sim::setInstalledPrograms(1 | 2 | 8 | 16);
    auto akcja = engine(okTaxes, 0);
    // Two actions make two operations in the log, each with a row for every client.
    akcja->m_nCzynnosci = daCalculate | daPrint;
    akcja->m_strOpis = "marzec 2006";
    QTemporaryDir folder;
    akcja->m_strDrukarka = folder.filePath("vat7.pdf").toStdString();
    for (long id = 1; id <= 20; ++id)
        akcja->m_aKlienci.push_back(id);
    RecordingRun run;
    {
        // The log lives as long as the run, which it marks running meanwhile.
        OfficeOperationLog log(db.host.instance());
        // The check inside the block sees both operations marked as running, since the log object
        // still exists; the one after the block sees the mark gone and the period in its place.
        RunDeclarations(*akcja, &log, run);
        EXPECT_EQ(db.scalar("SELECT string_agg(qrp_Operacja, '; ' ORDER BY qrp_Data) FROM qrp_Raport"),
                  "Deklaracja VAT-7/VAT-7K - Naliczenie (w toku); Deklaracja VAT-7/VAT-7K - Wydruk (w toku)");
    }

    // Progress counts clients, not actions: 20 steps for 20 clients with two actions each.
    EXPECT_EQ(run.steps, 20);
    EXPECT_EQ(db.scalar("SELECT string_agg(qrp_Operacja || ', ' || qrp_Okres, '; ' ORDER BY qrp_Data) FROM qrp_Raport"),
              "Deklaracja VAT-7/VAT-7K - Naliczenie, marzec 2006; Deklaracja VAT-7/VAT-7K - Wydruk, marzec 2006");
    // Two operations opened together get times one second apart, so sorting by time keeps them in
    // the order of the actions.
    EXPECT_EQ(db.scalar("SELECT extract(epoch FROM max(qrp_Data) - min(qrp_Data))::int FROM qrp_Raport"), "1")
        << "a second apart";
    const auto details = db.office.connect()->execute("SELECT qrs_IdKontrahent, qrs_Opis, qrp_Operacja FROM qrp_RaportSzczegol "
                                          "JOIN qrp_Raport ON qrp_Id = qrs_IdRaport ORDER BY qrs_Id");
    int rows = 0;
    // Rows come in the order they were written. For each client the calculation is followed by the
    // printout, so even rows belong to the first operation and odd rows to the second.
    for (; !details->eof(); details->moveNext(), ++rows) {
        const long client = details->fields()[0L].value().get<VT_I4>();
        const std::string status = details->fields()[1L].value().toText();
        SCOPED_TRACE(std::to_string(client) + ": " + status);
        EXPECT_EQ(details->fields()[2L].value().toText(),
                  rows % 2 ? "Deklaracja VAT-7/VAT-7K - Wydruk" : "Deklaracja VAT-7/VAT-7K - Naliczenie");
        // Clients 7 and 13 fail before any action, and both of their rows tell the failed start
        // together with its cause: the missing database for one, the missing program for the
        // other.
        if (client == 7)
            EXPECT_EQ(status, "Błąd połączenia z podmiotem. " + GetResultText(E_QX_DATABASE_GONE));
        else if (client == 13)
            EXPECT_EQ(status, "Błąd połączenia z podmiotem. " + GetResultText(sim::E_QX_PROGRAM_MISSING));
        else if (client == 17)
            EXPECT_TRUE(!status.empty() && status.rfind("Operacja zakończona pomyślnie.", 0) != 0 &&
                        status.find("OPERACJA NIEUDANA") == std::string::npos)
                << "the engine's message as it stands";
        else
            EXPECT_EQ(status.rfind("Operacja zakończona pomyślnie.", 0), 0u);
    }
    // 20 clients times 2 actions; a client that could not be opened has both its rows as well.
    EXPECT_EQ(rows, 40) << "a row per client and action, failures too";
    // The page shows the failure's cause on each action's line.
    const auto failedLine = std::find_if(run.lines.begin(), run.lines.end(), [](const RunLine& line) {
        return line.label == "Naliczenie" && line.value.rfind("Błąd połączenia z podmiotem. Nie można", 0) == 0;
    });
    EXPECT_NE(failedLine, run.lines.end());
    for (long id = 1; id <= 20; ++id) {
        const std::string expected = id == 13 ? "0" : "1";
        // Client 7 has no database to ask and client 17 no table of this name any more. Client 13
        // has both, but no program ran in it, so its count is 0 where the others have 1.
        if (id != 7 && id != 17) {
            EXPECT_EQ(db.companyScalar(names[static_cast<std::size_t>(id - 1)], "SELECT count(*) FROM dk_Deklaracja"),
                      expected)
                << id;
        }
    }
    // The failed opening also left its mark in the office: status 1, not reached.
    EXPECT_EQ(status(7), "1");
    // Each client opens with one heading, those that failed included.
    const auto headings = std::count_if(run.lines.begin(), run.lines.end(), [](const RunLine& l) { return l.heading; });
    EXPECT_EQ(headings, 20);
    // Either no program is held any more or no client is open in it; both count as closed.
    EXPECT_FALSE(akcja->m_spProgram && akcja->m_idKlientaOtwartego != kNoneLong) << "the program is closed at the end";
}

// A client whose name cannot be read, whatever the cause (here the office's table is gone), is
// passed with one step of progress: no line, no row, and the run goes on.
TEST_F(AkcjaTest, AClientWhoseNameCannotBeReadIsPassedWithOneStep)
{
    db.client(1, db.company("a"), 3, 0);
    db.client(2, db.company("b"), 3, 0);
    auto akcja = engine(okTaxes, 0);
    akcja->m_nCzynnosci = daCalculate;
    akcja->m_aKlienci = {1, 2};
    // Renamed after the clients were stored and the engine was made, so the run is the first to
    // miss the table.
    db.office.connect()->executeNoRecords("ALTER TABLE qkh__Kontrahent RENAME TO qkh__Kontrahent_stara");
    RecordingRun run;
    EXPECT_NO_THROW(RunDeclarations(*akcja, &run, run));
    // The table gets its name back as soon as the run is over, before anything is checked.
    db.office.connect()->executeNoRecords("ALTER TABLE qkh__Kontrahent_stara RENAME TO qkh__Kontrahent");
    // One step for each of the two clients, so the progress still reaches its end.
    EXPECT_EQ(run.steps, 2);
    EXPECT_TRUE(run.lines.empty());
    EXPECT_TRUE(run.details.empty());
}

// A printout that fails tells the run's line and the log why: the program, the document, the cause.
// A log that cannot start (here: no host to start with) neither stops nor changes the run, and
// nothing is said or logged of it.
TEST_F(AkcjaTest, ARunGoesOnWhenItsLogCannotStart)
{
    db.client(1, db.company("a"), 3, 0);
    auto akcja = engine(okTaxes, 0);
    akcja->m_nCzynnosci = daCalculate;
    akcja->m_strOpis = "marzec 2006";
    akcja->m_aKlienci = {1};
    RecordingRun run;
    // Held by a pointer so that the test can destroy the log while the warnings are still being
    // collected.
    std::unique_ptr<OfficeOperationLog> log;
    const controls::testing::LoggedWarnings logged;
    // The log is given no host, and constructing it must not throw.
    ASSERT_NO_THROW(log = std::make_unique<OfficeOperationLog>(nullptr));
    RunDeclarations(*akcja, log.get(), run);
    log.reset();
    // Asked after the log was destroyed, so its construction, the run and its end are all covered.
    EXPECT_EQ(controls::testing::LoggedWarnings::own(), std::vector<std::string>{});
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back().label, "Naliczenie");
    EXPECT_EQ(run.lines.back().value.rfind("Operacja zakończona pomyślnie.", 0), 0u) << run.lines.back().value;
    // The step succeeded on the page while the office holds no report of the run.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qrp_Raport"), "0");
}

// A failed printout shows the result text of its code on its line and in its log row, in place of
// the program's own words of why, which are written nowhere.
TEST_F(AkcjaTest, AFailedPrintoutShowsTheResultTextOfItsCode)
{
    db.client(1, db.company("a"), 3, 0);
    QTemporaryDir folder;
    const std::string notAFolder = folder.filePath("plik.txt").toStdString();
    // An ordinary file is put where the third case needs a folder. The temporary stream closes it
    // at the end of the statement, before any case runs.
    std::ofstream(notAFolder) << "nie folder";
    // The first case prints without a calculated declaration and must stay first: the next ones
    // calculate it in the same company, and it would then find one. The second names a printer
    // that does not exist. The third has a file as part of its path and expects the code made from
    // ENOTDIR.
    const struct {
        long actions;
        std::string printer;
        HRESULT code;
        std::string cause;
    } cases[] = {
        {daPrint, folder.filePath("vat7.pdf").toStdString(), E_FAIL, "deklaracja nie została naliczona."},
        {daCalculate | daPrint, "Drukarka, której nie ma", E_FAIL, "„Drukarka, której nie ma” nie istnieje."},
        {daCalculate | daPrint, notAFolder + "/vat7.pdf", base::systemError("", ENOTDIR).hr(),
         "element ścieżki nie jest folderem."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        auto akcja = engine(okTaxes, 0);
        akcja->m_nCzynnosci = c.actions;
        akcja->m_strDrukarka = c.printer;
        akcja->m_aKlienci = {1};
        RecordingRun run;
        const controls::testing::LoggedWarnings warnings;
        RunDeclarations(*akcja, &run, run);
        // The line is the text of the code followed by the count: none of one was printed.
        const std::string shown = GetResultText(c.code) + " Wydrukowano 0 z 1 deklaracji.";
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back().label, "Wydruk");
        EXPECT_EQ(run.lines.back().value, shown);
        ASSERT_FALSE(run.details.empty());
        EXPECT_EQ(run.details.back().status, shown) << "the log row has the line's text";
        // The words of the cause must not be found in the logged warnings.
        for (const std::string& line : warnings.collected())
            EXPECT_EQ(line.find(c.cause), std::string::npos) << line;
    }
    // Pins the text itself, as the cases above compare it with what the same function returns.
    EXPECT_EQ(GetResultText(E_FAIL), "Operacja zakończona niepowodzeniem.") << "the text of the first cases' code";
}

TEST_F(AkcjaTest, ParameterRunShowsTheModelAndWritesEveryOtherClient)
{
    const std::string model = db.company("a"), target = db.company("b");
    db.client(1, model, 0, 2);
    db.client(2, target, 3, 2);
    // Client 3 has no database behind it, so the run has a failure to report after two successes.
    db.client(3, db.office.database.name() + "_nie_ma", 0, 2);
    db.companyScalar(model, "INSERT INTO par_Wartosc VALUES (22, 7, '160') RETURNING 1");
    auto akcja = engine(okParameters, 22);
    akcja->m_nDozwoloneProgramy = 16;
    akcja->m_aKlienci = {1, 2, 3};
    // The model is read before the run, which then writes what the engine already holds.
    ASSERT_EQ(akcja->PobierzParametry(1), S_OK) << akcja->PodajKomunikat();
    RecordingRun run;
    RunParameters(*akcja, &run, run);

    const std::string ok = "Operacja zakończona pomyślnie.";
    // Each line begins so (a failure goes on with its cause).
    const std::vector<std::string> expected{"Firma 1 sp. z o.o.: ",
                                            "Uruchamianie programu Solvane QX: " + ok,
                                            "Ustawianie parametrów: " + ok,
                                            "Firma 2 sp. z o.o.: ",
                                            "Uruchamianie programu Solvane QX: " + ok,
                                            "Ustawianie parametrów: " + ok,
                                            "Firma 3 sp. z o.o.: ",
                                            "Uruchamianie programu Solvane QX: " + GetResultText(E_QX_DATABASE_GONE),
                                            "Ustawianie parametrów: Błąd połączenia z podmiotem. " +
                                                GetResultText(E_QX_DATABASE_GONE)};
    // Three lines for each of three clients: its name, the start of the program and the writing of
    // the parameters. The model's own client is among them, and the third one's last line repeats
    // why its program did not start.
    ASSERT_EQ(run.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string line = run.lines[i].label + ": " + run.lines[i].value;
        // Compared by the beginning, since a failure may go on after the expected text.
        EXPECT_EQ(line.rfind(expected[i], 0), 0u) << line;
    }
    EXPECT_EQ(run.steps, 3);
    ASSERT_EQ(run.operations.size(), 1u);
    EXPECT_EQ(run.operations[0].name, "Parametry Solvanu");
    // No period is passed for parameters, as they do not belong to a month.
    EXPECT_EQ(run.operations[0].period, "");
    EXPECT_EQ(run.operations[0].time, 0) << "dated by the log itself";
    ASSERT_EQ(run.details.size(), 3u);
    EXPECT_EQ(run.details[1].status, ok);
    EXPECT_EQ(run.details[2].status.rfind("Błąd połączenia z podmiotem. Nie można", 0), 0u);
    // The value reached the target company itself, not just the lines of the run.
    EXPECT_EQ(db.companyScalar(target, "SELECT pw_Wartosc FROM par_Wartosc WHERE pw_Wiersz = 22 AND pw_Indeks = 7"),
              "160");
}

TEST_F(AkcjaTest, PersonnelRunCopiesUsersWithTheirRightsButNotTheHeadsRights)
{
    const std::string company = db.company("a");
    db.client(1, company, 3, 0);
    // User 7 has the rights 901 and 902 and user 1, the head, has 901. Both users are transferred,
    // so the difference at the end comes from the head's rights being left out.
    db.exec("INSERT INTO qpd_UprawnienieQX VALUES (901, 8, 'Księga', 'Dekretacja'), (902, 8, 'Księga', 'Zamknięcie');"
            "INSERT INTO qpd_Uzytkownik (quz_Id, quz_Imie, quz_Nazwisko, quz_Identyfikator, quz_Haslo) "
            "VALUES (7, 'Kinga', 'Nowak', 'KN', 'xK7');"
            "INSERT INTO qpd_UzytkUprawQX VALUES (1, 7, 901), (2, 7, 902), (3, 1, 901)");
    auto akcja = engine(okPersonnel, kRowPersonnel);
    akcja->m_aIdentyfikatory = {1, 7};
    akcja->m_aKlienci = {1};
    akcja->m_nTrybPrzenoszenia = umIdentifier;
    ChosenUsers chosen;
    // The chosen users are read once, before the run. The change of the first name that follows
    // must not be seen, and the run's line still says Kinga.
    WczytajUzytkownikow(*akcja, db.office.connect(), chosen);
    // What the run transfers is what was read when its page was shown.
    db.exec("UPDATE qpd_Uzytkownik SET quz_Imie = 'Kasia' WHERE quz_Id = 7");
    RecordingRun run;
    RunPersonnel(*akcja, chosen, &run, run);
    std::vector<std::string> lines;
    for (const auto& line : run.lines)
        lines.push_back(line.label + ": " + line.value);
    // The heading and the program's start are followed by one line for each user, in the order the
    // users were chosen.
    EXPECT_EQ(lines, (std::vector<std::string>{"Firma 1 sp. z o.o.: ",
                                               "Uruchamianie programu Kelvex QX: Operacja zakończona pomyślnie.",
                                               "Szef (szef): Operacja zakończona pomyślnie.",
                                               "Nowak Kinga (KN): Operacja zakończona pomyślnie."}));
    // Lists each user's identifier with its rights, or "-" when it has none. The head arrives
    // without rights; the other has both.
    EXPECT_EQ(db.companyScalar(company, "SELECT string_agg(uz_Identyfikator || ':' || COALESCE((SELECT string_agg("
                                        "uu_IdUpr::text, ',' ORDER BY uu_IdUpr) FROM pd_UzytkownikUpr WHERE "
                                        "uu_IdUzytkownik = uz_Id), '-'), ' ' ORDER BY uz_Id) FROM pd_Uzytkownik "
                                        "WHERE uz_Identyfikator IN ('szef', 'KN')"),
              "szef:- KN:901,902");
}

// Without users to transfer (none chosen, or all deleted before the page was shown) the run opens its
// operation, starts the first client's program and ends there with the cause.
TEST_F(AkcjaTest, PersonnelRunWithoutItsUsersEndsAtItsFirstClientWithTheCause)
{
    db.client(1, db.company("a"), 3, 0);
    db.client(2, db.company("b"), 3, 0);
    // The first round chooses nobody, the second an identifier no user has; both must end in the
    // same way.
    for (const std::vector<long>& ids : {std::vector<long>{}, std::vector<long>{77}}) {
        SCOPED_TRACE(ids.size());
        auto akcja = engine(okPersonnel, kRowPersonnel);
        akcja->m_aIdentyfikatory = ids;
        akcja->m_aKlienci = {1, 2};
        ChosenUsers chosen;
        WczytajUzytkownikow(*akcja, db.office.connect(), chosen);
        RecordingRun run;
        // Unlike a client that fails, a run without users is ended by an exception, which reaches
        // its caller.
        EXPECT_THROW(RunPersonnel(*akcja, chosen, &run, run), std::exception);
        ASSERT_EQ(run.operations.size(), 1u);
        EXPECT_EQ(run.operations.front().name, "Personel");
        std::vector<std::string> lines;
        for (const auto& line : run.lines)
            lines.push_back(line.label + ": " + line.value);
        // The lines stop after the first client's start; the second client is not begun.
        EXPECT_EQ(lines, (std::vector<std::string>{"Firma 1 sp. z o.o.: ",
                                                   "Uruchamianie programu Kelvex QX: Operacja zakończona pomyślnie."}));
        // Nothing was transferred, so the operation that was opened has no rows.
        EXPECT_TRUE(run.details.empty());
    }
}

// The summary of each running page: the period always for declarations and printouts, even empty,
// never for a parameter or personnel run, whatever the engine holds.
TEST_F(AkcjaTest, TheSummaryOfEachRunningPage)
{
    // A summary is written as one text: "#" marks a heading, "=" parts a label from its value and
    // "|" ends each line. The labels carry their own colon, hence "Za okres:=" with nothing after
    // it for an empty period.
    const struct {
        long kind, row, actions;
        std::string period, lines;
    } cases[] = {
        {okTaxes, 9, daCalculate | daPrint, "", "#Deklaracja PIT-4|Wybrane operacje:=Naliczenie, Wydruk|Za okres:=|Liczba podmiotów:=2|"},
        {okZus, kRowZus, daCalculate | daExport, "marzec 2006",
         "#Deklaracje ZUS|Wybrane operacje:=Naliczenie, Eksport|Za okres:=marzec 2006|Lokalizacja plików .kdu:=/kdu|"
         "Liczba podmiotów:=2|"},
        {okParameters, 20, 0, "marzec 2006", "#Stawki kilometrówki|Liczba podmiotów:=2|"},
        {okPersonnel, kRowPersonnel, 0, "marzec 2006", "#Personel|Liczba podmiotów:=2|Liczba użytkowników:=3|"},
    };
    for (const auto& c : cases) {
        auto akcja = engine(0, 0);
        akcja->m_nRodzaj = c.kind;
        akcja->m_nOperacja = c.row;
        akcja->m_nCzynnosci = c.actions;
        akcja->m_strOpis = c.period;
        // The folder, two clients and three users are set in every case, though the folder is
        // expected for the export alone and the number of users for personnel alone. A line shown
        // for the wrong kind would therefore be noticed.
        akcja->m_strSciezkaEksportu = "/kdu";
        akcja->m_aKlienci = {1, 2};
        akcja->m_aIdentyfikatory = {4, 5, 6};
        std::string text;
        for (const RunLine& line : SummaryLines(*akcja))
            text += line.heading ? "#" + line.label + "|" : line.label + "=" + line.value + "|";
        EXPECT_EQ(text, c.lines) << c.kind;
    }
}

TEST_F(AkcjaTest, StatusObjectUpsertsAndAnnouncesEachWrite)
{
    db.client(1, "firma", 0, 0);
    auto status = com::makeObject<CCoBazaStatus>();
    // The starting values differ from the answers expected for a client without a row, kNoneLong
    // and 0, so the check shows that both were really set.
    long stored = 0;
    DATE time = 1;
    EXPECT_EQ(status->PobierzStatusDate(1, &stored, &time), E_POINTER) << "before Init";
    EXPECT_EQ(status->Init(nullptr), E_INVALIDARG);
    // Any host object is taken; one without a data factory leaves the table operations without it.
    auto bare = com::makeObject<CCoBazaStatus>();
    EXPECT_EQ(status->Init(bare.get()), S_OK);
    // Init took this host, and the missing data factory is noticed at the first table operation.
    EXPECT_EQ(status->UstawStatus(1, 0), E_POINTER);
    // The object that was refused a null host above can still be initialised.
    ASSERT_EQ(status->Init(db.host.instance()), S_OK);
    ASSERT_EQ(status->PobierzStatusDate(1, &stored, &time), S_OK);
    EXPECT_EQ(stored, kNoneLong);
    EXPECT_EQ(time, 0);
    const DATE when = OleDateTime(2006, 3, 5, 12, 0, 1).value();
    // The first write creates the client's row and the second changes its status alone, so one row
    // and two notifications are expected.
    ASSERT_EQ(status->UstawStatusDate(1, 2, when), S_OK);
    ASSERT_EQ(status->UstawStatus(1, 0), S_OK);
    ASSERT_EQ(status->PobierzStatusDate(1, &stored, &time), S_OK);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(OleDateTime(time), OleDateTime(when)) << "a status write keeps the time point";
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qkh_StatusBD"), "1");
    const auto& notes = db.host.app.notifications;
    ASSERT_EQ(notes.size(), 2u);
    // A notification carries the interface's identifier as its subject, the kind 2 and the
    // client's number.
    EXPECT_EQ(notes[1].clsid, IBazaStatus::iid);
    EXPECT_EQ(notes[1].kind, 2);
    EXPECT_EQ(notes[1].id.get<VT_I4>(), 1);
    // Clears what earlier calls may have left, so that any error information found below comes
    // from the failed write.
    com::setErrorInfo(nullptr);
    EXPECT_TRUE(FAILED(status->UstawStatus(99, 0))) << "no such client";
    EXPECT_EQ(notes.size(), 2u) << "a failed write announces nothing";
    EXPECT_FALSE(com::takeErrorInfo()) << "a failure is its code alone";

    // The time point alone: the status stays, and a client without a row gets one with the table's
    // default status.
    const DATE later = OleDateTime(2006, 4, 1, 8, 30, 0).value();
    ASSERT_EQ(status->UstawDate(1, later), S_OK);
    ASSERT_EQ(status->PobierzStatusDate(1, &stored, &time), S_OK);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(OleDateTime(time), OleDateTime(later));
    // Writing the time point alone is announced too, with the same kind as a status write.
    EXPECT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes.back().kind, 2);
    db.client(2, "firma2", 0, 0);
    // Client 2 has no row yet; it gets one with the given time and status 0.
    ASSERT_EQ(status->UstawDate(2, later), S_OK);
    EXPECT_EQ(db.scalar("SELECT qsb_Status || ' ' || qsb_Czas FROM qkh_StatusBD WHERE qsb_IdKontrahent = 2"),
              "0 2006-04-01 08:30:00");

    // A time point with a fraction of a second is kept to the whole second, as both writers compare it.
    const struct {
        // The time is rounded, not cut: 0.4 of a second after 08:30:00 stays at :00, and 0.6 goes
        // up to :01.
        double fraction;
        const char* stored;
    } fractions[] = {{0.4, "2006-04-01 08:30:00"}, {0.6, "2006-04-01 08:30:01"}};
    for (const auto& f : fractions) {
        // A DATE counts in days, so a fraction of a second is divided by the 86400 seconds of a
        // day.
        ASSERT_EQ(status->UstawStatusDate(2, 1, later + f.fraction / 86400.0), S_OK);
        EXPECT_EQ(db.scalar("SELECT qsb_Czas::text FROM qkh_StatusBD WHERE qsb_IdKontrahent = 2"), f.stored) << f.fraction;
    }
}

} // namespace
} // namespace qx::entara::testing
