// The ready-made fillers: fixed enumerations, the dictionaries of a sibling program's company
// database (the stand-in of sim/companydb on the test cluster), payment forms, prices, months,
// printers, distinct values for type-ahead and the fixed-asset combo box.
#include "controls/cells/autofill.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dokokres.h"
#include "controls/dialogs/fillers_asset.h"
#include "controls/dialogs/fillers_dict.h"
#include "controls/dialogs/fillers_distinct.h"
#include "controls/dialogs/fillers_engine.h"
#include "controls/dialogs/fillers_enum.h"
#include "controls/dialogs/fillers_payment.h"
#include "controls/dialogs/fillers_prices.h"
#include "interfaces/testing/skinstub.h"
#include "platform/com/com_error.h"
#include "controls/dialogs/monthfill.h"
#include "controls/testing/testhost.h"
#include "dialogfixture.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/ado/testing/test_database.h"
#include "sim/companydb/companydb.h"

#include <QtGui/QImage>

#include <gmock/gmock.h>

#include <functional>
#include <map>

namespace qx::controls {
namespace {

using namespace qx::controls::testing;
using com::OleDateTime;
using com::Variant;

// ---- fixed enumerations

struct EnumerationCase {
    const char* what;
    // std::function lets the capture-free lambdas and the one that captures a local variable share
    // one table.
    std::function<int(CFlgDataExchange&)> fill;
    ListKind kind;
    // The whole content expected after the fill, including the earlier entry "stary=5" where the
    // filler appends to the box or refuses it.
    Items expected;
    // The expected return value. It is the last member with a default, so the successful cases can
    // leave it out.
    int result = 1;
};

TEST_F(ExchangeTest, EnumerationsListTheirRowsAsTheirFlagsSay)
{
    // The filler takes a pointer to the identifier to leave out, and nullptr leaves out nothing.
    // The variable lives as long as the table, so the lambda can refer to it.
    const long dravo = 8;
    // "stary=5" in an expected list shows that the filler did not empty the box, and its absence
    // that it did. The two cases that fill twice join the results with & and not &&, so the second
    // call runs whatever the first one answers.
    const EnumerationCase cases[] = {
        {"interest kinds without the amount", [](auto& dx) { return CB_FillTypOdsetkow(dx, ID_COMBO, 0); },
         ListKind::combo, {"ustawowe=1", "własne=2"}},
        {"interest kinds with the amount", [](auto& dx) { return CB_FillTypOdsetkow(dx, ID_COMBO, 1); },
         ListKind::combo, {"ustawowe=1", "własne=2", "kwotowe=3"}},
        {"ledger sources without any", [](auto& dx) { return LB_FillKpirZrodla(dx, ID_LIST, 0); }, ListKind::list,
         {"(niezwiązany)=0", "związany z ewidencjami VAT=3", "związany z eksploatacją pojazdów=7",
          "związany z remanentami=8", "związany z amortyzacją=9", "związany ze składkami wspólników=10"}},
        {"source programs but one", [&](auto& dx) { return LB_FillProgramZrodlowy(dx, ID_LIST, &dravo); },
         ListKind::list, {"(dowolny)=-2", "tylko Kelvex=19", "tylko Solvane=20"}},
        {"source programs, all", [](auto& dx) { return LB_FillProgramZrodlowy(dx, ID_LIST, nullptr); }, ListKind::list,
         {"(dowolny)=-2", "tylko Kelvex=19", "tylko Dravo=8", "tylko Solvane=20"}},
        {"VAT sort, variant 0", [](auto& dx) { return CB_FillEwidVATSortowanie(dx, ID_COMBO, 0); }, ListKind::combo,
         {"wg numeru dokumentu=0", "wg numeru księgowego=2"}},
        {"VAT sort, variant 1 keeps its blank",
         [](auto& dx) { return CB_FillEwidVATSortowanie(dx, ID_COMBO, 1); }, ListKind::combo,
         {"wg numeru dokumentu =0", "wg numeru księgowego=2", "wg kolejności wprowadzania=1"}},
        {"VAT sort, unknown variant leaves the box",
         [](auto& dx) { return CB_FillEwidVATSortowanie(dx, ID_COMBO, 3); }, ListKind::combo, {"stary=5"}, 0},
        {"sales transactions with any on top",
         [](auto& dx) { return CB_FillTransakcjeVATSpSub(dx, ID_COMBO, 1); }, ListKind::combo,
         {"(dowolna)=-2", "sprzedaż krajowa - S=0", "wewnątrzwspólnotowa dostawa towarów - WDT=2",
          "eksport towarów (poza UE) - EX=1", "transakcja trójstronna (dostawa) - WTTD=3", "eksport usług - EXU=4",
          "sprzedaż poza terytorium kraju - SPTK=12"}},
        {"merchant credit goes above what the list holds",
         [](auto& dx) { return LB_FillKredytKupiecki(dx, ID_LIST); }, ListKind::list,
         {"Zapłacono przelewem=1", "Kredyt kupiecki=0", "stary=5"}},
        {"a current component type that is not offered stands alone",
         [](auto& dx) { return CB_FillTypySkladnikaPlusAktualny(dx, ID_COMBO, 12, 1); }, ListKind::combo,
         {"wynagrodzenie chorobowe=12"}},
        {"the offered component types",
         [](auto& dx) { return CB_FillTypySkladnikaPlusAktualny(dx, ID_COMBO, 0, 1); }, ListKind::combo,
         {"stary=5", "zwykły=0", "zasiłek rodzinny=1", "dodatek do zasiłku rodzinnego=2", "zasiłek pielęgnacyjny=3",
          "zasiłek wyrównawczy=4", "świadczenie rehabilitacyjne=5", "składka na PPE=7",
          "naliczenie/potrącenie ewidencyjne=22"}},
        {"the record type without the others",
         [](auto& dx) { return CB_FillTypySkladnikaPlusAktualny(dx, ID_COMBO, 22, 0); }, ListKind::combo,
         {"naliczenie/potrącenie ewidencyjne=22"}},
        {"an appending filler adds its rows again",
         [](auto& dx) { return CB_FillPlec(dx, ID_COMBO) & CB_FillPlec(dx, ID_COMBO); }, ListKind::combo, {"stary=5", "kobieta=1", "mężczyzna=2", "kobieta=1", "mężczyzna=2"}},
        {"an emptying filler shows its rows once",
         [](auto& dx) { return CB_FillRaportZus(dx, ID_COMBO) & CB_FillRaportZus(dx, ID_COMBO); }, ListKind::combo,
         {"RCA=1", "RZA=2", "żaden=0"}},
        {"ledger columns of revenue only", [](auto& dx) { return CB_FillSiKolumnaKPIR(dx, ID_COMBO, 1, 0); },
         ListKind::combo, {"Sprzedaż towarów i usług=7", "Pozostałe przychody=8", "Inne (kol. 16)=16"}},
        {"a missing box", [](auto& dx) { return CB_FillStatusRozrachunku(dx, 999); }, ListKind::combo, {"stary=5"}, 0},
        {"no box for the current component type",
         [](auto& dx) { return CB_FillTypySkladnikaPlusAktualny(dx, 999, 12, 1); }, ListKind::combo, {"stary=5"}, 0},
        {"component types take no combo box", [](auto& dx) { return LB_FillTypySkladnika(dx, ID_COMBO); },
         ListKind::combo, {"stary=5"}, 0},
    };
    for (const EnumerationCase& c : cases) {
        // The cases share one dialog, so both boxes are emptied and given the same old entry
        // before each fill.
        CB_ResetContent(dx, ID_COMBO);
        LB_ResetContent(dx, ID_LIST);
        CB_Add(dx, ID_COMBO, "stary", 5);
        LB_Add(dx, ID_LIST, "stary", 5);
        EXPECT_EQ(c.fill(dx), c.result) << c.what;
        EXPECT_EQ(itemsOf(item(c.kind == ListKind::combo ? ID_COMBO : ID_LIST), c.kind), c.expected) << c.what;
    }
}

TEST_F(ExchangeTest, SeparatorRowsCarryAnIdentifierNoRowStores)
{
    LB_FillRodzajeST_Ex(dx, ID_LIST);
    const Items items = itemsOf(item(ID_LIST), ListKind::list);
    // The second of the 15 rows is a separator with an empty text and item data -1. It can be
    // selected like other rows, so a caller has to expect -1 as an identifier.
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0], "(wszystkie)=-2");
    EXPECT_EQ(items[1], "=-1");
    EXPECT_EQ(items[14], "WNiP - zaliczki na wartości niematerialne i prawne=23");
}

