#include "platform/ado/testing/silent_socket.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qx::ado::testing {

SilentSocket::SilentSocket(const ClusterLocation& location) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    const std::string path = location.socketFile().string();
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    path.copy(name.sun_path, sizeof name.sun_path - 1);
    if (fd_ < 0 || path.size() >= sizeof name.sun_path ||
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0 || ::listen(fd_, 4) != 0) {
        const int error = errno;
        end();
        throw std::runtime_error("no silent socket at " + path + ": " + std::strerror(error));
    }
}

SilentSocket::~SilentSocket() { end(); }

void SilentSocket::end()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace qx::ado::testing
