#pragma once
// A compression: three stages joined by bounded queues turn a set of files into archive volumes.
// The input stage finds and reads the files, the compression stage writes the archive stream (the
// source folder, a plain record per file and its coded, enciphered data), and the output stage cuts
// the stream into sectors and volumes.

#include "login/archive/archive_header.h"
#include "login/archive/archive_params.h"
#include "login/archive/job_state.h"
#include "login/archive/work_queues.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qx::archive {

inline constexpr std::size_t kQueueSlots = 3;
inline constexpr std::size_t kFilePieceSize = 32768;
// 73 sector payloads, so that three pieces fill one write of 219 sectors.
inline constexpr std::size_t kStreamPieceSize = 37230;

// The most file data one archive takes: its sector count must fit the trailer's 32-bit count even if
// the data does not compress at all.
inline constexpr std::uint64_t kMaxArchiveInput = std::uint64_t{1} << 40;

struct CompressionJob : JobState {
    CompressionJob(const ArchiveParams& params, JobControl* control);
    ~CompressionJob();

    std::optional<std::string> password;  // windows-1250 bytes; none for an unprotected archive
    ArchiveHeader header;  // the volume byte is the output stage's alone
    FileRecordQueue records{kQueueSlots};
    PieceQueue input{kQueueSlots, kFilePieceSize, true};
    PieceQueue output{kQueueSlots, kStreamPieceSize, true};

    // A streamed file's size, known once it has ended, and where the stream holds its record's size
    // field: the output stage writes them into the volumes before the trailer. Set by the
    // compression stage before it hands on the stream's last piece.
    struct StreamedSize {
        std::uint64_t fieldOffset = 0;
        std::uint64_t size = 0;
    };
    std::optional<StreamedSize> streamedSize;

    // The volume being written, so that the input stage never archives it.
    std::mutex volumeLock;
    std::string currentVolume;
    // Held while a volume is created (with retention) and while the input stage screens a found
    // file, so that a volume being made is never taken for a file to archive. Taken before volumeLock.
    std::mutex creationLock;
};

// Packs the files into volumes: 1 when the job ended without its stop flag, 0 when it failed or was
// aborted (the volumes it wrote are removed then; `failure`, when given, receives what ended it).
// progress gets the percentage of the data read at every poll interval, on the caller's thread.
// control, when given, lets the caller abort while the call runs.
int CompressArchive(const ArchiveParams& params, const ProgressCallback& progress = {},
                    std::chrono::milliseconds pollInterval = std::chrono::milliseconds(555),
                    JobControl* control = nullptr, std::optional<qx::base::Error>* failure = nullptr);

} // namespace qx::archive
