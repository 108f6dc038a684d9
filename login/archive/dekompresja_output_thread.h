#pragma once
// The output stage of a decompression: creates each file below the target folder, writes it and gives
// it its times and attributes, or hands it to the caller's stream; after the last file it checks the
// trailer's parity.

#include "login/archive/decompression_job.h"

#include <functional>
#include <span>

namespace qx::archive {

class CDekompresjaOutputThread {
public:
    explicit CDekompresjaOutputThread(DecompressionJob& job) : job_(job) {}
    void Run();

private:
    void WriteFile(const FileRecord& record);
    void StreamFile(const FileRecord& record, RestoredFileStream& stream);
    // The file's pieces in order, each to `take`, up to its last (shorter) one.
    void TakePieces(const FileRecord& record, const std::function<void(std::span<const std::uint8_t>)>& take);
    void VerifyTrailer();

    DecompressionJob& job_;
};

} // namespace qx::archive
