#include "login/archive/lz_compressor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qx::archive {

namespace {

// How far a and b agree, at most limit. Both may be read up to 31 bytes past the limit. Most matches
// are shorter than 32 bytes: they end in the first round, so that where they end costs no mispredicted
// branch.
std::uint32_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t limit)
{
    std::uint32_t length = 0;
    for (;;) {
#if defined(__SSE2__)
        const auto equal = [&](std::uint32_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        };
        const std::uint32_t differ = ~(equal(length) | equal(length + 16) << 16);
#else
        std::uint32_t differ = 0;
        for (std::uint32_t k = 0; k < 32; ++k)
            differ |= static_cast<std::uint32_t>(a[length + k] != b[length + k]) << k;
#endif
        if (differ != 0) {
            length += static_cast<std::uint32_t>(std::countr_zero(differ));
            break;
        }
        length += 32;
        if (length >= limit)
            break;
    }
    return std::min(length, limit);
}

std::uint64_t Load64(const std::uint8_t* bytes)
{
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

LzCompressor::LzCompressor()
    : tables_(MakeTable<Tables>()), windowMemory_(std::make_unique<std::uint8_t[]>(kWindowSize + kSlack)),
      window_(windowMemory_.get()), chains_(tables_->chains), links_(tables_->links)
{
    SetLevel(0);
}

void LzCompressor::Place(std::uint64_t offset, const std::uint8_t* bytes, std::uint32_t count)
{
    std::uint8_t* window = window_;
    while (count > 0) {
        const auto index = static_cast<std::uint32_t>(offset & kWindowMask);
        const std::uint32_t n = std::min(count, kWindowSize - index);
        std::memcpy(window + index, bytes, n);
        if (offset >= kWindowSize && index < kSlack)
            std::memcpy(window + kWindowSize + index, bytes, std::min(n, kSlack - index));
        offset += n;
        bytes += n;
        count -= n;
    }
}

void LzCompressor::SetLevel(int level)
{
    level_ = std::clamp(level, 0, kMaxLevel);
    chainLimitFirst_ = level_ == kMaxLevel ? 65535u : 2u << level_;
    chainLimitAfter_ = 1u << level_;
}

// Candidates are valid while they lie, cyclically, between the oldest byte still in the window and
// the current position, each older than the one before.
std::uint32_t LzCompressor::FindMatch(std::uint32_t position, ChainLinks links, std::uint32_t available, bool wrapped,
                                      std::uint32_t beat, std::uint32_t& matchPosition) const
{
    if (available < kMinMatch || beat >= available)
        return beat;
    const std::uint32_t oldest = wrapped ? (position + available) & kWindowMask : 0;
    // Until the window wraps (all of most files), and while the valid span does not run across the
    // window's end, an index below the oldest gives an age past every valid one without a mask.
    if (oldest <= position)
        return Search<~std::uint32_t{0}>(position, links, available, oldest, wrapped, beat, matchPosition);
    return Search<kWindowMask>(position, links, available, oldest, wrapped, beat, matchPosition);
}

template <std::uint32_t kAgeMask>
std::uint32_t LzCompressor::Search(std::uint32_t position, ChainLinks links, std::uint32_t available, std::uint32_t oldest, bool wrapped,
                                   std::uint32_t beat, std::uint32_t& matchPosition) const
{
    static_assert(kMaxMatch + 31 < kSlack, "a match is measured 32 bytes a round, within the window's slack");
    std::uint32_t best = beat;
    const std::uint8_t* window = window_;
    const std::uint8_t* current = window + position;
    std::uint32_t lastAge = (position - oldest) & kWindowMask;
    unsigned chain = wrapped ? chainLimitAfter_ : chainLimitFirst_;
    // Only a candidate that agrees with the current bytes up to the one just past the best match so
    // far can beat it: up to eight of them, that one the last, are compared at once. Few candidates
    // pass, and few of those fail to beat it, so the walk runs straight through a group and measures
    // a match out of its way.
    const std::uint8_t* probe = window;
    std::uint64_t probeMask = 0;
    std::uint64_t target = 0;
    const auto aim = [&] {
        const std::uint32_t probeStart = best < 7 ? 0 : best - 7;
        probe = window + probeStart;
        probeMask = ~std::uint64_t{0} >> (8 * (7 - (best - probeStart)));
        target = Load64(current + probeStart) & probeMask;
    };
    aim();
    bool ended = false;
    const auto visit = [&](std::uint32_t candidate) {
        const std::uint32_t age = (candidate - oldest) & kAgeMask;
        if (age >= lastAge) {
            ended = true;
            return;
        }
        lastAge = age;
        if ((Load64(probe + candidate) & probeMask) != target) [[likely]]
            return;
        const std::uint32_t length = MatchLength(window + candidate, current, available);
        if (length > best) {
            best = length;
            matchPosition = candidate;
            ended = length == available;
            aim();
        }
    };
    // Links are fetched a group ahead of their use: a chain jumps all over the table.
    while (chain >= kLinks) {
        auto low = static_cast<std::uint64_t>(links);
        auto high = static_cast<std::uint64_t>(links >> 64);
        const auto last = static_cast<std::uint32_t>(high >> 48);
        __builtin_prefetch(&links_[last]);
#pragma GCC unroll 4
        for (int k = 0; k < kLinks / 2; ++k, low >>= 16) {
            visit(static_cast<std::uint32_t>(low & 0xFFFF));
            if (ended)
                return best;
        }
#pragma GCC unroll 4
        for (int k = 0; k < kLinks / 2; ++k, high >>= 16) {
            visit(static_cast<std::uint32_t>(high & 0xFFFF));
            if (ended)
                return best;
        }
        chain -= kLinks;
        links = links_[last];
    }
    for (unsigned k = 0; k < chain && !ended; ++k)
        visit(static_cast<std::uint32_t>(links >> (16 * k)) & 0xFFFF);
    return best;
}

} // namespace qx::archive
