/*
 * Binds and listens on the local server's socket path but never calls accept, so clients connect
 * and then wait.
 */
#include "platform/ado/testing/silent_socket.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace qx::ado::testing {

SilentSocket::SilentSocket(const ClusterLocation& location)
{
    const sockaddr_un name = socketAddressOf(location);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0 || ::listen(fd_, 4) != 0) {
        // Saved first, because the close in end() may overwrite errno.
        const int error = errno;
        end();
        throw std::runtime_error("no silent socket at " + location.socketFile().string() + ": " + std::strerror(error));
    }
}

SilentSocket::~SilentSocket() { end(); }

void SilentSocket::end()
{
    if (fd_ >= 0)
        ::close(fd_);
    // The destructor calls end() again, and must not close a number reused since.
    fd_ = -1;
}

} // namespace qx::ado::testing
