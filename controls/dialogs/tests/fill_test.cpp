// The fill core of list and combo boxes, the month fillers and the document period conditions,
// the SQL ones on a real database.
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/dokokres.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/dialogs/monthfill.h"
#include "dialogfixture.h"
#include "platform/ado/testing/test_database.h"

#include <QtCore/QDate>

namespace qx::controls {
namespace {

using namespace qx::controls::testing;
using com::OleDateTime;
using com::Variant;

// The argument after the row count says whether the box is emptied first: with 1 the old entry
// "stary" disappears. The excluded identifiers follow with their own count.
TEST_F(ExchangeTest, TableFillsSkipExcludedRowsAndKeepTheOrder)
{
    // Identifier 2 occurs twice because exclusion goes by identifier and not by position: 1, 2, 3,
    // 2 without 2 leaves 1 and 3, in table order.
    const LBEntry rows[] = {{1, "Pierwszy"}, {2, "Drugi"}, {3, "Trzeci"}, {2, "Znów drugi"}};
    const std::int32_t excluded[] = {2};
    CB_Add(dx, ID_COMBO, "stary", 9);
    EXPECT_EQ(CB_Fill(dx, ID_COMBO, rows, 4, 1, excluded, 1), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"Pierwszy=1", "Trzeci=3"}));
    EXPECT_EQ(CB_Fill(dx, ID_COMBO, rows, 0, 1), 0);
    EXPECT_EQ(CB_Fill(dx, ID_COMBO, nullptr, 4, 1), 0);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo).size(), 2u) << "a refused fill empties nothing";
    EXPECT_EQ(CB_Fill(dx, ID_LIST, rows, 4, 1), 0) << "a list box is no combo box";
    // The count limits the fill to the first two of the four rows, and without an exclusion list
    // the row with identifier 2 goes in.
    EXPECT_EQ(LB_Fill(dx, ID_LIST, rows, 2, 0), 1);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list), (Items{"Pierwszy=1", "Drugi=2"}));
}

TEST_F(ExchangeTest, LineFillsMakeOneItemPerLine)
{
    // "a\n\nb\n" splits into four lines: "a", an empty one, "b" and the empty one after the last
    // break. An empty line is shown as one blank. The identifiers are "7" and "x", so the first
    // item gets 7, the unreadable "x" gives 0, and the two lines without an identifier get 0 as
    // well.
    EXPECT_EQ(CB_Fill(dx, ID_COMBO, "a\n\nb\n", "7\nx"), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"a=7", " =0", "b=0", " =0"}));
    // No text at all is a success that adds nothing, whereas a missing box, as in the last check,
    // gives 0.
    EXPECT_EQ(LB_Fill(dx, ID_LIST, nullptr, nullptr), 1);
    EXPECT_EQ(list(ID_LIST)->count(), 0);
    EXPECT_EQ(CB_Fill(dx, 999, "a", "1"), 0);
}

