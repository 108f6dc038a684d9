#pragma once
// What the exchange functions share inside the library.

#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/exchange_messages.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"
#include "platform/com/currency.h"

#include <optional>
#include <string>
#include <string_view>

namespace qx::controls {

// The window text of the dialog's control; empty for a missing control.
std::string ControlText(CFlgDataExchange& dx, int id);
void SetControlText(CFlgDataExchange& dx, int id, const std::string& text);
// Without blanks, tabs and line ends at both ends.
std::string TrimBlanks(std::string_view text);
// Characters (code points) of UTF-8 text.
std::size_t CharCount(std::string_view text);
// A whole decimal number with optional blanks around it, inside the range; nullopt otherwise.
std::optional<long long> ParseWholeNumber(std::string_view text, long long minimum, long long maximum);
// The control's amount; nullopt after recording "Proszę wprowadzić kwotę.".
std::optional<com::Currency> ParseAmount(CFlgDataExchange& dx, int id);

// The named field of the recordset's current row; a missing recordset throws E_POINTER.
inline ado::Field& fieldOf(const RecordsetPtr& recordset, std::string_view field)
{
    if (!recordset)
        throw com::ComError(E_POINTER);
    return recordset->fields()[field];
}

} // namespace qx::controls
