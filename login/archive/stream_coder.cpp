#include "login/archive/stream_coder.h"

namespace qx::archive {

namespace {
constexpr std::uint32_t kIndexMask = LzCompressor::kWindowSize - 1;
}

StreamCompressor::StreamCompressor(int level) : model_(std::make_unique<SymbolModel>())
{
    lz_.SetLevel(level);
}

void StreamCompressor::Compress(InputReader& input, ByteSink& output)
{
    input_ = &input;
    model_->Reset();
    encoder_.Start(output);
    lz_.Compress(*this);
    encoder_.Flush();
    input_ = nullptr;
}

void StreamCompressor::EmitLiteral(std::uint8_t byte, std::uint8_t previous)
{
    EncodeLiteral(encoder_, *model_, byte, previous);
}

void StreamCompressor::EmitMatch(unsigned lengthCode, unsigned distanceCode)
{
    EncodeMatch(encoder_, *model_, lengthCode, distanceCode);
}

std::size_t StreamCompressor::ReadInput(std::uint8_t* into, std::size_t count) { return input_->Read(into, count); }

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
                copyFrom_ = (position_ - distance) & kIndexMask;
                copyLeft_ = length;
                if (length > remaining_) {
                    // Only damaged data asks for more than the file holds; never write past its size.
                    overrun_ = true;
                    copyLeft_ = static_cast<std::uint32_t>(remaining_);
                }
            } else {
                const std::uint8_t byte = DecodeLiteral(decoder_, *model_, window[(position_ - 1) & kIndexMask]);
                window[position_] = byte;
                position_ = (position_ + 1) & kIndexMask;
                out[produced++] = byte;
                --remaining_;
                continue;
            }
        }
        // Byte by byte: an overlapping copy repeats the bytes it has just written.
        while (copyLeft_ > 0 && produced < capacity) {
            const std::uint8_t byte = window[copyFrom_];
            window[position_] = byte;
            copyFrom_ = (copyFrom_ + 1) & kIndexMask;
            position_ = (position_ + 1) & kIndexMask;
            out[produced++] = byte;
            --copyLeft_;
            --remaining_;
        }
    }
    return produced;
}

} // namespace qx::archive