TEST_F(ExchangeTest, ArraysCopiesAndSortedBoxes)
{
    // The box sorts its items itself, so a text's position changes while its identifier has to
    // travel with it: "Żuraw" goes in first with 1 and ends up last, still with 1.
    const std::vector<std::string> texts{"Żuraw", "bocian", "Łabędź", "czapla"};
    const std::vector<std::uint32_t> ids{1, 2, 3, 4};
    EXPECT_EQ(CB_Fill(dx, ID_SORTED, texts, &ids), 1);
    // Polish order without regard to case.
    EXPECT_EQ(itemsOf(item(ID_SORTED), ListKind::combo), (Items{"bocian=2", "czapla=4", "Łabędź=3", "Żuraw=1"}));
    EXPECT_EQ(combo(ID_SORTED)->currentIndex(), -1) << "filling selects nothing";

    LB_Add(dx, ID_LIST, "Jeden", 1);
    LB_Add(dx, ID_LIST, "", 2);
    LB_Add(dx, ID_LIST, "Trzy", 3);
    // The target comes before the source in the arguments. The source item with the empty text is
    // not copied, so three items become two.
    EXPECT_EQ(LB_Fill(dx, ID_CHECKLIST, ID_LIST), 1);
    EXPECT_EQ(itemsOf(item(ID_CHECKLIST), ListKind::list), (Items{"Jeden=1", "Trzy=3"}));

    // Both inserts use position 0, so the second pushes the first down and the order becomes
    // "Pierwszy", "Drugi". Position 5 is past the end of two items and is refused.
    EXPECT_EQ(CB_Insert(dx, ID_COMBO, 0, "Drugi", 2), 1);
    EXPECT_EQ(CB_Insert(dx, ID_COMBO, 0, "Pierwszy", 1), 1);
    EXPECT_EQ(CB_Insert(dx, ID_COMBO, 5, "Za daleko", 9), 0);
    EXPECT_EQ(IdentInCombo(item(ID_COMBO), 2), 1);
    EXPECT_EQ(IdentInCombo(item(ID_COMBO), 5), 0);
    // With two items there is no single one to select, so the answer is 0. The same call gives 1
    // below for the box that holds just one.
    EXPECT_EQ(CB_SelectSingleItem(dx, ID_COMBO), 0);
    // Selects the entry with identifier 2. CB_DuplicateEntry copies the current entry, so this has
    // to come first.
    DLX_CBIdent(dx, ID_COMBO, 2);
    EXPECT_EQ(CB_DuplicateEntry(dx, ID_COMBO, ID_COMBO_EDIT), 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO_EDIT), ListKind::combo), (Items{"Drugi=2"}));
    EXPECT_EQ(CB_SelectSingleItem(dx, ID_COMBO_EDIT), 1);
    EXPECT_EQ(CB_ResetContent(dx, ID_COMBO), 1);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0);
}

// Adds a small currency table to the dialog fixture. GoogleTest constructs the fixture anew for
// each test, so a test may change the table without putting it back.
class FillDatabase : public ExchangeTest {
protected:
    FillDatabase()
    {
        connection_ = db_.connect();
        // The same small numbers are stored as int, smallint and bigint to show how the column
        // type decides about item data. The NULLs in the name, date and rate columns serve the
        // formatting checks.
        connection_->executeNoRecords(
            "CREATE TABLE sl_Waluta (wl_Id int PRIMARY KEY, wl_Symbol varchar(3), wl_Nazwa varchar(40), "
            "wl_Maly smallint, wl_Duzy bigint, wl_Od date, wl_Kurs numeric(19,4));"
            "INSERT INTO sl_Waluta VALUES (1, 'PLN', 'złoty', 1, 1, '2024-01-02', 1), "
            "(2, 'EUR', 'euro', 2, 2, NULL, 4.3215), (3, 'CHF', NULL, 3, 3, '2024-02-29', NULL)");
    }

    // A function that returns a value cannot use the ASSERT macros, so a failed query is recorded
    // and the recordset is returned as it is.
    RecordsetPtr open(const char* sql)
    {
        RecordsetPtr rows;
        EXPECT_EQ(OpenRS(connection_, rows, sql, ado::adOpenStatic, ado::adLockReadOnly), S_OK);
        return rows;
    }

    // Members are destroyed in reverse order, so the connection declared after the database goes
    // away before it.
    ado::testing::TestDatabase db_;
    ConnectionPtr connection_;
};

