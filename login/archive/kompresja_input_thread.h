#pragma once
// The input stage of a compression: counts the files first (their total goes into the header before
// any volume is written), then announces each file on the record queue and feeds its bytes in pieces.
// A streamed file is announced with no size; its size and the total are written at the end.

#include "login/archive/compression_job.h"
#include "login/archive/vel_file.h"

namespace qx::archive {

class CKompresjaInputThread {
public:
    explicit CKompresjaInputThread(CompressionJob& job) : job_(job) {}
    void Run();

private:
    void CountFiles(const std::string& sourceFolder);
    void ArchiveFile(const std::string& path, std::size_t sourceFolderLength);
    // Opens a found file for reading unless it vanished or is a volume of this very archive.
    bool OpenUnlessOwnVolume(const std::string& path, CVelFile& file);
    void SendData(CVelFile& file, std::uint64_t size);
    // The stream of params.compressFrom as the one file, its size left for the end.
    void ArchiveStream(FileStreamSource& source);

    CompressionJob& job_;
};

} // namespace qx::archive