TEST_F(ExchangeTest, DocumentPeriodKindsFeedThePeriodCondition)
{
    EXPECT_EQ(LB_FillOkresyDokumentow(dx, ID_LIST), 1);
    // Selects by item data and not by position, and the next check confirms which row that is. The
    // same number is then read from the selection as the period kind, so the filler and
    // GetDokOkresFormat must agree on these numbers.
    DLX_LBIdent(dx, ID_LIST, 13); // "bieżący miesiąc"
    const ListControl periods = ListControl::list(item(ID_LIST));
    EXPECT_EQ(periods.text(periods.currentIndex()), "bieżący miesiąc");
    EXPECT_FALSE(GetDokOkresFormat(dx, ID_LIST, "dok_Data", Variant(), Variant()).empty());
}

// ---- months

TEST_F(ExchangeTest, MonthRangesListEveryMonthWithItsYear)
{
    // The days within the months do not matter: 15 November 2004 to 3 February 2005 lists four
    // months, both end months included. The dates go in as plain OLE date numbers.
    EXPECT_EQ(CB_FillMiesiace(dx, ID_COMBO, OleDateTime(2004, 11, 15).value(), OleDateTime(2005, 2, 3).value()), 1);
    // Builds the expected entry with the same year * 65536 + month data as the period months, so
    // November 2004 carries 132644864 + 11 = 132644875.
    const auto month = [](const char* text, int year, int month) {
        return std::string(text) + "=" + std::to_string(year * 65536 + month);
    };
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo),
              (Items{month("listopad 2004", 2004, 11), month("grudzień 2004", 2004, 12), month("styczeń 2005", 2005, 1),
                     month("luty 2005", 2005, 2)}));
    EXPECT_EQ(LB_FillMiesiace(dx, ID_LIST, OleDateTime(2005, 10, 1).value(), OleDateTime(2005, 10, 31).value()), 1);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list), (Items{month("październik 2005", 2005, 10)}));
    // A range turned round counts as a success with no rows, so the answer is 1. The missing box
    // in the last check gives 0.
    EXPECT_EQ(CB_FillMiesiace(dx, ID_COMBO, OleDateTime(2005, 3, 1).value(), OleDateTime(2005, 2, 1).value()), 1);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0) << "a range that ends before it starts empties the box";
    EXPECT_EQ(CB_FillMiesiace(dx, 999, OleDateTime(2005, 1, 1).value(), OleDateTime(2005, 2, 1).value()), 0);
}

// ---- printers

TEST_F(ExchangeTest, PrintersSelectTheDefaultOrTheFirst)
{
    // The first member lists the printers and the second names the default one. The items all
    // carry 0, so a choice has to be read by its text.
    const PrinterList printers{{"Biuro", "Księgowość", "Magazyn"}, "Księgowość"};
    EXPECT_EQ(LB_CB_FillPrintersList(ListKind::combo, dx, ID_COMBO, printers), 1);
    EXPECT_EQ(qx::ui::windowText(item(ID_COMBO)), "Księgowość");
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"Magazyn=0", "Księgowość=0", "Biuro=0"}))
        << "from the last record to the first";
    // The default "Zdalna" is not among the two printers, so the selection falls back to index 0.
    EXPECT_EQ(LB_CB_FillPrintersList(ListKind::list, dx, ID_LIST, {{"Biuro", "Magazyn"}, "Zdalna"}), 1);
    EXPECT_EQ(ListControl::list(item(ID_LIST)).currentIndex(), 0) << "a default that is not listed selects the first";
    EXPECT_EQ(LB_CB_FillPrintersList(ListKind::combo, dx, ID_COMBO, {}), 1) << "no printer is no error";
    EXPECT_EQ(combo(ID_COMBO)->count(), 0);
    // The printers of the machine that runs the test are unknown, so just the return value is
    // checked.
    EXPECT_EQ(CB_FillPrintersList(dx, ID_COMBO), 1) << "the workstation's own list, whatever it holds";
    // This overload learns the kind of box from four message numbers. They have to belong to one
    // kind: replacing the second alone is enough to be refused.
    EXPECT_EQ(LB_CB_FillPrintersList(0x014B, 0x014A, 0x0158, 0x014E, dx, ID_COMBO), 1) << "a combo box's messages";
    EXPECT_EQ(LB_CB_FillPrintersList(0x014B, 0x0181, 0x0158, 0x014E, dx, ID_COMBO), 0) << "a mixed set";
}

