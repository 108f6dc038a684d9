/*
 * Splits money amounts into note and coin counts, for one amount or summed over a recordset
 * column.
 */
#include "controls/core/denominations.h"

#include "platform/ado/recordset.h"
#include "platform/com/variant.h"

namespace qx::controls {

namespace {

constexpr std::int64_t tenThousandthsPerGrosz = 100;
constexpr std::int64_t limit = 20'000'000 * com::Currency::unit;

} // namespace

void RozbicieKwotyNaNominaly(const com::Currency& amount, LiczbyNominalow& counts)
{
    if (!amount.isValid() || amount.tenThousandths() >= limit)
        return;
    // Integer division drops fractions of a grosz: 12.3456 zł becomes 1234 gr, then 10 zł, 2 zł,
    // 20 gr, 10 gr and two 2 gr.
    std::int64_t rest = amount.tenThousandths() / tenThousandthsPerGrosz;
    for (std::size_t i = 0; i < nominalyGroszy.size(); ++i) {
        counts[i] += rest / nominalyGroszy[i];
        // The remainder keeps the sign, so negative amounts lower the counts.
        rest %= nominalyGroszy[i];
    }
}

HRESULT RozbicieNaNominaly(ado::Recordset& recordset, std::string_view field, LiczbyNominalow& counts)
{
    counts.fill(0);
    for (; !recordset.eof(); recordset.moveNext()) {
        com::Variant amount;
        if (com::changeType(amount, recordset.fields()[field].value(), VT_CY) == S_OK)
            RozbicieKwotyNaNominaly(amount.get<VT_CY>(), counts);
    }
    return S_OK;
}

} // namespace qx::controls
