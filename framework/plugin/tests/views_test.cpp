// What a list's object commands do with its record objects and how the list follows the changes the
// host announces; the split view's panes; the lookup's result.

#include "flg_test_support.h"

#include "framework/plugin/service/lookup.h"
#include "framework/plugin/service/objectcommands.h"
#include "framework/plugin/service/splitview.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <set>

namespace qx::flg::testing {
namespace {

using qx::com::ComPtr;
using qx::com::Variant;

// Not one of the helper's own item classes. SetUp passes it to SetWatchedClasses, and a change of
// it reloads the whole list, as its key names no row there.
const CLSID kWatched = qx::base::guid("{C0000000-0000-0000-0000-00000000000C}");

// The order with a scripted dialog.
class ScriptedItem : public CTestZlecenie {
public:
    ScriptedItem() { ++created; }
    HRESULT OnLoad(const Variant&) override { return loadResult; }
    // Plays the user. State 1 is what an add arrives with: the order gets its name, which
    // OnValidate requires, and is saved, with 2 returned when the save fails. In other states the
    // dialog closes with 1 and changes nothing, so showing an order leaves its row alone.
    int DoModal(QWidget*) override
    {
        ++dialogs;
        if (State() == 1) {
            auto master = Rows(kOrder);
            master->fields()["qzl_Nazwa"].setValue("Z dialogu");
            master->update();
            if (FAILED(static_cast<IFlgItem*>(this)->Save())) return 2;
        }
        return 1;
    }
    // Static because the helper creates the objects itself by class and the tests never hold one.
    // The values outlive a test, so SetUp resets them.
    static inline int created = 0;
    static inline int dialogs = 0;
    static inline HRESULT loadResult = S_OK;
};

// Stands in for the list and writes down each change as text, such as "edit 7", so that a test can
// compare what the helper asked for.
class FakeList : public CFlgListAccess {
public:
    bool GetID(Variant& id) override
    {
        // An empty key means that no row is current.
        if (current.isEmpty()) return false;
        id = current;
        return true;
    }
    bool PostAdd(const Variant& id) override { return record("add " + id.toText()); }
    bool PostEdit(const Variant& id) override { return record("edit " + id.toText()); }
    bool PostDel(const Variant& id) override { return record("del " + id.toText()); }
    void RefreshGrid() override { record("all"); }
    QWidget* ListWindow() override { return nullptr; }

    Variant current;
    bool visibleUnderFilter = true;
    std::vector<std::string> calls;

private:
    // The answer goes back through the Post methods as theirs; RefreshGrid has none to give and
    // drops it.
    bool record(std::string call)
    {
        calls.push_back(std::move(call));
        return visibleUnderFilter;
    }
};

class ObjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptedItem::created = 0;
        ScriptedItem::dialogs = 0;
        ScriptedItem::loadResult = S_OK;
        service->Init(db.host.factory(), Variant());
        // Create has to succeed before the helper is built, as the helper is given the view by
        // reference from service->View().
        ASSERT_EQ(service->Create(frame.get(), db.host.instance()), S_OK);
        helper = std::make_unique<CFlgGridViewCommOpHelper>(*service->View(), list);
        // A command's offset in its range picks the entry: ID_OBJECT_ADD uses entry 0,
        // ID_OBJECT_ADD + 1 uses entry 1. The remaining entries stay as they were constructed.
        helper->m_aItem[0].clsid = CTestZlecenie::clsid;
        helper->m_aItem[1].clsid = CTestZleceniaSvc::clsid;
        helper->SetWatchedClasses({kWatched});
    }

    OrderDatabase db;
    // ScriptedItem inherits the clsid of CTestZlecenie, so entry 0 of the helper, which names that
    // class, leads to the scripted order.
    qx::com::ClassRegistration items = qx::com::registerClass<ScriptedItem>();
    qx::com::ClassRegistration services = qx::com::registerClass<CTestZleceniaSvc>();
    ComPtr<qx::com::ComObject<TestFrame>> frame = qx::com::makeObject<TestFrame>();
    ComPtr<qx::com::ComObject<CTestZleceniaSvc>> service = qx::com::makeObject<CTestZleceniaSvc>();
    FakeList list;
    // Declared last and so destroyed first, before the list and the service whose view it was
    // given.
    std::unique_ptr<CFlgGridViewCommOpHelper> helper;
};

