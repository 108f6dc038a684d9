/*
 * Searches a grid's recordset by key or by typed text and puts the recordset back where it stood.
 * The constructors store the position and the destructor restores it, so a keeper should live just
 * as long as its search. A search turns the value into a criterion on one field, cuts it to a
 * fixed length and runs it from the first or the last record. GetRow then reads where the
 * recordset came to rest, so it has to be called before the place is restored. The grid is asked
 * for its recordset at each step and must outlive the keeper.
 */
#include "controls/grid/gridpos.h"

#include "controls/core/sqlliterals.h"
#include "controls/grid/positionguards.h"
#include "platform/ado/error.h"
#include "platform/com/locale.h"
#include "platform/com/oledatetime.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace qx::controls {

namespace {

enum class SearchKind { None, Number, Date, Text };

// Decides how IncrementalFind writes the typed text: as a bare number, a quoted date or quoted
// text. A type not listed, such as a Boolean, falls to None and is refused before the recordset
// moves.
SearchKind searchKind(ado::DataTypeEnum type)
{
    switch (type) {
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
    case ado::adCurrency:
    case ado::adDecimal:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt:
    case ado::adUnsignedSmallInt:
    case ado::adUnsignedInt:
    case ado::adBigInt:
    case ado::adUnsignedBigInt:
    case ado::adNumeric: return SearchKind::Number;
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp: return SearchKind::Date;
    case ado::adBSTR:
    case ado::adChar:
    case ado::adWChar:
    case ado::adVarChar:
    case ado::adLongVarChar:
    case ado::adVarWChar:
    case ado::adLongVarWChar: return SearchKind::Text;
    default: return SearchKind::None;
    }
}

// A field name as a criterion names it, whatever it holds.
std::string criterionField(const std::string& name) { return "[" + name + "]"; }

std::string textLiteral(std::string_view text) { return "'" + DoubleQuoteString(text) + "'"; }

// A typed number as the user writes it (decimal comma, spaced groups), as a criterion literal;
// nullopt when the text is no number.
std::optional<std::string> numberLiteral(const std::string& typed)
{
    com::Variant number{typed};
    if (FAILED(number.changeType(VT_DECIMAL, 0, com::userLocale())))
        return std::nullopt;
    // The invariant form has a decimal point whatever the user's locale: where the comma is the
    // decimal sign, "12,5" becomes 12.5.
    return number.toText(com::Locale::invariant());
}

// A criterion as the search's fixed buffer holds it: 1023 characters at most, the rest cut off. A text
// criterion cut so loses its closing quote, and the search reports that it could not run.
void cutCriterion(std::string& criterion)
{
    constexpr std::size_t kMaxCharacters = 1023;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < criterion.size(); ++at) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only the other bytes start a
        // character. The cut falls on the start of character 1024 and never splits one; 1023
        // two-byte letters stay whole at 2046 bytes.
        const bool starts = (static_cast<unsigned char>(criterion[at]) & 0xC0) != 0x80;
        if (starts && ++characters > kMaxCharacters) {
            criterion.resize(at);
            return;
        }
    }
}

// Searches from the first record forwards, or from the last one backwards.
void findFromEnd(ado::Recordset& rs, const std::string& criterion, bool forward)
{
    // bof and eof are both true only in an empty recordset, where ADO raises an error on a move to
    // the first or last record.
    if (!(rs.bof() && rs.eof())) {
        if (forward)
            rs.moveFirst();
        else
            rs.moveLast();
    }
    // Skipping 0 records lets the record just moved to match as well.
    rs.find(criterion, 0, forward ? ado::adSearchForward : ado::adSearchBackward);
}

} // namespace

// The cast makes the variant a 32-bit integer, the type that field() takes as an index; without a
// grid the index is -1.
CVelGridPos::CVelGridPos(const GridRecordSource* grid, unsigned long column)
    : grid_(grid), field_(static_cast<std::int32_t>(grid ? grid->FieldOfColumn(column) : -1))
{
    StorePos();
}

CVelGridPos::CVelGridPos(const GridRecordSource* grid, com::Variant field) : grid_(grid), field_(std::move(field))
{
    StorePos();
}

// A copy is a keeper too: each one restores the position it holds when it ends, so the last to end
// decides where the recordset stands.
CVelGridPos::~CVelGridPos()
{
    RestorePos();
}

void CVelGridPos::StorePos()
{
    // Cleared first, so that a failed read leaves nothing to restore rather than an older
    // position.
    stored_ = false;
    const RecordsetPtr rs = grid_ ? grid_->GridRecordset() : nullptr;
    if (!rs)
        return;
    try {
        position_ = rs->absolutePosition();
        stored_ = true;
    } catch (const ado::DbException&) {
        // A closed recordset has no place to keep.
    }
}

void CVelGridPos::RestorePos() noexcept
{
    // The stored position stays valid after a restore, so the destructor applies it again even if
    // RestorePos was called before.
    const RecordsetPtr rs = stored_ && grid_ ? grid_->GridRecordset() : nullptr;
    if (!rs)
        return;
    try {
        RestoreAbsolutePosition(*rs, position_);
    } catch (const ado::DbException&) {
        // The record may be gone since; the recordset stays where the search left it.
    }
}

