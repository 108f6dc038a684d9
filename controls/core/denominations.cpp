#include "controls/core/denominations.h"

namespace qx::controls {

namespace {

constexpr std::int64_t tenThousandthsPerGrosz = 100;
constexpr std::int64_t limit = 20'000'000 * com::Currency::unit;

} // namespace

void RozbicieKwotyNaNominaly(const com::Currency& amount, LiczbyNominalow& counts)
{
    if (!amount.isValid() || amount.tenThousandths() >= limit)
        return;
    std::int64_t rest = amount.tenThousandths() / tenThousandthsPerGrosz;
    for (std::size_t i = 0; i < nominalyGroszy.size(); ++i) {
        counts[i] += rest / nominalyGroszy[i];
        rest %= nominalyGroszy[i];
    }
}

} // namespace qx::controls
