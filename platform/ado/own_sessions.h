#pragma once
// The server sessions this process holds open, each with its server process, so that a check of who
// else works on a database can leave out every connection of this process, not only the asking one.

#include <libpq-fe.h>

#include <vector>

namespace qx::ado {

// Kept by the layer: a session is noted once it is open and forgotten before it is closed.
void noteOwnSession(PGconn* conn);
void forgetOwnSession(PGconn* conn);

// The server processes of this process's sessions on the server of `conn` (the same host and port as
// libpq names them), `conn`'s own among them: those open, and those closed in the last minute, whose
// server processes end a moment after the client goes (later still when a query was running) and
// are listed as working on the database until then.
std::vector<int> ownServerProcesses(PGconn* conn);

} // namespace qx::ado
