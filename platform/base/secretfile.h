#pragma once
// A secret that a child program reads as a file, held in memory only: an anonymous file that no
// folder lists, so that no crash or kill can leave it on a disk. Only the user may read it.

#include <string>
#include <string_view>

namespace qx::base {

class SecretFile {
public:
    // Throws Error.
    explicit SecretFile(std::string_view content);
    ~SecretFile();
    SecretFile(const SecretFile&) = delete;
    SecretFile& operator=(const SecretFile&) = delete;

    // For ProcessOptions::passedFile; the child opens it as childPath().
    int descriptor() const { return fd_; }
    // The path of the passed descriptor in the child.
    static std::string childPath();

private:
    int fd_;
};

} // namespace qx::base