TEST_F(ObjectCommandsTest, AddCreatesTheRecordInItsDialogAndGivesItsKey)
{
    Variant key;
    EXPECT_EQ(helper->AddItem(ID_OBJECT_ADD, &key), S_OK);
    EXPECT_EQ(key.toText(), "1");
    // The name comes from the scripted dialog; address and amount were left unset, and 0 is the
    // status column's default.
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Z dialogu|NULL|NULL|0|\n");
    // The second command of a range uses the second entry: a class that is no record object.
    EXPECT_EQ(helper->AddItem(ID_OBJECT_ADD + 1, &key), E_FAIL);
    // An edit command lies outside the range of add commands and is refused as an argument.
    EXPECT_EQ(helper->AddItem(ID_OBJECT_EDIT, &key), E_INVALIDARG);
}

TEST_F(ObjectCommandsTest, CommandsOnTheCurrentRowNeedOne)
{
    db.storeOrder();
    helper->OnObjectCommand(ID_OBJECT_SHOW);
    // Without a current row the command ends before any object is created, not merely before the
    // dialog.
    EXPECT_EQ(ScriptedItem::created, 0);
    list.current = std::int32_t{1};
    helper->OnObjectCommand(ID_OBJECT_SHOW);
    EXPECT_EQ(ScriptedItem::dialogs, 1);
    // A load that answers S_FALSE opens no dialog for editing and shows nothing.
    ScriptedItem::loadResult = S_FALSE;
    EXPECT_EQ(helper->EditItem(Variant(std::int32_t{1}), ID_OBJECT_EDIT), S_FALSE);
    // Still the one dialog of the show command above.
    EXPECT_EQ(ScriptedItem::dialogs, 1);
    ScriptedItem::loadResult = E_FAIL;
    EXPECT_TRUE(FAILED(helper->DeleteItem(Variant(std::int32_t{1}), ID_OBJECT_DELETE)));
    // The delete whose load failed left the stored order whole.
    EXPECT_EQ(db.rows("qt_Zlecenie", "qzl_Id"), "1|Zlecenie A|40|12,5|1|\n");
}

TEST_F(ObjectCommandsTest, ListFollowsTheAnnouncedChanges)
{
    struct Case {
        CLSID clsid;
        // For the view's own classes 0 reloads the list, 1 adds, 2 edits and 3 deletes the row of
        // the key; 4 stands for a kind the list ignores.
        long kind;
        const char* call;
    };
    const Case cases[] = {
        {CTestZlecenie::clsid, 0, "all"}, {CTestZlecenie::clsid, 1, "add 7"}, {CTestZlecenie::clsid, 2, "edit 7"},
        {CTestZlecenie::clsid, 3, "del 7"}, {CTestZlecenie::clsid, 4, ""}, {kWatched, 2, "all"},
        // The unused item entries hold GUID_NULL, which is then one of the view's classes.
        {GUID_NULL, 0, "all"}, {GUID_NULL, 2, "edit 7"}, {GUID_NULL, 3, "del 7"},
        {qx::base::guid("{D0000000-0000-0000-0000-00000000000D}"), 2, ""},
    };
    for (const Case& c : cases) {
        list.calls.clear();
        // The answer is 0 whether or not the list was touched.
        EXPECT_EQ(helper->OnObjectChanged(c.clsid, c.kind, Variant(std::int32_t{7})), 0);
        // An empty text in the table stands for no call at all.
        EXPECT_EQ(list.calls.empty() ? std::string() : list.calls.front(), c.call) << c.kind;
    }
    list.calls.clear();
    // The same announcement gave "all" in the first case above; with the service inactive the list
    // is left alone.
    service->SetActive(FALSE);
    helper->OnObjectChanged(CTestZlecenie::clsid, 0, Variant());
    EXPECT_TRUE(list.calls.empty());
}

// Two labels split by the bar.
class TwoPaneView : public CFlgSplitView {
public:
    TwoPaneView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance, bool vertical, bool panes)
        : CFlgSplitView(service, frame, instance, {}), panes_(panes)
    {
        // Set here because the member belongs to the base class. The tests use false, which puts
        // the panes one above the other with the bar between them.
        m_bVertical = vertical;
    }
    QWidget* CreateFirstPane() override { return panes_ ? new QLabel("pierwszy", this) : nullptr; }
    QWidget* CreateSecondPane() override { return panes_ ? new QLabel("drugi", this) : nullptr; }

private:
    bool panes_;
};

class SplitService : public CTestZleceniaSvc {
public:
    // Reads the two fields when the view is made, so a test has to set them before Create.
    CFlgServiceView* CreateViewObject() override { return new TwoPaneView(this, Frame(), Instance(), vertical, panes); }
    bool vertical = false;
    bool panes = true;
};

