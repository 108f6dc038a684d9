#pragma once
// The LZ decoding of one file after another: a 65,536-byte window and the position the next
// symbol's bytes go to. The window is not cleared between files, so a match may reach into the
// file before. Bytes are decoded into a straight run behind the window's worth of history, so that
// a match is one forward copy in wide moves, with no wrap; the run slides back when it is full.

#include "login/archive/lz_compressor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qx::archive {

class LzDecompressor {
public:
    static constexpr std::uint32_t kWindowSize = LzCompressor::kWindowSize;
    // Most bytes one Decode call is asked for.
    static constexpr std::uint32_t kRun = 1u << 17;

    LzDecompressor() : buffer_(new std::uint8_t[kBufferSize]()) {}

    // A new file: its first literal's previous byte is 0; the window keeps the bytes before.
    void StartFile()
    {
        Slide();
        buffer_[kHistory - 1] = 0;
    }

    // Decoded bytes not yet handed out, at most capacity, copied to out; how many.
    std::size_t Take(std::uint8_t* out, std::size_t capacity)
    {
        const std::size_t n = std::min<std::size_t>(position_ - handed_, capacity);
        std::memcpy(out, buffer_.get() + handed_, n);
        handed_ += static_cast<std::uint32_t>(n);
        return n;
    }

    // The owner provides, in line:
    //   unsigned Flag();                               // 1: a match follows, 0: a literal
    //   unsigned LengthCode();                         // length - 3
    //   unsigned DistanceCode();                       // distance - 1
    //   std::uint8_t Literal(std::uint8_t previous);
    // Decodes symbols until at least `want` (at most kRun) bytes follow the position, or `left`,
    // the bytes the file still has, are all decoded; how many bytes it decoded. A match that asks
    // for more than the file has is cut at its end and sets `overrun`: only damaged data does that.
    template <class Owner>
    std::uint32_t Decode(Owner& owner, std::uint32_t want, std::uint64_t left, bool& overrun)
    {
        want = std::min(want, kRun);
        if (position_ + want > kHistory + kRun)
            Slide();
        // The position in a local: every byte stored could otherwise alias the member.
        std::uint8_t* const buffer = buffer_.get();
        const std::uint32_t start = position_;
        std::uint32_t position = start;
        const auto end = static_cast<std::uint32_t>(position + std::min<std::uint64_t>(left, kRun + LzCompressor::kMaxMatch));
        const std::uint32_t stop = static_cast<std::uint32_t>(std::min<std::uint64_t>(position + want, end));
        while (position < stop) {
            if (!owner.Flag()) {
                buffer[position] = owner.Literal(buffer[position - 1]);
                ++position;
                continue;
            }
            std::uint32_t length = owner.LengthCode() + LzCompressor::kMinMatch;
            const std::uint32_t distance = owner.DistanceCode() + 1;
            if (length > end - position) {
                overrun = true;
                length = end - position;
            }
            std::uint8_t* to = buffer + position;
            const std::uint8_t* from = to - distance;
            position += length;
            if (distance >= kMove) {
                // Whole moves past the end are overwritten by what follows.
                for (std::uint32_t k = 0; k < length; k += kMove)
                    std::memcpy(to + k, from + k, kMove);
            } else {
                // The copy overlaps itself: it repeats the bytes it has just written.
                for (std::uint32_t k = 0; k < length; ++k)
                    to[k] = from[k];
            }
        }
        position_ = position;
        return position - start;
    }

private:
    static constexpr std::uint32_t kHistory = kWindowSize;
    static constexpr std::uint32_t kMove = 16;  // a copy may write this far past its end
    static constexpr std::uint32_t kBufferSize = kHistory + kRun + LzCompressor::kMaxMatch + kMove;

    // Keeps only the window's worth of history before the position; every byte has been handed out.
    void Slide()
    {
        if (position_ > kHistory) {
            std::memmove(buffer_.get(), buffer_.get() + position_ - kHistory, kHistory);
            position_ = handed_ = kHistory;
        }
    }

    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint32_t position_ = kHistory;  // where the next symbol's bytes go
    std::uint32_t handed_ = kHistory;    // the first byte not yet handed out
};

} // namespace qx::archive