// ---- the company database

// The stand-in company database, made once for the tests that read it, and a host that hands out
// its connection, parameter recordsets and two plan images.
class FillerFactory : public FactoryStub {
public:
    // detach() passes the wrapper's reference on to the caller, who has to release it. Until a
    // test sets the connection, the host answers E_FAIL.
    HRESULT GetDefaultConnection(IDispatch** out) override
    {
        if (!connection)
            return E_FAIL;
        *out = ado::wrapConnection(connection).detach();
        return S_OK;
    }
};

class FillerInstance : public InstanceStub {
public:
    // Recordsets by parameter kind, filled in by the test. A kind that is not in the map gives
    // E_INVALIDARG, which is how a test plays a host that does not cache it.
    std::map<long, RecordsetPtr> parameters;
    HRESULT GetParam(long kind, IDispatch** out) override
    {
        const auto it = parameters.find(kind);
        if (it == parameters.end())
            return E_INVALIDARG;
        *out = ado::wrapRecordset(it->second).detach();
        return S_OK;
    }
};

class PlanSkin : public qx::interfaces::testing::SkinStub {
public:
    // Answers for the one image list that the fixed-asset box asks for: red at index 0 and green
    // at index 1, each 15 by 15 pixels. Plain colours let a test tell the image from a single
    // pixel.
    HRESULT GetImageList(UINT index, int, std::vector<QPixmap>* images) override
    {
        if (index != 46)
            return E_INVALIDARG;
        for (const Qt::GlobalColor colour : {Qt::red, Qt::green}) {
            QPixmap image(15, 15);
            image.fill(colour);
            images->push_back(image);
        }
        return S_OK;
    }
};

// One object carries the connection, the parameters and the skin, as the fillers get a single host
// pointer and reach all three through it.
class FillerHost : public com::Implements<FillerFactory, FillerInstance, PlanSkin> {};

class CompanyDatabase : public ExchangeTest {
protected:
    // Runs once for a whole suite, as building the schema for each test would be slow. The tests
    // therefore share one database, and one that changes a table has to undo the change before it
    // ends.
    static void SetUpTestSuite()
    {
        database_ = new ado::testing::TestDatabase;
        connection_ = database_->connect();
        sim::applyCompanySchema(*connection_);
    }
    static void TearDownTestSuite()
    {
        // The connection is released before the database it belongs to is deleted. The pointer is
        // reset because the suite of parameterized tests derives from this class and sets the same
        // statics up again.
        connection_.reset();
        delete database_;
        database_ = nullptr;
    }

    // Opens a read-only recordset on the shared connection and prints the SQL if that fails. The
    // result can be moved freely, which tests use to hand over a recordset that does not stand on
    // its first row.
    RecordsetPtr query(const std::string& sql) const
    {
        RecordsetPtr rows;
        EXPECT_EQ(OpenRS(connection_, rows, sql, ado::adOpenStatic, ado::adLockReadOnly), S_OK) << sql;
        return rows;
    }

    static inline ado::testing::TestDatabase* database_ = nullptr;
    static inline ConnectionPtr connection_;
};

// Every dictionary filler that is a row of data, with every flag set, on the stand-in schema:
// its query must run and its extra entries must go in.
class EveryDictionaryFiller : public CompanyDatabase, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EveryDictionaryFiller, RunsOnTheCompanySchemaWithItsExtraEntries)
{
    // The test parameter is an index into the table of fillers, so a filler added to that table
    // gets its own test without a change here.
    const DictionaryFiller& filler = DictionaryFillers()[GetParam()];
    // The few whose queries take a text.
    const std::map<std::string_view, std::vector<Variant>> textArguments{
        {"CB_FillWersjeDeklaracji", {Variant("VAT-7"), Variant(std::int32_t{1}), Variant(std::int32_t{1})}},
        {"CB_FillDrukarkiFiskalne", {Variant("STANOWISKO-1")}},
        {"CB_FillKasyFiskalne", {Variant(std::int32_t{1}), Variant("STANOWISKO-1")}},
    };
    // Three integer ones switch on the flags of the fillers in general. Those that need a text get
    // their own list of arguments by name.
    std::vector<Variant> args(3, Variant(std::int32_t{1}));
    if (const auto it = textArguments.find(filler.name); it != textArguments.end())
        args = it->second;
    const int box = filler.box == ListKind::combo ? ID_COMBO : ID_LIST;
    EXPECT_EQ(RunDictionaryFiller(filler, connection_, dx, box, args), 1);
    // Counts just the extras that have a text. The box must hold at least that many items; how
    // many rows the query adds is left open, since a table may be empty.
    const auto extras =
        std::count_if(filler.extras.begin(), filler.extras.end(), [](const FillerExtra& e) { return e.text; });
    EXPECT_GE(static_cast<long>(ListControl(item(box), filler.box).count()), extras) << "the extra entries went in";
}

// The filler's name becomes part of the test name, so names in the table must be unique and made
// of letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Fillers, EveryDictionaryFiller, ::testing::Range<std::size_t>(0, DictionaryFillers().size()),
                         [](const auto& info) { return std::string(DictionaryFillers()[info.param].name); });

