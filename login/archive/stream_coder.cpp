/*
 * Codes a file's symbols on a second thread and decodes them on the caller's. Take fills a ring of
 * blocks, Submit hands each on to RunCoder, and CollectOldest takes it back and writes its coded
 * bytes. Both sides walk the ring in the same order, so the two semaphores alone decide who may
 * touch a block. For reading, call Start once per file, then Produce, which has Decode refill lz_
 * when it runs dry.
 */
#include "login/archive/stream_coder.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

StreamCompressor::StreamCompressor(int level, ParallelParseLayout layout)
    : parse_(lz_, layout), model_(MakeTable<SymbolModel>())
{
    lz_.SetLevel(level);
    for (auto& block : blocks_)
        block.symbols.reserve(kSymbolsPerBlock);
    coder_ = std::thread([this] { RunCoder(); });
}

StreamCompressor::~StreamCompressor()
{
    // Nothing is in flight between files, so the coder is waiting at this very index; the flag
    // must be set before the release that lets it look.
    blocks_[filling_].exit = true;
    toCoder_.release();
    coder_.join();
}

void StreamCompressor::Compress(InputReader& input, ByteSink& output)
{
    output_ = &output;
    firstOfFile_ = true;
    try {
        parse_.Parse(input, *this);
        // Submitted even if empty: after no symbols, or exactly 16384, a block must still carry
        // the flag that flushes the encoder.
        Submit(true);
        while (inFlight_ > 0)
            CollectOldest(true);
    } catch (...) {
        // The coder finishes every block it was given, so each is collected, its output dropped,
        // to keep semaphores and indices in step for the next file.
        while (inFlight_ > 0)
            CollectOldest(false);
        blocks_[filling_].symbols.clear();
        throw;
    }
}

void StreamCompressor::Take(std::span<const std::uint32_t> symbols)
{
    while (!symbols.empty()) {
        std::vector<std::uint32_t>& filling = blocks_[filling_].symbols;
        // With 16380 symbols in the block and 10 arriving, 4 fit, the block is submitted and 6
        // open the next one.
        const std::size_t n = std::min(symbols.size(), kSymbolsPerBlock - filling.size());
        filling.insert(filling.end(), symbols.begin(), symbols.begin() + static_cast<std::ptrdiff_t>(n));
        symbols = symbols.subspan(n);
        if (filling.size() == kSymbolsPerBlock)
            Submit(false);
    }
}

void StreamCompressor::Submit(bool lastOfFile)
{
    SymbolBlock& block = blocks_[filling_];
    block.firstOfFile = firstOfFile_;
    block.lastOfFile = lastOfFile;
    firstOfFile_ = false;
    ++inFlight_;
    toCoder_.release();
    filling_ = (filling_ + 1) % kBlocks;
    // With all eight blocks handed over, filling_ has come round to the oldest, which must be back
    // before Take writes into it.
    if (inFlight_ == kBlocks)
        CollectOldest(true);
}

void StreamCompressor::CollectOldest(bool forward)
{
    fromCoder_.acquire();
    SymbolBlock& block = blocks_[oldest_];
    oldest_ = (oldest_ + 1) % kBlocks;
    --inFlight_;
    // The bookkeeping is complete before Write, which may throw; Compress then drains exactly the
    // blocks still out.
    block.symbols.clear();
    if (forward)
        output_->Write(block.coded.Bytes());
}

void StreamCompressor::RunCoder()
{
    for (std::size_t index = 0;; index = (index + 1) % kBlocks) {
        toCoder_.acquire();
        SymbolBlock& block = blocks_[index];
        if (block.exit)
            return;
        if (block.firstOfFile) {
            model_->Reset();
            encoder_.Start();
        }
        SymbolModel& model = *model_;
        ElsEncoder::Registers registers = encoder_.Hold(block.coded, block.symbols.size() * kMaxBitsPerSymbol);
        for (const std::uint32_t word : block.symbols) {
            // A match carries 9 bits from bit 16 and 16 bits below them; a literal word 0x6141
            // passes 0x41, then 0x61.
            if (word & symbol::kMatch)
                EncodeMatch(registers, model, word >> 16 & 0x1FF, word & 0xFFFF);
            else
                EncodeLiteral(registers, model, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8));
        }
        if (block.lastOfFile)
            encoder_.Flush(registers, block.coded);
        else
            encoder_.Release(registers, block.coded);
        fromCoder_.release();
    }
}

StreamDecompressor::StreamDecompressor() : model_(std::make_unique<SymbolModel>()) {}

void StreamDecompressor::Start(ByteSource& source, std::uint64_t count)
{
    model_->Reset();
    decoder_.Start(source);
    lz_.StartFile();
    remaining_ = undecoded_ = count;
    overrun_ = false;
    // Decode never runs for an empty file, so the decoder is finished here instead.
    if (count == 0)
        decoder_.Finish();
}

std::size_t StreamDecompressor::Produce(std::uint8_t* out, std::size_t capacity)
{
    std::size_t produced = 0;
    for (;;) {
        const std::size_t n = lz_.Take(out + produced, capacity - produced);
        produced += n;
        remaining_ -= n;
        if (produced == capacity || undecoded_ == 0)
            return produced;
        // The minimum is taken before the cast, so a capacity of 4 GiB does not turn into 0.
        Decode(static_cast<std::uint32_t>(std::min<std::size_t>(capacity - produced, LzDecompressor::kRun)));
    }
}

namespace {

// The coder's symbols as the LZ decoding asks for them; the coder's state is a local copy, which
// every byte the decoding stores could otherwise alias.
struct CodedSymbols {
    ElsDecoder decoder;
    SymbolModel& model;

    unsigned Flag() { return DecodeFlag(decoder, model); }
    unsigned LengthCode() { return DecodeLengthCode(decoder, model); }
    unsigned DistanceCode() { return DecodeDistanceCode(decoder, model); }
    std::uint8_t Literal(std::uint8_t previous) { return DecodeLiteral(decoder, model, previous); }
};

} // namespace

void StreamDecompressor::Decode(std::uint32_t want)
{
    CodedSymbols symbols{decoder_, *model_};
    undecoded_ -= lz_.Decode(symbols, want, undecoded_, overrun_);
    // Without this copy back, the next call would resume from the old coder state.
    decoder_ = symbols.decoder;
    if (undecoded_ == 0)
        decoder_.Finish();
}

} // namespace qx::archive