TEST_F(FillDatabase, RecordsetFillsFormatColumnsAndTakeItemDataFromIntegerIdsOnly)
{
    // The five names after the format feed its inserts %1 to %5, and nullptr leaves one unused.
    // The final 1 empties the box first. The NULL name of CHF becomes empty text, so the literal "
    // - " remains.
    EXPECT_EQ(CB_Fill(dx, ID_COMBO, open("SELECT * FROM sl_Waluta ORDER BY wl_Id"), "wl_Id", "%1!ls! - %2!ls!",
                      "wl_Symbol", "wl_Nazwa", nullptr, nullptr, nullptr, 1),
              1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"PLN - złoty=1", "EUR - euro=2", "CHF - =3"}));

    // wl_Maly and wl_Duzy hold the same 1, 2 and 3 as wl_Id, yet as smallint and bigint they give
    // item data 0, and so does the text column. An identifier has to come from an int column.
    for (const char* id : {"wl_Maly", "wl_Duzy", "wl_Symbol"}) {
        EXPECT_EQ(LB_Fill(dx, ID_LIST, open("SELECT * FROM sl_Waluta ORDER BY wl_Id"), id, "%1!ls!", "wl_Symbol",
                          nullptr, nullptr, nullptr, nullptr, 1),
                  1);
        EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list), (Items{"PLN=0", "EUR=0", "CHF=0"})) << id;
    }

    auto rows = open("SELECT * FROM sl_Waluta ORDER BY wl_Id");
    // Moving to the second row leaves PLN out, because the fill starts where the recordset stands.
    // It ends at eof, so a caller must move the recordset back before using it again. The rate
    // 4.3215 is shown with a decimal comma, and dates as day, month and year.
    rows->moveNext();
    EXPECT_EQ(CB_Fill(dx, ID_COMBO, rows, "wl_Id", "%1!ls! (%2!ls!) %3!ls!", "wl_Symbol", "wl_Od", "wl_Kurs", nullptr,
                      nullptr, 1),
              1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"EUR () 4,3215=2", "CHF (29.02.2024) =3"}))
        << "from the current row on";
    EXPECT_TRUE(rows->eof());

    EXPECT_EQ(CB_Fill(dx, ID_COMBO, open("SELECT * FROM sl_Waluta WHERE wl_Id = 3"), "wl_Id", "%1!ls!", "wl_Nazwa",
                      nullptr, nullptr, nullptr, nullptr, 1),
              1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{" =3"})) << "a NULL text is one blank";

    // An insert of a column not named is empty, as the other four are always there.
    CB_Add(dx, ID_COMBO, "stary", 9);
    // %3 has no column, so it yields nothing while the literal "|" after it stays, which gives
    // "PLN|". The fill adds below the existing entries and does not empty the box.
    EXPECT_EQ(CB_AddFromDict(dx, ID_COMBO, open("SELECT * FROM sl_Waluta WHERE wl_Id = 1"), "wl_Id",
                             "%1!ls!%3!ls!|", "wl_Symbol", nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{" =3", "stary=9", "PLN|=1"})) << "appended";
}

