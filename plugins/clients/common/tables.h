#pragma once
// Constant tables shared by the lists of clients and the bulk operations: the state-image columns
// of a client (activity, bookkeeping form, payroll form, database link status) and the types of
// declarations and operations the bulk wizards offer.

#include "controls/grid/gridinfo.h"
#include "platform/com/oledatetime.h"

#include <cstdint>
#include <string>

namespace qx::entara {

enum class ClientStateColumn { activity, bookkeepingForm, payrollForm, linkStatus };

// The column record for a list, with its place in that list and the table whose alias qualifies
// the field.
controls::CVelColInfo clientStateColumn(ClientStateColumn column, std::int32_t columnId, std::int32_t tableId = 0);

enum DeclarationCategory : std::int32_t {
    dcTaxOffice = 1,
    dcSocialInsurance = 2,
    dcPrintout = 3,
    dcParameters = 4,
    dcPersonnel = 5,
};

struct DeclarationType {
    const char* name;
    const char* code;
    int validToYear, validToMonth, validToDay; // 0: no limit
    std::int32_t category;                      // DeclarationCategory
    std::int32_t periodKind;                    // 0 month, 1 year, 2 quarter (tax-office rows)
    unsigned clientKinds;                       // ClientKind flags the row applies to
};

inline constexpr int kDeclarationTypeCount = 25;

// Null outside 0 .. kDeclarationTypeCount - 1.
const DeclarationType* declarationType(int index);
// Empty outside the table.
std::string declarationTypeName(int index);
std::string declarationTypeCode(int index);
// A client matches a row when its kind and the row's kinds share a flag.
bool declarationAppliesTo(int index, unsigned clientKind);
// False for a period that begins after the row's last valid day (and outside the table).
bool declarationValidFor(int index, const com::OleDateTime& periodStart);

} // namespace qx::entara
