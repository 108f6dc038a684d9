/*
 * Runs the recordset cursor through moves, bookmarks, filters, sorts, searches, clones and edits,
 * wholly in memory and without a database. The tests build on people(), whose ids run from 1 to 10
 * in the order the rows are added, so an id in an expectation also tells the row's place before
 * sorting or filtering. ids() reads back what the current view shows and leaves the cursor at EOF,
 * so a test that goes on from a row has to position it again. Clones share the rows but keep a
 * filter and a position of their own, which lets one cursor change rows under another.
 */
#include "platform/ado/recordset.h"

#include "platform/ado/testing/failure.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include <functional>

namespace qx::ado {
namespace {

using com::Variant;

// A recordset in memory: ten rows of (id, name, amount, day), names in no particular order.
std::shared_ptr<Recordset> people()
{
    auto rs = Recordset::create();
    rs->fields().append("id", adInteger, 4);
    rs->fields().append("name", adVarChar, 40);
    rs->fields().append("amount", adCurrency, 8);
    rs->fields().append("day", adDBDate, 6);
    rs->open();
    const char* names[] = {"Żak", "adam", "Łucja", "Ewa", "ćma", "Lech", "Ala", "O'Brien", "zenon", "Ąbel"};
    for (int i = 0; i < 10; ++i) {
        rs->addNew();
        rs->fields()["id"].setValue(Variant(i + 1));
        rs->fields()["name"].setValue(Variant(names[i]));
        // Amounts are the id less one half: i = 0 gives 5000 ten-thousandths, or 0.5, and i = 9
        // gives 95000, or 9.5. The filter tests count on this, since amount > 5 begins at id 6
        // with 5.5.
        rs->fields()["amount"].setValue(Variant(com::Currency::fromTenThousandths(i * 10000 + 5000)));
        rs->fields()["day"].setValue(Variant(com::OleDateTime(2024, 1, i + 1)));
        rs->update();
    }
    // Adding leaves the cursor on the row added last, so it is put back on id 1, where the tests
    // expect to start.
    rs->moveFirst();
    return rs;
}

std::vector<std::int32_t> ids(Recordset& rs)
{
    std::vector<std::int32_t> out;
    // moveFirst on a view without rows fails with NoCurrentRecord, so the empty result is returned
    // before it.
    if (rs.recordCount() == 0)
        return out;
    rs.moveFirst();
    for (; !rs.eof(); rs.moveNext())
        out.push_back(rs.fields()["id"].value().get<VT_I4>());
    return out;
}

TEST(RecordsetCursor, MovesPositionsAndBookmarks)
{
    auto rs = people();
    EXPECT_EQ(rs->recordCount(), 10);
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->absolutePosition(), 1);
    // Stepping back from row 1 is allowed and ends at BOF; the failure comes from reading a field
    // there or stepping back once more. EOF behaves alike after row 10.
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(rs->absolutePosition(), adPosBOF);
    EXPECT_EQ(testing::failureClass([&] { rs->fields()["id"].value(); }), ErrorClass::NoCurrentRecord);
    EXPECT_EQ(testing::failureClass([&] { rs->movePrevious(); }), ErrorClass::NoCurrentRecord);
    rs->moveLast();
    EXPECT_EQ(rs->absolutePosition(), 10);
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->absolutePosition(), adPosEOF);
    EXPECT_EQ(testing::failureClass([&] { rs->moveNext(); }), ErrorClass::NoCurrentRecord);

    rs->setAbsolutePosition(4);
    // The mark holds the row with id 4. From there move(3) reaches id 7, and move(-10) overshoots
    // the start and stops at BOF without an error.
    const Variant mark = rs->bookmark();
    rs->move(3);
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 7);
    rs->move(-10);
    EXPECT_TRUE(rs->bof());
    rs->setBookmark(mark);
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 4);
    rs->move(1, mark);
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 5);

    auto empty = Recordset::create();
    empty->fields().append("x", adInteger, 4);
    empty->open();
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_EQ(empty->absolutePosition(), adPosUnknown);
    EXPECT_EQ(empty->recordCount(), 0);
}

