#pragma once
// The stand-in programs' runs that make a new company's database, or add a payroll program's part to
// the one just made. A run works on a thread of its own, as the real program would in its own
// process, so its caller can go on and ask whether it still runs. QX_SIM_CREATION=hang keeps a run
// going until it is stopped, =fail makes it fail (for the callers' tests).

#include "sim/programs/programs.h"

namespace qx::sim {

// The database name for a company: lower-case letters, digits and "_" only.
std::string companyDatabaseName(const std::string& company);

// Starts the run; `database` is the company's name for a creation, the database made before for the
// payroll part. Answers IProgramRunQX and IProgramQX (Zamknij stops it).
com::ComPtr<entara::IProgramRunQX> startCreationRun(const StarterSettings& settings, const ProgramKind& kind, long mode,
                                                 const std::string& database);

// The database the run made or added to ("" for a run of another maker).
std::string createdDatabase(entara::IProgramRunQX& run);

} // namespace qx::sim
