#pragma once
// The output stage of a compression: cuts the archive stream into sealed sectors, writes them into
// numbered volumes (deleting expired archives before each one when asked), keeps the parity of every
// data sector and ends with the trailer volume that carries it.

#include "login/archive/compression_job.h"
#include "login/archive/parity_ring.h"
#include "login/archive/sector.h"
#include "login/archive/vel_file.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qx::archive {

class CKompresjaOutputThread {
public:
    static constexpr std::size_t kBatchSectors = 219;
    static constexpr std::size_t kBatchSize = kBatchSectors * kSectorPayload;

    explicit CKompresjaOutputThread(CompressionJob& job);
    void Run();

private:
    void WriteBatch();
    // The sectors of one write, filled from the batch; returns how many and how many batch bytes
    // they hold.
    std::size_t FillSectors(std::size_t budget, std::size_t& placed);
    // Writes count sectors; when the disk is full it halves the write and tries again. Returns how
    // many sectors reached the volume.
    std::size_t WriteSectors(const std::uint8_t* sectors, std::size_t count);
    void CreateNextVolume();
    // False when the volume cannot be opened, or holds data that may not be overwritten.
    bool TryCreateVolume(const std::string& path);
    void CloseVolume();
    void WriteTrailer();
    // A streamed file's size into its record and the total into every data volume's header, each
    // changed sector sealed again and its parity amended.
    void WriteStreamedSize(const CompressionJob::StreamedSize& streamed);
    // Rewrites one written sector of a data volume through `change` (on its 510 payload bytes).
    void AmendSector(std::size_t volume, std::uint64_t sector, const std::function<void(std::uint8_t*)>& change);
    // Between two attempts at a volume: the stop check.
    void RequestFolder();

    CompressionJob& job_;
    std::unique_ptr<std::uint8_t[]> batch_;
    std::unique_ptr<std::uint8_t[]> sectors_;
    std::size_t batchFill_ = 0;
    bool advanceVolume_ = true;
    std::string volumesFolder_;
    CVelFile volume_;
    std::uint64_t sectorsInVolume_ = 0;
    ParityRing parity_;
    // Where each data volume starts: in the stream and in the count of sectors written.
    struct VolumeStart {
        std::string path;
        std::uint64_t streamOffset = 0;
        std::uint32_t firstSector = 0;
    };
    std::vector<VolumeStart> volumes_;
    std::uint64_t streamWritten_ = 0;
};

// Deletes, from the folder, the volumes of other archives that are at least retentionDays days older
// than this one (counted between local midnights). Read-only files, files that are not sound volumes
// of a known version, and the volumes of this archive stay.
void DeleteOldArchives(const JobState& job, const std::string& folder, const ArchiveHeader& header, int retentionDays);

} // namespace qx::archive
