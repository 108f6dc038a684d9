#pragma once
// A socket in the local server's place that takes connections and never answers them, as a busy
// server does: the kernel completes each connection, nobody reads it.

#include "platform/ado/local_server.h"

namespace qx::ado::testing {

class SilentSocket {
public:
    // Listens at `location`'s socket path (its folder must exist). Throws when it cannot.
    explicit SilentSocket(const ClusterLocation& location);
    ~SilentSocket();
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    // Nobody listens any longer; the socket's file stays, as a server that crashed leaves it.
    void end();

private:
    int fd_ = -1;
};

} // namespace qx::ado::testing
