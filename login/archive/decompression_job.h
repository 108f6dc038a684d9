#pragma once
// A decompression: three stages restore the files of an archive into a target folder. The input stage
// reads the volumes, checks every sector and feeds the stream in pieces; the decompression stage reads
// the records and decodes each file; the output stage writes the files, and at the end checks the
// trailer's parity.

#include "login/archive/archive_cipher.h"
#include "login/archive/archive_header.h"
#include "login/archive/archive_params.h"
#include "login/archive/compression_job.h"
#include "login/archive/job_state.h"
#include "login/archive/parity_ring.h"
#include "login/archive/work_queues.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace qx::archive {

// The restored files go from the decoder to the writer in large pieces: every hand-over is a switch
// of threads on one processor, and every piece a write.
inline constexpr std::size_t kRestorePieceSize = std::size_t{1} << 20;

struct DecompressionJob : JobState {
    DecompressionJob(const ArchiveParams& params, JobControl* control);
    ~DecompressionJob();

    std::string password;          // windows-1250 bytes; empty when none was given
    bool passwordUnusable = false;  // it holds characters no archive password can hold
    PieceQueue pieces{kQueueSlots, kStreamPieceSize, true};
    PieceQueue outputs{kQueueSlots, kRestorePieceSize, false};
    FileRecordQueue records{kQueueSlots};
    // Set by the input stage from volume 1 before it hands on any data.
    ArchiveHeader header;
    ArchiveCipher cipher;
    ParityRing parity;
    std::string targetFolder;
};

// Restores the archive volumesFolder/archiveName.iar (and its further volumes) into
// params.sourceFolder, which is required. Throws qx::base::Error when it fails or is aborted, after
// removing the files it wrote; the first failure's text says why (wrong password, damaged or missing
// volume, a stored name that points outside the target folder, ...).
void DecompressArchive(const ArchiveParams& params, const ProgressCallback& progress = {},
                       std::chrono::milliseconds pollInterval = std::chrono::milliseconds(555),
                       JobControl* control = nullptr);

} // namespace qx::archive
