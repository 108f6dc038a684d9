#pragma once
// What one compression or decompression is asked to do. Every folder is explicit: nothing falls back
// to the process's current directory.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qx::archive {

// How long a restore waits for a volume that is missing or not the one expected before it gives up
// with an error: attempts × pause, checking for an abort all the while. A compression tries a volume
// again until it is stopped.
struct VolumeRetry {
    int attempts = 10;
    std::chrono::milliseconds pause{500};
};

// Where a decompression hands the restored files instead of writing them below the target folder:
// each file's name and size, its bytes in order, then its end. What it throws stops the job.
class RestoredFileStream {
public:
    virtual void BeginFile(const std::string& name, std::uint64_t size) = 0;
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    virtual void EndFile() = 0;

protected:
    ~RestoredFileStream() = default;
};

// Where a compression takes its one file from instead of the source folder: a stream whose length is
// known only at its end, so that its size goes into the archive once it has ended.
class FileStreamSource {
public:
    // Up to count bytes, fewer only at the end of the stream. What it throws stops the job.
    virtual std::size_t Read(std::uint8_t* into, std::size_t count) = 0;

protected:
    ~FileStreamSource() = default;
};

struct ArchiveParams {
    std::string holdOpenFile;            // kept open and read-shared for the whole compression; empty: none
    std::string sourceFolder;            // compression: where the patterns are looked up; decompression: the target folder
    std::vector<std::string> patterns;   // file names or wildcard patterns below sourceFolder
    std::string volumesFolder;
    std::string archiveName;             // base name of the volume files
    // UTF-8. A text given, even an empty one, is marked in the archive's header with its verifier; an
    // empty one hides nothing. A reader given none takes it for the empty one.
    std::optional<std::string> password;
    int level = 7;                       // 0..15
    int retentionDays = -1;              // delete other archives this many days older; negative: never
    bool overwrite = false;              // an existing volume or restored file may be replaced
    std::uint32_t maxSectorsPerVolume = 0;  // 0: one data volume however large
    VolumeRetry retry;
    // Decompression only: the files go here, and nothing is written in the target folder.
    RestoredFileStream* restoreInto = nullptr;
    // Compression only: the one file archived, under streamName, in place of the patterns; its
    // expected size (0: unknown) serves the progress alone.
    FileStreamSource* compressFrom = nullptr;
    std::string streamName;
    std::uint64_t streamSizeHint = 0;
};

} // namespace qx::archive