TEST(RecordsetCursor, FilterCriteriaAndTheirErrors)
{
    auto rs = people();
    // Expected ids are in the order of adding, as no sort is set. Amounts 5.5, 6.5 and 7.5 belong
    // to ids 6, 7 and 8, so <= 7.5 takes in id 8 and < 7.5 leaves it out.
    const struct {
        const char* criteria;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"name = 'ADAM'", {2}},                                   // text compares without case
        {"name = 'O''Brien'", {8}},                               // doubled quote
        {"name LIKE 'a*'", {2, 7}},                               // Ąbel is not an a: accents count
        {"name LIKE '%E%'", {4, 6, 8, 9, 10}},
        {"amount > 5 AND amount <= 7.5", {6, 7, 8}},
        {"day >= #2024-01-09#", {9, 10}},
        {"day = #1/3/2024#", {3}},
        {"(id = 1 AND name = 'Żak') OR id = 10 OR (id > 8 AND id < 10)", {1, 9, 10}},
        {"id <> 5 AND id < 4", {1, 2, 3}},
        {"name = NULL", {}},
        {"amount >= $5.5 AND amount < 7.5E0", {6, 7}},           // dollar sign and exponent
        {"name = #O'Brien#", {8}},                                // text between number signs
        {"name = #'Ewa'#", {}},                                   // ... quotes and all
    };
    for (const auto& c : cases) {
        rs->setFilter(Variant(c.criteria));
        EXPECT_EQ(ids(*rs), c.ids) << c.criteria;
    }
    // A filter known to leave one row is put in force first, so that a refused one which had
    // cleared or replaced it would show up in ids().
    rs->setFilter(Variant("id = 3"));
    // The refusals in turn: an open bracket, an open quote, an unknown field, text for an integer
    // field, an OR group joined by AND, a day February does not have, and a LIKE pattern with a
    // wildcard at its start only. A pattern with one at both ends, such as '%E%' above, is
    // accepted.
    for (const char* bad : {"(id = 1", "name = 'open", "nope = 1", "id = 'x'", "(id = 1 OR id = 2) AND id = 3",
                            "day = #2024-02-30#", "name LIKE '*a'"}) {
        EXPECT_EQ(testing::failureClass([&] { rs->setFilter(Variant(bad)); }), ErrorClass::BadCriteria) << bad;
        EXPECT_EQ(ids(*rs), std::vector<std::int32_t>{3}) << bad; // the filter in force stays
    }
    rs->setFilter(Variant(""));
    EXPECT_EQ(rs->recordCount(), 10);
}

TEST(RecordsetCursor, NoFilterSetOverNoneShowsTheRowsAsTheyAreNowFromTheFirst)
{
    auto rs = people();
    const auto other = rs->clone();
    // Leaving the first row beforehand gives the check below its meaning: the cursor can be back
    // on id 1 only because setting the filter moved it.
    rs->moveLast();
    rs->setFilter(Variant(""));
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 1);
    rs->moveLast();
    other->deleteRecords(); // its first row, after this cursor's view was last made
    rs->setFilter(Variant(""));
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 2);
    EXPECT_EQ(rs->recordCount(), 9);
}

TEST(RecordsetCursor, CriteriaFaultsQuoteAnExcerptOfAnyLengthOfInput)
{
    auto rs = people();
    const std::string longName(100000, 'x');
    // The letter ż takes two bytes in UTF-8, so this is 100,000 bytes, and a cut after an odd
    // number of them would fall inside a letter. The excerpt has to end at a letter boundary,
    // which isValidUtf8 checks below.
    const std::string polish = [] {
        std::string text;
        for (int i = 0; i < 50000; ++i)
            text += "ż";
        return text;
    }();
    std::string manyClauses;
    for (int i = 0; i < 10000; ++i)
        manyClauses += "id = 1 AND ";
    const struct {
        std::string criteria;
        std::string shown; // part of the message
    } cases[] = {
        {std::string(1000000, '(') + "id = 1" + std::string(1000000, ')'), "(((…”: za dużo zagnieżdżonych nawiasów (najwyżej 100) (znak 101)"},
        {manyClauses + "id 5", "AND id 5”: brak operatora"},
        {longName + " = 1", "Nieznane pole „xxx"},
        {polish + " = 1", "Nieznane pole „żżż"},
        {"id = '" + longName + "'", "Wartość „xxx"},
        {"day = #" + polish + "#", "żż…” nie pasuje do typu pola „day”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string message;
        try {
            rs->setFilter(Variant(c.criteria));
            ADD_FAILURE() << "accepted";
        } catch (const DbException& e) {
            message = e.what();
        }
        EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
        EXPECT_NE(message.find(c.shown), std::string::npos) << message.substr(0, 400);
        EXPECT_NE(message.find("…"), std::string::npos) << message;
        EXPECT_TRUE(base::isValidUtf8(message)) << "cut between the bytes of a letter";
    }
}

TEST(RecordsetCursor, SortInPolishOrderAndFind)
{
    auto rs = people();
    // Letters with marks follow their plain letter and do not count as the same one: adam, Ala,
    // Ąbel, ćma, Ewa, Lech, Łucja, O'Brien, zenon, Żak. An order by bytes would put Ąbel, ćma,
    // Łucja and Żak after zenon.
    rs->setSort("name ASC");
    EXPECT_EQ(ids(*rs), (std::vector<std::int32_t>{2, 7, 10, 5, 4, 6, 3, 8, 9, 1}));
    rs->setSort("[amount] DESC, id");
    EXPECT_EQ(ids(*rs).front(), 10);
    rs->setSort("");
    EXPECT_EQ(ids(*rs).front(), 1);

    rs->moveFirst();
    rs->find("name LIKE 'l*'");
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 6); // Łucja (3) does not count: Ł is a letter of its own
    rs->moveFirst();
    rs->find("name LIKE 'ł*'");
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 3);
    rs->find("name LIKE '*a*'", 1); // skips the current row, which would match too
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 4);
    rs->find("id < 3", 0, adSearchBackward);
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 2);
    // A search without a hit ends past the rows in its own direction, EOF forwards and BOF
    // backwards, so a miss is told by eof() or bof() and not by an error.
    rs->find("id = 99");
    EXPECT_TRUE(rs->eof());
    rs->find("id = 99", 0, adSearchBackward);
    EXPECT_TRUE(rs->bof());
}

