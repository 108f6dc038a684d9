#include "controls/core/amountarithmetic.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace qx::controls;

namespace {

// Amounts are counts of ten-thousandths: 15000 is 1.5000.
constexpr std::int64_t maxAmount = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t minAmount = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t untouched = 777;

using Binary = int (*)(std::int64_t, std::int64_t, std::int64_t&, int);

struct Case {
    std::int64_t a, b;
    int option; // addend, truncate flag or decimals
    std::optional<std::int64_t> expected;
};

// Every failure must answer -1 and leave the result as it was.
void expectCases(Binary function, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        std::int64_t result = untouched;
        const int code = function(c.a, c.b, result, c.option);
        if (c.expected) {
            EXPECT_EQ(code, 0) << c.a << ", " << c.b << ", " << c.option;
            EXPECT_EQ(result, *c.expected) << c.a << ", " << c.b << ", " << c.option;
        } else {
            EXPECT_EQ(code, -1) << c.a << ", " << c.b << ", " << c.option;
            EXPECT_EQ(result, untouched) << c.a << ", " << c.b << ", " << c.option;
        }
    }
}

int mul(std::int64_t a, std::int64_t b, std::int64_t& r, int addend) { return VelMul64C(a, b, r, addend); }

} // namespace

TEST(VelMul64C, RoundsAtTheHalfUnitEdgeSymmetrically)
{
    expectCases(mul, {
        {15000, 20000, 0, 30000},     // 1.5 × 2 = 3
        {1, 5000, 5000, 1},           // 0.00005 rounds up
        {1, 5000, 0, 0},              // ... and truncates to 0
        {1, 4999, 5000, 0},           // 0.00004999 stays below the half
        {-1, 5000, 5000, -1},         // half away from zero, not up
        {1, -5000, 5000, -1},
        {3, 5000, 5000, 2},           // 0.00015: away from zero, not to even
        {-123456789, 98765, 5000, -1219320977}, // -12345.6789 × 9.8765 = -121932.09765585
        {1, 9999, 1, 1},               // any addend is added before the cut: 0.9999 + 0.0001 of the last unit
        {1, 9999, 0, 0},
        {-1, 9990, 10, -1},            // ... to the magnitude, so symmetric about zero
        {10000, 10000, 9999, 10000},   // 1 × 1 stays 1 below a whole unit
    });
}

TEST(VelMul64C, FailsBeyondThe64BitRangeButKeepsTheMostNegativeAmount)
{
    expectCases(mul, {
        {maxAmount, 10000, 5000, maxAmount},
        {maxAmount, 10001, 0, std::nullopt},
        {maxAmount, 20000, 5000, std::nullopt},
        {minAmount, 10000, 0, minAmount},
        {10000, minAmount, 5000, minAmount},
        {minAmount, 10000, 9999, minAmount},
        {minAmount, 10000, 10000, std::nullopt}, // the addend carries it past -2^63
        {maxAmount, 10000, -1, std::nullopt},     // the largest addend, 2^32 - 1
        {minAmount, -10000, 0, std::nullopt},
        {-(std::int64_t{1} << 62), 20000, 0, std::nullopt}, // -2^63 from any other product fails
        {maxAmount, maxAmount, 0, std::nullopt},             // beyond 96 bits
    });
}

TEST(VelDiv64C, RoundsOrTruncatesAtTheHalfUnitEdge)
{
    expectCases(VelDiv64C, {
        {10000, 30000, 0, 3333},
        {20000, 30000, 0, 6667},
        {20000, 30000, 1, 6666},
        {1, 20000, 0, 1},   // 0.0001 / 2 = 0.00005
        {1, 20000, 1, 0},
        {-1, 20000, 0, -1},
        {1, -20000, 0, -1},
        {1, 20001, 0, 0},   // 0.0000499975
        {12345, 0, 0, std::nullopt},
    });
}

TEST(VelDiv64C, HandlesDivisorsBeyond32BitsAndTheRangeEdges)
{
    expectCases(VelDiv64C, {
        {maxAmount, 10000, 0, maxAmount},
        {minAmount, 10000, 0, minAmount},
        {minAmount, -10000, 0, std::nullopt},
        {maxAmount, 5000, 0, std::nullopt},
        {maxAmount, maxAmount, 0, 10000},
        {10000, maxAmount, 0, 0},
        {std::int64_t{1} << 40, std::int64_t{1} << 41, 0, 5000},
        {maxAmount, (std::int64_t{1} << 40) + 1, 1, 83886079999}, // 2^63-1 × 10^4 ÷ (2^40+1), truncated
        // A quotient a fraction above 2^63 fails, negative and truncated too; exactly 2^63 gives -2^63.
        {-125437859701224951, 136, 1, std::nullopt},
        {-154030313015474756, 167, 0, std::nullopt},
        {-(std::int64_t{1} << 59), 625, 0, minAmount},
        {std::int64_t{1} << 59, 625, 0, std::nullopt},
    });
}

TEST(VelRound64C, RoundsHalfAwayFromZeroToTheGivenPlaces)
{
    expectCases([](std::int64_t v, std::int64_t d, std::int64_t& r, int) { return VelRound64C(v, static_cast<int>(d), r); },
                {
                    {-12345, 2, 0, -12300},
                    {-12350, 2, 0, -12400},
                    {12350, 2, 0, 12400},
                    {123456789, -3, 0, 120000000},
                    {5000, 0, 0, 10000},
                    {-5000, 0, 0, -10000},
                    {4999, 0, 0, 0},
                    {12345, 4, 0, std::nullopt},
                    {12345, -4, 0, std::nullopt},
                    {maxAmount, 3, 0, std::nullopt}, // the half-unit pushes it beyond the range
                    {minAmount, 0, 0, std::nullopt},
                });
}

TEST(VelMulRoundAndDivRound, RoundAtFullScaleOrTruncateThenRound)
{
    // 0.3333 × 0.0150 = 0.0049995: rounded at full scale 0.0050, but truncated first it stays 0.0049.
    expectCases(VelMulRound64C, {
        {3333, 150, 4, 50},
        {3333, 150, 2, 0},
        {12345, 10001, 2, 12300},      // 1.23462345 → 1.2346 → 1.23
        {15000, 15000, 0, 20000},      // 2.25 → 2
        {maxAmount, 20000, 4, std::nullopt},
        {10000, 10000, 5, std::nullopt},
    });
    expectCases(VelDivRound64C, {
        {20000, 30000, 4, 6667},
        {20000, 30000, 1, 7000},       // 0.6666 → 0.7
        {10000, 30000, 2, 3300},
        {-20000, 30000, 3, -6670},     // -0.6666 → -0.667
        {10000, 0, 2, std::nullopt},
        {10000, 10000, 5, std::nullopt},
    });
}
