#pragma once
// The components of a client's monthly fee: the fixed fee and the per-document fees for what the
// office booked for the client in that month, counted in the client's company database. Each
// client record says per component whether it is charged and at what rate.

#include "platform/ado/recordset.h"
#include "platform/com/currency.h"
#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qx::vantel {

class CZestSqlTools;

struct SettlementComponent {
    const char* field;          // the field of the all-clients result
    const char* rowText;        // the row of the one-client result
    const char* caption;        // the all-clients column
    const char* shortCaption;
    const char* methodColumn;   // the client's yes/no column; null for the fixed fee, always charged
    const char* rateColumn;
    const char* countSql;       // two markers: the month's first moment and the next month's
    const char* fullPayrollCountSql;  // for clients on the full payroll (plb_ tables); null: the same
};

inline constexpr std::size_t kFixedFee = 0;
extern const std::array<SettlementComponent, 7> kComponents;

// The columns of the client record the settlements read, in order.
extern const char* const kClientSettlementColumns;

// The settled month: its first moment and the next month's.
struct SettlementMonth {
    com::OleDateTime first;
    com::OleDateTime next;
};
// The day a month's value holds; nothing when the value is no date.
std::optional<com::OleDateTime> monthDay(const com::Variant& value);
// Any day of the month; a value that is no date settles a month without days, in which nothing counts.
SettlementMonth settlementMonth(const com::Variant& value);

// Charged only for a yes/no value that is yes; NULL, no or any other type is not charged.
bool isCharged(const com::Variant& method);
// A rate as an amount; a rate that is NULL or no amount counts as 0.
com::Currency rateOf(const com::Variant& rate);
// Bit 2 of the payroll form: the full payroll's tables.
bool usesFullPayroll(const com::Variant& payrollForm);
const char* countSqlOf(const SettlementComponent& component, bool fullPayroll);

struct ComponentCount {
    std::size_t component;
    com::Currency rate;
    std::optional<std::int32_t> count;  // nothing: the count failed
    com::Currency amount() const { return rate * (count ? *count : 0); }
};

struct ClientSettlement {
    HRESULT connected = S_OK;
    std::string cause;             // the last failure's text, or the text of success
    // The cause, after the components the total leaves out when there are any.
    std::string status;
    com::Variant fixedFee;         // as read
    std::vector<ComponentCount> counts;  // the charged per-document components, in order
    com::Currency total;           // the fixed fee and every charged component that was counted
};

// The status of a client whose total leaves out the components at `uncounted` (indices of
// kComponents), with the cause: a short total must never pass for the whole fee.
std::string shortTotalStatus(const std::vector<std::size_t>& uncounted, const std::string& cause);

// Connects to the client's database of the current row of `client` and counts its charged
// components in the month.
ClientSettlement settleClient(ado::Fields& client, CZestSqlTools& database, const SettlementMonth& month);

} // namespace qx::vantel
