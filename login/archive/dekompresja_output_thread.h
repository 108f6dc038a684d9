#pragma once
// The output stage of a decompression: creates each file below the target folder, writes it and gives
// it its times and attributes; after the last file it checks the trailer's parity.

#include "login/archive/decompression_job.h"

namespace qx::archive {

class CDekompresjaOutputThread {
public:
    explicit CDekompresjaOutputThread(DecompressionJob& job) : job_(job) {}
    void Run();

private:
    void WriteFile(const FileRecord& record);
    void VerifyTrailer();

    DecompressionJob& job_;
};

} // namespace qx::archive
