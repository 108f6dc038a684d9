#pragma once
// The compression stage: writes the archive stream into the output queue's pieces. The source folder
// and the file records go in plain; each file's coded data is enciphered, the keystream restarting at
// every file.

#include "login/archive/archive_cipher.h"
#include "login/archive/compression_job.h"
#include "login/archive/stream_coder.h"

#include <span>

namespace qx::archive {

class CKompresjaCompressThread : private InputReader, private ByteSink {
public:
    explicit CKompresjaCompressThread(CompressionJob& job);
    void Run();

private:
    // Returns where in the stream the record's size field lies.
    std::uint64_t WriteRecord(const FileRecord& record);
    void WritePlain(std::span<const std::uint8_t> bytes);
    void NextOutputPiece();

    // The file's bytes from the input queue, one piece after another.
    std::size_t Read(std::uint8_t* into, std::size_t count) override;
    // Coded bytes from the compressor.
    void Write(std::span<const std::uint8_t> bytes) override;

    CompressionJob& job_;
    ArchiveCipher cipher_;
    StreamCompressor compressor_;
    const std::uint8_t* inputPiece_ = nullptr;
    std::size_t inputLength_ = 0;
    std::size_t inputPosition_ = 0;
    std::uint8_t* outputPiece_ = nullptr;
    std::size_t outputPosition_ = 0;
    std::uint64_t streamPosition_ = 0;  // bytes of the stream written so far
    std::uint64_t fileBytes_ = 0;       // bytes of the current file read so far
};

} // namespace qx::archive