TEST_F(FillDatabase, FailuresAnswerZeroAndKeepWhatWasAdded)
{
    CB_Add(dx, ID_COMBO, "stary", 1);
    EXPECT_EQ(CB_Fill(dx, ID_COMBO, open("SELECT * FROM sl_Waluta"), "wl_Id", "%1!ls!", "brak_kolumny", nullptr,
                      nullptr, nullptr, nullptr, 1),
              0);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0) << "emptied before the names were resolved";

    // The wrapper is kept in a variable because the calls below take a plain pointer from it.
    const auto wrapped = ado::wrapConnection(connection_);
    // The two extra entries get their default captions, as their texts are nullptr. They go in
    // although the rows fail on the unknown column, so an answer of 0 does not mean an empty box.
    EXPECT_EQ(CB_FillDictionaryWithExtraElement(wrapped.get(), dx, ID_COMBO, "SELECT * FROM sl_Waluta ORDER BY wl_Id",
                                                "wl_Id", "%1!ls!", "brak_kolumny", nullptr, nullptr, nullptr, nullptr,
                                                1, 1, nullptr, NO_IDENT, 1, nullptr, ANY_IDENT),
              0);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"(brak)=-2147483648", "(dowolna)=-2"}));
    // An unknown table and a missing connection are both answered with 0 and not with an
    // exception.
    EXPECT_EQ(CB_FillRS(wrapped.get(), dx, ID_COMBO, "SELECT * FROM brak_tabeli", "wl_Id", "%1!ls!", "wl_Symbol",
                        nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(CB_FillRS(nullptr, dx, ID_COMBO, "SELECT 1", "wl_Id", "%1!ls!", "wl_Symbol", nullptr, nullptr, nullptr,
                        nullptr),
              0);
}

TEST_F(FillDatabase, ConnectionFillsTakeATableNameOrSql)
{
    // A plain table name stands for the whole table and gives no order of its own, so the sorting
    // box is used to make the expected order certain.
    EXPECT_EQ(CB_Fill(dx, ID_SORTED, connection_, "sl_Waluta", "wl_Id", "%1!ls!", "wl_Symbol", nullptr, nullptr,
                      nullptr, nullptr),
              1);
    EXPECT_EQ(itemsOf(item(ID_SORTED), ListKind::combo), (Items{"CHF=3", "EUR=2", "PLN=1"}));
    EXPECT_EQ(LB_Fill(dx, ID_LIST, connection_, "SELECT wl_Id, wl_Symbol FROM sl_Waluta WHERE wl_Id = 2", "wl_Id",
                      "%1!ls!", "wl_Symbol", nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(itemsOf(item(ID_LIST), ListKind::list), (Items{"EUR=2"}));
    // A name is quoted as a name, never run as SQL.
    EXPECT_EQ(CB_Fill(dx, ID_COMBO, connection_, "sl_Waluta;DROP TABLE sl_Waluta", "wl_Id", "%1!ls!", "wl_Symbol",
                      nullptr, nullptr, nullptr, nullptr),
              0);
    // The count of 3 shows that the table is still there after the previous call. Without an
    // identifier column the item data is 0.
    EXPECT_EQ(CB_FillRS(ado::wrapConnection(connection_).get(), dx, ID_COMBO, "SELECT count(*) AS n FROM sl_Waluta",
                        nullptr, "%1!ld!", "n", nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo), (Items{"3=0"}));
}

// ---- months

class MonthFill : public FillDatabase {
protected:
    // The base constructor has already opened the connection. The periods are a calendar year, a
    // half-year that starts in April, and one that runs from October into the next year.
    MonthFill()
    {
        connection_->executeNoRecords("CREATE TABLE pd_Okres (okr_Id int PRIMARY KEY, okr_DataOd date, okr_DataDo date);"
                                      "INSERT INTO pd_Okres VALUES (1, '2024-01-01', '2024-12-31'), "
                                      "(2, '2024-04-01', '2024-09-30'), (3, '2024-10-01', '2025-03-31')");
    }

    // Expects success and returns the items, so the unknown period in a later test calls the
    // filler directly.
    Items fill(long period, const Variant& lock, int selectToday = 0)
    {
        EXPECT_EQ(CB_FillOkresMiesiace(ado::wrapConnection(connection_).get(), dx, ID_COMBO, period, lock,
                                       selectToday),
                  1);
        return itemsOf(item(ID_COMBO), ListKind::combo);
    }
};

TEST_F(MonthFill, LockDateLocksTheMonthsWhoseLastDayItReaches)
{
    // A month is locked when its last day is not after the lock date: 31 March locks March, while
    // 15 March locks no further than February. The item data is year * 65536 + month, so March
    // 2024 is 132644864 + 3 = 132644867.
    Items months = fill(1, Variant(OleDateTime(2024, 3, 31)));
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months[2], "Marzec - miesiąc zablokowany=" + std::to_string(2024 * 65536 + 3));
    EXPECT_EQ(months[3], "Kwiecień=" + std::to_string(2024 * 65536 + 4));

    months = fill(1, Variant(OleDateTime(2024, 3, 15)));
    EXPECT_EQ(months[1], "Luty - miesiąc zablokowany=" + std::to_string(2024 * 65536 + 2));
    EXPECT_EQ(months[2], "Marzec=" + std::to_string(2024 * 65536 + 3));

    // A lock date before the period locks none of its months, one after its end locks them up to
    // December, and NULL means no lock.
    EXPECT_EQ(fill(1, Variant(OleDateTime(2023, 12, 31)))[0], "Styczeń=" + std::to_string(2024 * 65536 + 1));
    EXPECT_EQ(fill(1, Variant(OleDateTime(2025, 1, 10)))[11],
              "Grudzień - miesiąc zablokowany=" + std::to_string(2024 * 65536 + 12));
    EXPECT_EQ(fill(1, Variant::null())[0], "Styczeń=" + std::to_string(2024 * 65536 + 1));
}

// Today is the system clock's: a period around it selects its month, a past one its last month, a
// future one its first.
TEST_F(MonthFill, TodaysMonthIsSelectedWithinThePeriod)
{
    const QDate today = QDate::currentDate();
    // The period runs from the first day of the month three months back to the last day of the
    // month two months ahead. On 15 May that is 1 February to 31 July: six months, with May at
    // index 3. The last day is found as the first of the month plus one month minus one day, which
    // copes with months of different length.
    const QDate first(today.addMonths(-3).year(), today.addMonths(-3).month(), 1);
    const QDate last = QDate(today.addMonths(2).year(), today.addMonths(2).month(), 1).addMonths(1).addDays(-1);
    connection_->executeNoRecords("INSERT INTO pd_Okres VALUES (4, '" + first.toString(Qt::ISODate).toStdString() +
                                  "', '" + last.toString(Qt::ISODate).toStdString() + "'), (5, '" +
                                  QString::number(today.year() + 2).toStdString() + "-01-01', '" +
                                  QString::number(today.year() + 2).toStdString() + "-06-30')");
    EXPECT_EQ(fill(4, Variant(), 1).size(), 6u);
    EXPECT_EQ(combo(ID_COMBO)->currentIndex(), 3);
    const Items months = fill(2, Variant(), 1);
    EXPECT_EQ(months.front(), "Kwiecień=" + std::to_string(2024 * 65536 + 4));
    EXPECT_EQ(months.size(), 6u);
    EXPECT_EQ(combo(ID_COMBO)->currentIndex(), 5) << "a period gone by";
    fill(5, Variant(), 1);
    EXPECT_EQ(combo(ID_COMBO)->currentIndex(), 0) << "a period to come";
}

TEST_F(MonthFill, AFiscalYearAcrossTheYearEndListsEveryMonthWithItsYear)
{
    // The lock date of 31 January 2025 locks October to January and leaves February and March
    // open. The captions carry no year, so the item data alone tells it: January 2025 is 2025 *
    // 65536 + 1 = 132710401.
    const Items months = fill(3, Variant(OleDateTime(2025, 1, 31)));
    EXPECT_EQ(months, (Items{"Październik - miesiąc zablokowany=" + std::to_string(2024 * 65536 + 10),
                             "Listopad - miesiąc zablokowany=" + std::to_string(2024 * 65536 + 11),
                             "Grudzień - miesiąc zablokowany=" + std::to_string(2024 * 65536 + 12),
                             "Styczeń - miesiąc zablokowany=" + std::to_string(2025 * 65536 + 1),
                             "Luty=" + std::to_string(2025 * 65536 + 2), "Marzec=" + std::to_string(2025 * 65536 + 3)}));
    // An unknown period is a failure, yet the six months of the previous fill are gone, because
    // the box is emptied all the same.
    EXPECT_EQ(CB_FillOkresMiesiace(ado::wrapConnection(connection_).get(), dx, ID_COMBO, 99, Variant(), 0), 0);
    EXPECT_EQ(combo(ID_COMBO)->count(), 0);
}

TEST_F(ExchangeTest, MonthsOfAYear)
{
    // The item data here is the plain month number, 1 to 12, without a year. The last argument
    // picks the spelling: 0 gives capitalised names, 1 gives lower-case ones.
    EXPECT_EQ(CB_Fill_Miesiac(dx, ID_COMBO, 0), 1);
    const Items months = itemsOf(item(ID_COMBO), ListKind::combo);
    EXPECT_EQ(months.front(), "Styczeń=1");
    EXPECT_EQ(months.back(), "Grudzień=12");
    CB_Fill_Miesiac(dx, ID_COMBO, 1);
    EXPECT_EQ(itemsOf(item(ID_COMBO), ListKind::combo)[9], "październik=10");
}

// ---- document periods

class DokOkres : public FillDatabase {
protected:
    // The timestamps lie on the edges of periods: an hour before New Year, exact midnights, a
    // minute before the end of a Sunday, and a leap day.
    DokOkres()
    {
        connection_->executeNoRecords(
            "CREATE TABLE dok (id int, d timestamp);"
            "INSERT INTO dok VALUES (1, '2004-12-31 23:00'), (2, '2005-01-01'), (3, '2005-01-09 18:30'), "
            "(4, '2005-01-10'), (5, '2005-01-15 12:00'), (6, '2005-01-16 23:59'), (7, '2005-01-17'), "
            "(8, '2004-12-01'), (9, '2005-03-31 10:00'), (10, '2004-02-29')");
    }

    // The documents that the condition keeps, as their ids.
    std::string run(long kind, const Variant& first = Variant::null(), const Variant& second = Variant::null())
    {
        // The last argument fixes today at Saturday 15 January 2005, 9:30, so the expected rows do
        // not depend on the clock. "-" stands for no condition at all, as opposed to "", a
        // condition that keeps no row.
        const std::string condition = GetDokOkresFormat(kind, "d", first, second, OleDateTime(2005, 1, 15, 9, 30));
        if (condition.empty())
            return "-";
        // Sorting inside the aggregate makes the text comparable. Over no rows string_agg gives
        // NULL, which is turned into "" below.
        auto rows = connection_->execute("SELECT string_agg(id::text, ',' ORDER BY id) FROM dok WHERE " + condition);
        const Variant ids = rows->fields()[0L].value();
        return ids.isNull() ? "" : ids.toText();
    }
};

TEST_F(DokOkres, ConditionsKeepTheRowsOfThePeriod)
{
    struct Case {
        long kind;
        Variant first;
        Variant second;
        const char* ids;
    };
    // A NULL first value means that the period is taken around the fixed today. The week is then
    // Monday 10 to Sunday 16 January, rows 4 to 6, and seven days are 9 to 15 January, rows 3 to
    // 5. The free range ends at the midnight that begins its second date: up to 16 January it
    // leaves out row 6 of 23:59 that day. A time in the first value is ignored, so 10 January
    // 14:00 still finds row 4 of midnight.
    const Case cases[] = {
        {0, {}, {}, "-"},
        {5, {}, {}, "-"},
        {DOK_OKRES_NIEZABLOKOWANY, Variant::null(), {}, "-"},
        {DOK_OKRES_NIEZABLOKOWANY, Variant(OleDateTime(2005, 1, 15)), {}, "5,6,7,9"}, // after its midnight
        {DOK_OKRES_DZIEN, Variant::null(), {}, "5"},
        {DOK_OKRES_TYDZIEN, Variant::null(), {}, "4,5,6"},
        {DOK_OKRES_MIESIAC, Variant::null(), {}, "2,3,4,5,6,7"},
        {DOK_OKRES_MIESIAC, Variant(), {}, ""}, // an empty value is December 1899
        {DOK_OKRES_KWARTAL, Variant::null(), {}, "2,3,4,5,6,7,9"},
        {DOK_OKRES_ROK, Variant::null(), {}, "2,3,4,5,6,7,9"},
        {DOK_OKRES_7_DNI, Variant::null(), {}, "3,4,5"},
        {DOK_OKRES_30_DNI, Variant::null(), {}, "1,2,3,4,5"},
        {DOK_OKRES_POPRZEDNI_MIESIAC, Variant::null(), {}, "1,8"},
        {DOK_OKRES_POPRZEDNI_MIESIAC, Variant(OleDateTime(2004, 3, 10)), {}, "10"},
        {DOK_OKRES_DOWOLNY, Variant(OleDateTime(2005, 1, 9)), Variant(OleDateTime(2005, 1, 16)), "3,4,5"},
        {DOK_OKRES_DOWOLNY_MIESIAC, Variant(OleDateTime(2004, 12, 1)), Variant(OleDateTime(2004, 12, 31)), "8"},
        {DOK_OKRES_DOWOLNY, Variant::null(), Variant(OleDateTime(2005, 1, 16)), "-"},
        {DOK_OKRES_DZIEN, Variant(OleDateTime(2005, 1, 10, 14, 0)), {}, "4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.kind, c.first, c.second), c.ids) << "kind " << c.kind;
}

TEST_F(ExchangeTest, PeriodKindComesFromTheListBoxSelection)
{
    // Nothing is selected yet, so there is no period kind and the condition is empty. After the
    // selection the kind comes from the item data of the current entry.
    EXPECT_EQ(GetDokOkresFormat(dx, ID_LIST, "d", Variant::null(), Variant::null()), "");
    LB_Add(dx, ID_LIST, "bieżący dzień", DOK_OKRES_DZIEN);
    DLX_LBIndex(dx, ID_LIST, 0);
    EXPECT_NE(GetDokOkresFormat(dx, ID_LIST, "d", Variant::null(), Variant::null()), "");
}

} // namespace
} // namespace qx::controls
