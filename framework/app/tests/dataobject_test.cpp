#include "framework/app/datafactory.h"

#include "test_support.h"
#include "testdataobject.h"

#include <gtest/gtest.h>

namespace qx::app {
namespace {

using testing::OfficeDatabase;
using testing::TestDataObject;
using testing::TestHost;
using qx::com::Variant;

// An order with its items, remarks on items, and the product an item refers to (its key in the
// item's qpo_IdTowar: a link in the parent). Foreign keys between the rows of one object are
// deferrable, as the factory checks them at the end of a save.
constexpr const char* kSchema = R"(
CREATE TABLE qt_Zlecenie (qzl_Id integer PRIMARY KEY, qzl_Nazwa citext NOT NULL);
CREATE TABLE qt_Towar (qtw_Id integer PRIMARY KEY, qtw_Nazwa citext NOT NULL);
CREATE TABLE qt_Pozycja (
    qpo_Id integer PRIMARY KEY,
    qpo_IdZlecenie integer NOT NULL REFERENCES qt_Zlecenie DEFERRABLE,
    qpo_IdTowar integer REFERENCES qt_Towar DEFERRABLE,
    qpo_Opis citext NOT NULL CHECK (qpo_Opis <> 'zakazane'));
CREATE TABLE qt_Uwaga (
    qpu_Id integer PRIMARY KEY,
    qpu_IdPozycja integer NOT NULL REFERENCES qt_Pozycja DEFERRABLE,
    qpu_Tekst citext);
)";

std::vector<FLG_DATA_DEF> orderDefinitions()
{
    return {
        {0, 0, 0, "Zlecenie", "qt_Zlecenie", "qzl_Id", "", "*", "", 0, 0},
        {1, 1, 0, "Pozycje", "qt_Pozycja", "qpo_Id", "qpo_IdZlecenie", "*,{qpo_Zaznacz#adBoolean#1}", "", 0, 1},
        {2, 2, 1, "Uwagi", "qt_Uwaga", "qpu_Id", "qpu_IdPozycja", "*", "", 0, 1},
        {3, 2, 1, "Towar", "qt_Towar", "qtw_Id", "qpo_IdTowar", "*", "", 0, 0},
    };
}

class DataObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        office.database.exec(kSchema);
        ASSERT_EQ(host.factory().SetConnection(qx::ado::wrapConnection(office.connect()).get()), S_OK);
    }

    // Everything the object's tables hold.
    std::string snapshot() const
    {
        return office.rows("qt_Zlecenie", "qzl_Id") + office.rows("qt_Pozycja", "qpo_Id") +
               office.rows("qt_Uwaga", "qpu_Id") + office.rows("qt_Towar", "qtw_Id");
    }

    qx::com::ComPtr<qx::com::ComObject<TestDataObject>> newObject()
    {
        return qx::com::makeObject<TestDataObject>(orderDefinitions());
    }

    // A new order with two items, a remark on the second and a new product for the first.
    qx::com::ComPtr<qx::com::ComObject<TestDataObject>> newOrder()
    {
        auto order = newObject();
        EXPECT_EQ(host.factory().NewData(order.get()), S_OK);
        order->working(0).fields()["qzl_Nazwa"].setValue("Zlecenie A");
        order->working(0).update();
        const std::int32_t product = order->addRow(3, {{"qtw_Nazwa", "Biurko"}});
        order->addRow(1, {{"qpo_IdZlecenie", std::int32_t{-1}}, {"qpo_Opis", "pierwsza"}, {"qpo_IdTowar", product}});
        const std::int32_t second = order->addRow(1, {{"qpo_IdZlecenie", std::int32_t{-1}}, {"qpo_Opis", "druga"}});
        order->addRow(2, {{"qpu_IdPozycja", second}, {"qpu_Tekst", "uwaga"}});
        return order;
    }

    OfficeDatabase office;
    TestHost host;
};

