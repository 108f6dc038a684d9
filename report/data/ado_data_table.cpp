#include "report/data/ado_data_table.h"

#include "platform/ado/value_compare.h"
#include "platform/base/error.h"

#include <cstdint>
#include <limits>

namespace qx::report {

namespace {

// Names of the variant codes that have one: 0-13, 16-31 and 64-72 (a decimal has none).
constexpr const char* kLowTypeNames[] = {
    "VT_EMPTY", "VT_NULL", "VT_I2", "VT_I4", "VT_R4", "VT_R8", "VT_CY", "VT_DATE",
    "VT_BSTR", "VT_DISPATCH", "VT_ERROR", "VT_BOOL", "VT_VARIANT", "VT_UNKNOWN", nullptr, nullptr,
    "VT_I1", "VT_UI1", "VT_UI2", "VT_UI4", "VT_I8", "VT_UI8", "VT_INT", "VT_UINT",
    "VT_VOID", "VT_HRESULT", "VT_PTR", "VT_SAFEARRAY", "VT_CARRAY", "VT_USERDEFINED", "VT_LPSTR", "VT_LPWSTR",
};
constexpr const char* kHighTypeNames[] = {
    "VT_FILETIME", "VT_BLOB", "VT_STREAM", "VT_STORAGE", "VT_STREAMED_OBJECT",
    "VT_STORED_OBJECT", "VT_BLOB_OBJECT", "VT_CF", "VT_CLSID",
};

const char* BaseTypeName(VARTYPE base)
{
    if (base < std::size(kLowTypeNames))
        return kLowTypeNames[base];
    if (base >= VT_FILETIME && base <= VT_CLSID)
        return kHighTypeNames[base - VT_FILETIME];
    return nullptr;
}

// A 64-bit integer as an engine number: at four decimals while it fits, else as a whole number.
ov_number WholeNumber(std::int64_t value)
{
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / ov_number::kDefaultFactor;
    if (value > -kLimit && value < kLimit)
        return ov_number(value * ov_number::kDefaultFactor, ov_number::kDefaultFactor, ov_number::kDefaultDigits);
    return ov_number(value, 1, 0);
}

// A database numeric without loss where the engine's number can hold it: the mantissa at the
// column's scale, or at four decimals when that scale is finer than the factor allows.
ov_number DecimalNumber(const com::Decimal& value)
{
    const int scale = value.scale();
    const com::UInt128 magnitude = value.magnitude();
    if (scale <= 9 && magnitude <= static_cast<com::UInt128>(std::numeric_limits<std::int64_t>::max())) {
        std::int64_t mantissa = static_cast<std::int64_t>(magnitude);
        if (value.isNegative())
            mantissa = -mantissa;
        std::int32_t factor = 1;
        for (int i = 0; i < scale; ++i)
            factor *= 10;
        if (scale <= ov_number::kDefaultDigits) {
            const std::int64_t widen = ov_number::kDefaultFactor / factor;
            if (mantissa > std::numeric_limits<std::int64_t>::min() / widen &&
                mantissa < std::numeric_limits<std::int64_t>::max() / widen)
                return ov_number(mantissa * widen, ov_number::kDefaultFactor, ov_number::kDefaultDigits);
        }
        return ov_number(mantissa, factor, scale);
    }
    if (const std::optional<CY> amount = value.toCurrency())
        return ov_number(amount->int64, ov_number::kDefaultFactor, ov_number::kDefaultDigits);
    return ov_number(value.toDouble(), ov_number::kDefaultFactor, ov_number::kDefaultDigits);
}

void ConvertScalar(const com::Variant& in, ov_variant& out)
{
    switch (in.vt()) {
    case VT_I2: out = static_cast<int>(in.get<VT_I2>()); break;
    case VT_BOOL: out = static_cast<int>(in.get<VT_BOOL>()); break;
    case VT_UI1: out = static_cast<int>(in.get<VT_UI1>()); break;
    case VT_I4: out = static_cast<long>(in.get<VT_I4>()); break;
    // Counts and sums of whole numbers come from the server as bigint: they are numbers, not a type name.
    case VT_I8: out = WholeNumber(in.get<VT_I8>()); break;
    case VT_R4: out = ov_number(static_cast<double>(in.get<VT_R4>()), ov_number::kDefaultFactor, ov_number::kDefaultDigits); break;
    case VT_R8: out = ov_number(in.get<VT_R8>(), ov_number::kDefaultFactor, ov_number::kDefaultDigits); break;
    case VT_CY:
        out.Reset(ov_variant::vtCurrency, 1);
        out = ov_number(in.get<VT_CY>().tenThousandths(), ov_number::kDefaultFactor, ov_number::kDefaultDigits);
        break;
    // Sums of amounts come from the server as numeric: they are numbers, not an empty value.
    case VT_DECIMAL: out = DecimalNumber(in.get<VT_DECIMAL>()); break;
    case VT_DATE: {
        const com::OleDateTime date(in.get<VT_DATE>());
        const std::optional<com::CivilDateTime> civil = date.civil();
        // Seconds are dropped; a date before the engine's first year gives its invalid date.
        out = civil ? ov_date(civil->year, civil->month, civil->day, civil->hour, civil->minute) : ov_date(0, 0, 0, 0, 0);
        break;
    }
    case VT_BSTR: out = ov_string(in.get<VT_BSTR>().view()); break;
    case VT_EMPTY:
    case VT_NULL:
        break;
    default:
        if (const char* name = BaseTypeName(in.vt()))
            out = name;
        break;
    }
}

} // namespace

CAdoDataTable::CAdoDataTable() = default;

CAdoDataTable::~CAdoDataTable()
{
    CloseTable(1);
}

std::string CAdoDataTable::VariantTypeName(VARTYPE vt)
{
    const VARTYPE base = vt & VT_TYPEMASK;
    std::string prefix;
    if (vt & VT_BYREF)
        prefix = "Pointer to ";
    else if (vt & VT_ARRAY)
        prefix = "Array of ";
    const char* name = BaseTypeName(base);
    return name ? prefix + name : prefix;
}

int CAdoDataTable::varVARIANT(const com::Variant& in, ov_variant& out, int)
{
    if (in.vt() & (VT_ARRAY | VT_BYREF))
        out = ov_string(std::string_view(VariantTypeName(in.vt())));
    else
        ConvertScalar(in, out);
    return 1;
}

int CAdoDataTable::VARIANTvar(com::Variant& out, ov_variant in)
{
    out.clear();
    switch (in.GetType()) {
    case 1: case 2: case 3: case 4: case 5: case 9:
        out = com::Variant(static_cast<std::int32_t>(static_cast<long>(in)));
        break;
    case 6: case 7: case 8:
        out = com::Variant(static_cast<float>(static_cast<long>(in)));
        break;
    case ov_variant::vtString: out = com::Variant(std::string(static_cast<ov_string>(in).View())); break;
    case ov_variant::vtNumber: out = com::Variant(static_cast<ov_number>(in).GetDouble()); break;
    case ov_variant::vtDate: {
        const ov_date date = static_cast<ov_date>(in);
        const com::OleDateTime day(date.GetYear(), date.GetMonth() + 1, date.GetDay());
        out = com::Variant(day);
        break;
    }
    default:
        break;
    }
    return 1;
}

int CAdoDataTable::OpenTable(unsigned long, ov_string, int, ov_string source, int, string_array*, variant_array*)
{
    if (!m_recordset)
        throw base::Error(E_POINTER, "Tabela danych nie ma zestawu rekordów do otwarcia.");
    // The layer's recordsets open on a connection object: the one the connection string names.
    auto connection = ado::Connection::create();
    connection->open(m_connectionString);
    m_recordset->open(source.View(), std::move(connection), ado::adOpenKeyset, ado::adLockOptimistic);
    return 0;
}

int CAdoDataTable::CloseTable(int)
{
    try {
        if (m_recordset && m_recordset->state() == ado::adStateOpen)
            m_recordset->close();
    } catch (const base::Error&) {
    }
    return 0;
}

int CAdoDataTable::Go(long position)
{
    if (!m_recordset)
        return dtpRow;
    try {
        if (position >= kFirstPositionSlot && position < kFirstPositionSlot + kPositionSlots) {
            m_recordset->setBookmark(m_positions[static_cast<std::size_t>(position - kFirstPositionSlot)]);
            return dtpRow;
        }
        // An empty table answers as the move that it refuses would: without a row to move to.
        if ((position == dtpAfterLast || position == dtpBeforeFirst) && m_recordset->bof() && m_recordset->eof())
            return dtpAfterLast;
        if (position == dtpAfterLast) {
            m_recordset->moveLast();
            return dtpAfterLast;
        }
        if (position == dtpBeforeFirst) {
            m_recordset->moveFirst();
            return dtpBeforeFirst;
        }
        return dtpUnknown;
    } catch (const base::Error&) {
        return dtpAfterLast;
    }
}

int CAdoDataTable::Skip(long rows)
{
    if (!m_recordset)
        return dtpBeforeFirst;
    try {
        if (rows < 0 ? m_recordset->bof() : m_recordset->eof())
            return rows < 0 ? dtpBeforeFirst : dtpAfterLast;
        m_recordset->move(rows);
        return dtpRow;
    } catch (const base::Error&) {
        return dtpUnknown;
    }
}

long CAdoDataTable::RecNo(int slot)
{
    if (!m_recordset)
        return dtpRow;
    if (slot < kFirstPositionSlot || slot >= kFirstPositionSlot + kPositionSlots)
        return dtpUnknown;
    try {
        m_positions[static_cast<std::size_t>(slot - kFirstPositionSlot)] = m_recordset->bookmark();
        return slot;
    } catch (const base::Error&) {
        // The row tests are outside the guard: on a closed recordset their error reaches the caller.
        if (m_recordset->eof())
            return dtpAfterLast;
        return m_recordset->bof() ? dtpBeforeFirst : dtpAfterLast;
    }
}

template <class Read> ov_variant CAdoDataTable::ReadField(Read read)
{
    ov_variant value;
    // The row test is outside the guard: on a closed recordset its error reaches the caller.
    if (!m_recordset || m_recordset->eof() || m_recordset->bof())
        return value;
    try {
        varVARIANT(read(m_recordset->fields()).value(), value);
    } catch (const base::Error&) {
        return ov_variant();
    }
    return value;
}

ov_variant CAdoDataTable::GetFieldValue(ov_string name)
{
    return ReadField([&](ado::Fields& fields) -> ado::Field& { return fields.item(name.View()); });
}

ov_variant CAdoDataTable::GetFieldNoValue(int number)
{
    return ReadField([&](ado::Fields& fields) -> ado::Field& { return fields.item(static_cast<long>(number)); });
}

int CAdoDataTable::GoTop()
{
    if (!m_recordset)
        return dtpRow;
    try {
        m_recordset->moveFirst();
    } catch (const base::Error&) {
        // An empty table has no first row to move to; IsEOF tells the caller so.
    }
    return dtpRow;
}

std::string CAdoDataTable::SeekFieldName() const
{
    // "{Alias.Field}": the braces go, then everything up to the last point.
    std::string name(m_seekExpr.View());
    if (name.size() > 1)
        name = name.substr(1, name.size() - 2);
    const std::size_t point = name.rfind('.');
    if (point != std::string::npos && point > 0)
        name = name.substr(point + 1);
    return name;
}

int CAdoDataTable::Seek(variant_array* keys, int mode)
{
    if (!m_recordset || !keys || keys->GetElementsNo() == 0)
        return dtpBeforeFirst;
    try {
        m_keys.clear();
        for (int i = keys->GetFirstIndex(); i <= keys->GetLastIndex(); ++i) {
            com::Variant key;
            VARIANTvar(key, keys->Element(i));
            m_keys.push_back(std::move(key));
        }
        if (mode != 0)
            return dtpRow;
        // The search starts from the first row, which a search that cannot be made leaves current.
        if (m_recordset->bof() && m_recordset->eof())
            return dtpAfterLast;
        m_recordset->moveFirst();
        // Only whole-number and text keys make a search condition; any other key finds nothing.
        const com::Variant& key = m_keys.front();
        ado::Field* field = m_recordset->fields().find(SeekFieldName());
        if (!field || (key.vt() != VT_I4 && key.vt() != VT_BSTR))
            return dtpAfterLast;
        for (; !m_recordset->eof(); m_recordset->moveNext()) {
            if (ado::compareValues(field->value(), key) == std::partial_ordering::equivalent)
                return dtpRow;
        }
        return dtpRow;
    } catch (const base::Error&) {
        return dtpAfterLast;
    }
}

int CAdoDataTable::SetIndex(ov_string)
{
    // The layer's recordsets have no server index to choose; Seek compares values itself.
    return 0;
}

int CAdoDataTable::SetOrderBy(ov_string order)
{
    m_seekExpr = order;
    return 0;
}

int CAdoDataTable::SetSeekExpr(ov_string expression)
{
    m_seekExpr = expression;
    return 0;
}

int CAdoDataTable::IsBOF()
{
    try {
        if (!m_recordset)
            return 1;
        return m_recordset->bof() ? -1 : 0;
    } catch (const base::Error&) {
        return 1;
    }
}

int CAdoDataTable::IsEOF()
{
    try {
        if (!m_recordset)
            return 1;
        return m_recordset->eof() ? -1 : 0;
    } catch (const base::Error&) {
        return 1;
    }
}

} // namespace qx::report
