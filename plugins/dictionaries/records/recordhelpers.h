#pragma once
// What the dictionaries' record objects share: reading a column of the current row, the record's
// connection, the logged-in program user, and the check whether a row is still referenced by data
// of other modules.

#include "framework/plugin/object/comflgobject.h"
#include "platform/com/com_error.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::dellora {

// A column of the current row of a definition as text (NULL as "") or as a whole number (NULL as 0).
std::string TextOf(qx::flg::CComFlgObject& object, long definition, const char* column);
long LongOf(qx::flg::CComFlgObject& object, long definition, const char* column);
// Writes a value into a column of the current row of a definition.
void SetColumn(qx::flg::CComFlgObject& object, long definition, const char* column, const qx::com::Variant& value);

// The program user of the host's login; 0 when the host tells none.
long LoggedInUserId(IUnknown* host);

// A table of another module and its column that refers to a dictionary's key.
struct Reference {
    const char* table;
    const char* column;
};

// Whether any of the tables holds the key. A table that the database does not have yet refers to
// nothing.
bool IsReferenced(qx::ado::Connection& connection, const std::vector<Reference>& references, long key);

} // namespace qx::dellora
