#include "login/archive/compression_job.h"

#include "login/archive/archive_cipher.h"
#include "login/archive/archive_text.h"
#include "login/archive/kompresja_compress_thread.h"
#include "login/archive/kompresja_input_thread.h"
#include "login/archive/kompresja_output_thread.h"

#include <ctime>
#include <unistd.h>

namespace qx::archive {

CompressionJob::CompressionJob(const ArchiveParams& parameters, JobControl& control, std::optional<std::string> passwordBytes)
    : JobState(control),
      params(parameters),
      password(std::move(passwordBytes)),
      header(ArchiveHeader::Build(password, static_cast<std::uint32_t>(std::time(nullptr))))
{
}

CompressionJob::~CompressionJob()
{
    if (password)
        WipeSecret(*password);
}

namespace {

// An empty password protects nothing: such an archive is written without one.
std::optional<std::string> ProtectingPassword(const std::optional<std::string>& password)
{
    if (!password || password->empty())
        return std::nullopt;
    auto bytes = PasswordBytes(*password);
    if (!bytes)
        throw ArchiveError(ArchiveMessage::PasswordNotStorable);
    return bytes;
}

void CheckName(const std::string& archiveName)
{
    if (archiveName.empty() || archiveName.find('/') != std::string::npos)
        throw ArchiveError(ArchiveMessage::NoFolder, "nazwa archiwum");
}

} // namespace

void CompressArchive(const ArchiveParams& params, const ProgressCallback& progress,
                     std::chrono::milliseconds pollInterval, JobControl* control)
{
    CheckName(params.archiveName);
    JobControl ownControl;
    JobControl& jobControl = control ? *control : ownControl;
    jobControl.Reset();
    CompressionJob job(params, jobControl, ProtectingPassword(params.password));

    CKompresjaInputThread input(job);
    CKompresjaCompressThread compression(job);
    CKompresjaOutputThread output(job);
    const std::function<void()> stages[3] = {[&] { input.Run(); }, [&] { compression.Run(); },
                                             [&] { output.Run(); }};
    const auto poll = [&] {
        if (const std::uint64_t total = job.totalSize.load(); total != 0 && progress)
            progress(static_cast<int>(job.bytesRead.load() * 100 / total));
    };
    try {
        job.Run(stages, pollInterval, poll);
    } catch (...) {
        for (const std::string& volume : job.writtenVolumes)
            ::unlink(volume.c_str());
        throw;
    }
}

} // namespace qx::archive