// Find's and Move's start: the first and last row of the view as filtered and sorted, the current
// row, or a bookmark; the numbers of BookmarkEnum are never taken for a bookmark.
TEST(RecordsetCursor, StartsFromTheViewsEndsTheCurrentRowOrABookmark)
{
    auto rs = people();
    rs->setSort("name"); // ids 2 7 10 5 4 6 3 8 9 1
    const Variant first(static_cast<std::int32_t>(adBookmarkFirst));
    const Variant last(static_cast<std::int32_t>(adBookmarkLast));
    const Variant current(static_cast<std::int32_t>(adBookmarkCurrent));
    const auto id = [&] { return rs->fields()["id"].value().get<VT_I4>(); };

    // The fifth row in name order is id 4. A forward search from here would hit id 6 first, so the
    // hit on id 7 shows that the start was the view's first row.
    rs->setAbsolutePosition(5);
    rs->find("id > 5", 0, adSearchForward, first);
    EXPECT_EQ(id(), 7);
    rs->find("id > 5", 0, adSearchBackward, last);
    EXPECT_EQ(id(), 9);
    rs->find("id < 6", 1, adSearchForward, first); // skips the first row, id 2
    EXPECT_EQ(id(), 5);
    rs->find("id > 0", 0, adSearchForward, current);
    EXPECT_EQ(id(), 5);
    rs->move(0, first);
    EXPECT_EQ(id(), 2);
    rs->move(2, first);
    EXPECT_EQ(id(), 10);
    rs->move(-1, last);
    EXPECT_EQ(id(), 9);
    rs->move(1, current);
    EXPECT_EQ(id(), 1);

    // First and last follow the filter too: ids 2 and 1, the ends of the sorted view, are filtered
    // out, and 7 and 9 take their places.
    rs->setFilter(Variant("id > 3")); // ids 7 10 5 4 6 8 9 in name order
    rs->find("id < 100", 0, adSearchForward, first);
    EXPECT_EQ(id(), 7);
    rs->move(0, last);
    EXPECT_EQ(id(), 9);

    rs->setFilter(Variant(""));
    std::vector<std::pair<Variant, std::int32_t>> marks;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        marks.emplace_back(rs->bookmark(), id());
    for (const auto& [mark, expected] : marks) {
        rs->move(0, mark);
        EXPECT_EQ(id(), expected);
        rs->moveFirst();
        rs->find("id > 0", 0, adSearchForward, mark);
        EXPECT_EQ(id(), expected);
    }
}

TEST(RecordsetCursor, FindFromEofForwardOrBofBackwardFindsNothing)
{
    auto rs = people();
    rs->moveLast();
    rs->find("id > 0", 1); // the grid's "find next" from the last hit
    EXPECT_TRUE(rs->eof());
    rs->find("id > 0", 1);
    EXPECT_TRUE(rs->eof());
    rs->find("id > 0");
    EXPECT_TRUE(rs->eof());
    rs->find("id > 8", 0, adSearchBackward); // from EOF backwards the last row is the first tried
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 10);
    rs->moveFirst();
    rs->movePrevious();
    rs->find("id > 0", 0, adSearchBackward);
    EXPECT_TRUE(rs->bof());
    rs->find("id > 0"); // from BOF forwards the first row is the first tried
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 1);
}

