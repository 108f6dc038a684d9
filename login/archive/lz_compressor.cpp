#include "login/archive/lz_compressor.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

namespace {

constexpr std::uint32_t kIndexMask = LzCompressor::kWindowSize - 1;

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

} // namespace

LzCompressor::LzCompressor()
    : window_(new std::uint8_t[kWindowSize + kSlack]()),
      head_(new std::uint16_t[kWindowSize]()),
      links_(new ChainLinks[kWindowSize]())
{
    SetLevel(0);
}

void LzCompressor::SetLevel(int level)
{
    level_ = std::clamp(level, 0, kMaxLevel);
    chainLimitFirst_ = level_ == kMaxLevel ? 65535u : 2u << level_;
    chainLimitAfter_ = 1u << level_;
}

void LzCompressor::Insert(std::uint32_t position, std::uint32_t hash)
{
    const std::uint16_t first = head_[hash];
    const ChainLinks following = links_[first];
    ChainLinks& links = links_[position];
    links.next[0] = first;
    for (int k = 1; k < kLinks; ++k)
        links.next[k] = following.next[k - 1];
    head_[hash] = static_cast<std::uint16_t>(position);
}

// Candidates are valid while they lie, cyclically, between the oldest byte still in the window and
// the current position, each older than the one before.
std::uint32_t LzCompressor::FindMatch(std::uint32_t position, std::uint32_t available, bool wrapped,
                                      std::uint32_t& matchPosition) const
{
    std::uint32_t best = kMinMatch - 1;
    if (available < kMinMatch)
        return best;
    const std::uint8_t* window = window_.get();
    const std::uint8_t* current = window + position;
    const std::uint32_t oldest = wrapped ? (position + available) & kIndexMask : 0;
    std::uint32_t lastAge = (position - oldest) & kIndexMask;
    unsigned chain = wrapped ? chainLimitAfter_ : chainLimitFirst_;
    // Only a candidate that agrees at the byte just past the best match so far can beat it.
    const std::uint8_t* probe = window + best;
    std::uint8_t target = current[best];
    std::uint64_t links;
    std::memcpy(&links, &links_[position], sizeof links);
    for (;;) {
        const std::uint32_t last = static_cast<std::uint32_t>(links >> (16 * (kLinks - 1)));
        __builtin_prefetch(&links_[last]);
        const unsigned count = chain < kLinks ? chain : kLinks;
        for (unsigned k = 0; k < count; ++k, links >>= 16) {
            const std::uint32_t candidate = links & 0xFFFF;
            const std::uint32_t age = (candidate - oldest) & kIndexMask;
            if (age >= lastAge)
                return best;
            lastAge = age;
            if (probe[candidate] != target)
                continue;
            const std::uint32_t length = MatchLength(window + candidate, current, available);
            if (length > best) {
                best = length;
                matchPosition = candidate;
                if (length == available)
                    return best;
                probe = window + best;
                target = current[best];
            }
        }
        if (chain <= kLinks)
            return best;
        chain -= kLinks;
        std::memcpy(&links, &links_[last], sizeof links);
    }
}

void LzCompressor::Compress(Owner& owner)
{
    std::uint8_t* window = window_.get();
    const auto n = static_cast<std::uint32_t>(owner.ReadInput(window, kMaxMatch));
    if (n == 0)
        return;
    std::uint32_t hash = ((window[0] << 6 ^ window[1]) << 6 ^ window[2]) & kIndexMask;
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
            position = (position + 1) & kIndexMask;
            hash = ((hash << 6) ^ window[position + 2]) & kIndexMask;
            Insert(position, hash);
        }

        std::uint32_t matchPosition = 0;
        std::uint32_t best = FindMatch(position, available, wrapped, matchPosition);
        if (best == kMinMatch && ((position - matchPosition) & kIndexMask) > kMaxMatch)
            best = kMinMatch - 1;

        if (pending) {
            if (best > pendingLength) {
                owner.EmitLiteral(window[(position - 1) & kIndexMask], window[(position - 2) & kIndexMask]);
                pendingLength = best;
                pendingPosition = matchPosition;
                step = 1;
            } else {
                owner.EmitMatch(pendingLength - kMinMatch, ((position - 1 - pendingPosition) & kIndexMask) - 1);
                pending = false;
                step = pendingLength - 1;
            }
        } else if (best >= kMinMatch) {
            pending = true;
            pendingLength = best;
            pendingPosition = matchPosition;
            step = 1;
        } else {
            owner.EmitLiteral(window[position], window[(position - 1) & kIndexMask]);
            step = 1;
        }
        available = static_cast<std::uint32_t>(available + owner.ReadInput(window + position + available, step) - step);
    }
}

} // namespace qx::archive
