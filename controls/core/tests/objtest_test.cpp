// The trees of a data object's recordsets and the comparison of two of them, over small objects
// held in memory.
#include "controls/core/objtest.h"
#include "controls/testing/loggedwarnings.h"
#include "platform/com/com_error.h"
#include "testdataobject.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace qx::controls {
namespace {

using namespace qx::controls::testing;
using Rows = std::vector<std::vector<std::string>>;

// Root 0 with rows 10 and 20; definition 1 (parent 0) with rows under 10; definition 2 (parent 1);
// definition 3 (parent 0) with a row under 20. `keyOffset` changes every identifier, as a second copy
// of an object has other keys.
com::ComPtr<com::ComObject<TestDataObject>> sampleObject(int keyOffset = 0, const std::string& childText = "b")
{
    // Keys and references to parent keys are shifted together, so the relations hold: with an
    // offset of 5000, row 5101 still points to its parent 5010.
    const auto k = [keyOffset](int key) { return std::to_string(key + keyOffset); };
    auto object = com::makeObject<TestDataObject>();
    object->add(definition(0, 0, "xx__Tabela", "xx_Id", ""), memoryRows("xx_Id", "", Rows{{k(10), "a"}, {k(20), "b"}}));
    // Both rows hang under 10, and `childText` becomes the name in row 101, which lets a test make
    // two objects differ below the root.
    object->add(definition(1, 0, "xx_Pozycja", "xp_Id", "xp_IdTabeli"),
                memoryRows("xp_Id", "xp_IdTabeli", Rows{{k(100), k(10), "p1"}, {k(101), k(10), childText}}));
    object->add(definition(2, 1, "xx_Podpozycja", "xs_Id", "xs_IdPozycji"),
                memoryRows("xs_Id", "xs_IdPozycji", Rows{{k(1000), k(101), "s"}}));
    object->add(definition(3, 0, "xx_Uwaga", "xu_Id", "xu_IdTabeli"),
                memoryRows("xu_Id", "xu_IdTabeli", Rows{{k(500), k(20), "u"}}));
    return object;
}

long keyOf(const RsPtr& rows, const char* field)
{
    // The value is converted to VT_I4 before it is read, so the field itself need not hold that
    // type.
    return rows->fields()[field].value().converted(VT_I4).get<VT_I4>();
}

TEST(ObjTestTree, LevelsFollowTheDefinitionsAndFilterToTheirParentRow)
{
    auto object = sampleObject();
    CObjTestRsSource source(object.as<IFlgDataSetup>());
    long count = 0;
    EXPECT_EQ(source.GetRsCount(count), S_OK);
    EXPECT_EQ(count, 4);

    const auto root = source.GetFirstLevelNode();
    const auto rootRs = root->GetRsNode();
    RsPtr rows;
    rootRs->GetRs(rows);
    EXPECT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(object->rows(0)->filter().toText(), "") << "a clone carries the filter, not the object's recordset";

    // The child level is filtered by the key in the current row of the recordset passed in, so the
    // recordset must stand on row 10 first.
    rows->moveFirst();
    const auto child = rootRs->GetFirstChildLevelNode(rows);
    ASSERT_TRUE(child);
    RsPtr children;
    child->GetRsNode()->GetRs(children);
    EXPECT_EQ(children->filter().toText(), "xp_IdTabeli=10");
    EXPECT_EQ(children->recordCount(), 2);
    const auto next = child->GetNextLevelNode();
    ASSERT_TRUE(next);
    RsPtr notes;
    next->GetRsNode()->GetRs(notes);
    EXPECT_EQ(notes->filter().toText(), "xu_IdTabeli=10") << "the next level keeps the parent row";
    // Definition 3 has one row, 500, but it belongs to 20, so the filter for 10 leaves nothing.
    EXPECT_EQ(notes->recordCount(), 0);
    // Definition 2 is no further level here, as its parent is definition 1.
    EXPECT_FALSE(next->GetNextLevelNode());

    // Row 101 is the last child and the one that row 1000 refers to; from row 100 the level below
    // would be empty.
    children->moveLast();
    const auto grandChild = child->GetRsNode()->GetFirstChildLevelNode(children);
    ASSERT_TRUE(grandChild);
    RsPtr subRows;
    grandChild->GetRsNode()->GetRs(subRows);
    EXPECT_EQ(keyOf(subRows, "xs_Id"), 1000);

    // Definition 0 carries parent number 0, just as definition 1 does, and the level after the
    // root is expected to be definition 1.
    const auto afterRoot = root->GetNextLevelNode();
    ASSERT_TRUE(afterRoot);
    std::string table;
    afterRoot->GetRsNode()->GetTableName(table);
    EXPECT_EQ(table, "xx_Pozycja");

    // The key is changed in the object's own recordset and committed with update() before a new
    // clone is fetched, so that the clone shows the NULL.
    object->rows(0)->moveFirst();
    object->rows(0)->fields()["xx_Id"].setValue(com::Variant::null());
    object->rows(0)->update();
    RsPtr withNull;
    rootRs->GetRs(withNull);
    withNull->moveFirst();
    EXPECT_THROW(rootRs->GetFirstChildLevelNode(withNull), base::Error) << "a NULL key does not convert";
}

TEST(ObjTestTree, AnObjectOfOneDefinition)
{
    auto object = com::makeObject<TestDataObject>();
    object->add(definition(0, 0, "xx__Tabela", "xx_Id", ""), memoryRows("xx_Id", "", Rows{}));
    CObjTestRsSource source(object.as<IFlgDataSetup>());
    const auto root = source.GetFirstLevelNode();
    // The root names 0 as its parent and must not be found again as its own next level.
    EXPECT_FALSE(root->GetNextLevelNode());
    RsPtr rows;
    root->GetRsNode()->GetRs(rows);
    EXPECT_EQ(rows->recordCount(), 0);
    EXPECT_TRUE(rows->filter().isEmpty() || rows->filter().toText().empty()) << "an empty recordset gets no filter";
    RsPtr content;
    EXPECT_EQ(source.GetRsContent(0, content), S_OK);
    EXPECT_TRUE(FAILED(source.GetRsContent(7, content)));
    CObjTestRsSource none(nullptr);
    // The temporary long lives until the end of the whole expression, so the reference handed to
    // GetRsCount stays valid during the call.
    EXPECT_EQ(none.GetRsCount(*std::make_unique<long>()), E_FAIL);
    // The root of no object is handed out, and every step of it raises.
    const auto nobody = none.GetFirstLevelNode();
    ASSERT_TRUE(nobody);
    // True only for a ComError carrying E_POINTER. A step that raises nothing or carries another
    // code gives false, and an exception of another type escapes and fails the test.
    const auto raisesNullPointer = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const com::ComError& e) {
            return e.hr() == E_POINTER;
        }
        return false;
    };
    std::string name;
    EXPECT_TRUE(raisesNullPointer([&] { nobody->GetNextLevelNode(); }));
    EXPECT_TRUE(raisesNullPointer([&] { nobody->GetRsNode()->GetTableName(name); }));
    EXPECT_TRUE(raisesNullPointer([&] { nobody->GetRsNode()->GetFirstChildLevelNode(rows); }));
    EXPECT_TRUE(raisesNullPointer([&] { nobody->GetRsNode()->GetRs(content); }));
}

