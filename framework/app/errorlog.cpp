#include "framework/app/errorlog.h"

#include "interfaces/host.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "platform/base/paths.h"
#include "platform/base/utf8.h"
#include "platform/com/com_ptr.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace qx::app {

std::filesystem::path errorLogPath()
{
    // Only the path: the folder is made when a record is written, so that a home nobody can write
    // in costs the record and never the caller.
    return errorLogPathFor(qx::base::xdgFolder(qx::base::XdgFolder::State) / qx::base::applicationFolderName,
                           qx::base::executablePath());
}

std::filesystem::path errorLogPathFor(const std::filesystem::path& folder, const std::filesystem::path& program)
{
    return folder / (program.stem().string() + "Err.log");
}

std::string errorLogRecord(std::string_view computer, std::string_view application, std::string_view entry)
{
    // A path or an argument may bring bytes that are no UTF-8: the log stays readable text.
    const std::string stars(47, '*');
    std::string record;
    record.reserve(2 * stars.size() + computer.size() + application.size() + entry.size() + 48);
    record.append(stars).append("\nKomputer: ").append(qx::base::readableUtf8(computer));
    record.append(", aplikacja: ").append(qx::base::readableUtf8(application));
    record.append(", BŁĄD:\n\n").append(qx::base::readableUtf8(entry)).append("\n").append(stars).append("\n\n");
    return record;
}

bool appendToErrorLog(const std::filesystem::path& file, std::string_view record)
{
    // A log that cannot be made or opened loses the record without a word: there is nowhere left to say it.
    try {
        qx::base::createFolders(file.parent_path());
    } catch (const qx::base::Error&) {
        return false;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    bool written = false;
    if (fd >= 0) {
        ssize_t result;
        do {
            result = ::write(fd, record.data(), record.size());
        } while (result < 0 && errno == EINTR);
        written = result == static_cast<ssize_t>(record.size());
        ::close(fd);
    }
    return written;
}

std::string errorEntry(std::string_view text, HRESULT error, REFGUID source, std::string_view detail)
{
    return std::string(text) + qx::base::format("\n0x%X - %s\n", static_cast<unsigned>(error),
                                                qx::base::formatGuid(source).c_str()) + std::string(detail);
}

void logError(IUnknown* host, std::string_view text, HRESULT error, std::string_view cause)
{
    const auto errors = qx::com::ComPtr<IUnknown>(host).tryAs<IFlgErrorRepository>();
    if (errors && SUCCEEDED(errors->AddError(std::string(text).c_str(), error, GUID{}, std::string(cause).c_str())))
        return;
    appendToErrorLog(errorLogPath(), errorLogRecord(qx::base::computerName(), qx::base::executablePath().stem().string(),
                                                    errorEntry(text, error, GUID{}, cause)));
}

} // namespace qx::app
