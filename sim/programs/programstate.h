#pragma once
// The state a running stand-in program shares with its modules: its kind, its user, the open
// company's database and the working period. The modules check that the program still runs.

#include "platform/ado/connection.h"
#include "sim/programs/programs.h"

#include <memory>
#include <mutex>
#include <string>

namespace qx::sim {

struct ProgramState {
    const ProgramKind* kind = nullptr;
    std::string user;
    std::string database;
    std::shared_ptr<ado::Connection> connection;
    DATE period = 0; // first day of the working period; 0 until one is set
    bool closed = false;

    // The open company's connection; throws when the program was closed.
    const std::shared_ptr<ado::Connection>& company() const;
};

// The module of `module` for the program, or nullptr when the program has none.
com::ComPtr<IUnknown> makeModule(const std::shared_ptr<ProgramState>& state, REFGUID module);

// A failure of a module call, with error information under the module's interface.
HRESULT moduleFailure(const std::exception& failure, REFIID module);

} // namespace qx::sim