TEST_F(DataObjectTest, NewObjectHasOneRootRowWithTheFirstTemporaryKey)
{
    auto order = newObject();
    ASSERT_EQ(host.factory().NewData(order.get()), S_OK);
    EXPECT_EQ(order->working(0).recordCount(), 1);
    EXPECT_EQ(order->working(0).fields()["qzl_Id"].value().toText(), "-1");
    EXPECT_EQ(order->base(0).recordCount(), 0);
    EXPECT_EQ(order->working(1).recordCount(), 0);
    EXPECT_EQ(order->working(1).fields().count(), order->base(1).fields().count() + 1) << "the extra field, last";
    EXPECT_EQ(order->working(1).fields()[order->working(1).fields().count() - 1].name(), "qpo_Zaznacz");
    EXPECT_EQ(order->nextTemporaryKey, -2);
}

TEST_F(DataObjectTest, ReadChangeStoreAndDelete)
{
    auto order = newOrder();
    long assigned = 0;
    order->onStage = [&](int stage) {
        if (stage == 3)
            host.factory().GetAssignedIdentifier(order.get(), "Pozycje", "qpo_Id", -4, &assigned);
    };
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    EXPECT_EQ(order->stages, (std::vector<int>{1, 2, 3, 4}));
    const std::int32_t id = order->key().converted(VT_I4).get<VT_I4>();
    EXPECT_GT(id, 0);
    long outside = 0;
    EXPECT_EQ(host.factory().GetAssignedIdentifier(order.get(), "Pozycje", "qpo_Id", -4, &outside), E_FAIL)
        << "only during a save";

    // Read it back as another object would.
    auto loaded = newObject();
    loaded->SetKey(Variant(id));
    ASSERT_EQ(host.factory().ReadData(loaded.get()), S_OK);
    auto& items = loaded->working(1);
    ASSERT_EQ(items.recordCount(), 2);
    items.moveFirst();
    const std::int32_t first = items.fields()["qpo_Id"].value().converted(VT_I4).get<VT_I4>();
    EXPECT_EQ(items.fields()["qpo_Opis"].value().toText(), "pierwsza");
    EXPECT_TRUE(items.fields()["qpo_Zaznacz"].value().isNull() || items.fields()["qpo_Zaznacz"].value().isEmpty());
    items.moveNext();
    EXPECT_EQ(items.fields()["qpo_Id"].value().converted(VT_I4).get<VT_I4>(), first + 1) << "identifiers in row order";
    EXPECT_EQ(assigned, first + 1) << "the stage learnt what the temporary key became";
    EXPECT_EQ(items.fields()["qpo_IdZlecenie"].value().converted(VT_I4).get<VT_I4>(), id);
    ASSERT_EQ(loaded->working(3).recordCount(), 1) << "the product the first item refers to";
    loaded->working(3).moveFirst();
    const auto product = loaded->working(3).fields()["qtw_Id"].value().toText();
    items.moveFirst();
    EXPECT_EQ(items.fields()["qpo_IdTowar"].value().toText(), product) << "the parent row got the product's key";
    ASSERT_EQ(loaded->working(2).recordCount(), 1);

    // Change it: rename, drop the remark, add one to the first item.
    loaded->working(0).fields()["qzl_Nazwa"].setValue("Zmienione");
    loaded->working(0).update();
    loaded->working(2).moveFirst();
    loaded->working(2).deleteRecords();
    loaded->nextTemporaryKey = -2;
    loaded->addRow(2, {{"qpu_IdPozycja", first}, {"qpu_Tekst", "nowa"}});
    ASSERT_EQ(host.factory().UpdateData(loaded.get()), S_OK);
    EXPECT_EQ(office.rows("qt_Zlecenie", "qzl_Id"), std::to_string(id) + "|Zmienione|\n");
    const std::string remarks = office.rows("qt_Uwaga", "qpu_Id");
    EXPECT_EQ(remarks.find("uwaga"), std::string::npos);
    EXPECT_NE(remarks.find("|" + std::to_string(first) + "|nowa|"), std::string::npos);

    // Delete it: every level, the referenced product after the item that refers to it.
    ASSERT_EQ(host.factory().DeleteData(loaded.get()), S_OK);
    EXPECT_EQ(snapshot(), "");
    EXPECT_EQ(loaded->stages, (std::vector<int>{1, 2, 3, 4, 7, 8}));
}

