#pragma once
// The plug-in's own statements with their values bound as parameters, never put into the text.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/variant.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace qx::dbman {

// Integers (VT_I4) go as integers, everything else as text; the rows, if the statement gives any.
std::shared_ptr<ado::Recordset> runStatement(ado::Connection& connection, const std::string& sql,
                                             std::initializer_list<com::Variant> values = {});

} // namespace qx::dbman