// A test comparing two objects' trees.
class PairTest : public CObjTest {
public:
    // The sources are borrowed, so they must outlive the test object. A null one is allowed and
    // makes Compare fail.
    PairTest(CTestRsSource* left, CTestRsSource* right) : left_(left), right_(right) {}
    CTestRsSource* GetLeftSource() override { return left_; }
    CTestRsSource* GetRightSource() override { return right_; }
    // Joins description and detail with a bar, so an error without a detail ends in "|".
    std::vector<std::string> found() const
    {
        std::vector<std::string> texts;
        for (const auto& error : Errors())
            texts.push_back(std::string(error->GetDescription()) + "|" + error->GetDetail());
        return texts;
    }

private:
    CTestRsSource* left_;
    CTestRsSource* right_;
};

TEST(ObjTest, CopiesWithOtherKeysAreEqual)
{
    auto left = sampleObject();
    // With the offset, row 10 faces row 5010 and so on, so the objects can be equal only if
    // identifiers are left out of the comparison and each side filters children by its own keys.
    auto right = sampleObject(5000);
    CObjTestRsSource a(left.as<IFlgDataSetup>());
    CObjTestRsSource b(right.as<IFlgDataSetup>());
    PairTest test(&a, &b);
    EXPECT_EQ(test.Compare(), S_OK);
    EXPECT_TRUE(test.found().empty());
}

TEST(ObjTest, DifferencesAreCollected)
{
    auto left = sampleObject();
    auto right = sampleObject(0, "inna");
    // The last root row is 20, whose name changes from "b" to "zmieniona". Together with "inna" in
    // child row 101 that makes two differences, and both must be found, so the comparison may not
    // stop at the first.
    right->rows(0)->moveLast();
    right->rows(0)->fields()["nazwa"].setValue(com::Variant("zmieniona"));
    right->rows(0)->update();
    CObjTestRsSource a(left.as<IFlgDataSetup>());
    CObjTestRsSource b(right.as<IFlgDataSetup>());
    PairTest test(&a, &b);
    EXPECT_EQ(test.Compare(), E_FAIL);
    EXPECT_EQ(test.found(), (std::vector<std::string>{"Zawartość rekordsetów różni się|nazwa",
                                                       "Zawartość rekordsetów różni się|nazwa"}));

    // Without a right source there is nothing to compare: the result is a failure, but no error is
    // collected.
    PairTest missing(&a, nullptr);
    EXPECT_EQ(missing.Compare(), E_FAIL);
    EXPECT_TRUE(missing.found().empty());
}