class SplitViewTest : public ::testing::Test {
protected:
    // Uses EXPECT_EQ because the ASSERT macros return without a value and cannot stand in a
    // function that returns a reference. The cast holds as CreateViewObject makes no other type.
    TwoPaneView& create()
    {
        service->Init(host.factory(), Variant());
        EXPECT_EQ(service->Create(frame.get(), host.instance()), S_OK);
        return *static_cast<TwoPaneView*>(service->View());
    }
    // Qt holds back resize events from hidden widgets, so the window and the view are shown before
    // a test resizes the view.
    TwoPaneView& start()
    {
        TwoPaneView& view = create();
        frame->window.resize(800, 700);
        frame->window.show();
        view.show();
        return view;
    }

    FlgHost host;
    ComPtr<qx::com::ComObject<TestFrame>> frame = qx::com::makeObject<TestFrame>();
    ComPtr<qx::com::ComObject<SplitService>> service = qx::com::makeObject<SplitService>();
};

TEST_F(SplitViewTest, OddHeightGivesBothPanesTheSameExtent)
{
    TwoPaneView& view = create();
    // Created 400 high: 394 inside the border, less the 13 of the bar, halved down.
    EXPECT_EQ(view.m_pPane1->geometry(), QRect(3, 3, 394, 190));
    // 400 - 6 - 13 = 381, halved to 190. The second pane starts at 3 + 190 + 13 = 206 and ends at
    // 396, which leaves the odd pixel free before the border at 397.
    EXPECT_EQ(view.m_pPane2->geometry(), QRect(3, 206, 394, 190));
}

TEST_F(SplitViewTest, SecondPaneKeepsItsExtentAndDragsStopAtTheEdges)
{
    TwoPaneView& view = start();
    view.resize(400, 601);
    EXPECT_EQ(view.m_pPane2->height(), 190);
    // The first pane takes all the growth: 601 - 6 - 13 - 190 = 392.
    EXPECT_EQ(view.m_pPane1->height(), 601 - 6 - 13 - 190);
    // Beyond the first pane's edge the bar stops at that edge.
    const int bar = view.SplitPosition() + 5;
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, bar));
    QTest::mouseMove(&view, QPoint(100, bar - 1000));
    EXPECT_EQ(view.SplitPosition(), 3);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, bar - 1000));
    // Beyond the second pane's far edge it stops a bar's thickness before it.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 3 + 8));
    QTest::mouseMove(&view, QPoint(100, 5000));
    // The inner area ends at 601 - 3 = 598, so the bar stops at 585 and nothing is left for the
    // second pane.
    EXPECT_EQ(view.SplitPosition(), 598 - 13);
    EXPECT_EQ(view.m_pPane2->height(), 0);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 5000));
    const int after = view.SplitPosition();
    // A press outside the bar takes nothing with the mouse.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(&view, QPoint(100, 300));
    EXPECT_EQ(view.SplitPosition(), after);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 300));
}

TEST_F(SplitViewTest, ViewWithoutItsPanesIsNotCreated)
{
    // Both pane methods now return null, which has to make Create fail.
    service->panes = false;
    service->Init(host.factory(), Variant());
    EXPECT_EQ(service->Create(frame.get(), host.instance()), E_FAIL);
}

// A lookup over orders, its result's name taken from the source row.
class OrderNameLookup : public CComFlgLookup {
public:
    // Fills the name alone; the ID the tests read back is written by the base class.
    void FillResultRow(qx::ado::Recordset& source) override
    {
        Result()->fields()["Nazwa"].setValue(source.fields()["qzl_Nazwa"].value());
    }
};

// Two orders (3 "Trzecie", 5 "Piąte") as the rows a user picks from.
std::shared_ptr<qx::ado::Recordset> twoOrders()
{
    // A recordset built in memory: its fields are appended before it is opened. Callers move to
    // the first row before they pick.
    auto rows = qx::ado::Recordset::create();
    rows->fields().append("qzl_Id", qx::ado::adInteger, 4);
    rows->fields().append("qzl_Nazwa", qx::ado::adVarChar, 50);
    rows->open();
    for (const auto& [id, name] : {std::pair{3, "Trzecie"}, std::pair{5, "Piąte"}}) {
        rows->addNew();
        rows->fields()[0].setValue(std::int32_t{id});
        rows->fields()[1].setValue(name);
        rows->update();
    }
    return rows;
}

