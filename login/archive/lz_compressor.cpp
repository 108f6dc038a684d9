#include "login/archive/lz_compressor.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

namespace {

std::uint32_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t limit)
{
    std::uint32_t length = 0;
    while (length + 8 <= limit) {
        std::uint64_t x, y;
        std::memcpy(&x, a + length, 8);
        std::memcpy(&y, b + length, 8);
        if (x != y)
            return length + static_cast<std::uint32_t>(__builtin_ctzll(x ^ y) / 8);
        length += 8;
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

std::uint16_t Load16(const std::uint8_t* bytes)
{
    std::uint16_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

LzCompressor::LzCompressor()
    : tables_(MakeTable<Tables>()), window_(tables_->window), head_(tables_->head), links_(tables_->links)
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
std::uint32_t LzCompressor::FindMatch(std::uint32_t position, std::uint32_t available, bool wrapped,
                                      std::uint32_t beat, std::uint32_t& matchPosition) const
{
    std::uint32_t best = beat;
    if (available < kMinMatch || best >= available)
        return best;
    const std::uint8_t* window = window_;
    const std::uint8_t* current = window + position;
    const std::uint32_t oldest = wrapped ? (position + available) & kWindowMask : 0;
    std::uint32_t lastAge = (position - oldest) & kWindowMask;
    unsigned chain = wrapped ? chainLimitAfter_ : chainLimitFirst_;
    // Only a candidate that agrees with the current bytes up to the one just past the best match so
    // far can beat it: the last two of them are compared at once. Few candidates pass, so the walk
    // runs straight through a group and measures a match out of its way.
    const std::uint8_t* probe = window + best - 1;
    std::uint16_t target = Load16(current + best - 1);
    bool ended = false;
    const auto visit = [&](std::uint32_t candidate) {
        const std::uint32_t age = (candidate - oldest) & kWindowMask;
        if (age >= lastAge) {
            ended = true;
            return;
        }
        lastAge = age;
        if (Load16(probe + candidate) != target) [[likely]]
            return;
        const std::uint32_t length = MatchLength(window + candidate, current, available);
        if (length > best) {
            best = length;
            matchPosition = candidate;
            ended = length == available;
            probe = window + best - 1;
            target = Load16(current + best - 1);
        }
    };
    // Links are fetched a group ahead of their use: a chain jumps all over the table.
    ChainLinks links = links_[position];
    while (chain >= kLinks) {
        const auto last = static_cast<std::uint32_t>(links >> (16 * (kLinks - 1)));
        __builtin_prefetch(&links_[last]);
#pragma GCC unroll 4
        for (int k = 0; k < kLinks; ++k) {
            visit(static_cast<std::uint32_t>(links >> (16 * k)) & 0xFFFF);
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
