#pragma once
// Owning handles of libpq's objects.

#include <libpq-fe.h>

#include <memory>

namespace qx::ado {

void forgetOwnSession(PGconn* conn);

struct PgConnDeleter {
    void operator()(PGconn* conn) const
    {
        forgetOwnSession(conn);
        PQfinish(conn);
    }
};
struct PgResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};

using PgConnPtr = std::unique_ptr<PGconn, PgConnDeleter>;
using PgResultPtr = std::unique_ptr<PGresult, PgResultDeleter>;

// The server's notices ("relation … already exists, skipping") accompany statements that succeeded;
// libpq would print them on the standard error of the user's terminal. Every connection drops them.
inline void dropNotices(PGconn* conn)
{
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
}

} // namespace qx::ado
