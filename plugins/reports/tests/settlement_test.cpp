// The fee components of a client counted in its company database, the connection kept between
// clients of one server and login, and the settlements of one client and of all clients.

#include "platform/ado/error.h"
#include "plugins/reports/settlements/clientdb.h"
#include "plugins/reports/settlements/components.h"
#include "plugins/reports/settlements/settlement.h"
#include "plugins/reports/tests/settlement_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace qx::vantel {
namespace {

using com::Currency;
using com::OleDateTime;
using com::Variant;
using testing::amountText;
using testing::Documents;
using testing::SettlementOffice;

// The stored password is the plain one: the scrambler is not what these tests are about.
class PlainPasswords : public CZestSqlTools {
protected:
    std::string DecodePassword(const std::string& scrambled) override { return scrambled; }
};

const SettlementMonth kFebruary2008 = settlementMonth(Variant(OleDateTime(2008, 2, 17)));

TEST(SettlementComponents, ChargedOnlyForAYesValue)
{
    EXPECT_TRUE(isCharged(Variant(true)));
    for (const Variant& no : {Variant(false), Variant::null(), Variant(), Variant(std::int32_t(1)), Variant("1")})
        EXPECT_FALSE(isCharged(no)) << no.vt();
    EXPECT_EQ(rateOf(Variant::null()), Currency());
    EXPECT_EQ(rateOf(Variant("abc")), Currency());
    EXPECT_EQ(rateOf(Variant(Currency(12, 5000))), Currency(12, 5000));
    EXPECT_TRUE(usesFullPayroll(Variant(std::int32_t(2))));
    EXPECT_FALSE(usesFullPayroll(Variant(std::int32_t(1))));
    EXPECT_FALSE(usesFullPayroll(Variant::null()));
    EXPECT_STREQ(countSqlOf(kComponents[5], true), kComponents[5].fullPayrollCountSql);
    EXPECT_STREQ(countSqlOf(kComponents[1], true), kComponents[1].countSql);

    // Any day of the month settles the whole month; a value that is no date settles a month of no days.
    const SettlementMonth month = settlementMonth(Variant(OleDateTime(2008, 12, 31, 23, 0, 0)));
    EXPECT_EQ(month.first, OleDateTime(2008, 12, 1));
    EXPECT_EQ(month.next, OleDateTime(2009, 1, 1));
    for (const Variant& none : {Variant("luty"), Variant::null()}) {
        const SettlementMonth empty = settlementMonth(none);
        EXPECT_EQ(empty.first, empty.next);
    }
}

class ClientSettlements : public ::testing::Test {
protected:
    // A client on the local server, every component charged unless the test says otherwise.
    void addClient(int id, const std::string& database, int payrollForm = 0, const std::string& extra = "")
    {
        db.exec("INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_NIP, qkh_BazaPodmiotu, "
                "qkh_Serwer, qkh_SQLAutWindows, qkh_FormaKdrPl, qkh_RozlStawkaStala, qkh_RozlStawkaKPiR, "
                "qkh_RozlStawkaDekret, qkh_RozlStawkaVATSp, qkh_RozlStawkaVATZak, qkh_RozlStawkaWyplata, "
                "qkh_RozlStawkaRachunek, qkh_RozlSposobKPiR, qkh_RozlSposobDekret, qkh_RozlSposobVATSp, "
                "qkh_RozlSposobVATZak, qkh_RozlSposobWyplata, qkh_RozlSposobRachunek) VALUES (" +
                std::to_string(id) + ", 'K" + std::to_string(id) + "', 'Klient " + std::to_string(id) +
                "', '526-000-00-" + std::to_string(id) + "', '" + database + "', '(local)', true, " +
                std::to_string(payrollForm) +
                ", 300, 2.5, 1.25, 3, 2, 20, 15.5, true, true, true, true, true, true)");
        if (!extra.empty())
            db.exec("UPDATE qkh__Kontrahent SET " + extra + " WHERE qkh_Id = " + std::to_string(id));
    }
    ClientSettlement settle(int id)
    {
        const auto client = db.office.connect()->execute(oneClientSql(id));
        return settleClient(client->fields(), tools, kFebruary2008);
    }
    // "component=count" of the charged components, "?" for a failed count.
    static std::string counts(const ClientSettlement& settled)
    {
        std::string text;
        for (const ComponentCount& line : settled.counts)
            text += std::string(kComponents[line.component].field) + "=" +
                    (line.count ? std::to_string(*line.count) : "?") + " ";
        return text;
    }