TEST(RecordsetCursor, EveryMoveOnAnEmptyViewFails)
{
    const Variant first(static_cast<std::int32_t>(adBookmarkFirst));
    const std::function<void(Recordset&)> moves[] = {
        [](Recordset& rs) { rs.moveFirst(); },  [](Recordset& rs) { rs.moveLast(); },
        [](Recordset& rs) { rs.moveNext(); },   [](Recordset& rs) { rs.movePrevious(); },
        [](Recordset& rs) { rs.move(1); },      [](Recordset& rs) { rs.move(-1); },
        [](Recordset& rs) { rs.move(0); },      [&](Recordset& rs) { rs.move(0, first); },
    };
    // Two ways to an empty view: a recordset that has had no rows, and ten rows of which the
    // filter shows none. Both must behave alike.
    auto fabricated = Recordset::create();
    fabricated->fields().append("x", adInteger, 4);
    fabricated->open();
    auto filtered = people();
    filtered->setFilter(Variant("id > 99"));
    for (Recordset* rs : {fabricated.get(), filtered.get()}) {
        for (const auto& move : moves) {
            EXPECT_EQ(testing::failureClass([&] { move(*rs); }), ErrorClass::NoCurrentRecord);
            EXPECT_TRUE(rs->bof() && rs->eof());
        }
    }
    fabricated->find("x = 1"); // a search is no move: it ends at EOF
    EXPECT_TRUE(fabricated->eof());

    // From EOF onwards and from BOF back fails too; the rows are there.
    auto rs = people();
    // A move may run past an end, but it may not start beyond the end it heads for: from EOF
    // move(1) fails, while move(-20) runs back over the ten rows to BOF.
    rs->moveLast();
    rs->move(1);
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(testing::failureClass([&] { rs->move(1); }), ErrorClass::NoCurrentRecord);
    rs->move(-20);
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(testing::failureClass([&] { rs->move(-1); }), ErrorClass::NoCurrentRecord);
}

TEST(RecordsetCursor, ClonesShareRowsAndDeletions)
{
    auto rs = people();
    auto clone = rs->clone();
    clone->setFilter(Variant("id > 5"));
    rs->setAbsolutePosition(7);
    rs->deleteRecords();
    EXPECT_EQ(rs->status(), adRecDeleted);
    EXPECT_EQ(testing::failureClass([&] { rs->fields()["id"].value(); }), ErrorClass::NoCurrentRecord);
    EXPECT_EQ(ids(*clone), (std::vector<std::int32_t>{6, 8, 9, 10}));
    // Walking on from the deleted row lands on the row that followed it.
    rs->setAbsolutePosition(6);
    // Id 7 is already gone, so the clone sees and deletes only id 8. rs, standing on id 6, must
    // then pass over both and reach id 9.
    clone->setFilter(Variant("id = 7 OR id = 8"));
    clone->moveFirst();
    clone->deleteRecords();
    rs->moveNext();
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 9);
    EXPECT_EQ(rs->recordCount(), 8);
}

TEST(RecordsetCursor, VisitedRowsAreTheRowsOfANewCloneWithTheirValues)
{
    auto rs = people();
    // The callback's return value steers the visit: false ends it. With stopAfter 2 the second row
    // is still recorded, then the visit stops.
    const auto names = [](Recordset& rows, long stopAfter) {
        std::vector<std::string> seen;
        rows.visitRows([&](const Values& values) {
            seen.push_back(values[0].toText() + ":" + values[1].toText());
            return static_cast<long>(seen.size()) < stopAfter;
        });
        return seen;
    };
    const auto cloneNames = [](Recordset& rows) {
        std::vector<std::string> seen;
        auto clone = rows.clone();
        for (; !clone->eof(); clone->moveNext())
            seen.push_back(clone->fields()[0L].value().toText() + ":" + clone->fields()[1L].value().toText());
        return seen;
    };
    // Deleted, changed and added rows; a row still being added by another cursor; this cursor's
    // filter, sort and an edit it has not updated yet.
    auto other = rs->clone();
    other->setAbsolutePosition(3);
    other->deleteRecords();
    other->setAbsolutePosition(2);
    other->fields()["name"].setValue(Variant("Adam"));
    other->update();
    other->addNew();
    other->fields()["id"].setValue(Variant(11));
    other->fields()["name"].setValue(Variant("Nowy"));
    other->update();
    auto adding = rs->clone();
    adding->addNew();
    adding->fields()["id"].setValue(Variant(12));
    rs->setSort("name");
    rs->setFilter(Variant("id > 8"));
    rs->moveFirst();
    rs->fields()["name"].setValue(Variant("zmieniony"));
    const std::string current = rs->fields()["id"].value().toText();

    const auto seen = names(*rs, 100);
    // Ten rows less the deleted id 3 plus the finished id 11 make ten; id 12 is left out, as its
    // cursor has not called update.
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.front(), "1:Żak");
    EXPECT_EQ(seen[1], "2:Adam");
    EXPECT_EQ(seen.back(), "11:Nowy");
    // The edit is dropped only after seen was collected, so the equal lists show that the visit
    // gave id 10 its stored name and not the pending one.
    rs->cancelUpdate();
    EXPECT_EQ(seen, cloneNames(*rs));
    EXPECT_EQ(names(*rs, 2).size(), 2u);
    // The cursor stays on its row.
    EXPECT_EQ(rs->fields()["id"].value().toText(), current);
}