TEST(Lookup, PicksKeepEachIdentifierOnceAcrossRuns)
{
    FlgHost host;
    auto lookup = qx::com::makeObject<OrderNameLookup>();
    EXPECT_EQ(lookup->Select(nullptr, Variant()), E_INVALIDARG);
    ASSERT_EQ(lookup->Select(host.factory(), Variant()), S_OK);
    auto rows = twoOrders();
    rows->moveFirst();
    EXPECT_TRUE(lookup->AddPickedRow(*rows));
    // Picking the same order again succeeds but adds no second row.
    EXPECT_TRUE(lookup->AddPickedRow(*rows));
    // A second run keeps the earlier picks, so order 3 is still there when order 5 joins it.
    ASSERT_EQ(lookup->Select(host.factory(), Variant()), S_OK);
    rows->moveNext();
    EXPECT_TRUE(lookup->AddPickedRow(*rows));
    ComPtr<IDispatch> handle;
    ASSERT_EQ(lookup->GetRecordset(handle.put()), S_OK);
    auto result = qx::ado::recordsetOf(handle.get());
    std::string text;
    for (result->moveFirst(); !result->eof(); result->moveNext())
        text += result->fields()["ID"].value().toText() + "=" + result->fields()["Nazwa"].value().toText() + ";";
    EXPECT_EQ(text, "3=Trzecie;5=Piąte;");
    // A value other than null, never dereferenced, shows that GetWindow really writes its result.
    QWidget* window = reinterpret_cast<QWidget*>(1);
    EXPECT_EQ(lookup->GetWindow(&window), S_OK);
    EXPECT_EQ(window, nullptr);
    // The quote and the percent sign have to come back unchanged.
    EXPECT_EQ(lookup->SetFilter("Kra'%"), S_OK);
    qx::com::Bstr filter;
    lookup->GetFilter(&filter);
    EXPECT_EQ(filter.str(), "Kra'%");
}

// A lookup whose filling of a result row fails halfway for the rows named.
class FailingFillLookup : public CComFlgLookup {
public:
    // Writes the name before it throws, so a failing pick leaves a half-filled row that
    // AddPickedRow has to undo.
    void FillResultRow(qx::ado::Recordset& source) override
    {
        Result()->fields()["Nazwa"].setValue(source.fields()["qzl_Nazwa"].value());
        if (failing.count(source.fields()[0].value().converted(VT_I4).get<VT_I4>()))
            throw qx::base::Error(E_FAIL, "Nie można wypełnić wiersza wyniku.");
    }
    std::set<std::int32_t> failing;
};

TEST(Lookup, PickThatFailsLeavesTheResultAsItWas)
{
    FlgHost host;
    auto lookup = qx::com::makeObject<FailingFillLookup>();
    ASSERT_EQ(lookup->Select(host.factory(), Variant()), S_OK);
    auto rows = twoOrders();
    // Gives the result as text, "5=Piąte;" for one pick, in the order of its rows.
    const auto picks = [&] {
        ComPtr<IDispatch> handle;
        lookup->GetRecordset(handle.put());
        auto result = qx::ado::recordsetOf(handle.get());
        std::string text;
        // Both ends at once mean that there are no rows, and moving to the first of none is an
        // error in ADO.
        if (result->bof() && result->eof()) return text;
        for (result->moveFirst(); !result->eof(); result->moveNext())
            text += result->fields()["ID"].value().toText() + "=" + result->fields()["Nazwa"].value().toText() + ";";
        return text;
    };
    // A new row whose filling fails is no pick, neither now nor after the next pick.
    lookup->failing = {3};
    rows->moveFirst();
    EXPECT_FALSE(lookup->AddPickedRow(*rows));
    EXPECT_EQ(picks(), "");
    rows->moveNext();
    EXPECT_TRUE(lookup->AddPickedRow(*rows));
    // The success of order 5 must not bring in the abandoned row of order 3.
    EXPECT_EQ(picks(), "5=Piąte;");
    // A refill that fails keeps the row as it was picked before.
    lookup->failing = {5};
    // Order 5 now has another name in the source. Its refill writes that name and then fails, so
    // the result must still say "Piąte".
    rows->fields()[1].setValue("Zmienione");
    rows->update();
    EXPECT_FALSE(lookup->AddPickedRow(*rows));
    rows->moveFirst();
    lookup->failing.clear();
    EXPECT_TRUE(lookup->AddPickedRow(*rows));
    EXPECT_EQ(picks(), "5=Piąte;3=Trzecie;") << "picks stand in the order they were made";
}

} // namespace
} // namespace qx::flg::testing