TEST_F(CompanyDatabase, ExtraEntriesGoWhereEachKindPutsThem)
{
    // The two flags add the entries for any and for none, with the reserved identifiers -2 and
    // -2147483648. In this filler the one for any stands on top.
    EXPECT_EQ(CB_FillDzialy(connection_, dx, ID_COMBO, 1, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo),
              (Items{"(dowolny)=-2", "(brak)=-2147483648", "Księgowość=1", "Sprzedaż=2", "Magazyn=3"}));
    // The same box is filled again with both flags off. The two extra entries disappear, so this
    // filler empties the box first.
    EXPECT_EQ(CB_FillDzialy(connection_, dx, ID_COMBO, 0, 0), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"Księgowość=1", "Sprzedaż=2", "Magazyn=3"}));

    // The categories come in order of their names, so their identifiers run 3, 2, 1. This filler
    // also selects the first item, here the one for any.
    EXPECT_EQ(CB_FillKategoria(connection_, dx, ID_COMBO, 1, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo),
              (Items{"(dowolna)=-2", "(brak)=-2147483648", "Sprzedaż towarów=3", "Usługi obce=2", "Zakup materiałów=1"}));
    EXPECT_EQ(combo(ID_COMBO)->currentIndex(), 0) << "the first item is selected";

    EXPECT_EQ(LB_FillGrupaPrac(connection_, dx, ID_LIST, 1, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list),
              (Items{"(dowolna)=-2", "(brak)=-2147483648", "Administracja=1", "Produkcja=2"}));
    // With the same flags the list form puts "(dowolna)" on top and the combo form "(brak)", so
    // code must find these entries by identifier and not by position.
    EXPECT_EQ(LB_FillCechaTowaru(connection_, dx, ID_LIST, 1, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list).at(0), "(dowolna)=-2");
    EXPECT_EQ(CB_FillCechaTowaru(connection_, dx, ID_COMBO, 1, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo).at(0), "(brak)=-2147483648");

    EXPECT_EQ(CB_FillZawod(connection_, dx, ID_COMBO), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo).back(), "(brak)=-2147483648") << "after the professions";
    // Here the entry for any carries -2147483648, the number that stands for none elsewhere. A
    // caller cannot compare it with -2.
    EXPECT_EQ(CB_FillGrupaTowaru4Promocja(connection_, dx, ID_COMBO, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo).at(0), "(dowolna)=-2147483648");
    // An asset without an inventory number keeps its empty brackets, as in "Budynek magazynu ()".
    EXPECT_EQ(LB_FillST(connection_, dx, ID_LIST), 1);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list),
              (Items{"(wszystkie)=-2", "Budynek magazynu ()=3", "Komputer biurowy (ST/2)=2", "Samochód osobowy (ST/1)=1"}));
}

TEST_F(CompanyDatabase, RowsShowTheirFormatsAndIdentifiers)
{
    // The last argument decides whether the first name or the surname leads. The same people must
    // come back both times, so the number of rows is equal while the texts differ.
    EXPECT_EQ(CB_FillPracownicyPodmiotu(connection_, dx, ID_COMBO, 1), 1);
    const Items firstNameFirst = itemsOf(item(ID_COMBO), ListKind::combo);
    EXPECT_EQ(CB_FillPracownicyPodmiotu(connection_, dx, ID_COMBO, 0), 1);
    const Items surnameFirst = itemsOf(item(ID_COMBO), ListKind::combo);
    ASSERT_EQ(firstNameFirst.size(), surnameFirst.size());
    ASSERT_FALSE(firstNameFirst.empty());
    EXPECT_NE(firstNameFirst, surnameFirst);

    EXPECT_EQ(CB_FillRodzajOdliczenia(connection_, dx, ID_COMBO), 1);
    EXPECT_THAT(itemsOf(item(ID_COMBO), ListKind::combo).at(0), ::testing::MatchesRegex("[0-9]+ - .+=[0-9]+"));
    // This list has no identifiers: the item data is 0 for both users, so a choice has to be read
    // by its text.
    EXPECT_EQ(CB_FillUzytkownicyST(connection_, dx, ID_COMBO), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"Jan Kowalski=0", "Żaneta Nowak=0"}));
    EXPECT_EQ(CB_FillWalutyNazwa(connection_, dx, ID_COMBO), 1);
    EXPECT_THAT(itemsOf(item(ID_COMBO), ListKind::combo), ::testing::Contains(::testing::HasSubstr("(PLN)=1")));

    // A caller's value reaches the query bound: a quote in a declaration name finds nothing and
    // breaks nothing.
    EXPECT_EQ(CB_FillWersjeDeklaracji(connection_, dx, ID_COMBO, "VAT-7' OR '1'='1", 0, 0), 1);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0);
}

TEST_F(CompanyDatabase, AFailedQueryAnswersZeroAndKeepsOrEmptiesTheBox)
{
    // Renaming the tables makes the fillers' queries fail on a working connection. The database is
    // shared with the other tests, so the names are put back at the end. The checks use EXPECT and
    // not ASSERT, so that a failed one does not skip that part.
    connection_->executeNoRecords("ALTER TABLE sl_GrupaKh RENAME TO sl_GrupaKh_ukryta");
    connection_->executeNoRecords("ALTER TABLE sl_Wojewodztwo RENAME TO sl_Wojewodztwo_ukryta");
    connection_->executeNoRecords("ALTER TABLE sl_Tresc RENAME TO sl_Tresc_ukryta");
    connection_->executeNoRecords("ALTER TABLE sl_PracaSzczegolnyCharakter RENAME TO sl_PracaSzczegolnyCharakter_ukryta");
    CB_Add(dx, ID_COMBO, "stary", 5);
    LB_Add(dx, ID_LIST, "stary", 5);

    // The fillers differ in what a failure leaves behind. This one and the next keep the box as it
    // was, the third still adds its extra entry on top, and the fourth leaves the box empty. All
    // four answer 0.
    EXPECT_EQ(LB_FillGrupaKontrahenta(connection_, dx, ID_LIST, 1, 1), 0);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list), (Items{"stary=5"})) << "nothing added, nothing lost";
    EXPECT_EQ(CB_FillKodPracyOSzczegChar(connection_, dx, ID_COMBO), 0) << "the combo form too: no success";
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"stary=5"}));
    // Its "(brak)" still goes in, so the user can choose none, but a failure is no success.
    EXPECT_EQ(CB_FillWojewodztwo(connection_, dx, ID_COMBO, 1), 0);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"(brak)=-2147483648", "stary=5"}));
    EXPECT_EQ(CB_FillTrescOperacji(connection_, dx, ID_COMBO), 0);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0) << "this one empties the box";

    // The currencies let a failed query raise, from the opener and from the fillers over it.
    connection_->executeNoRecords("ALTER TABLE sl_Waluta RENAME TO sl_Waluta_ukryta");
    RecordsetPtr currencies;
    // The opener has two ways to report trouble: a query that fails raises com::ComError, while a
    // missing connection is answered with E_INVALIDARG.
    EXPECT_THROW(WalutyGetRS(connection_, currencies), com::ComError);
    EXPECT_THROW(CB_FillWalutyNazwa(connection_, dx, ID_COMBO), com::ComError);
    EXPECT_EQ(WalutyGetRS(nullptr, currencies), E_INVALIDARG);
    connection_->executeNoRecords("ALTER TABLE sl_Waluta_ukryta RENAME TO sl_Waluta");

    connection_->executeNoRecords("ALTER TABLE sl_GrupaKh_ukryta RENAME TO sl_GrupaKh");
    connection_->executeNoRecords("ALTER TABLE sl_Wojewodztwo_ukryta RENAME TO sl_Wojewodztwo");
    connection_->executeNoRecords("ALTER TABLE sl_Tresc_ukryta RENAME TO sl_Tresc");
    connection_->executeNoRecords("ALTER TABLE sl_PracaSzczegolnyCharakter_ukryta RENAME TO sl_PracaSzczegolnyCharakter");
}

