#pragma once
// One file's coded data in the archive stream: the LZ parse, its literals and matches coded bit by bit
// with the ELS coder. The stream has no end symbol; the reader knows the file's size from its record,
// and the encoder's final value lets it check that the coded data ended where it should.

#include "login/archive/els_coder.h"
#include "login/archive/lz_compressor.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qx::archive {

class InputReader {
public:
    // Up to count bytes; fewer only at the end of the file.
    virtual std::size_t Read(std::uint8_t* into, std::size_t count) = 0;

protected:
    ~InputReader() = default;
};

class StreamCompressor : private LzCompressor::Owner {
public:
    explicit StreamCompressor(int level = 7);
    void SetLevel(int level) { lz_.SetLevel(level); }

    // Codes one whole file; the coded bytes leave through output one at a time.
    void Compress(InputReader& input, ByteSink& output);

private:
    void EmitLiteral(std::uint8_t byte, std::uint8_t previous) override;
    void EmitMatch(unsigned lengthCode, unsigned distanceCode) override;
    std::size_t ReadInput(std::uint8_t* into, std::size_t count) override;

    LzCompressor lz_;
    std::unique_ptr<SymbolModel> model_;
    ElsEncoder encoder_;
    InputReader* input_ = nullptr;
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
    std::unique_ptr<std::uint8_t[]> window_;  // circular, not cleared between files
    std::uint32_t position_ = 0;
    std::unique_ptr<SymbolModel> model_;
    ElsDecoder decoder_;
    std::uint64_t remaining_ = 0;
    std::uint32_t copyLeft_ = 0;    // bytes of the current match still to copy
    std::uint32_t copyFrom_ = 0;
    bool overrun_ = false;          // a match reached past the end of the file
};

} // namespace qx::archive
