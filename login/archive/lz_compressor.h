#pragma once
// The LZ77 parse of one file: a 64 KiB sliding window, hash chains over three-byte prefixes and
// one-step lazy evaluation. The window carries slack beyond its end that mirrors its start, so that
// matches are compared without wrapping indexes.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qx::archive {

class LzCompressor {
public:
    static constexpr std::uint32_t kWindowSize = 65536;
    static constexpr std::uint32_t kSlack = 1028;
    static constexpr std::uint32_t kMinMatch = 3;
    static constexpr std::uint32_t kMaxMatch = 514;
    static constexpr int kMaxLevel = 15;

    class Owner {
    public:
        virtual void EmitLiteral(std::uint8_t byte, std::uint8_t previous) = 0;
        virtual void EmitMatch(unsigned lengthCode, unsigned distanceCode) = 0;
        // Up to count bytes of the file; fewer only at its end.
        virtual std::size_t ReadInput(std::uint8_t* into, std::size_t count) = 0;

    protected:
        ~Owner() = default;
    };

    LzCompressor();
    // Clamped to 0..15; selects how many chain candidates a search may look at.
    void SetLevel(int level);
    int Level() const { return level_; }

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
    void Insert(std::uint32_t position, std::uint32_t hash);

    std::unique_ptr<std::uint8_t[]> window_;
    // Both survive from file to file: every candidate is checked against the window, so stale
    // entries cost time, never correctness.
    std::unique_ptr<std::uint16_t[]> head_;
    std::unique_ptr<ChainLinks[]> links_;
    unsigned chainLimitFirst_ = 0;  // until the window first wraps
    unsigned chainLimitAfter_ = 0;
    int level_ = 0;
};

} // namespace qx::archive