// Looks the field up again at each search: an integer is taken as an index, a string as a name,
// and other variant types give null. The pointer refers to the recordset's own field, so the
// caller must not delete it.
ado::Field* CVelGridPos::field(ado::Recordset& rs) const
{
    try {
        if (field_.vt() == VT_I4)
            return &rs.fields().item(field_.get<VT_I4>());
        if (field_.vt() == VT_BSTR)
            return &rs.fields().item(field_.get<VT_BSTR>().str());
    } catch (const ado::DbException&) {
        // An unknown field finds nothing.
    }
    return nullptr;
}

bool CVelGridPos::GetSearchText(const com::Variant& value, std::string& criterion, std::string_view op)
{
    const RecordsetPtr rs = grid_ ? grid_->GridRecordset() : nullptr;
    const ado::Field* searched = rs ? field(*rs) : nullptr;
    if (!searched)
        return false;
    // Field "Id" with "=" and the value 7 gives [Id]=7.
    const std::string name = criterionField(searched->name()) + std::string(op);
    try {
        if (value.vt() == VT_I4)
            criterion = name + std::to_string(value.get<VT_I4>());
        else if (value.vt() == VT_BSTR)
            criterion = name + textLiteral(value.get<VT_BSTR>().str());
        else
            return false;
    } catch (const base::Error&) {
        return false; // a text no criterion can hold
    }
    cutCriterion(criterion);
    return true;
}

bool CVelGridPos::Find(const com::Variant& value)
{
    std::string criterion;
    if (!GetSearchText(value, criterion, "="))
        return false;
    try {
        // The grid was checked by GetSearchText, which fails without one. A search that matches
        // nothing still returns true, and GetRow then returns false.
        findFromEnd(*grid_->GridRecordset(), criterion, true);
        return true;
    } catch (const ado::DbException&) {
        return false;
    }
}

bool CVelGridPos::GetRow(unsigned long& row)
{
    const RecordsetPtr rs = grid_ ? grid_->GridRecordset() : nullptr;
    if (!rs)
        return false;
    long position = 0;
    try {
        position = rs->absolutePosition();
    } catch (const ado::DbException&) {
        return false;
    }
    // ADO numbers records from 1 and reports the places before the first record, after the last
    // one and unknown as negative values.
    if (position < 0)
        return false;
    const std::vector<long>* map = grid_->RowRecordMap();
    if (!map) {
        row = static_cast<unsigned long>(position);
        return true;
    }
    const auto found = std::find(map->begin(), map->end(), position);
    if (found == map->end())
        return false;
    // With the map {3, 1, 2}, record 1 is entry 1 and so data row 2.
    row = static_cast<unsigned long>(found - map->begin()) + 1;
    return true;
}

bool CVelGridPos::IncrementalFind(const char* text, int ascending)
{
    const RecordsetPtr rs = grid_ ? grid_->GridRecordset() : nullptr;
    const ado::Field* searched = rs ? field(*rs) : nullptr;
    if (!searched)
        return false;
    const std::string typed = text ? text : "";
    const std::string name = criterionField(searched->name()) + ">=";
    std::string criterion;
    try {
        switch (searchKind(searched->type())) {
        case SearchKind::Number: {
            const std::optional<std::string> literal = numberLiteral(typed);
            if (!literal)
                return false;
            criterion = name + *literal;
            break;
        }
        case SearchKind::Date: criterion = name + "'" + DateSearchText(typed) + "'"; break;
        case SearchKind::Text: criterion = name + textLiteral(typed); break;
        case SearchKind::None: return false;
        }
        cutCriterion(criterion);
        // In a list sorted descending as 9, 7, 5, 3, the text 6 is searched from the end: 3 and 5
        // fail and 7 is found, the last record not below 6.
        findFromEnd(*rs, criterion, ascending != 0);
        return true;
    } catch (const base::Error&) {
        return false; // the text does not fit the field
    }
}

std::string CVelGridPos::DateSearchText(std::string_view typed)
{
    // An empty text searches from the present moment, time of day included, whereas a typed date
    // has no time part.
    if (typed.empty()) {
        const com::OleDateTime now = com::OleDateTime::now();
        return now.format("%Y-%m-%d %H:%M:%S", com::Locale::invariant());
    }
    int parts[3] = {1900, 1, 1};
    std::size_t component = 0;
    long number = 0;
    for (const char c : typed) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // The cap keeps a long run of digits from overflowing.
            number = std::min(number * 10 + (c - '0'), 99'999L);
            if (component < 3)
                parts[component] = static_cast<int>(number);
        } else if (c == '-') {
            // Stores 0 for a part left empty, which the checks below replace: "2005--7" becomes
            // 2005-01-07.
            if (component < 3)
                parts[component] = static_cast<int>(number);
            if (++component > 3)
                break;
            number = 0;
        }
    }
    int& year = parts[0];
    int& month = parts[1];
    int& day = parts[2];
    year = std::max(year, 1900);
    if (month < 1 || month > 12)
        month = 1;
    // The month has to be valid by now, as the day is tested against it: 2005-02-31 becomes
    // 2005-02-01.
    if (day < 1 || day > 31 || !com::OleDateTime(year, month, day).isValid())
        day = 1;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.4d-%.02d-%.02d", year, month, day);
    return buffer;
}

} // namespace qx::controls
