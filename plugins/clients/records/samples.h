#pragma once
// Sample clients for a first look at the program, added only when the user asks for them.

#include "platform/ado/connection.h"

namespace qx::entara {

// Adds the sample clients that are missing, each with a contact person and the monthly process
// "VAT-7" (added to the dictionary with its states when the office has no process of that name),
// in one transaction. Returns how many clients were added; throws qx::ado::DbException.
int AddSampleClients(ado::Connection& connection);

} // namespace qx::entara
