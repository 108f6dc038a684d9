#pragma once
// The decompression stage: reads the stream's folder and file records (plain) and decodes each file's
// data (deciphered on the way) into the output queue's buffers.

#include "login/archive/decompression_job.h"
#include "login/archive/keystream_ahead.h"
#include "login/archive/stream_coder.h"

#include <array>
#include <string>

namespace qx::archive {

class CDekompresjaDecompressThread : private ByteSource {
public:
    explicit CDekompresjaDecompressThread(DecompressionJob& job) : job_(job), keystream_(job.cipher), deciphered_(*this) {}
    void Run();

private:
    // Stream bytes; 0 for ever once the stream has ended.
    std::uint8_t Next() override;
    // Moves to the next piece once this one is read; false at the end of the stream.
    bool HasMore();
    std::string ReadText();
    std::uint64_t ReadNumber(int size);
    bool ReadRecord(FileRecord& record);
    void DecodeFile(std::uint64_t size);

    // The file's coded data, deciphered a block at a time. A block may reach past the file's end:
    // the keystream restarts with every file, and the bytes the decoder did not use stay in the
    // piece, enciphered, for the records that follow. A file's blocks start small and double, so
    // that a small file's restore deciphers little beyond its end and a large one's takes big blocks.
    class Deciphered : public ByteSource {
    public:
        explicit Deciphered(CDekompresjaDecompressThread& owner) : owner_(owner) {}
        void StartFile()
        {
            blockSize_ = kFirstBlockSize;
            offset_ = 0;
        }
        std::uint8_t Next() override;
        std::span<const std::uint8_t> Block() override;
        void Used(std::size_t count) override
        {
            owner_.position_ += count;
            offset_ += count;
        }

    private:
        static constexpr std::size_t kFirstBlockSize = 256;
        static constexpr std::size_t kBlockSize = KeystreamAhead::kBlockSize;
        CDekompresjaDecompressThread& owner_;
        std::size_t blockSize_ = kFirstBlockSize;
        std::uint64_t offset_ = 0;  // of the piece's position in the file's coded data
        std::array<std::uint8_t, kBlockSize> block_;
    };

    DecompressionJob& job_;
    KeystreamAhead keystream_;
    Deciphered deciphered_;
    StreamDecompressor decompressor_;
    const std::uint8_t* piece_ = nullptr;
    std::size_t size_ = kStreamPieceSize;
    std::size_t position_ = kStreamPieceSize;
    bool ended_ = false;
};

} // namespace qx::archive