TEST_F(DataObjectTest, ARowMovedUnderANewParentTakesTheParentsIdentifier)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    auto loaded = newObject();
    loaded->SetKey(order->key());
    ASSERT_EQ(host.factory().ReadData(loaded.get()), S_OK);
    // The remark, no new row of its own, goes to a new item.
    loaded->nextTemporaryKey = -2;
    const std::int32_t item = loaded->addRow(1, {{"qpo_IdZlecenie", order->key()}, {"qpo_Opis", "trzecia"}});
    auto& remarks = loaded->working(2);
    remarks.moveFirst();
    remarks.fields()["qpu_IdPozycja"].setValue(item);
    remarks.update();

    ASSERT_EQ(host.factory().UpdateData(loaded.get()), S_OK);
    const auto remark = office.connect()->execute("SELECT p.qpo_Opis FROM qt_Uwaga u JOIN qt_Pozycja p ON p.qpo_Id = u.qpu_IdPozycja");
    ASSERT_FALSE(remark->eof());
    EXPECT_EQ(remark->fields()[0L].value().toText(), "trzecia");
}

// A failure half-way, after the first definitions were written, leaves the database as it was and
// the object ready to be saved again.
TEST_F(DataObjectTest, AFailedSaveChangesNothing)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    const std::string before = snapshot();

    struct Failure {
        const char* name;
        int stage;
        const char* description; // a row the database refuses, in the second definition
    };
    const Failure failures[] = {{"a stage after the writes", 3, "dodana"}, {"the database", 0, "zakazane"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        order->working(0).fields()["qzl_Nazwa"].setValue("Nieudane");
        order->working(0).update();
        order->nextTemporaryKey = -10;
        order->addRow(1, {{"qpo_IdZlecenie", order->key()}, {"qpo_Opis", failure.description}});
        order->working(1).setFilter(Variant("qpo_Opis = 'pierwsza'"));
        order->failingStage = failure.stage;
        const HRESULT hr = host.factory().UpdateData(order.get());
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(order->requeryOnFailure, 0) << "the factory read the saved recordsets again itself";
        EXPECT_EQ(order->base(1).recordCount(), 2) << "the saved recordset is the database's again";
        EXPECT_EQ(order->working(1).filter().toText(), "qpo_Opis = 'pierwsza'") << "the filter is given back";
        order->working(1).setFilter(Variant(""));
        order->working(1).moveLast();
        EXPECT_EQ(order->working(1).fields()["qpo_Id"].value().toText(), "-10") << "the temporary key is back";
        order->working(1).deleteRecords();
    }

    order->failingStage = 0;
    order->addRow(1, {{"qpo_IdZlecenie", order->key()}, {"qpo_Opis", "poprawiona"}});
    ASSERT_EQ(host.factory().UpdateData(order.get()), S_OK) << "corrected, it saves";
    EXPECT_NE(office.rows("qt_Zlecenie", "qzl_Id").find("Nieudane"), std::string::npos);
    EXPECT_NE(office.rows("qt_Pozycja", "qpo_Id").find("poprawiona"), std::string::npos);
}

TEST_F(DataObjectTest, ASaveGivesEachWorkingViewItsRowBack)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    auto& items = order->working(1);
    items.moveLast();
    const std::string last = items.fields()["qpo_Id"].value().toText();
    auto& remarks = order->working(2);
    remarks.moveLast();
    remarks.moveNext();
    auto& products = order->working(3);
    products.setFilter(Variant("qtw_Nazwa = 'Biurko'"));
    order->working(0).fields()["qzl_Nazwa"].setValue("Zmienione");
    order->working(0).update();
    ASSERT_EQ(host.factory().UpdateData(order.get()), S_OK);
    EXPECT_EQ(items.fields()["qpo_Id"].value().toText(), last) << "the row it was on";
    ASSERT_FALSE(remarks.eof()) << "a view that was on no row is on its first";
    EXPECT_EQ(remarks.absolutePosition(), 1);
    EXPECT_EQ(remarks.fields()["qpu_Tekst"].value().toText(), "uwaga");
    EXPECT_EQ(products.filter().toText(), "qtw_Nazwa = 'Biurko'");
    EXPECT_EQ(products.recordCount(), 1);
}

