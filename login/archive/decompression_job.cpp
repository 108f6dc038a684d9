#include "login/archive/decompression_job.h"

#include "login/archive/archive_text.h"
#include "login/archive/dekompresja_decompress_thread.h"
#include "login/archive/dekompresja_input_thread.h"
#include "login/archive/dekompresja_output_thread.h"
#include "login/archive/file_status.h"

#include <unistd.h>

namespace qx::archive {

DecompressionJob::DecompressionJob(const ArchiveParams& parameters, JobControl& control)
    : JobState(control), params(parameters)
{
    if (params.password) {
        if (auto bytes = PasswordBytes(*params.password))
            password = std::move(*bytes);
        else
            passwordUnusable = true;
    }
}

DecompressionJob::~DecompressionJob() { WipeSecret(password); }

void DecompressArchive(const ArchiveParams& params, const ProgressCallback& progress,
                       std::chrono::milliseconds pollInterval, JobControl* control)
{
    if (params.archiveName.empty() || params.archiveName.find('/') != std::string::npos)
        throw ArchiveError(ArchiveMessage::NoFolder, "nazwa archiwum");
    JobControl ownControl;
    JobControl& jobControl = control ? *control : ownControl;
    jobControl.Reset();
    DecompressionJob job(params, jobControl);
    job.targetFolder = EnsureTrailingSeparator(params.sourceFolder, "folder docelowy");

    CDekompresjaInputThread input(job);
    CDekompresjaDecompressThread decompression(job);
    CDekompresjaOutputThread output(job);
    const std::function<void()> stages[3] = {[&] { input.Run(); }, [&] { decompression.Run(); },
                                             [&] { output.Run(); }};
    const auto poll = [&] {
        if (const std::uint64_t total = job.totalSize.load(); total != 0 && progress)
            progress(static_cast<int>(std::min<std::uint64_t>(job.outputCount.load() * 100 / total, 100)));
    };
    try {
        job.Run(stages, pollInterval, poll);
    } catch (...) {
        for (const std::string& file : job.restoredFiles)
            ::unlink(file.c_str());
        throw;
    }
}

} // namespace qx::archive
