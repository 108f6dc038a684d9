#pragma once
// What one compression or decompression is asked to do. Every folder is explicit: nothing falls back
// to the process's current directory.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx::archive {

// How long a job waits for a volume that cannot be opened, created or written before it gives up
// with an error: attempts × pause, checking for an abort all the while.
struct VolumeRetry {
    int attempts = 10;
    std::chrono::milliseconds pause{500};
};

struct ArchiveParams {
    std::string holdOpenFile;            // kept open and read-shared for the whole compression; empty: none
    std::string sourceFolder;            // compression: where the patterns are looked up; decompression: the target folder
    std::vector<std::string> patterns;   // file names or wildcard patterns below sourceFolder
    std::string volumesFolder;
    std::string archiveName;             // base name of the volume files
    // UTF-8. An empty text protects nothing, so it is written as an archive without a password rather
    // than one that only looks protected; readers accept both.
    std::optional<std::string> password;
    int level = 7;                       // 0..15
    int retentionDays = -1;              // delete other archives this many days older; negative: never
    bool overwrite = false;              // an existing volume or restored file may be replaced
    std::uint32_t maxSectorsPerVolume = 0;  // 0: one data volume however large
    VolumeRetry retry;
};

} // namespace qx::archive