TEST(ObjTest, CountsAndMissingLevels)
{
    auto left = sampleObject();
    auto more = sampleObject();
    // A third root row makes the counts 2 and 3. The single error expected shows that the surplus
    // row is not also reported as a difference in content.
    more->rows(0)->addNew();
    more->rows(0)->fields()["xx_Id"].setValue(com::Variant(30));
    more->rows(0)->update();
    CObjTestRsSource a(left.as<IFlgDataSetup>());
    CObjTestRsSource b(more.as<IFlgDataSetup>());
    PairTest counts(&a, &b);
    EXPECT_EQ(counts.Compare(), E_FAIL);
    EXPECT_EQ(counts.found(), std::vector<std::string>{"Liczba rekordów w recordsetach się nie zgadza|"});

    // A child level on the left only: the right object has no definitions below the root.
    auto flat = com::makeObject<TestDataObject>();
    // The root rows match those of the left object, so counts and contents agree there and the
    // errors come from levels that only the left object has.
    flat->add(definition(0, 0, "xx__Tabela", "xx_Id", ""), memoryRows("xx_Id", "", Rows{{"10", "a"}, {"20", "b"}}));
    CObjTestRsSource c(flat.as<IFlgDataSetup>());
    PairTest levels(&a, &c);
    EXPECT_EQ(levels.Compare(), E_FAIL);
    EXPECT_EQ(levels.found(), (std::vector<std::string>{"Nie udało się otrzymać recordsetu|",
                                                         "Nie udało się otrzymać recordsetu|"}));
}

// ---- queues

class NamedTest : public CTestItem {
public:
    // The tests of one queue share `ran` by reference, which records their order across objects;
    // the vector must outlive them.
    NamedTest(const char* name, std::vector<std::string>& ran, bool fail = false) : name_(name), ran_(ran), fail_(fail) {}
    void Run(CTestOutput* output, CTestQueue* queue) override
    {
        // Recorded before the possible throw, so a failing test still shows that it was started
        // and under which number.
        ran_.push_back(name_ + ":" + std::to_string(queue->GetCurrentTestNo()));
        if (fail_)
            throw com::ComError(E_FAIL);
        output->PrintLn(name_.c_str(), nullptr);
    }
    const char* GetName() override { return name_.c_str(); }

private:
    std::string name_;
    std::vector<std::string>& ran_;
    bool fail_;
};

// Queue and output are one object, so start lines, end lines and the tests' own lines land in one
// vector in the order they occur.
class RecordingQueue : public CTestQueue, public CTestOutput {
public:
    CTestOutput* GetOutput() override { return this; }
    void BeforeTest(CTestItem* test) override { lines.push_back(TestStartLine(test->GetName())); }
    void PostTest(CTestItem* test) override { lines.push_back(TestEndLine(test->GetName())); }
    void PrintLn(const char* text, std::unique_ptr<CTestDetails>) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

TEST(TestQueue, TheTestAddedLastRunsFirstAndAFailureGoesToTheLogWhileTheQueueGoesOn)
{
    std::vector<std::string> ran;
    NamedTest a("A", ran);
    NamedTest b("B", ran, true);
    NamedTest c("C", ran);
    RecordingQueue queue;
    queue.Add(&a);
    queue.Add(&b);
    queue.Add(&c);
    // Must exist before RunTests so that the warning logged for B is collected.
    const testing::LoggedWarnings warnings;
    queue.RunTests();
    // The numbers follow the running order, not the order of adding: C was added third but runs as
    // number 1.
    EXPECT_EQ(ran, (std::vector<std::string>{"C:1", "B:2", "A:3"}));
    EXPECT_EQ(queue.lines, (std::vector<std::string>{"C: Początek testu", "C", "C: Koniec testu", "B: Początek testu",
                                                      "B: Koniec testu", "A: Początek testu", "A", "A: Koniec testu"}))
        << "a failed test adds no line of its own";
    ASSERT_EQ(warnings.collected().size(), 1u);
    EXPECT_NE(warnings.collected()[0].find("B"), std::string::npos);
    EXPECT_NE(warnings.collected()[0].find(com::ComError(E_FAIL).what()), std::string::npos) << "the log keeps the cause";
    EXPECT_FALSE(queue.IsWorking());

    // The request is made while the queue is idle and still holds for the next RunTests. `ran` is
    // emptied first so that a test started by mistake would show.
    queue.TerminateTests();
    ran.clear();
    queue.RunTests();
    EXPECT_TRUE(ran.empty()) << "a terminated queue starts no test";
    queue.RemoveAllTests();
    EXPECT_EQ(queue.GetTestCount(), 0);
    EXPECT_EQ(queue.GetCurrentTestNo(), 0);
}


TEST(TestQueue, AnotherFailureLeavesTheRunAndTheQueueIdle)
{
    // Throws something other than a ComError, which the queue does not log and pass over as it
    // does for NamedTest: the exception leaves RunTests, and the working flag has to be reset on
    // that way out too.
    class Broken : public CTestItem {
    public:
        void Run(CTestOutput*, CTestQueue*) override { throw std::runtime_error("zepsuty"); }
        const char* GetName() override { return "Broken"; }
    } broken;
    RecordingQueue queue;
    queue.Add(&broken);
    EXPECT_THROW(queue.RunTests(), std::runtime_error);
    EXPECT_FALSE(queue.IsWorking()) << "a queue left working would never start again";
}

} // namespace
} // namespace qx::controls
