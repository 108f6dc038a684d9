/*
 * Checks how amounts are split into notes and coins, from 200 zł down to 1 gr, for a single amount
 * and for a recordset column. Both functions write into an array of fourteen counts: the
 * single-amount one adds to what is there, the column one starts from zero.
 */
#include "controls/core/denominations.h"

#include "platform/ado/recordset.h"
#include "platform/com/variant.h"

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::com::Currency;
using qx::com::Variant;

namespace {

// One grosz is a hundred ten-thousandths of a złoty.
Currency zlote(std::int64_t grosze) { return Currency::fromTenThousandths(grosze * 100); }

// One column of amounts, positioned on its first row.
std::shared_ptr<qx::ado::Recordset> payments(std::initializer_list<Variant> amounts)
{
    // The recordset has no connection; its columns are defined before it is opened.
    auto rs = qx::ado::Recordset::create();
    rs->fields().append("kwota", qx::ado::adCurrency, 8);
    rs->fields().append("opis", qx::ado::adVarChar, 20);
    rs->open();
    for (const Variant& amount : amounts) {
        rs->addNew();
        rs->fields()["kwota"].setValue(amount);
        rs->update();
    }
    // Adding rows leaves the cursor on the last one, so it has to go back to the first.
    rs->moveFirst();
    return rs;
}

} // namespace

TEST(RozbicieNaNominaly, GreedyFromTheLargestDenomination)
{
    LiczbyNominalow counts{};
    // 388,88 zł is the sum of all fourteen denominations, so each count is 1.
    RozbicieKwotyNaNominaly(zlote(38888), counts);
    EXPECT_EQ(counts, (LiczbyNominalow{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    counts = {};
    RozbicieKwotyNaNominaly(zlote(4), counts);
    EXPECT_EQ(counts, (LiczbyNominalow{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}));

    counts = {};
    RozbicieKwotyNaNominaly(Currency::fromTenThousandths(199), counts); // 0.0199 zł: below a grosz is cut
    // The counts are not cleared between these two calls: the single grosz stays, and -1 zł adds
    // -1 to the 1 zł count.
    RozbicieKwotyNaNominaly(zlote(-100), counts);
    EXPECT_EQ(counts, (LiczbyNominalow{0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1}));
}

TEST(RozbicieNaNominaly, SumsAColumnAndSkipsWhatIsNoPayableAmount)
{
    auto rs = payments({Variant(zlote(38888)), Variant(zlote(50)), Variant::null(),
                        Variant(zlote(2'000'000'000)), Variant(zlote(1'999'999'999))});
    LiczbyNominalow counts;
    // Starting from sevens shows that the column function clears old counts.
    counts.fill(7);
    EXPECT_EQ(RozbicieNaNominaly(*rs, "kwota", counts), S_OK);
    EXPECT_TRUE(rs->eof());
    // 388,88 zł: one of each; 0,50 zł: one coin of 50 gr; 19 999 999,99 zł: 99 999 notes of 200 zł
    // and 100 + 50 + 2×20 + 5 + 2×2 zł + 50 + 2×20 + 5 + 2×2 gr. 20 000 000 zł and NULL count nothing.
    EXPECT_EQ(counts, (LiczbyNominalow{1 + 99999, 1 + 1, 1 + 1, 1 + 2, 1, 1 + 1, 1 + 2, 1, 1 + 1 + 1, 1 + 2, 1,
                                       1 + 1, 1 + 2, 1}));
}

TEST(RozbicieNaNominaly, AnUnknownColumnRaisesTheRecordsetsError)
{
    auto rs = payments({Variant(zlote(100))});
    LiczbyNominalow counts{};
    // The error arrives as an exception, not as a result code.
    EXPECT_THROW(RozbicieNaNominaly(*rs, "brak", counts), qx::ado::DbException);
}
