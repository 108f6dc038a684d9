#include "report/core/exeption.h"
#include "report/core/ov_variant.h"
#include "report/core/report_records.h"
#include "report/core/text_cell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <string>
#include <vector>

using namespace qx::report;

namespace {

std::vector<std::int32_t> Values(const long_array& a)
{
    std::vector<std::int32_t> values;
    for (int i = a.GetFirstIndex(); i <= a.GetLastIndex(); ++i)
        values.push_back(a.Get(i));
    return values;
}

long_array Of(std::initializer_list<std::int32_t> values, int first = 0)
{
    long_array a(long_array::kDefaultStep, first);
    for (std::int32_t v : values)
        a.Insert(v, -1);
    return a;
}

} // namespace

TEST(TypedArrays, NewArrays)
{
    const string_array strings;
    EXPECT_EQ(strings.GetLastIndex(), -1);
    var_array variables;
    EXPECT_EQ(variables.GetLastIndex(), 0);
    EXPECT_EQ(variables.Insert(rVariable(), -1), 1);
    EXPECT_EQ(dbInfo_array().GetFirstIndex(), 1);
    EXPECT_EQ(rrec_array().GetFirstIndex(), 1);
    EXPECT_EQ(cell_array(8, 0, 2).Get(1).GetWidth(), 2000); // new cells carry the cell defaults
    EXPECT_EQ(variant_array(8, 0, 1).Get(0).GetType(), ov_variant::vtEmpty);
}

TEST(TypedArrays, InsertSetDelete)
{
    long_array a = Of({1, 2, 3});
    EXPECT_EQ(a.Insert(9, 1), 3); // the new last index, not the position
    EXPECT_EQ(Values(a), (std::vector<std::int32_t>{1, 9, 2, 3}));
    EXPECT_EQ(a.Insert(7, 6), 6); // a gap of new elements
    EXPECT_EQ(Values(a), (std::vector<std::int32_t>{1, 9, 2, 3, 0, 0, 7}));
    a.Set(5, 7); // just past the end appends
    a.Set(8, 10);
    EXPECT_EQ(Values(a), (std::vector<std::int32_t>{1, 9, 2, 3, 0, 0, 7, 5, 0, 0, 8}));
    a.Delete(8, 100);
    EXPECT_EQ(Values(a), (std::vector<std::int32_t>{1, 9, 2, 3, 0, 0, 7, 5}));
    a.Delete(1, 0);
    a.Delete(0, 2);
    EXPECT_EQ(Values(a), (std::vector<std::int32_t>{2, 3, 0, 0, 7, 5}));
    a.DeleteAll();
    EXPECT_EQ(a.GetElementsNo(), 0);

    long_array oneBased = Of({1, 2}, 1);
    EXPECT_EQ(oneBased.Insert(Of({8, 9}), 2), 4);
    EXPECT_EQ(Values(oneBased), (std::vector<std::int32_t>{1, 8, 9, 2}));
    oneBased.Insert(oneBased, -1); // into itself
    EXPECT_EQ(oneBased.GetElementsNo(), 8);
}

// Appending one element at a time must not move the elements already there every few elements: a
// report of thousands of sections, hundreds of bytes a cell, would go through memory again and
// again to build. Beyond the first block, an element stays where it was put.
TEST(TypedArrays, AppendingLeavesTheElementsWhereTheyAre)
{
    cell_array cells;
    std::vector<const CXTextCell*> placed;
    for (int i = 0; i < 5000; ++i) {
        cells.Insert(CXTextCell(i), -1);
        placed.push_back(&cells.Element(i));
    }
    int moved = 0;
    for (int i = 0; i < 5000; ++i)
        moved += &cells.Element(i) != placed[static_cast<std::size_t>(i)];
    EXPECT_LT(moved, 64);
    EXPECT_EQ(cells.Get(4999).GetGroupId(), 4999);

    // Appending an element of the array itself, whichever block holds it.
    long_array values;
    for (std::int32_t v = 0; v < 10000; ++v)
        values.Insert(v == 0 ? 7 : values.Element(values.GetLastIndex()) + 1, -1);
    EXPECT_EQ(values.Get(9999), 10006);
    for (int i = 0; i < 20; ++i)
        values.Insert(values.Element(i % 3), -1);
    EXPECT_EQ(values.Get(10019), 8);
    long_array small = Of({5});
    small.Set(small.Element(0), 20); // past the end: the block under the element grows
    EXPECT_EQ(small.Get(20), 5);
}