TEST_F(CompanyDatabase, BankAccountsComeFromTheCallersRecordsetFromItsFirstRow)
{
    // The rows are a VALUES list, so no table is needed. moveLast() leaves the recordset on its
    // second row, and finding both accounts shows that the filler goes back to the first.
    const RecordsetPtr accounts = query("SELECT * FROM (VALUES (4, 'PL 10 1020'), (7, 'PL 22 1140')) AS t(rb_Id, rb_Numer)");
    accounts->moveLast();
    EXPECT_EQ(CB_FillRachunki(dx, ID_COMBO, accounts), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"PL 10 1020=4", "PL 22 1140=7"}));
    EXPECT_THROW(CB_FillRachunki(dx, ID_COMBO, nullptr), com::ComError) << "no recordset is the caller's error";
}

TEST_F(CompanyDatabase, CachedFillersReadTheHostsOwnRecordsetFromItsFirstRow)
{
    // The host starts with a connection but no cached parameters. That is enough for payment forms
    // and not for categories, which are not looked up in the database.
    auto host = com::makeObject<FillerHost>();
    host->connection = connection_;
    // The categories and users come only from the host's cache: a host without them, or none, is
    // the caller's error.
    EXPECT_THROW(CB_FillKategoriaCache(host.get(), dx, ID_COMBO, 0, 0), com::ComError);
    EXPECT_THROW(LB_FillPracownicyPodmiotuCache(nullptr, dx, ID_LIST, 0), com::ComError);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0);

    // Category 2 is left out on purpose. The table has it, so a list without it must have been
    // read from the cached recordset and not from the database.
    const RecordsetPtr categories = query("SELECT * FROM sl_Kategoria WHERE kat_ID <> 2 ORDER BY kat_Nazwa");
    categories->moveLast();
    // 159 is the kind under which the category filler asks for its recordset; 158 below is the one
    // for payment forms.
    host->parameters[159] = categories;
    EXPECT_EQ(LB_FillKategoriaCache(host.get(), dx, ID_LIST, 1, 0), 1);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list),
              (Items{"(brak)=-2147483648", "Sprzedaż towarów=3", "Zakup materiałów=1"}))
        << "read from its first row, though the host left it at its last";
    EXPECT_TRUE(categories->eof()) << "the host's own recordset was read, to its end";

    // Payment forms a host does not cache are read from its database.
    EXPECT_EQ(CB_FillFormyPlatnosciCache(host.get(), dx, ID_COMBO, 1, 0), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"karta płatnicza=5", "kompensata=6"}));
    // The cached recordset holds forms of several kinds. The filler narrows it with a filter to
    // the kind asked for, so the result matches the one read from the database.
    host->parameters[158] = query("SELECT * FROM sl_FormaPlatnosci");
    EXPECT_EQ(CB_FillFormyPlatnosciCache(host.get(), dx, ID_COMBO, 1, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"karta płatnicza=5", "kompensata=6"}));
    // Asking for kind 0 right after kind 1 shows that the earlier filter is replaced and not added
    // to. Other users of the same recordset see it through the filter left last.
    EXPECT_EQ(CB_FillFormyPlatnosciCache(host.get(), dx, ID_COMBO, 0, 0), 1);
    EXPECT_EQ(combo(ID_COMBO)->count(), 4) << "each kind shows its own forms";
    EXPECT_EQ(host->parameters[158]->filter().toText(), "fp_Typ = 0") << "the filter stays on the host's recordset";
    EXPECT_THROW(CB_FillFormyPlatnosciCache(nullptr, dx, ID_COMBO, 0, 0), com::ComError);
}

TEST_F(CompanyDatabase, PaymentFormsShowTheTermOfKindZeroAndTheUndefinedEntry)
{
    // Forms of kind 0 show their term in days after the name, while kind 1 below shows the name
    // alone. The order follows the text and not the identifier: 1, 4, 2, 3.
    EXPECT_EQ(CB_FillFormyPlatnosci(connection_, dx, ID_COMBO, 0), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo),
              (Items{"gotówka (0 dni)=1", "przedpłata (7 dni)=4", "przelew (14 dni)=2", "przelew (30 dni)=3"}));
    EXPECT_EQ(LB_FillFormyPlatnosci2(connection_, dx, ID_LIST, 1, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list), (Items{"karta płatnicza=5", "kompensata=6"}))
        << "no undefined entry for kind 1";
    // The undefined entry is added for kind 0 on request and stands on top. For kinds 1 and 7 the
    // same flag adds nothing.
    EXPECT_EQ(CB_FillFormyPlatnosci2(connection_, dx, ID_COMBO, 0, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo).at(0), "(nieokreślony)=-2147483648");
    EXPECT_EQ(CB_FillFormyPlatnosci2(connection_, dx, ID_COMBO, 7, 1), 1);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0) << "a kind without forms";
}

