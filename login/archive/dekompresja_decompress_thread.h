#pragma once
// The decompression stage: reads the stream's folder and file records (plain) and decodes each file's
// data (deciphered on the way) into the output queue's buffers.

#include "login/archive/decompression_job.h"
#include "login/archive/stream_coder.h"

#include <string>

namespace qx::archive {

class CDekompresjaDecompressThread : private ByteSource {
public:
    explicit CDekompresjaDecompressThread(DecompressionJob& job) : job_(job), deciphered_(*this) {}
    void Run();

private:
    // Stream bytes; 0 for ever once the stream has ended.
    std::uint8_t Next() override;
    std::string ReadText();
    std::uint64_t ReadNumber(int size);
    bool ReadRecord(FileRecord& record);
    void DecodeFile(std::uint64_t size);

    class Deciphered : public ByteSource {
    public:
        explicit Deciphered(CDekompresjaDecompressThread& owner) : owner_(owner) {}
        std::uint8_t Next() override { return owner_.job_.cipher.ApplyOne(owner_.Next()); }

    private:
        CDekompresjaDecompressThread& owner_;
    };

    DecompressionJob& job_;
    Deciphered deciphered_;
    StreamDecompressor decompressor_;
    const std::uint8_t* piece_ = nullptr;
    std::size_t size_ = kStreamPieceSize;
    std::size_t position_ = kStreamPieceSize;
    bool ended_ = false;
};

} // namespace qx::archive