    SettlementOffice db;
    PlainPasswords tools;
};

TEST_F(ClientSettlements, EachChargedComponentIsCountedInItsMonth)
{
    const std::string small = db.company("maly"), full = db.company("pelny");
    const Documents documents{3, 4, 5, 6, 7, 2};
    db.store(small, documents, "2008-02-29 23:59:59");
    db.store(full, documents, "2008-02-01", true);
    // Payouts and bills of the small payroll in the full payroll's database are not its own.
    db.store(full, Documents{0, 0, 0, 0, 9, 9}, "2008-02-10");
    addClient(1, small, 0);
    addClient(2, full, 2);

    const ClientSettlement first = settle(1);
    EXPECT_EQ(first.connected, S_OK);
    EXPECT_EQ(counts(first),
              "SkladnikKPiR=3 SkladnikDekret=4 SkladnikVATSp=5 SkladnikVATZak=6 SkladnikWypl=7 SkladnikRach=2 ");
    // 300 + 3×2.5 + 4×1.25 + 5×3 + 6×2 + 7×20 + 2×15.5
    EXPECT_EQ(first.total, Currency(510, 5000));
    EXPECT_EQ(first.status, com::errorText(S_OK));

    const ClientSettlement second = settle(2);
    EXPECT_EQ(counts(second),
              "SkladnikKPiR=3 SkladnikDekret=4 SkladnikVATSp=5 SkladnikVATZak=6 SkladnikWypl=7 SkladnikRach=2 ");
}

TEST_F(ClientSettlements, ATotalLeavesOutWhatCouldNotBeCountedAndItsStatusSaysWhat)
{
    const std::string plain = db.company("zwykly"), broken = db.company("bez_dekretow");
    db.store(plain, Documents{3, 4, 5, 6, 7, 2}, "2008-02-10");
    db.store(broken, Documents{3, 4, 5, 6, 7, 2}, "2008-02-10");
    db.connectTo(broken)->executeNoRecords("DROP TABLE dkr__Dokument");
    addClient(1, plain, 0,
              "qkh_RozlSposobKPiR = false, qkh_RozlSposobDekret = false, qkh_RozlSposobVATSp = false, "
              "qkh_RozlSposobVATZak = false, qkh_RozlSposobWyplata = false, qkh_RozlSposobRachunek = false");
    addClient(2, broken, 0, "qkh_RozlSposobKPiR = false");
    addClient(3, db.prefix + "_nie_ma");
    addClient(4, db.prefix + "_tez_nie_ma", 0,
              "qkh_RozlSposobKPiR = false, qkh_RozlSposobDekret = false, qkh_RozlSposobVATSp = false, "
              "qkh_RozlSposobVATZak = false, qkh_RozlSposobWyplata = false, qkh_RozlSposobRachunek = false");

    // Nothing charged but the fixed fee: the total is the fee.
    const ClientSettlement fixedOnly = settle(1);
    EXPECT_EQ(counts(fixedOnly), "");
    EXPECT_EQ(fixedOnly.total, Currency(300, 0));
    EXPECT_EQ(fixedOnly.status, com::errorText(S_OK));

    // A kind of document the database does not keep: its count fails, the others are made and
    // added to the fee; the status names what the total leaves out, then why.
    const ClientSettlement missing = settle(2);
    EXPECT_EQ(counts(missing), "SkladnikDekret=? SkladnikVATSp=5 SkladnikVATZak=6 SkladnikWypl=7 SkladnikRach=2 ");
    // 300 + 5×3 + 6×2 + 7×20 + 2×15.5
    EXPECT_EQ(missing.total, Currency(498, 0));
    EXPECT_EQ(missing.status.rfind("Kwota do zapłaty nie obejmuje: Dekrety. ", 0), 0u) << missing.status;
    EXPECT_NE(missing.status.find("dkr__dokument"), std::string::npos) << missing.status;

    // A database out of reach: nothing counted, the fixed fee is the total.
    const ClientSettlement unreachable = settle(3);
    EXPECT_TRUE(FAILED(unreachable.connected));
    EXPECT_EQ(counts(unreachable),
              "SkladnikKPiR=? SkladnikDekret=? SkladnikVATSp=? SkladnikVATZak=? SkladnikWypl=? SkladnikRach=? ");
    EXPECT_EQ(unreachable.total, Currency(300, 0));
    EXPECT_FALSE(tools.GetLastErrorText().empty());
    EXPECT_EQ(unreachable.status,
              "Kwota do zapłaty nie obejmuje: KPiR, Dekrety, VAT sp., VAT zak., Wypłaty, Rachunki. " +
                  tools.GetLastErrorText());

    // Out of reach with nothing to count: the fee is whole, the status only says why.
    const ClientSettlement feeOnly = settle(4);
    EXPECT_EQ(feeOnly.total, Currency(300, 0));
    EXPECT_EQ(feeOnly.status, tools.GetLastErrorText());
}

TEST_F(ClientSettlements, OneConnectionServesTheClientsOfOneServerAndLogin)
{
    const std::string a = db.company("a"), b = db.company("b"), odd = db.company("nawias]x");
    const Variant local("(local)"), none;
    EXPECT_EQ(tools.Connect(local, true, none, none, Variant(a)), S_OK);
    EXPECT_EQ(tools.Connect(local, true, none, none, Variant(b)), S_OK);
    EXPECT_EQ(tools.m_nOpened, 1);
    EXPECT_EQ(tools.m_nSwitched, 2);
    Variant count;
    ASSERT_EQ(tools.ExecuteScalar("SELECT CASE WHEN current_database() = ? THEN 1 ELSE 0 END", {Variant(b)}, count),
              S_OK);
    EXPECT_EQ(count.toText(), "1");

    // The same server in other letters is another connection; a name with a bracket is reached.
    EXPECT_EQ(tools.Connect(Variant("(LOCAL)"), true, none, none, Variant(odd)), S_OK);
    EXPECT_EQ(tools.m_nOpened, 2);

    // A database that is not there leaves the connection where it was, for the next client.
    EXPECT_TRUE(FAILED(tools.Connect(Variant("(LOCAL)"), true, none, none, Variant(db.prefix + "_brak"))));
    EXPECT_FALSE(tools.GetLastErrorText().empty());
    EXPECT_EQ(tools.Connect(Variant("(LOCAL)"), true, none, none, Variant(a)), S_OK);
    EXPECT_EQ(tools.m_nOpened, 2);

    // A NULL server, user or database fails as the conversion of a NULL to text; an empty database
    // name goes to the server, which refuses it.
    EXPECT_EQ(tools.Connect(Variant::null(), true, none, none, Variant(a)), DISP_E_TYPEMISMATCH);
    EXPECT_FALSE(tools.GetLastErrorText().empty());
    EXPECT_EQ(tools.Connect(local, false, Variant::null(), Variant("x"), Variant(a)), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(tools.Connect(local, true, none, none, Variant::null()), DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(FAILED(tools.Connect(local, true, none, none, Variant(""))));
    EXPECT_FALSE(tools.GetLastErrorText().empty());
}

// A failure is told by the library's text of its code, else by its own words, else by the standard
// message; a generic failure of the connection by the settlement's own words.
TEST_F(ClientSettlements, AFailureIsToldByItsCodesTextThenItsOwnWordsThenTheStandardMessage)
{
    class RefusingScrambler : public CZestSqlTools {
    public:
        explicit RefusingScrambler(base::Error error) : m_error(std::move(error)) {}

    protected:
        std::string DecodePassword(const std::string&) override { throw m_error; }

    private:
        base::Error m_error;
    };
    const std::string a = db.company("a");
    const struct {
        HRESULT hr;
        const char* description;
        std::string told;
    } cases[] = {
        {E_INVALIDARG, "hasło nieczytelne\r\n", "Co najmniej jeden z argumentów jest nieprawidłowy."},
        {ado::hr::kNoTable, "brak tabeli\r\n", "brak tabeli"},
        {ado::hr::kNoTable, "", "IDispatch error #3127"},
        {static_cast<HRESULT>(0x80070002u), "", "Unknown error 0x80070002"},
        {E_FAIL, "odmowa", kClientDbUnreachable},
    };
    for (const auto& c : cases) {
        RefusingScrambler refusing(base::Error(c.hr, c.description));
        EXPECT_EQ(refusing.Connect(Variant("(local)"), false, Variant("u"), Variant("p"), Variant(a)), c.hr);
        EXPECT_EQ(refusing.GetLastErrorText(), c.told) << std::hex << c.hr;
    }

    // A statement the server cannot run has a code the library describes.
    ASSERT_EQ(tools.Connect(Variant("(local)"), true, Variant(), Variant(), Variant(a)), S_OK);
    Variant count;
    EXPECT_EQ(tools.ExecuteScalar("SELEC 1", {}, count), ado::hr::kErrorsInCommand);
    EXPECT_EQ(tools.GetLastErrorText(), "Błąd wykonania polecenia SQL.");
    // A count's generic failure is no failure to connect: it is told as any other.
    EXPECT_EQ(tools.ExecuteScalar("SELECT (SELECT 1 UNION SELECT 2)", {}, count), E_FAIL);
    EXPECT_NE(tools.GetLastErrorText(), kClientDbUnreachable);
    EXPECT_FALSE(tools.GetLastErrorText().empty());
}

// A client whose server and login are all empty is the login of the connection never opened: the
// switch fails there rather than opening anything.
TEST_F(ClientSettlements, AnEmptyLoginMeetsTheConnectionNeverOpened)
{
    const std::string a = db.company("a");
    PlainPasswords fresh;
    EXPECT_TRUE(FAILED(fresh.Connect(Variant(""), false, Variant(""), Variant(""), Variant(a))));
    EXPECT_FALSE(fresh.GetLastErrorText().empty());
    EXPECT_EQ(fresh.m_nOpened, 0);
    Variant count;
    EXPECT_TRUE(FAILED(fresh.ExecuteScalar("SELECT 1", {}, count)));
    EXPECT_EQ(count.vt(), VT_EMPTY);
}

TEST_F(ClientSettlements, OneClientShowsARowPerChargedComponent)
{
    const std::string company = db.company("jeden");
    db.store(company, Documents{0, 4, 0, 0, 0, 0}, "2008-02-10");
    addClient(1, company, 0, "qkh_RozlSposobVATSp = false, qkh_RozlSposobWyplata = false");
    auto result = ado::Recordset::create();
    computeOneClient(*result, db.office.connect(), oneClientSql(1), kFebruary2008, tools);
    std::string rows;
    for (; !result->eof(); result->moveNext()) {
        auto& f = result->fields();
        const Variant count = f["Liczba"].value();
        rows += f["Skladnik"].value().toText() + "|" + amountText(f["Stawka"].value()) + "|" +
                (count.isNull() ? "NULL" : count.toText()) + "|" + amountText(f["Wartosc"].value()) + "\n";
    }
    EXPECT_EQ(rows, "Stawka stała|300,00|1|300,00\n"
                    "Stawka za wpis do KPiR|2,50|0|0,00\n"
                    "Stawka za dekret|1,25|4|5,00\n"
                    "Stawka za wpis do ewidencji VAT zakupu|2,00|0|0,00\n"
                    "Stawka za rachunek do umowy cywilnoprawnej|15,50|0|0,00\n");

    // No such client: an empty result; a database that cannot be reached: the computation fails.
    computeOneClient(*result, db.office.connect(), oneClientSql(99), kFebruary2008, tools);
    EXPECT_EQ(result->recordCount(), 0);
    addClient(2, db.prefix + "_brak");
    try {
        computeOneClient(*result, db.office.connect(), oneClientSql(2), kFebruary2008, tools);
        ADD_FAILURE() << "computed without the client's database";
    } catch (const base::Error& e) {
        EXPECT_EQ(e.what(), tools.GetLastErrorText()) << "the cause alone: no total is shown";
    }
}

TEST_F(ClientSettlements, TwentyClientsAddUpAsComputedHere)
{
    // Clients 1–18 each with a database of its own and documents of its own; 19 without its
    // database; 20 inactive. Two users: clients 1–6 are user 7's.
    std::mt19937 random(2008);
    std::map<int, std::int64_t> expectedTotal;  // ten-thousandths
    const std::int64_t rates[] = {25000, 12500, 30000, 20000, 200000, 155000};  // 2.5 1.25 3 2 20 15.5
    for (int id = 1; id <= 20; ++id) {
        const std::string database = id == 19 ? db.prefix + "_zginela" : db.company("k" + std::to_string(id));
        const int payrollForm = id % 3 == 0 ? 2 : id % 3;
        Documents documents{int(random() % 20), int(random() % 20), int(random() % 20),
                            int(random() % 20), int(random() % 10), int(random() % 5)};
        const bool chargeVat = id % 4 != 0;
        addClient(id, database, payrollForm,
                  std::string("qkh_RozlSposobVATSp = ") + (chargeVat ? "true" : "false") +
                      ", qkh_RozlStawkaStala = " + std::to_string(100 + id) +
                      (id <= 6 ? ", qkh_IdUzytkownik = 7" : "") + (id == 20 ? ", qkh_Aktywny = false" : ""));
        // Without its database a client owes its fixed fee; an inactive one is not settled.
        if (id == 19)
            expectedTotal[id] = (100 + id) * 10000LL;
        if (id == 19 || id == 20)
            continue;
        db.store(database, documents, "2008-02-" + std::to_string(1 + id), payrollForm == 2);
        const int counts[] = {documents.kpir, documents.dekret, chargeVat ? documents.vatSp : 0, documents.vatZak,
                              documents.wyplaty, documents.rachunki};
        std::int64_t total = (100 + id) * 10000LL;
        for (int i = 0; i < 6; ++i)
            total += rates[i] * counts[i];
        expectedTotal[id] = total;
    }

    auto result = ado::Recordset::create();
    computeAllClients(*result, db.office.connect(), allClientsSql(std::nullopt), kFebruary2008, tools);
    std::map<int, std::string> listed;
    std::int64_t sum = 0;
    for (; !result->eof(); result->moveNext()) {
        auto& f = result->fields();
        const int id = f["Id"].value().get<VT_I4>();
        listed[id] = amountText(f["Suma"].value());
        if (!f["Suma"].value().isNull())
            sum += f["Suma"].value().get<VT_CY>().tenThousandths();
        if (id == 19) {
            EXPECT_FALSE(f["Status"].value().toText().empty());
        }
    }
    std::int64_t expectedSum = 0;
    std::map<int, std::string> expected;
    for (const auto& [id, total] : expectedTotal) {
        expected[id] = amountText(Variant(Currency::fromTenThousandths(total)));
        expectedSum += total;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(sum, expectedSum);
    // All on one server and login: one connection for the whole run.
    EXPECT_EQ(tools.m_nOpened, 1);

    // Without the right to every client, user 7 settles his own and nobody's.
    db.exec("UPDATE qkh__Kontrahent SET qkh_IdUzytkownik = 1 WHERE qkh_Id BETWEEN 7 AND 10");
    computeAllClients(*result, db.office.connect(), allClientsSql(7), kFebruary2008, tools);
    EXPECT_EQ(result->recordCount(), 19 - 4);
}

} // namespace
} // namespace qx::vantel