TEST_F(CompanyDatabase, PricesAndContractorFields)
{
    // The identifiers 1, 2 and 5 have a gap, so a price has to be taken from the item data and not
    // from its position.
    EXPECT_EQ(CB_FillCenyKartotekowe(connection_, dx, ID_COMBO, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo),
              (Items{"detaliczna [PLN]=1", "hurtowa [PLN]=2", "eksportowa [EUR]=5"}));
    EXPECT_EQ(CB_FillCenyDoWydruku(connection_, dx, ID_COMBO, 0), 1);
    const Items both = itemsOf(item(ID_COMBO), ListKind::combo);
    // The three card prices are still in the box and 15 print rules follow. The rules are numbered
    // from 0 down to -14, so they cannot clash with the positive numbers of the card prices.
    ASSERT_EQ(both.size(), 3u + 15u) << "it never empties the box";
    EXPECT_EQ(both[3], "Cena kartotekowa towaru [PLN]=0");
    EXPECT_EQ(both.back(), "Ostatnia cena przychodu [PLN]=-14");

    // An own field with an empty name shows its number.
    const RecordsetPtr named = query("SELECT 'Opiekun' AS khp_Nazwa1, 'Branża' AS khp_Nazwa2, '' AS khp_Nazwa3, "
                                     "'' AS khp_Nazwa4, '' AS khp_Nazwa5, '' AS khp_Nazwa6, '' AS khp_Nazwa7, "
                                     "'Region' AS khp_Nazwa8");
    EXPECT_EQ(CB_FillPolaWlasneKontrahentow(named, dx, ID_COMBO_EDIT), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO_EDIT), ListKind::combo),
              (Items{"Opiekun=1", "Branża=2", "Pole własne 3=3", "Pole własne 4=4", "Pole własne 5=5", "Pole własne 6=6",
                     "Pole własne 7=7", "Region=8", "Telefon=11", "E-mail=12", "Faks=13"}));
    // A NULL name is the caller's error, raised after the fields before it went in.
    combo(ID_COMBO_EDIT)->clear();
    EXPECT_THROW(CB_FillPolaWlasneKontrahentow(query("SELECT * FROM kh_Parametr"), dx, ID_COMBO_EDIT), com::ComError);
    EXPECT_EQ(itemsOf(item(ID_COMBO_EDIT), ListKind::combo), (Items{"Opiekun=1", "Branża=2", "Pole własne 3=3"}));

    // A named price whose currency is NULL cannot be shown: the caller gets the error.
    connection_->executeNoRecords("UPDATE tw_Parametr SET twp_WalutaCeny2 = NULL");
    EXPECT_THROW(CB_FillCenyKartotekowe(connection_, dx, ID_COMBO, 1), com::ComError);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"detaliczna [PLN]=1"}));
    connection_->executeNoRecords("UPDATE tw_Parametr SET twp_WalutaCeny2 = 'PLN'");

    // A box that is not there takes nothing, which none of them calls a success.
    const int noBox = 999;
    EXPECT_EQ(CB_FillCenyKartotekowe(connection_, dx, noBox, 1), 0);
    EXPECT_EQ(LB_FillCenyDynamiczne(dx, noBox, 1), 0);
    EXPECT_EQ(CB_FillCenyDynamiczne(dx, ID_LIST, 0), 0) << "a list box is no combo box";
    EXPECT_EQ(CB_FillCenyDoWydruku(connection_, dx, noBox, 1), 0);
    EXPECT_EQ(CB_FillPolaWlasneKontrahentow(named, dx, noBox), 0);

    connection_->executeNoRecords("ALTER TABLE tw_Parametr RENAME TO tw_Parametr_ukryty");
    EXPECT_EQ(LB_FillCenyKartotekowe(connection_, dx, ID_LIST, 1), 0);
    // The rules for printouts go in without the card prices, but that is no success.
    CB_ResetContent(dx, ID_COMBO);
    // The box holds the 15 rules but no card prices, and the answer is 0. A caller that goes by
    // the return value must not assume that nothing was added.
    EXPECT_EQ(CB_FillCenyDoWydruku(connection_, dx, ID_COMBO, 1), 0);
    EXPECT_EQ(combo(ID_COMBO)->count(), 15);
    connection_->executeNoRecords("ALTER TABLE tw_Parametr_ukryty RENAME TO tw_Parametr");
}

TEST_F(CompanyDatabase, PayrollYearsEndWithTheLatestSelected)
{
    // Years taken from pay cards and from the other source are the same in this data, so both
    // settings expect one list. The years ascend, so the selected latest one is the last item.
    for (const int payCards : {0, 1}) {
        EXPECT_EQ(CB_FillLataWyplat(connection_, dx, ID_COMBO, payCards), 1);
        EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"2003=2003", "2004=2004", "2005=2005"}));
        EXPECT_EQ(qx::ui::windowText(item(ID_COMBO)), "2005");
    }
}

