#include "login/archive/stream_coder.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

StreamCompressor::StreamCompressor(int level, ParallelParseLayout layout)
    : parse_(lz_, layout), model_(std::make_unique<SymbolModel>())
{
    lz_.SetLevel(level);
    for (auto& block : blocks_)
        block.symbols.reserve(kSymbolsPerBlock);
    coder_ = std::thread([this] { RunCoder(); });
}

StreamCompressor::~StreamCompressor()
{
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
        Submit(true);
        while (inFlight_ > 0)
            CollectOldest(true);
    } catch (...) {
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
    if (inFlight_ == kBlocks)
        CollectOldest(true);
}

void StreamCompressor::CollectOldest(bool forward)
{
    fromCoder_.acquire();
    SymbolBlock& block = blocks_[oldest_];
    oldest_ = (oldest_ + 1) % kBlocks;
    --inFlight_;
    block.symbols.clear();
    if (forward)
        output_->Write(block.coded);
}

void StreamCompressor::RunCoder()
{
    for (std::size_t index = 0;; index = (index + 1) % kBlocks) {
        toCoder_.acquire();
        SymbolBlock& block = blocks_[index];
        if (block.exit)
            return;
        block.coded.clear();
        if (block.firstOfFile) {
            model_->Reset();
            encoder_.Start(block.coded);
        }
        encoder_.SetOutput(block.coded);
        for (const std::uint32_t word : block.symbols) {
            if (word & symbol::kMatch)
                EncodeMatch(encoder_, *model_, word >> 16 & 0x1FF, word & 0xFFFF);
            else
                EncodeLiteral(encoder_, *model_, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8));
        }
        if (block.lastOfFile)
            encoder_.Flush();
        fromCoder_.release();
    }
}

StreamDecompressor::StreamDecompressor()
    : window_(new std::uint8_t[LzCompressor::kWindowSize]()), model_(std::make_unique<SymbolModel>())
{
}

void StreamDecompressor::Start(ByteSource& source, std::uint64_t count)
{
    model_->Reset();
    decoder_.Start(source);
    window_[LzCompressor::kWindowSize - 1] = 0;
    position_ = 0;
    remaining_ = count;
    copyLeft_ = 0;
    overrun_ = false;
    if (count == 0)
        decoder_.Finish();
}

std::size_t StreamDecompressor::Produce(std::uint8_t* out, std::size_t capacity)
{
    // The state in locals: every byte stored could otherwise alias the members.
    std::uint8_t* const window = window_.get();
    SymbolModel& model = *model_;
    std::uint32_t position = position_;
    std::uint64_t remaining = remaining_;
    std::uint32_t copyLeft = copyLeft_;
    std::uint32_t copyFrom = copyFrom_;
    std::size_t produced = 0;
    while (produced < capacity && remaining > 0) {
        if (copyLeft == 0) {
            if (!DecodeFlag(decoder_, model)) {
                const std::uint8_t byte = DecodeLiteral(decoder_, model, window[(position - 1) & LzCompressor::kWindowMask]);
                window[position] = byte;
                position = (position + 1) & LzCompressor::kWindowMask;
                out[produced++] = byte;
                --remaining;
                continue;
            }
            const std::uint32_t length = DecodeLengthCode(decoder_, model) + LzCompressor::kMinMatch;
            const std::uint32_t distance = DecodeDistanceCode(decoder_, model) + 1;
            copyFrom = (position - distance) & LzCompressor::kWindowMask;
            copyLeft = length;
            if (length > remaining) {
                // Only damaged data asks for more than the file holds; never write past its size.
                overrun_ = true;
                copyLeft = static_cast<std::uint32_t>(remaining);
            }
        }
        // In one piece when neither side wraps and no byte is written before it is read; else byte by
        // byte, so that a copy that overlaps itself repeats the bytes it has just written.
        const std::uint32_t span = static_cast<std::uint32_t>(std::min<std::size_t>(copyLeft, capacity - produced));
        const std::uint32_t distance = (position - copyFrom) & LzCompressor::kWindowMask;
        if (distance >= span && copyFrom + span <= LzCompressor::kWindowSize &&
            position + span <= LzCompressor::kWindowSize) {
            std::memcpy(out + produced, window + copyFrom, span);
            std::memmove(window + position, window + copyFrom, span);
            copyFrom = (copyFrom + span) & LzCompressor::kWindowMask;
            position = (position + span) & LzCompressor::kWindowMask;
            produced += span;
            copyLeft -= span;
            remaining -= span;
            continue;
        }
        for (; copyLeft > 0 && produced < capacity; --copyLeft, --remaining) {
            const std::uint8_t byte = window[copyFrom];
            window[position] = byte;
            copyFrom = (copyFrom + 1) & LzCompressor::kWindowMask;
            position = (position + 1) & LzCompressor::kWindowMask;
            out[produced++] = byte;
        }
    }
    position_ = position;
    remaining_ = remaining;
    copyLeft_ = copyLeft;
    copyFrom_ = copyFrom;
    if (remaining == 0)
        decoder_.Finish();
    return produced;
}

} // namespace qx::archive
