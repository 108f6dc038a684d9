#pragma once
// Values between the server's text form and Variants, by the field's type in the one type mapping:
// what a recordset reads, and what it binds when it writes rows or a command's parameters.

#include "platform/ado/connection.h"
#include "platform/ado/field_info.h"
#include "platform/com/variant.h"

#include <string_view>

namespace qx::ado {

// The value of a field read as text from the server. Throws DbException(DataConversion) for a value
// the Variant cannot hold (a date outside 100..9999, a numeric beyond 28 digits).
com::Variant decodeValue(const FieldInfo& field, std::string_view text);
inline com::Variant decodeValue(const FieldInfo& field, const PGresult* result, int row, int column)
{
    // A NULL has no length: only an empty value asks whether it is one.
    const int length = PQgetlength(result, row, column);
    if (length == 0 && PQgetisnull(result, row, column))
        return com::Variant::null();
    return decodeValue(field, std::string_view(PQgetvalue(result, row, column), static_cast<std::size_t>(length)));
}

// The value as a parameter for a column of the field's type (NULL and EMPTY give SQL NULL). Throws
// DbException(DataConversion) when the value does not convert to the field's type.
BoundValue encodeValue(const FieldInfo& field, const com::Variant& value);

// A value converted to the field's type as assigning it to the field does (text read in the
// invariant form, as programs exchange it). Throws DbException(DataConversion).
com::Variant coerceToField(const FieldInfo& field, const com::Variant& value);
// The same for a value the caller gives up: one that already has the field's type is moved, not copied.
com::Variant coerceToField(const FieldInfo& field, com::Variant&& value);

// The variant type a field of this ADO type holds.
VARTYPE variantTypeOf(DataTypeEnum type);

// PostgreSQL's type for an ADO type (0: let the server infer it, as for text).
Oid serverTypeOf(DataTypeEnum type);

} // namespace qx::ado