// A report dropped and built again must not hand its memory back to the system at the drop and
// fault it in again page by page in the next build: the dropped array's blocks serve the next one.
TEST(TypedArrays, ADroppedArrayLeavesItsMemoryToTheNext)
{
    const auto heap = [] { return mallinfo2().arena; };
    const auto build = [] {
        cell_array cells;
        for (int i = 0; i < 20000; ++i)
            cells.Insert(CXTextCell(i), -1);
        return cells;
    };
    std::size_t built = 0;
    {
        const cell_array cells = build();
        built = heap();
    }
    // Freeing any buffer of some tens of kilobytes is when the C library gives back what lies free
    // at the top of its heap.
    char* buffer = static_cast<char*>(std::malloc(96 << 10));
    ASSERT_NE(buffer, nullptr);
    *static_cast<volatile char*>(buffer) = 1;
    std::free(buffer);
    constexpr std::size_t kSlack = 1 << 20;
    EXPECT_GT(heap() + kSlack, built);
    const cell_array again = build();
    EXPECT_LT(heap(), built + kSlack);
}

// The elements as one run: a caller that reads the array as a block sees every element in order,
// however many blocks the array had filled; the array goes on growing after it.
TEST(TypedArrays, MemoryIsOneRunOfTheElements)
{
    long_array a(3, 1, 2);
    EXPECT_EQ(a.GetFirstIndex(), 1);
    EXPECT_EQ(a.GetElementsNo(), 2);
    a.DeleteAll();
    EXPECT_EQ(a.GetMemory(), nullptr);
    for (std::int32_t v = 0; v < 20000; ++v)
        a.Insert(v, -1);
    const std::int32_t* run = a.GetMemory();
    ASSERT_NE(run, nullptr);
    bool inOrder = true;
    for (int i = 0; i < 20000; ++i)
        inOrder = inOrder && run[i] == i;
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(static_cast<const long_array&>(a).GetMemory(), run);
    for (std::int32_t v = 20000; v < 50000; ++v)
        a.Insert(v, -1);
    a.Delete(1, 1);
    EXPECT_EQ(a.Get(1), 1);
    EXPECT_EQ(a.Get(2), 2);
    EXPECT_EQ(a.Get(49999), 49999);
    EXPECT_EQ(a.GetMemory()[49998], 49999);

    cell_array cells;
    cells.Insert(CXTextCell(4), -1);
    EXPECT_EQ(cells.GetMemory()[0].GetGroupId(), 4);
    const cell_array none;
    EXPECT_EQ(none.GetMemory(), nullptr);
}

// The growth step is a positive count of elements.
TEST(TypedArrays, AStepBelowOneIsABadSize)
{
    for (int step : {0, -8}) {
        try {
            long_array a(step);
            ADD_FAILURE() << step;
        } catch (const basic_exeption& e) {
            EXPECT_EQ(e.GetError(nullptr), ovErrBadArraySize) << step;
        }
    }
}

TEST(TypedArrays, BadIndexesAreEngineErrors)
{
    long_array a = Of({1});
    EXPECT_THROW(a.Element(1), basic_exeption);
    EXPECT_THROW(a[-1], basic_exeption);
    EXPECT_THROW(a.SetElementsNo(-1), basic_exeption);
    try {
        a.Element(5);
    } catch (const basic_exeption& e) {
        EXPECT_EQ(e.GetError(nullptr), ovErrBadArrayIndex);
    }
}

// Copies of arrays whose elements own memory give every copy its own elements.
TEST(TypedArrays, CopiesOwnTheirElements)
{
    cell_array cells;
    CXTextCell cell;
    const std::uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    cell.SetBinaryBuffer(bytes, 10);
    cell.SetExpr("abc");
    cells.Insert(cell, -1);

    cell_array copied;
    copied.Copy(cells);
    cell_array inserted;
    inserted.Insert(cells, -1);
    cells.DeleteAll();
    ASSERT_EQ(copied.GetElementsNo(), 1);
    EXPECT_EQ(copied[0].GetBinaryBufferSize(), 10);
    EXPECT_EQ(copied[0].GetBinaryBuffer()[9], 10);
    EXPECT_NE(copied[0].GetBinaryBuffer(), inserted[0].GetBinaryBuffer());
    EXPECT_EQ(std::string(inserted[0].GetExpr().View()), "abc");

    long_array zeroBased = Of({4, 5});
    long_array oneBased(long_array::kDefaultStep, 1);
    oneBased.CopyElements(zeroBased);
    EXPECT_EQ(oneBased.GetFirstIndex(), 1);
    EXPECT_EQ(oneBased.Get(2), 5);
}

// Fixed variants convert what is assigned to them; moving elements inside an array must not.
TEST(TypedArrays, DeletingMovesVariantsUnchanged)
{
    variant_array values;
    ov_variant text;
    text = "abc";
    ov_variant fixedLong(ov_variant::vtLong, 1);
    values.Insert(fixedLong, -1);
    values.Insert(text, -1);
    values.Delete(0, 1);
    EXPECT_EQ(values[0].GetType(), ov_variant::vtString);
    values.Insert(fixedLong, 0);
    EXPECT_EQ(values[1].GetType(), ov_variant::vtString);
}