TEST_F(DataObjectTest, WorkingRowsOfOneKeyChangeTheirBaseRowInTurn)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    auto& items = order->working(1);
    items.moveLast();
    const Variant key = items.fields()["qpo_Id"].value();
    const Variant parent = items.fields()["qpo_IdZlecenie"].value();
    items.fields()["qpo_Opis"].setValue("zmieniona");
    items.update();
    items.addNew();
    items.fields()["qpo_Id"].setValue(key);
    items.fields()["qpo_IdZlecenie"].setValue(parent);
    items.fields()["qpo_Opis"].setValue("ostatnia");
    items.update();
    ASSERT_EQ(host.factory().UpdateData(order.get()), S_OK);
    const std::string stored = office.rows("qt_Pozycja", "qpo_Id");
    EXPECT_NE(stored.find("|ostatnia|"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("|zmieniona|"), std::string::npos) << stored;
}

TEST_F(DataObjectTest, AFailedDeleteChangesNothing)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    const std::string before = snapshot();
    for (const int stage : {7, 8}) {
        order->failingStage = stage;
        EXPECT_EQ(host.factory().DeleteData(order.get()), E_FAIL);
        EXPECT_EQ(snapshot(), before);
    }
    auto keyless = newObject();
    EXPECT_EQ(host.factory().DeleteData(keyless.get()), E_INVALIDARG);
}

// The working fields stand where each object's column list puts its extra field: objects whose
// lists differ only in that place, saved one after the other by one factory, each write their own
// columns from their own places.
TEST_F(DataObjectTest, EachColumnListPlacesItsExtraFields)
{
    const std::pair<const char*, const char*> orders[] = {{"*,{qpo_Zaznacz#adBoolean#1}", "na końcu"},
                                                          {"{qpo_Zaznacz#adBoolean#1},*", "na początku"}};
    std::string expected;
    for (const auto& [columns, text] : orders) {
        auto definitions = orderDefinitions();
        definitions[1].szColumns = columns;
        auto order = qx::com::makeObject<TestDataObject>(definitions);
        ASSERT_EQ(host.factory().NewData(order.get()), S_OK);
        order->working(0).fields()["qzl_Nazwa"].setValue(text);
        order->working(0).update();
        order->addRow(1, {{"qpo_IdZlecenie", std::int32_t{-1}}, {"qpo_Opis", text}, {"qpo_Zaznacz", true}});
        ASSERT_EQ(host.factory().InsertData(order.get()), S_OK) << columns;
        const std::int32_t id = order->key().converted(VT_I4).get<VT_I4>();
        order->working(1).moveFirst();
        const auto item = order->working(1).fields()["qpo_Id"].value().toText();
        expected += item + "|" + std::to_string(id) + "|NULL|" + text + "|\n";
    }
    EXPECT_EQ(office.rows("qt_Pozycja", "qpo_Id"), expected);
}

// A referenced record under a foreign key that is checked at once goes after the row that refers
// to it; deleted first, through its parent's link, it would break the key.
TEST_F(DataObjectTest, ReferencedRecordsGoAfterTheRowsThatReferToThem)
{
    office.database.exec(R"(
        CREATE TABLE qt_Adres (qad_Id integer PRIMARY KEY, qad_Miasto citext);
        CREATE TABLE qt_Klient (qkl_Id integer PRIMARY KEY, qkl_IdAdres integer REFERENCES qt_Adres);
        INSERT INTO qt_Adres VALUES (5, 'Kraków'), (6, 'Gdańsk');
        INSERT INTO qt_Klient VALUES (1, 5), (2, 6);)");
    auto client = qx::com::makeObject<TestDataObject>(std::vector<FLG_DATA_DEF>{
        {0, 0, 0, "Klient", "qt_Klient", "qkl_Id", "", "*", "", 0, 0},
        {1, 1, 0, "Adres", "qt_Adres", "qad_Id", "qkl_IdAdres", "*", "", 0, 0},
    });
    client->SetKey(Variant(std::int32_t{1}));
    ASSERT_EQ(host.factory().DeleteData(client.get()), S_OK);
    EXPECT_EQ(office.rows("qt_Klient", "qkl_Id"), "2|6|\n");
    EXPECT_EQ(office.rows("qt_Adres", "qad_Id"), "6|Gdańsk|\n");
}

