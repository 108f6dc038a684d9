/*
 * Carries a compression from its parameters to a result of 1 or 0. Building the job converts the
 * password and makes the header from it, so a password that cannot be stored ends the call before
 * a stage exists. The three stages then work on that one job, driven by job.Run.
 */
#include "login/archive/compression_job.h"

#include "login/archive/archive_cipher.h"
#include "login/archive/archive_text.h"
#include "login/archive/kompresja_compress_thread.h"
#include "login/archive/kompresja_input_thread.h"
#include "login/archive/kompresja_output_thread.h"

#include <ctime>

namespace qx::archive {

namespace {

// A password given, an empty one too, is marked in the header with its verifier; an empty one keys
// the cipher with nothing, as no password does.
std::optional<std::string> GivenPassword(const std::optional<std::string>& password)
{
    if (!password)
        return std::nullopt;
    auto bytes = PasswordBytes(*password);
    if (!bytes)
        throw ArchiveError(ArchiveMessage::PasswordNotStorable);
    return bytes;
}

} // namespace

// The header is built from the member password, not from the parameter, so password must stay
// declared before header in the struct: members are initialised in declaration order.
CompressionJob::CompressionJob(const ArchiveParams& parameters, JobControl* control)
    : JobState(parameters, control),
      password(GivenPassword(parameters.password)),
      header(ArchiveHeader::Build(password, static_cast<std::uint32_t>(std::time(nullptr))))
{
}

CompressionJob::~CompressionJob()
{
    if (password)
        WipeSecret(*password);
}

int CompressArchive(const ArchiveParams& params, const ProgressCallback& progress,
                    std::chrono::milliseconds pollInterval, JobControl* control, std::optional<qx::base::Error>* failure)
{
    // Only a qx::base::Error becomes 0; an exception of another type passes on to the caller.
    try {
        CompressionJob job(params, control);
        CKompresjaInputThread input(job);
        CKompresjaCompressThread compression(job);
        CKompresjaOutputThread output(job);
        const std::function<void()> stages[3] = {[&] { input.Run(); }, [&] { compression.Run(); },
                                                 [&] { output.Run(); }};
        job.Run(stages, pollInterval, progress);
        return 1;
    } catch (const qx::base::Error& error) {
        if (failure)
            *failure = error;
        return 0;
    }
}

} // namespace qx::archive
