#pragma once
// One company database as the administration stand-in keeps it: the time point in the database's
// one-row table pd_PunktCzasowy, and the conversion, which runs the company scripts the database
// has not run yet (sim/companydb) with progress events.

#include "sim/admin/admin.h"

namespace qx::sim {

// Connects to the database; a failure to reach it answers E_QX_DATABASE_GONE (no such database)
// or E_QX_SERVER_REFUSED (server down, log-in refused), with error information.
HRESULT openCompanyDatabase(const CAdminQX::Login& login, const char* database, entara::IBazaQX** item);

// The code a failed log-on to a company database answers.
HRESULT companyAccessResult(const ado::DbException& failure);

} // namespace qx::sim
