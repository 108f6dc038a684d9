#pragma once
// The LZ77 parse of one file: a 64 KiB sliding window, hash chains over three-byte prefixes and
// one-step lazy evaluation. The window carries slack beyond its end that mirrors its start, so that
// matches are compared without wrapping indexes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qx::archive {

class LzCompressor {
public:
    static constexpr std::uint32_t kWindowSize = 65536;
    static constexpr std::uint32_t kSlack = 1028;
    static constexpr std::uint32_t kMinMatch = 3;
    static constexpr std::uint32_t kMaxMatch = 514;
    static constexpr int kMaxLevel = 15;
    static constexpr std::uint32_t kWindowMask = kWindowSize - 1;

    LzCompressor();
    // Clamped to 0..15; selects how many chain candidates a search may look at.
    void SetLevel(int level);
    int Level() const { return level_; }

    // Parses one file. The owner, called in line for every step, provides
    //   void EmitLiteral(std::uint8_t byte, std::uint8_t previous);
    //   void EmitMatch(unsigned lengthCode, unsigned distanceCode);   // length - 3, distance - 1
    //   std::size_t ReadInput(std::uint8_t* into, std::size_t count);  // fewer only at the end
    template <class Owner>
    void Compress(Owner& owner);

private:
    std::uint32_t FindMatch(std::uint32_t position, std::uint32_t available, bool wrapped,
                            std::uint32_t& matchPosition) const;

    // The next kLinks positions of a position's hash chain, taken when it is inserted: one load yields
    // several candidates, so the walk is not held up by one dependent load per candidate. A copied
    // link can only go out of date when its slot was reused by a newer position, and that position
    // fails the age test before anything after it is used, so the walk visits what a walk of single
    // links would.
    static constexpr int kLinks = 4;
    struct ChainLinks {
        std::uint16_t next[kLinks];
    };
    static_assert(sizeof(ChainLinks) == sizeof(std::uint64_t));
    void Insert(std::uint32_t position, std::uint32_t hash)
    {
        const std::uint16_t first = head_[hash];
        const ChainLinks following = links_[first];
        ChainLinks& links = links_[position];
        links.next[0] = first;
        for (int k = 1; k < kLinks; ++k)
            links.next[k] = following.next[k - 1];
        head_[hash] = static_cast<std::uint16_t>(position);
    }

    std::unique_ptr<std::uint8_t[]> window_;
    // Both survive from file to file: every candidate is checked against the window, so stale
    // entries cost time, never correctness.
    std::unique_ptr<std::uint16_t[]> head_;
    std::unique_ptr<ChainLinks[]> links_;
    unsigned chainLimitFirst_ = 0;  // until the window first wraps
    unsigned chainLimitAfter_ = 0;
    int level_ = 0;
};

template <class Owner>
void LzCompressor::Compress(Owner& owner)
{
    std::uint8_t* window = window_.get();
    const auto n = static_cast<std::uint32_t>(owner.ReadInput(window, kMaxMatch));
    if (n == 0)
        return;
    std::uint32_t hash = ((window[0] << 6 ^ window[1]) << 6 ^ window[2]) & kWindowMask;
    head_[hash] = 0;
    window[kWindowSize - 1] = 0;
    owner.EmitLiteral(window[0], 0);

    std::uint32_t position = 0;
    // Bytes in the window from the position after the next step on.
    auto available = static_cast<std::uint32_t>(n + owner.ReadInput(window + n, 1) - 1);
    std::uint32_t step = 1;
    bool wrapped = false;
    bool pending = false;
    std::uint32_t pendingLength = 0;
    std::uint32_t pendingPosition = 0;

    while (available != 0) {
        const std::uint32_t end = position + step + available;
        if (end > kWindowSize) {
            wrapped = true;
            std::memcpy(window, window + kWindowSize, end - kWindowSize);
        }
        for (std::uint32_t k = 0; k < step; ++k) {
            position = (position + 1) & kWindowMask;
            hash = ((hash << 6) ^ window[position + 2]) & kWindowMask;
            Insert(position, hash);
        }

        std::uint32_t matchPosition = 0;
        std::uint32_t best = FindMatch(position, available, wrapped, matchPosition);
        if (best == kMinMatch && ((position - matchPosition) & kWindowMask) > kMaxMatch)
            best = kMinMatch - 1;

        if (pending) {
            if (best > pendingLength) {
                owner.EmitLiteral(window[(position - 1) & kWindowMask], window[(position - 2) & kWindowMask]);
                pendingLength = best;
                pendingPosition = matchPosition;
                step = 1;
            } else {
                owner.EmitMatch(pendingLength - kMinMatch, ((position - 1 - pendingPosition) & kWindowMask) - 1);
                pending = false;
                step = pendingLength - 1;
            }
        } else if (best >= kMinMatch) {
            pending = true;
            pendingLength = best;
            pendingPosition = matchPosition;
            step = 1;
        } else {
            owner.EmitLiteral(window[position], window[(position - 1) & kWindowMask]);
            step = 1;
        }
        available = static_cast<std::uint32_t>(available + owner.ReadInput(window + position + available, step) - step);
    }
}

} // namespace qx::archive
