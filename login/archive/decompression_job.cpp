/*
 * Sets up a restore and runs its three stages over one shared job, which outlives them because it
 * is declared first. Nothing is caught here, so an error reaches the caller, with the password
 * wiped on the way.
 */
#include "login/archive/decompression_job.h"

#include "login/archive/archive_text.h"
#include "login/archive/dekompresja_decompress_thread.h"
#include "login/archive/dekompresja_input_thread.h"
#include "login/archive/dekompresja_output_thread.h"
#include "login/archive/file_status.h"


namespace qx::archive {

DecompressionJob::DecompressionJob(const ArchiveParams& parameters, JobControl* control)
    : JobState(parameters, control),
      targetFolder(EnsureTrailingBackslash(parameters.sourceFolder))
{
    // A password without a windows-1250 form is only noted: an archive without a password still
    // opens, and the input stage refuses a protected one once volume 1 is read.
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
    DecompressionJob job(params, control);
    CDekompresjaInputThread input(job);
    CDekompresjaDecompressThread decompression(job);
    CDekompresjaOutputThread output(job);
    const std::function<void()> stages[3] = {[&] { input.Run(); }, [&] { decompression.Run(); },
                                             [&] { output.Run(); }};
    job.Run(stages, pollInterval, progress);
}

} // namespace qx::archive