TEST_F(CompanyDatabase, ContractorEmployeesAndDocumentTexts)
{
    // Without a contractor, whether NULL or a text in place of a number, the box is emptied and
    // the call succeeds. "12" is not converted to the number 12.
    EXPECT_EQ(CB_FillPracownicyKontrahenta(Variant::null(), connection_, dx, ID_COMBO, 0), 1);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0);
    EXPECT_EQ(CB_FillPracownicyKontrahenta(Variant("12"), connection_, dx, ID_COMBO, 0), 1) << "no contractor";
    EXPECT_EQ(CB_FillPracownicyKontrahenta(Variant("12"), connection_, dx, 4321, 0), 0) << "no box to empty";
    CB_Add(dx, ID_COMBO, "stary", 5);
    // The number 0 is treated differently from NULL: it is refused with 0 and the old entry stays
    // in the box.
    EXPECT_EQ(CB_FillPracownicyKontrahenta(Variant(std::int32_t{0}), connection_, dx, ID_COMBO, 0), 0);
    EXPECT_EQ(combo(ID_COMBO)->count(), 1) << "contractor 0 leaves the box";
    // The current register is a number; one that is no number (NULL) fails before anything is read.
    connection_->executeNoRecords("INSERT INTO uf_Sterownik VALUES (9, 1, 'INNE-09'); INSERT INTO uf_Urzadzenie VALUES (9, 9);"
                                  "INSERT INTO uf_Konfiguracja VALUES (9, 9, 'Kasa sieciowa', 'INNE-09', 0, 1)");
    // Register 9 was entered above for another workstation, yet it is listed because it is passed
    // as the current one.
    EXPECT_EQ(CB_FillKasyFiskalne(connection_, dx, ID_COMBO, Variant(std::int32_t{9})), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"Kasa sieciowa (INNE-09)=9"}));
    // With NULL the call stops early: it answers 0 and the entry of the previous fill is still
    // there.
    EXPECT_EQ(CB_FillKasyFiskalne(connection_, dx, ID_COMBO, Variant::null()), 0);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"Kasa sieciowa (INNE-09)=9"}));
    // Removes the three rows in the reverse of the order in which they were inserted, so the
    // shared tables are as before for the tests that follow.
    connection_->executeNoRecords("DELETE FROM uf_Konfiguracja WHERE uko_Id = 9; DELETE FROM uf_Urzadzenie WHERE uur_Id = 9;"
                                  "DELETE FROM uf_Sterownik WHERE ust_Id = 9");
    CB_ResetContent(dx, ID_COMBO);
    CB_Add(dx, ID_COMBO, "stary", 5);

    // A query that fails to open is not a result: the opener raises, through both fillers.
    connection_->executeNoRecords("ALTER TABLE kh_Pracownik RENAME TO kh_Pracownik_ukryta");
    RecordsetPtr employees;
    // With the table renamed the query cannot open and raises the error. Contractor 0 is refused
    // before a query, so it gives E_INVALIDARG even now.
    EXPECT_THROW(PracownicyKontrahentaGetRS(10, connection_, employees), com::ComError);
    RecordsetPtr refused;
    EXPECT_EQ(PracownicyKontrahentaGetRS(0, connection_, refused), E_INVALIDARG);
    // The pointer is set even though the call failed, so a caller must check the result or the
    // state and not just the pointer. ASSERT is needed because the next line uses it.
    ASSERT_TRUE(refused) << "made before the contractor is refused";
    EXPECT_EQ(refused->state(), ado::adStateClosed);
    EXPECT_THROW(LB_FillPracownicyKontrahenta(10, connection_, dx, ID_LIST, 0), com::ComError);
    EXPECT_THROW(CB_FillPracownicyKontrahenta(Variant(std::int32_t{10}), connection_, dx, ID_COMBO, 0), com::ComError);
    // The old entry added above is still the only one: the combo filler raised the error before it
    // touched the box.
    EXPECT_EQ(combo(ID_COMBO)->count(), 1);
    connection_->executeNoRecords("ALTER TABLE kh_Pracownik_ukryta RENAME TO kh_Pracownik");

    EXPECT_EQ(CB_FillFormatNumeracji(connection_, dx, ID_LIST, tagTypNumeru{1}, 1), 0) << "a list box is no combo box";
    CB_ResetContent(dx, ID_COMBO);
    EXPECT_EQ(CB_FillFormatNumeracji(connection_, dx, ID_COMBO, tagTypNumeru{1}, 1), 1);
    // The number of items after one call, the "(brak)" entry included. Comparing with twice this
    // number keeps the check independent of how many formats the schema holds.
    const int once = combo(ID_COMBO)->count();
    EXPECT_EQ(CB_FillFormatNumeracji(connection_, dx, ID_COMBO, tagTypNumeru{1}, 1), 1);
    EXPECT_EQ(combo(ID_COMBO)->count(), 2 * once) << "it appends, \"(brak)\" before each call's rows";

    CB_ResetContent(dx, ID_COMBO);
    EXPECT_EQ(CB_FillTrescDokumentu(connection_, dx, ID_COMBO, tagTypTresciDokumentu{1}, 0, 1), 1);
    // Two texts of this type are marked as the default. Ordered by identifier, the last of them is
    // the one expected to be selected, so a later mark wins over an earlier one.
    const RecordsetPtr defaults =
        query("SELECT td_Id FROM sl_SolvTrescDok WHERE td_TypDokumentu = 1 AND td_Domyslna <> 0 ORDER BY td_Id");
    ASSERT_GE(defaults->recordCount(), 2) << "the stand-in marks two texts as the default";
    defaults->moveLast();
    std::int32_t selected = 0;
    // Reads the identifier of the selected entry from the box into the variable, the opposite
    // direction to DLX_CBIdent.
    DSX_CBIdent(dx, ID_COMBO, selected);
    EXPECT_EQ(selected, defaults->fields()[0L].value().converted(VT_I4).get<VT_I4>());
    // A default mark that is NULL cannot be read: the caller gets the error, the rows are in.
    CB_ResetContent(dx, ID_COMBO);
    // The row goes into the box before its mark is read, so one item is present when the NULL mark
    // raises the error.
    EXPECT_THROW(CB_FillTrescDokumentu(connection_, dx, ID_COMBO, tagTypTresciDokumentu{4}, 0, 1), com::ComError);
    EXPECT_EQ(combo(ID_COMBO)->count(), 1);
}

// ---- distinct values for type-ahead

// The text the auto-fill shows for each identifier, "" where its rows lack it.
Items textsOf(CVelAutoFill& autoFill, QWidget* edit, std::initializer_list<int> ids)
{
    Items texts;
    for (const int id : ids) {
        // Setting an identifier makes the auto-fill write the matching text into its edit box,
        // where it can be read. An unknown identifier clears the box, so a text of the previous
        // round cannot be mistaken for a result.
        autoFill.SetText(Variant(std::int32_t{id}));
        texts.push_back(qx::ui::windowText(edit));
    }
    return texts;
}

