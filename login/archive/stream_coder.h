#pragma once
// One file's coded data in the archive stream: the LZ parse, its literals and matches coded bit by bit
// with the ELS coder. The stream has no end symbol; the reader knows the file's size from its record,
// and the encoder's final value lets it check that the coded data ended where it should.

#include "login/archive/els_coder.h"
#include "login/archive/lz_compressor.h"
#include "login/archive/lz_decompressor.h"
#include "login/archive/parallel_parse.h"
#include "login/archive/table_memory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <span>
#include <thread>
#include <vector>

namespace qx::archive {

class InputReader {
public:
    // Up to count bytes; fewer only at the end of the file.
    virtual std::size_t Read(std::uint8_t* into, std::size_t count) = 0;

protected:
    ~InputReader() = default;
};

class ByteSink {
public:
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;

protected:
    ~ByteSink() = default;
};

// The parse runs on the caller's thread, or on workers of its own for a large file (ParallelParse),
// and the bit coding on a thread of the compressor's own, so that the parts of the work overlap; the
// input and the sink are only used on the caller's thread. The coded bytes are exactly those of a
// parse and a coder that run in line.
class StreamCompressor : private SymbolSink {
public:
    explicit StreamCompressor(int level = 7, ParallelParseLayout layout = {});
    ~StreamCompressor();
    StreamCompressor(const StreamCompressor&) = delete;
    StreamCompressor& operator=(const StreamCompressor&) = delete;

    // Codes one whole file. An exception from the input or the sink leaves the compressor ready for
    // the next file.
    void Compress(InputReader& input, ByteSink& output);

private:
    struct SymbolBlock {
        std::vector<std::uint32_t> symbols;
        CodedBytes coded;
        bool firstOfFile = false;
        bool lastOfFile = false;
        bool exit = false;
    };
    // Room for most of a parse segment's symbols, so that handing them over seldom waits for the
    // coder's turn on a busy processor.
    static constexpr std::size_t kBlocks = 8;
    static constexpr std::size_t kSymbolsPerBlock = 16384;

    void Take(std::span<const std::uint32_t> symbols) override;
    void Submit(bool lastOfFile);
    void CollectOldest(bool forward);
    void RunCoder();

    LzCompressor lz_;
    ParallelParse parse_;
    ByteSink* output_ = nullptr;

    std::array<SymbolBlock, kBlocks> blocks_;
    std::size_t filling_ = 0;   // the block the parse writes into
    std::size_t oldest_ = 0;    // the oldest block handed to the coder
    std::size_t inFlight_ = 0;
    bool firstOfFile_ = false;
    std::counting_semaphore<kBlocks> toCoder_{0};
    std::counting_semaphore<kBlocks> fromCoder_{0};

    // Owned by the coder thread.
    TableMemory<SymbolModel> model_;
    ElsEncoder encoder_;
    std::thread coder_;
};

class StreamDecompressor {
public:
    StreamDecompressor();

    // Reads the coder's first two bytes; the file yields count bytes.
    void Start(ByteSource& source, std::uint64_t count);
    // The next bytes of the file, at most capacity; 0 once it is complete.
    std::size_t Produce(std::uint8_t* out, std::size_t capacity);
    std::uint64_t Remaining() const { return remaining_; }
    // Once Remaining() is 0: the coded data was consistent and ended exactly where it should.
    bool Intact() const { return !overrun_ && decoder_.EndCheck(); }

private:
    // Decodes symbols until at least want bytes (at most the rest of the file) are ready.
    void Decode(std::uint32_t want);

    LzDecompressor lz_;
    std::unique_ptr<SymbolModel> model_;
    ElsDecoder decoder_;
    std::uint64_t remaining_ = 0;   // not yet handed out
    std::uint64_t undecoded_ = 0;
    bool overrun_ = false;          // a match reached past the end of the file
};

} // namespace qx::archive