TEST(RecordsetCursor, ARowBeingAddedBelongsToItsCursorUntilUpdate)
{
    // What a clone does to all rows leaves the other cursor's unfinished row alone.
    const std::function<void(Recordset&)> actions[] = {
        [](Recordset& other) { other.cancelBatch(); },
        [](Recordset& other) { other.deleteRecords(adAffectAll); },
    };
    for (const auto& action : actions) {
        auto rs = people();
        auto clone = rs->clone();
        rs->addNew();
        rs->fields()["id"].setValue(Variant(11));
        // Runs between addNew and update. Were the unfinished row undone or deleted with the
        // others, update would have nothing to finish and id 11 could not be found.
        action(*clone);
        rs->update();
        rs->setFilter(Variant("id = 11"));
        EXPECT_EQ(rs->recordCount(), 1);
    }
}

TEST(RecordsetCursor, DeletingEveryRowWhileWalking)
{
    auto rs = people();
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rs->deleteRecords();
    EXPECT_EQ(rs->recordCount(), 0);
    rs->setFilter(Variant(static_cast<std::int32_t>(adFilterAffectedRecords)));
    EXPECT_EQ(rs->recordCount(), 0); // deleted rows that were never written are gone altogether
}

TEST(RecordsetCursor, AddNewUpdateCancelAndFabricatedStructure)
{
    auto rs = people();
    rs->setAbsolutePosition(3);
    // A row begun from id 3: its fields start as EMPTY, and cancelUpdate throws it away and
    // returns the cursor to id 3.
    rs->addNew();
    EXPECT_EQ(rs->editMode(), adEditAdd);
    EXPECT_TRUE(rs->fields()["name"].value().isEmpty());
    rs->fields()["id"].setValue(Variant(11));
    rs->cancelUpdate();
    EXPECT_EQ(rs->recordCount(), 10);
    EXPECT_EQ(rs->fields()["id"].value().get<VT_I4>(), 3);

    rs->fields()["name"].setValue(Variant("Zmieniony"));
    EXPECT_EQ(rs->editMode(), adEditInProgress);
    rs->cancelUpdate();
    EXPECT_EQ(rs->fields()["name"].value().get<VT_BSTR>().str(), "Łucja");
    rs->fields()["name"].setValue(Variant("Zmieniony"));
    rs->moveNext(); // an edit in progress is kept by moving on
    rs->movePrevious();
    EXPECT_EQ(rs->fields()["name"].value().get<VT_BSTR>().str(), "Zmieniony");
    EXPECT_TRUE(rs->fields()["name"].originalValue().isEmpty()); // never written: no original value
    // The row has not been written to a server, so a change leaves its status at new and does not
    // make it modified.
    EXPECT_EQ(rs->status(), adRecNew);

    EXPECT_EQ(testing::failureClass([&] { rs->fields().append("x", adInteger); }), ErrorClass::ObjectOpen);
    EXPECT_EQ(testing::failureClass([&] { rs->fields()["amount"].setValue(Variant("dużo")); }), ErrorClass::DataConversion);
    // Closing keeps the fields and lets their structure change again; after index 0 is removed,
    // name moves up into its place.
    rs->close();
    EXPECT_EQ(rs->fields().count(), 4);
    rs->fields().remove(0);
    EXPECT_EQ(rs->fields()[0L].name(), "name");

    auto readOnly = people()->clone(adLockReadOnly);
    EXPECT_EQ(testing::failureClass([&] { readOnly->fields()["id"].setValue(Variant(1)); }), ErrorClass::FeatureNotAvailable);
}

} // namespace
} // namespace qx::ado
