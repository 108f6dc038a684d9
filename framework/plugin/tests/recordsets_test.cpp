// The rows of a record object: temporary keys, rows opened on demand, deletes with the dependent rows,
// a whole record copied, the history of a record and its name/value attributes.

#include "flg_test_support.h"

#include <gtest/gtest.h>

namespace qx::flg::testing {
namespace {

using qx::com::ComPtr;
using qx::com::Variant;

// The keys of a working recordset in its order, as "k1,k2,...".
std::string keys(CComFlgObject& order, long definition, const char* column)
{
    // Rows gives the object's own working recordset, the same one the tests edit through it, so
    // this walk moves the cursor they share. Afterwards it stands at the end, and a test that
    // still needs a current row has to position it again.
    auto rows = order.Rows(definition);
    std::string text;
    // Both flags set at once mean an empty set, where ADO treats moveFirst as an error.
    if (rows->bof() && rows->eof()) return text;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        text += (text.empty() ? "" : ",") + rows->fields()[column].value().toText();
    return text;
}

// Calls SetDefinitions nowhere, unlike COrderWithAttributes below, so it shows what the base
// answers for an object that describes no tables.
class CComFlgObjectWithoutDefinitions : public CComFlgObject {
public:
    CLSID GetObjectClsid() const override { return GUID_NULL; }
};

class RecordsetTest : public ::testing::Test {
protected:
    // The expected texts rest on these rows: order 1 with address 40, items 10 and 11, remark 20
    // under item 10 and 21 under item 11, and attachment 30 under remark 20.
    void SetUp() override { db.storeOrder(); }

    // Uses EXPECT because ASSERT needs a function returning void. A failed load is therefore
    // reported, but the test goes on with an order that holds nothing.
    ComPtr<qx::com::ComObject<CTestZlecenie>> loaded()
    {
        auto order = qx::com::makeObject<CTestZlecenie>();
        EXPECT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
        return order;
    }
    // ASSERT leaves only this helper, so after a failed step the calling test still runs on to its
    // comparisons with the database.
    void save(CComFlgObject& order)
    {
        IFlgItem* item = &order;
        // A loaded order has to pass through Edit before Save; a copy made by NewCopy stands in
        // state 1 and is saved without it.
        if (order.State() == 3) {
            ASSERT_EQ(item->Edit(), S_OK);
        }
        ASSERT_EQ(item->Save(), S_OK);
        ASSERT_EQ(item->EndEdit(), S_OK);
    }