// The working fields made at one read serve the next only while the table and the column list are
// what they were: a column added meanwhile by another session, or a list changed in place, shows.
TEST_F(DataObjectTest, WorkingFieldsFollowTablesAndColumnListsChangedBetweenReads)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    auto loaded = newObject();
    loaded->SetKey(order->key());
    const auto names = [&] {
        std::string text;
        for (long i = 0; i < loaded->working(1).fields().count(); ++i)
            text += loaded->working(1).fields()[i].name() + " ";
        return text;
    };
    ASSERT_EQ(host.factory().ReadData(loaded.get()), S_OK);
    EXPECT_EQ(names(), "qpo_id qpo_idzlecenie qpo_idtowar qpo_opis qpo_Zaznacz ");

    office.database.exec("ALTER TABLE qt_Pozycja ADD COLUMN qpo_Ilosc integer NOT NULL DEFAULT 3");
    ASSERT_EQ(host.factory().ReadData(loaded.get()), S_OK);
    EXPECT_EQ(names(), "qpo_id qpo_idzlecenie qpo_idtowar qpo_opis qpo_ilosc qpo_Zaznacz ");
    auto& items = loaded->working(1);
    ASSERT_EQ(items.recordCount(), 2);
    items.moveFirst();
    EXPECT_EQ(items.fields()["qpo_Ilosc"].value().toText(), "3");
    EXPECT_EQ(items.fields()["qpo_Opis"].value().toText(), "pierwsza");

    loaded->definition(1).szColumns = "{qpo_Nowe#adInteger#4},*";
    ASSERT_EQ(host.factory().ReadData(loaded.get()), S_OK);
    EXPECT_EQ(names(), "qpo_Nowe qpo_id qpo_idzlecenie qpo_idtowar qpo_opis qpo_ilosc ");
    loaded->working(1).moveFirst();
    EXPECT_TRUE(loaded->working(1).fields()["qpo_Nowe"].value().isEmpty());
    EXPECT_EQ(loaded->working(1).fields()["qpo_Opis"].value().toText(), "pierwsza");
}

TEST_F(DataObjectTest, DeferredDefinitionsAreReadWhenAskedFor)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    auto definitions = orderDefinitions();
    definitions[2].bDeferred = 1;
    auto loaded = qx::com::makeObject<TestDataObject>(definitions);
    loaded->SetKey(order->key());
    ASSERT_EQ(host.factory().ReadData(loaded.get()), S_OK);
    BOOL isLoaded = TRUE;
    loaded->IsLoaded(2, &isLoaded);
    EXPECT_FALSE(isLoaded);
    ASSERT_EQ(host.factory().OpenRecordset(loaded.get(), 2), S_OK);
    EXPECT_EQ(loaded->working(2).recordCount(), 1);
    EXPECT_EQ(host.factory().RequeryData(loaded.get()), S_OK);

    auto keyless = newObject();
    EXPECT_EQ(host.factory().ReadData(keyless.get()), E_INVALIDARG);
}

// A record deleted by another session must not open as an empty one.
TEST_F(DataObjectTest, ReadingAKeyWithoutItsMainRowFails)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    office.database.exec("DELETE FROM qt_Uwaga; DELETE FROM qt_Pozycja; DELETE FROM qt_Zlecenie");
    auto loaded = newObject();
    loaded->SetKey(order->key());
    EXPECT_EQ(host.factory().ReadData(loaded.get()), static_cast<HRESULT>(0x800A0BCD));
}