TEST_F(CompanyDatabase, DistinctValuesKeepPolishLettersNullsAndQuotes)
{
    // The rows hold a repeated name (1 and 3), a NULL (4) and a text with a quote (5), one for
    // each special case below.
    connection_->executeNoRecords("CREATE TABLE podpowiedz (id integer, miasto varchar(40));"
                                  "INSERT INTO podpowiedz VALUES (1, 'Łódź'), (2, 'Kraków'), (3, 'Łódź'), (4, NULL),"
                                  " (5, 'O''Neill')");
    auto host = com::makeObject<FillerHost>();
    // The host implements several interfaces, each with its own IUnknown base, so a direct
    // conversion would be ambiguous. Going through IFlgDataFactory picks one.
    IUnknown* const factory = static_cast<IFlgDataFactory*>(host.get());
    const auto connection = ado::wrapConnection(connection_);
    QWidget* edit = item(ID_EDIT);
    {
        // Without an identifier every row has 1: the first by text is shown.
        CVelAutoFill autoFill;
        ASSERT_EQ(CB_FillDisctinct(connection.get(), factory, dx, ID_EDIT, autoFill, "podpowiedz", "miasto"), 1);
        EXPECT_EQ(textsOf(autoFill, edit, {1}), (Items{"Kraków"}));
        // The auto-fill is removed from the edit box before it goes out of scope, and the next
        // block attaches a new one to the same box.
        autoFill.UnInstall();
    }
    {
        CVelAutoFill autoFill;
        // The condition keeps rows 1 and 2, so identifier 3 has no text although its name is the
        // same as that of row 1.
        ASSERT_EQ(CB_FillDisctinct(connection.get(), factory, dx, ID_EDIT, autoFill, "podpowiedz", "miasto", "id",
                                   "id < 3"),
                  1);
        EXPECT_EQ(textsOf(autoFill, edit, {2, 1, 3}), (Items{"Kraków", "Łódź", ""}));
        autoFill.UnInstall();
    }
    CVelAutoFill refused;
    // nullptr means no condition, while "" is put into the query and breaks it. The failure is
    // answered with 0 and not with an exception.
    EXPECT_EQ(CB_FillDisctinct(connection.get(), factory, dx, ID_EDIT, refused, "podpowiedz", "miasto", nullptr, ""), 0)
        << "an empty condition is bad SQL";
    EXPECT_EQ(CB_FillDisctinct(connection.get(), factory, dx, ID_EDIT, refused, nullptr, "miasto"), 0);

    // The caller's rows: those whose text is there already (in any case) are left out, a quote is only
    // a letter, a new text comes once.
    RecordsetPtr extra = query("SELECT * FROM (VALUES (7, 'kraków'), (8, 'O''Brien'), (10, 'Zakopane'),"
                               " (11, 'Zakopane')) AS t(id, miasto)");
    // Leaves the caller's recordset on its second row, identifier 8. The check after the block
    // expects to find it there, although the fill had to read all four rows.
    extra->moveFirst();
    extra->moveNext();
    {
        CVelAutoFill autoFill;
        // The query gives the rows 2 to 5. Of the caller's rows, 7 is dropped because "kraków"
        // matches "Kraków", 8 and 10 are added, and 11 is dropped as a twin of 10. The dropped
        // identifiers therefore show an empty text.
        ASSERT_EQ(CB_FillDistinct(connection.get(), factory, dx, ID_EDIT, autoFill, extra, "podpowiedz", "miasto", "id",
                                  "id <> 1"),
                  1);
        EXPECT_EQ(textsOf(autoFill, edit, {2, 3, 5, 7, 8, 10, 11}),
                  (Items{"Kraków", "Łódź", "O'Neill", "", "O'Brien", "Zakopane", ""}));
        autoFill.UnInstall();
    }
    EXPECT_EQ(extra->fields()["id"].value().toText(), "8") << "the caller's recordset keeps its row";
    // When the query gives no row, every caller's row goes in, twins included; when it gives rows, a
    // caller's NULL text cannot be looked for and ends the call.
    RecordsetPtr withNull = query("SELECT * FROM (VALUES (7, 'kraków'), (9, NULL), (10, 'Zakopane'),"
                                  " (11, 'Zakopane')) AS t(id, miasto)");
    {
        CVelAutoFill autoFill;
        // No identifier is above 100, so there is nothing to compare with. Both "Zakopane" rows go
        // in, and the row with the NULL text does not stop the call.
        ASSERT_EQ(CB_FillDistinct(connection.get(), factory, dx, ID_EDIT, autoFill, withNull, "podpowiedz", "miasto",
                                  "id", "id > 100"),
                  1);
        EXPECT_EQ(textsOf(autoFill, edit, {7, 10, 11}), (Items{"kraków", "Zakopane", "Zakopane"}));
        autoFill.UnInstall();
    }
    // The same recordset fails as soon as the query gives rows, because the NULL text of row 9
    // then has to be compared with them.
    EXPECT_EQ(CB_FillDistinct(connection.get(), factory, dx, ID_EDIT, refused, withNull, "podpowiedz", "miasto", "id",
                              "id <> 1"),
              0);
    // The table is dropped because the database is shared by the whole suite.
    connection_->executeNoRecords("DROP TABLE podpowiedz");
}

TEST_F(CompanyDatabase, DistinctValuesInstallTheAutoFillOnlyWithAFactory)
{
    auto host = com::makeObject<FillerHost>();
    IUnknown* const factory = static_cast<IFlgDataFactory*>(host.get());
    const auto connection = ado::wrapConnection(connection_);
    CVelAutoFill withHost;
    EXPECT_EQ(CB_FillDisctinct(connection.get(), factory, dx, ID_EDIT, withHost, "sl_Dzial", "dzi_Nazwa"), 1);
    withHost.UnInstall();
    CVelAutoFill withoutHost;
    // Without a factory the auto-fill cannot be installed, and the call answers 0 although the
    // query itself is the one that worked above.
    EXPECT_EQ(CB_FillDisctinct(connection.get(), nullptr, dx, ID_EDIT2, withoutHost, "sl_Dzial", "dzi_Nazwa"), 0);
    CVelAutoFill noExtraRows;
    RecordsetPtr none;
    // An empty recordset pointer is refused too. A caller without extra rows has to use the form
    // that does not take any.
    EXPECT_EQ(CB_FillDistinct(connection.get(), factory, dx, ID_EDIT2, noExtraRows, none, "sl_Dzial", "dzi_Nazwa"), 0);
}

// ---- the fixed-asset combo box

TEST_F(CompanyDatabase, FixedAssetsShowNameNumberPlanAndImage)
{
    auto host = com::makeObject<FillerHost>();
    host->connection = connection_;
    // The fill needs the host's connection for the rows and its skin for the images. The item data
    // is 13, 12 and 11, where LB_FillST gives 3, 2 and 1 for the same assets, so the identifiers
    // of the two lists must not be mixed.
    EXPECT_EQ(CBEx_FillST(host.get(), dx, ID_COMBO, 2024), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo),
              (Items{"Budynek magazynu ()=13", "Komputer biurowy (ST/2)=12", "Samochód osobowy (ST/1)=11"}));
    // Takes the pixel in the middle of the 15 by 15 image. The plan images have one plain colour,
    // so this pixel identifies the image.
    const auto colourOf = [&](int index) {
        return combo(ID_COMBO)->itemIcon(index).pixmap(15, 15).toImage().pixelColor(7, 7);
    };
    EXPECT_EQ(colourOf(0), QColor(Qt::green)) << "a confirmed plan shows image 1";
    EXPECT_EQ(colourOf(1), QColor(Qt::red));
    // No asset has a plan for 1999, so the call succeeds without adding. The three items are those
    // of 2024, which shows that the filler does not empty the box.
    EXPECT_EQ(CBEx_FillST(host.get(), dx, ID_COMBO, 1999), 1);
    EXPECT_EQ(combo(ID_COMBO)->count(), 3) << "a year without plans adds nothing";
    EXPECT_EQ(CBEx_FillST(host.get(), dx, 999, 2024), 0) << "a missing box took no asset";

    // Nothing is caught: a missing host, or one without a skin, is the caller's error, and what went
    // in before stays.
    EXPECT_THROW(CBEx_FillST(nullptr, dx, ID_COMBO, 2024), com::ComError);
    // This host has the connection and the parameters but no skin. The count of three afterwards
    // shows that no asset went in before the missing skin raised the error.
    auto skinless = com::makeObject<com::Implements<FillerFactory, FillerInstance>>();
    skinless->connection = connection_;
    EXPECT_THROW(CBEx_FillST(skinless.get(), dx, ID_COMBO, 2024), com::ComError);
    EXPECT_EQ(combo(ID_COMBO)->count(), 3);
}

} // namespace
} // namespace qx::controls