    OrderDatabase db;
    // Declared after the database, so it is destroyed before it.
    qx::com::ClassRegistration registration = qx::com::registerClass<CTestZlecenie>();
};

// The temporary keys run down through one sequence for the whole object, whatever the table: two
// items take -1 and -2, the remark takes -3. They link new rows to each other until Save puts real
// keys in their place.
TEST_F(RecordsetTest, NewRowsTakeTemporaryKeysThatTheSaveResolves)
{
    auto order = loaded();
    Variant first;
    Variant second;
    ASSERT_EQ(order->AddRowGetKey(kItems, &first), S_OK);
    // AddRowGetKey leaves the new row current, which is why the fields can be filled at once;
    // update closes that row before the next one is added.
    order->Rows(kItems)->fields()["qpo_Opis"].setValue("trzecia");
    order->Rows(kItems)->update();
    ASSERT_EQ(order->AddRowGetKey(kItems, &second), S_OK);
    order->Rows(kItems)->fields()["qpo_Opis"].setValue("czwarta");
    order->Rows(kItems)->update();
    EXPECT_EQ(first.toText(), "-1");
    EXPECT_EQ(second.toText(), "-2");
    // A remark on a new item, linked by the item's temporary key.
    Variant remark;
    ASSERT_EQ(order->AddChildRow(kRemarks, second, &remark), S_OK);
    EXPECT_EQ(remark.toText(), "-3");
    // Until the save the link holds the item's temporary key, not a real one.
    EXPECT_EQ(order->Rows(kRemarks)->fields()["qpu_IdPozycja"].value().toText(), "-2");
    order->Rows(kRemarks)->update();

    save(*order);
    // Real keys are counted for each table apart: items -1 and -2 become 101 and 102, while remark
    // -3 becomes 101 in its own table. Its link of -2 follows the item to 102. NULL is the text
    // the test never filled in.
    EXPECT_EQ(db.rows("qt_Pozycja", "qpo_Id"), "10|1|pierwsza|\n11|1|druga|\n101|1|trzecia|\n102|1|czwarta|\n");
    EXPECT_EQ(db.rows("qt_Uwaga", "qpu_Id"), "20|10|uwaga 1|\n21|11|uwaga 2|\n101|102|NULL|\n");
}

TEST_F(RecordsetTest, OnlyFirstLevelRowsAreAddedToTheCurrentMaster)
{
    auto order = loaded();
    // A remark belongs to an item, and AddRow has no argument to say which one; AddChildRow above
    // takes the parent's key for that.
    EXPECT_EQ(order->AddRow(kRemarks), E_FAIL);
    EXPECT_EQ(order->AddRow(7), E_INVALIDARG);
    // Without a place for the new key no row is added.
    EXPECT_EQ(order->AddNewRow(kItems, Variant(std::int32_t{1}), nullptr), E_INVALIDARG);
    // Checked after all the refusals, so it also shows that none of them left a half-made item
    // behind.
    EXPECT_EQ(keys(*order, kItems, "qpo_Id"), "10,11");
    auto none = qx::com::makeObject<CComFlgObjectWithoutDefinitions>();
    IDispatch* rows = nullptr;
    // A count of 1 does not promise a recordset for definition 0: here GetCount succeeds and
    // GetRecordset fails.
    EXPECT_EQ(none->GetRecordset(0, &rows), E_FAIL);
    long count = 0;
    EXPECT_EQ(none->GetCount(&count), S_OK);
    EXPECT_EQ(count, 1);
}

TEST_F(RecordsetTest, RowsReadOnDemandAreOpenedWithTheirParents)
{
    auto order = loaded();
    // Starts as TRUE so that a call that left the output alone would fail the check.
    BOOL loadedRows = TRUE;
    ASSERT_EQ(order->IsLoaded(kAttachments, &loadedRows), S_OK);
    EXPECT_FALSE(loadedRows);
    // IsLoaded only asks; it is the call of Rows inside keys that reads the attachment. The
    // remarks above it in the chain count as loaded afterwards.
    EXPECT_EQ(keys(*order, kAttachments, "qzz_Id"), "30");
    ASSERT_EQ(order->IsLoaded(kRemarks, &loadedRows), S_OK);
    EXPECT_TRUE(loadedRows);
}

// The link runs the other way here: the order's row holds the key of the address. Adding an
// address therefore changes the order, first to the temporary key and, once saved, from 40 to 101.
TEST_F(RecordsetTest, NewRowOfARecordTheParentRefersToGoesIntoTheParent)
{
    auto order = loaded();
    Variant address;
    // The parent key stays empty because the address row has no column pointing at the order.
    ASSERT_EQ(order->AddNewRow(kAddress, Variant(), &address), S_OK);
    order->Rows(kAddress)->fields()["qad_Miasto"].setValue("Gdańsk");
    order->Rows(kAddress)->update();
    EXPECT_EQ(order->Rows(kOrder)->fields()["qzl_IdAdres"].value().toText(), address.toText());
    save(*order);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|101|12,5|1|\n");
}

// A record deleted by its key without being read asks for its rows before the delete: it gets an
// error instead of reading on for ever.
class OrderReadingItsRowsBeforeDelete : public CTestZlecenie {
public:
    // Runs inside Delete, before any rows were read. It keeps each answer for the test and returns
    // S_FALSE whatever the answers were.
    HRESULT CanDelete() override
    {
        // Definition 0 is the order's own row, kItems a dependent table, so both kinds are asked.
        for (const long definition : {0L, static_cast<long>(kItems)}) {
            ComPtr<IDispatch> rows;
            asked.push_back(GetRecordset(definition, rows.put()));
        }
        return S_FALSE;
    }
    std::vector<HRESULT> asked;
};

TEST_F(RecordsetTest, ARecordNeverReadHasNoRowsToHandOut)
{
    auto order = qx::com::makeObject<OrderReadingItsRowsBeforeDelete>();
    IFlgItem* item = order.get();
    // The result is left aside; the call is here only to bring CanDelete into play.
    item->Delete(db.host.factory(), Variant(std::int32_t{1}));
    // Two answers prove that the hook ran once. Without this check an empty list would let the
    // loop below pass with nothing tested.
    ASSERT_EQ(order->asked.size(), 2u);
    for (const HRESULT hr : order->asked) EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
}

// The same rule is checked for the working and the saved recordsets through pointers to members,
// so both pairs take the same steps.
TEST_F(RecordsetTest, HandedOutRecordsetsAreTheOnesSetLast)
{
    auto order = loaded();
    // A recordset without a connection gets its fields by hand, and ADO takes them only before the
    // open.
    const auto inMemory = [] {
        auto rows = qx::ado::Recordset::create();
        rows->fields().append("kod", qx::ado::adInteger);
        rows->open();
        return rows;
    };
    using Getter = HRESULT (CComFlgObject::*)(long, IDispatch**);
    using Setter = HRESULT (CComFlgObject::*)(long, IUnknown*);
    const std::pair<Getter, Setter> kinds[] = {{&CComFlgObject::GetRecordset, &CComFlgObject::SetRecordset},
                                               {&CComFlgObject::GetSavedRecordset, &CComFlgObject::SetSavedRecordset}};
    for (const auto& [get, set] : kinds) {
        const auto handedOut = [&] {
            ComPtr<IDispatch> handle;
            EXPECT_EQ(((*order).*get)(kItems, handle.put()), S_OK);
            // Compares the recordset beneath the handle, since the handle itself may differ from
            // call to call.
            return qx::ado::recordsetOf(handle.get());
        };
        // The second round replaces a recordset that was already handed out, so a getter that kept
        // its earlier handle would fail. Asking twice in a round shows that the first call does
        // not use the recordset up.
        for (int round = 0; round < 2; ++round) {
            const auto rows = inMemory();
            ASSERT_EQ(((*order).*set)(kItems, qx::ado::wrapRecordset(rows).get()), S_OK);
            EXPECT_EQ(handedOut(), rows);
            EXPECT_EQ(handedOut(), rows);
        }
    }
}

TEST_F(RecordsetTest, DeletingARowTakesItsDependantsThreeLevelsDown)
{
    auto order = loaded();
    // A key that is not there is an error and takes no row with it.
    EXPECT_EQ(order->DeleteRow(kItems, Variant(std::int32_t{999})), E_FAIL);
    EXPECT_EQ(keys(*order, kItems, "qpo_Id"), "10,11");
    ASSERT_EQ(order->DeleteRow(kItems, Variant(std::int32_t{10})), S_OK);
    EXPECT_EQ(keys(*order, kItems, "qpo_Id"), "11");
    EXPECT_EQ(keys(*order, kRemarks, "qpu_Id"), "21");
    // Nothing in this test opened the attachments before item 10 was deleted, yet 30, which hangs
    // from remark 20, is gone both here and in the database after the save.
    EXPECT_EQ(keys(*order, kAttachments, "qzz_Id"), "");
    // The last row gone, the record set stands on the one before it.
    ASSERT_EQ(order->DeleteRow(kRemarks, Variant(std::int32_t{21})), S_OK);
    save(*order);
    EXPECT_EQ(db.rows("qt_Pozycja", "qpo_Id"), "11|1|druga|\n");
    EXPECT_EQ(db.rows("qt_Uwaga", "qpu_Id"), "");
    EXPECT_EQ(db.rows("qt_Zalacznik", "qzz_Id"), "");
}

// Each copied row gets a new key, and its link is carried over to the copy of its parent. Item 11
// becomes 102, so remark 21, copied as 102, points at item 102; attachment 30 points at remark
// 101, the copy of 20.
TEST_F(RecordsetTest, CopyLinksEveryRowToTheCopiesOfItsParents)
{
    auto copy = qx::com::makeObject<CTestZlecenie>();
    ASSERT_EQ(copy->NewCopy(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    EXPECT_EQ(copy->State(), 1);
    ASSERT_EQ(static_cast<IFlgItem*>(copy.get())->Save(), S_OK);
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|12,5|1|\n101|Zlecenie A|101|12,5|1|\n");
    // The address the order refers to is not copied: the copy refers to a new, empty one.
    EXPECT_EQ(db.rows("qt_Adres", "qad_Id"), "40|Kraków|\n101|NULL|\n");
    EXPECT_EQ(db.rows("qt_Pozycja", "qpo_Id"),
              "10|1|pierwsza|\n11|1|druga|\n101|101|pierwsza|\n102|101|druga|\n");
    EXPECT_EQ(db.rows("qt_Uwaga", "qpu_Id"), "20|10|uwaga 1|\n21|11|uwaga 2|\n101|101|uwaga 1|\n102|102|uwaga 2|\n");
    EXPECT_EQ(db.rows("qt_Zalacznik", "qzz_Id"), "30|20|skan.pdf|\n101|101|skan.pdf|\n");
}

TEST_F(RecordsetTest, HistoryGrowsOnlyWhenTheRecordChanged)
{
    auto order = loaded();
    // Names the source table and its key, then the history table with its link to the record and
    // its own key.
    const auto append = [&] {
        return order->AppendHistory(Variant(std::int32_t{1}), "qt_Zlecenie", "qzl_Id", "qt_ZlecenieHist",
                                    "qzh_IdZlecenie", "qzh_Id");
    };
    ASSERT_EQ(append(), S_OK);
    // S_OK does not mean that a row was added: this second call finds nothing changed, and the
    // count below stays at 1.
    ASSERT_EQ(append(), S_OK);
    EXPECT_EQ(db.office.connect()->execute("SELECT count(*) FROM qt_ZlecenieHist")->fields()[0].value().toText(), "1");
    // Changed in the database behind the loaded object. The new history row still carries status
    // 2, so the comparison uses the stored record and not the rows in memory.
    db.office.database.exec("UPDATE qt_Zlecenie SET qzl_Status = 2");
    ASSERT_EQ(append(), S_OK);
    const auto rows = db.office.connect()->execute(
        "SELECT qzh_Id, qzh_IdZlecenie, qzh_Kwota, qzh_Status FROM qt_ZlecenieHist ORDER BY qzh_Id");
    std::string text;
    for (; !rows->eof(); rows->moveNext())
        for (long f = 0; f < 4; ++f) text += rows->fields()[f].value().toText() + (f == 3 ? "\n" : "|");
    EXPECT_EQ(text, "1|1|12,5|1\n2|1|12,5|2\n");
}


// An order whose attributes are rows of qt_Atrybut, owned by the value 77.
constexpr long kAttributes = 1;
// The entry's place in the array is its definition number, hence kAttributes is 1. Definition 0 is
// the order's own entry, reused as it is.
constexpr FLG_DATA_DEF kOrderWithAttributesDefinitions[] = {
    kOrderDefinitions[0],
    {1, 1, 0, "Atrybuty", "qt_Atrybut", "qxa_Id", "qxa_IdZlecenie", "*", "", 0, 1},
};

class COrderWithAttributes : public CTestZlecenie {
public:
    COrderWithAttributes()
    {
        // The base constructor has already run, so this call replaces the definitions set there.
        SetDefinitions(kOrderWithAttributesDefinitions, static_cast<long>(std::size(kOrderWithAttributesDefinitions)));
        // This value ends up in the owner column of new attribute rows, as the last field of row
        // 101 in the test shows.
        m_varAttributeOwner = Variant(std::int32_t{77});
    }
};

TEST_F(RecordsetTest, AttributesAreNamedTextsInTheRecordsOwnRows)
{
    // The table has to exist before the order is loaded. The counter of 100 makes 101 the key of
    // the first attribute added.
    db.office.database.exec(
        "CREATE TABLE qt_Atrybut (qxa_Id integer PRIMARY KEY, qxa_IdZlecenie integer NOT NULL REFERENCES qt_Zlecenie "
        "DEFERRABLE, qxa_Nazwa citext, qxa_Wartosc citext, qxa_idObiektuQx integer);"
        "INSERT INTO qt_Atrybut VALUES (50, 1, 'kolor', 'zielony', 77), (51, 1, 'waga', '3', 77);"
        "INSERT INTO pd_Identyfikator VALUES ('qt_Atrybut', 100)");
    Variant value;
    // A class without an owner of attributes has none.
    auto plain = loaded();
    EXPECT_EQ(plain->GetAttribute(kItems, "kolor", &value), E_NOTIMPL);
    EXPECT_EQ(plain->SetAttribute(kItems, "kolor", Variant("czerwony")), E_NOTIMPL);

    auto order = qx::com::makeObject<COrderWithAttributes>();
    ASSERT_EQ(order->Load(db.host.factory(), Variant(std::int32_t{1})), S_OK);
    EXPECT_EQ(order->GetAttribute(kAttributes, "kolor", &value), S_OK);
    EXPECT_EQ(value.toText(), "zielony");
    // A missing name has an error code of its own, so a caller can tell it from the E_NOTIMPL of a
    // class that keeps no attributes.
    EXPECT_EQ(order->GetAttribute(kAttributes, "rozmiar", &value), FLG_E_NOATTRIBUTE);
    // A name with an apostrophe is only a name; setting it twice keeps one row, wherever the rows stand.
    EXPECT_EQ(order->SetAttribute(kAttributes, "O'Brien", Variant(std::int32_t{5})), S_OK);
    // Moves the cursor off the row just added, so the second call has to find it by name; writing
    // to the current row would spoil another attribute.
    order->Rows(kAttributes)->moveFirst();
    EXPECT_EQ(order->SetAttribute(kAttributes, "O'Brien", Variant(std::int32_t{6})), S_OK);
    EXPECT_EQ(order->GetAttribute(kAttributes, "O'Brien", &value), S_OK);
    // The number 6 went in as an integer and comes back as text, because attribute values are kept
    // as text.
    EXPECT_EQ(value.vt(), VT_BSTR);
    EXPECT_EQ(value.toText(), "6");
    // No value removes an attribute; for a missing one it is a conversion that fails.
    EXPECT_EQ(order->SetAttribute(kAttributes, "kolor", Variant::null()), S_OK);
    EXPECT_TRUE(FAILED(order->SetAttribute(kAttributes, "rozmiar", Variant::null())));
    EXPECT_EQ(keys(*order, kAttributes, "qxa_Nazwa"), "waga,O'Brien");
    save(*order);
    // Row 50 is deleted in the database too, and the twice-set attribute is a single row with the
    // later value.
    EXPECT_EQ(db.rows("qt_Atrybut", "qxa_Id"), "51|1|waga|3|77|\n101|1|O'Brien|6|77|\n");
}

} // namespace
} // namespace qx::flg::testing