// A read that fails leaves the object the definitions read before the failing one, and nothing of
// those after it.
TEST_F(DataObjectTest, AFailedReadKeepsTheDefinitionsReadBeforeIt)
{
    auto order = newOrder();
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    auto definitions = orderDefinitions();
    definitions[2].szTable = "qt_Brak";
    auto loaded = qx::com::makeObject<TestDataObject>(definitions);
    loaded->SetKey(order->key());
    EXPECT_TRUE(FAILED(host.factory().ReadData(loaded.get())));
    const auto loadedOnes = [&] {
        std::string text;
        for (long n = 0; n < 4; ++n) {
            BOOL isLoaded = FALSE;
            loaded->IsLoaded(n, &isLoaded);
            text += isLoaded ? "1" : "0";
        }
        return text;
    };
    ASSERT_EQ(loadedOnes(), "1100");
    EXPECT_EQ(loaded->working(1).recordCount(), 2);
}

// Without definitions there is no main row to add.
TEST_F(DataObjectTest, ANewObjectWithoutDefinitionsFails)
{
    auto empty = qx::com::makeObject<TestDataObject>(std::vector<FLG_DATA_DEF>{});
    EXPECT_TRUE(FAILED(host.factory().NewData(empty.get())));
}

// The key of the main row is taken as an integer: a row without one cannot be read for.
TEST_F(DataObjectTest, ReadingOnDemandTakesTheMainRowsKey)
{
    auto order = newObject();
    ASSERT_EQ(host.factory().NewData(order.get()), S_OK);
    order->working(0).fields()["qzl_Id"].setValue(Variant::null());
    order->working(0).update();
    EXPECT_EQ(host.factory().OpenRecordset(order.get(), 2), DISP_E_TYPEMISMATCH);
}

// An extra field goes last only when the list puts it after "*"; one whose place the read fields
// do not reach fails the read.
TEST_F(DataObjectTest, AnExtraFieldPastTheReadFieldsFails)
{
    auto definitions = orderDefinitions();
    definitions[1].szColumns = "COALESCE(qpo_Opis,'') AS qpo_Tekst,{qpo_Zaznacz#adBoolean#1}";
    auto order = qx::com::makeObject<TestDataObject>(definitions);
    EXPECT_EQ(host.factory().NewData(order.get()), static_cast<HRESULT>(0x800A0CC1));
}

// The hooks after the write of a stored object still find its base recordsets connected; those of
// a new object find them disconnected.
TEST_F(DataObjectTest, BaseRecordsetsAreDisconnectedAfterTheHooksOfAnUpdate)
{
    auto order = newOrder();
    std::string seen;
    order->onStage = [&](int stage) {
        if (stage >= 3) seen += order->base(1).activeConnection() ? "+" : "-";
    };
    ASSERT_EQ(host.factory().InsertData(order.get()), S_OK);
    order->working(1).moveFirst();
    order->working(1).fields()["qpo_Opis"].setValue("zmieniona");
    order->working(1).update();
    ASSERT_EQ(host.factory().UpdateData(order.get()), S_OK);
    EXPECT_EQ(seen, "--++");
    EXPECT_FALSE(order->base(1).activeConnection());
}

// Before a log-in the hooks run all the same; only what must reach the database fails.
TEST(DataObjectWithoutConnection, HooksRunAndTheWriteFails)
{
    TestHost host;
    auto empty = qx::com::makeObject<TestDataObject>(std::vector<FLG_DATA_DEF>{});
    empty->SetKey(Variant(std::int32_t{5}));
    EXPECT_EQ(host.factory().InsertData(empty.get()), S_OK);
    EXPECT_EQ(empty->stages, (std::vector<int>{1, 2, 3, 4}));
    empty->stages.clear();
    EXPECT_EQ(host.factory().DeleteData(empty.get()), S_OK);
    EXPECT_EQ(empty->stages, std::vector<int>{7});

    auto order = qx::com::makeObject<TestDataObject>(orderDefinitions());
    order->SetKey(Variant(std::int32_t{5}));
    EXPECT_EQ(host.factory().DeleteData(order.get()), E_POINTER);
    EXPECT_EQ(order->stages, std::vector<int>{7}) << "no delete, no hook after it";
    order->stages.clear();
    order->failingStage = 7;
    EXPECT_EQ(host.factory().DeleteData(order.get()), E_FAIL);
}

} // namespace
} // namespace qx::app
