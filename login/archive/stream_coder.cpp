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
}

std::size_t StreamDecompressor::Produce(std::uint8_t* out, std::size_t capacity)
{
    std::uint8_t* window = window_.get();
    std::size_t produced = 0;
    while (produced < capacity && remaining_ > 0) {
        if (copyLeft_ == 0) {
            if (DecodeFlag(decoder_, *model_)) {
                const std::uint32_t length = DecodeLengthCode(decoder_, *model_) + LzCompressor::kMinMatch;
                const std::uint32_t distance = DecodeDistanceCode(decoder_, *model_) + 1;
                copyFrom_ = (position_ - distance) & LzCompressor::kWindowMask;
                copyLeft_ = length;
                if (length > remaining_) {
                    // Only damaged data asks for more than the file holds; never write past its size.
                    overrun_ = true;
                    copyLeft_ = static_cast<std::uint32_t>(remaining_);
                }
            } else {
                const std::uint8_t byte = DecodeLiteral(decoder_, *model_, window[(position_ - 1) & LzCompressor::kWindowMask]);
                window[position_] = byte;
                position_ = (position_ + 1) & LzCompressor::kWindowMask;
                out[produced++] = byte;
                --remaining_;
                continue;
            }
        }
        // In one piece when neither side wraps and no byte is written before it is read; else byte by
        // byte, so that a copy that overlaps itself repeats the bytes it has just written.
        const std::uint32_t span = static_cast<std::uint32_t>(std::min<std::size_t>(copyLeft_, capacity - produced));
        const std::uint32_t distance = (position_ - copyFrom_) & LzCompressor::kWindowMask;
        if (distance >= span && copyFrom_ + span <= LzCompressor::kWindowSize &&
            position_ + span <= LzCompressor::kWindowSize) {
            std::memcpy(out + produced, window + copyFrom_, span);
            std::memmove(window + position_, window + copyFrom_, span);
            copyFrom_ = (copyFrom_ + span) & LzCompressor::kWindowMask;
            position_ = (position_ + span) & LzCompressor::kWindowMask;
            produced += span;
            copyLeft_ -= span;
            remaining_ -= span;
            continue;
        }
        while (copyLeft_ > 0 && produced < capacity) {
            const std::uint8_t byte = window[copyFrom_];
            window[position_] = byte;
            copyFrom_ = (copyFrom_ + 1) & LzCompressor::kWindowMask;
            position_ = (position_ + 1) & LzCompressor::kWindowMask;
            out[produced++] = byte;
            --copyLeft_;
            --remaining_;
        }
    }
    return produced;
}

} // namespace qx::archive
