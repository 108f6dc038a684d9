#pragma once
// The LZ77 parse of one file: a 64 KiB sliding window, hash chains over three-byte prefixes and
// one-step lazy evaluation. The window carries slack beyond its end that mirrors its start, so that
// matches are compared without wrapping indexes.
//
// What a search finds at a position depends only on the bytes and on the positions still in the
// window, which every position enters in turn whatever the parse does. A chain runs through the
// window's positions of its hash, newest first, and past the oldest of them only through entries
// left over from positions gone, of other prefixes, which never match; the search's limit counts
// only the first. So a parse may be started anywhere from tables into which Enter has brought the
// window's worth of positions before, whatever the tables held earlier, and once two parses of the
// same bytes visit the same position with the same match pending they go on alike.

#include "login/archive/table_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

    // The owner, called in line for every step, provides
    //   void EmitLiteral(std::uint8_t byte, std::uint8_t previous);
    //   void EmitMatch(unsigned lengthCode, unsigned distanceCode);   // length - 3, distance - 1
    //   std::size_t ReadInput(std::uint8_t* into, std::size_t count);  // fewer only at the end
    // and may provide
    //   void Visit(std::uint64_t offset, bool pending);  // before each position the parse visits

    // Parses one whole file.
    template <class Owner>
    void Compress(Owner& owner)
    {
        if (Begin(owner))
            Parse(owner, UINT64_MAX);
    }
    // The start of a file, whose first byte is always a literal; false when the file is empty.
    template <class Owner>
    bool Begin(Owner& owner);
    // Goes on until the file ends or the next position to visit lies at `until` or past it.
    template <class Owner>
    void Parse(Owner& owner, std::uint64_t until);
    // Takes up a file at `offset` (at least 1) as a parse that had gone there, but with no position
    // before it in the tables: the owner reads from offset - 1 on. Enter then brings the tables to a
    // place a window's length further on, from where a parse goes on as the parse of the whole file.
    template <class Owner>
    void Resume(Owner& owner, std::uint64_t offset);
    // Enters every position up to `until` into the chains without searching or emitting anything:
    // the tables, and every window byte a later step reads, end as a parse to the same place leaves
    // them. The parse may then go on from `until` with no match pending.
    template <class Owner>
    void Enter(Owner& owner, std::uint64_t until);

    // The offset of the first byte not yet read.
    std::uint64_t ReadOffset() const { return cursor_.next + cursor_.available; }

private:
    // Where the parse stands between two steps.
    struct Cursor {
        std::uint64_t next = 0;         // offset of the position the next step visits
        std::uint32_t position = 0;     // window index of the last position visited
        std::uint32_t step = 1;         // from it to the next visit
        std::uint32_t available = 0;    // bytes in the window from the next visit on
        std::uint32_t hash = 0;         // of the three bytes at position
        bool wrapped = false;           // the window has wrapped at least once
        bool pending = false;           // a match found at the last position waits
        std::uint32_t pendingLength = 0;
        std::uint32_t pendingPosition = 0;
    };

    // The next kLinks positions of a position's hash chain, taken when it is inserted: one load yields
    // several candidates, so the walk is not held up by one dependent load per candidate. A copied
    // link can only go out of date when its slot was reused by a newer position, and that position
    // fails the age test before anything after it is used, so the walk visits what a walk of single
    // links would.
    // They lie in 16-bit lanes, the next in the lowest, so that a position's links are the next
    // one's shifted by a lane. Each hash keeps the links its next position takes, so that entering a
    // position costs one load, not the head's and then the head's links.
    static constexpr int kLinks = 8;
    using ChainLinks = unsigned __int128;
    // Moves to the next visit, entering every position on the way; returns the links of the one it
    // moves to.
    ChainLinks Advance(Cursor& cursor);
    // Puts bytes read at a file offset where a parse puts them: in the window, and for every lap after
    // the first the bytes at its start also in the slack, which the wrap copies back.
    void Place(std::uint64_t offset, const std::uint8_t* bytes, std::uint32_t count);
    static constexpr std::uint32_t kEnterChunk = 4096;
    // The longest match longer than `beat` among the chain's candidates, the newest of equals; `beat`
    // when there is none.
    std::uint32_t FindMatch(std::uint32_t position, ChainLinks links, std::uint32_t available, bool wrapped, std::uint32_t beat,
                            std::uint32_t& matchPosition) const;
    // FindMatch's walk; kAgeMask wraps a candidate's distance from the oldest byte into the window.
    template <std::uint32_t kAgeMask>
    std::uint32_t Search(std::uint32_t position, ChainLinks links, std::uint32_t available, std::uint32_t oldest, bool wrapped,
                         std::uint32_t beat, std::uint32_t& matchPosition) const;

    // Enters the next count positions into their chains and returns the links of the last. Within a
    // run of one byte every position has the hash of the one before, whose links are then still at
    // hand: a run is not held up by reading back what it has just stored.
    ChainLinks EnterPositions(Cursor& cursor, std::uint32_t count)
    {
        // In locals: the stores below could otherwise be taken to change them.
        const std::uint8_t* window = window_;
        ChainLinks* const chains = chains_;
        ChainLinks* const links = links_;
        std::uint32_t position = cursor.position;
        std::uint32_t hash = cursor.hash;
        std::uint32_t lastHash = UINT32_MAX;
#if defined(__SSE2__)
        __m128i lastChain = _mm_setzero_si128();
        for (std::uint32_t k = 0; k < count; ++k) {
            position = (position + 1) & kWindowMask;
            hash = ((hash << 6) ^ window[position + 2]) & kWindowMask;
            const __m128i entered = hash == lastHash ? lastChain : _mm_load_si128(reinterpret_cast<const __m128i*>(&chains[hash]));
            _mm_store_si128(reinterpret_cast<__m128i*>(&links[position]), entered);
            lastChain = _mm_insert_epi16(_mm_slli_si128(entered, 2), static_cast<int>(position), 0);
            _mm_store_si128(reinterpret_cast<__m128i*>(&chains[hash]), lastChain);
            lastHash = hash;
        }
        cursor.position = position;
        cursor.hash = hash;
        return links[position];
#else
        ChainLinks lastChain = 0;
        ChainLinks entered = 0;
        for (std::uint32_t k = 0; k < count; ++k) {
            position = (position + 1) & kWindowMask;
            hash = ((hash << 6) ^ window[position + 2]) & kWindowMask;
            entered = hash == lastHash ? lastChain : chains[hash];
            links[position] = entered;
            lastChain = entered << 16 | ChainLinks{position};
            chains[hash] = lastChain;
            lastHash = hash;
        }
        cursor.position = position;
        cursor.hash = hash;
        return entered;
#endif
    }

    // The tables survive from file to file: every candidate is checked against the window, so stale
    // entries cost time, never correctness. They fill one large page; the window lies apart.
    struct Tables {
        ChainLinks links[kWindowSize];
        ChainLinks chains[kWindowSize];  // per hash: the links its next position takes
    };
    TableMemory<Tables> tables_;
    std::unique_ptr<std::uint8_t[]> windowMemory_;
    std::uint8_t* window_;
    ChainLinks* chains_;
    ChainLinks* links_;
    unsigned chainLimitFirst_ = 0;  // until the window first wraps
    unsigned chainLimitAfter_ = 0;
    int level_ = 0;
    Cursor cursor_;
};

template <class Owner>
bool LzCompressor::Begin(Owner& owner)
{
    std::uint8_t* window = window_;
    cursor_ = Cursor{};
    const auto n = static_cast<std::uint32_t>(owner.ReadInput(window, kMaxMatch));
    if (n == 0)
        return false;
    cursor_.hash = ((window[0] << 6 ^ window[1]) << 6 ^ window[2]) & kWindowMask;
    links_[0] = chains_[cursor_.hash];
    chains_[cursor_.hash] = chains_[cursor_.hash] << 16;
    window[kWindowSize - 1] = 0;
    owner.EmitLiteral(window[0], 0);
    cursor_.next = 1;
    cursor_.available = static_cast<std::uint32_t>(n + owner.ReadInput(window + n, 1) - 1);
    return true;
}

template <class Owner>
void LzCompressor::Resume(Owner& owner, std::uint64_t offset)
{
    std::uint8_t bytes[kMaxMatch + 1];
    const auto n = static_cast<std::uint32_t>(owner.ReadInput(bytes, sizeof bytes));
    Place(offset - 1, bytes, n);
    const std::uint8_t* window = window_;
    cursor_ = Cursor{};
    cursor_.next = offset;
    cursor_.position = static_cast<std::uint32_t>((offset - 1) & kWindowMask);
    cursor_.hash = ((window[cursor_.position] << 6 ^ window[cursor_.position + 1]) << 6 ^ window[cursor_.position + 2]) & kWindowMask;
    cursor_.available = n == 0 ? 0 : n - 1;
    cursor_.wrapped = offset + cursor_.available > kWindowSize;
}

inline LzCompressor::ChainLinks LzCompressor::Advance(Cursor& cursor)
{
    std::uint8_t* window = window_;
    const std::uint32_t end = cursor.position + cursor.step + cursor.available;
    if (end > kWindowSize) {
        cursor.wrapped = true;
        std::memcpy(window, window + kWindowSize, end - kWindowSize);
    }
    return EnterPositions(cursor, cursor.step);
}

template <class Owner>
void LzCompressor::Parse(Owner& owner, std::uint64_t until)
{
    std::uint8_t* window = window_;
    Cursor c = cursor_;
    while (c.available != 0 && c.next < until) {
        if constexpr (requires { owner.Visit(c.next, c.pending); })
            owner.Visit(c.next, c.pending);
        const ChainLinks links = Advance(c);
        const std::uint32_t position = c.position;
        // Whatever the step, the next position is entered next: its chain is fetched during the search.
        __builtin_prefetch(&chains_[((c.hash << 6) ^ window[position + 3]) & kWindowMask]);

        std::uint32_t matchPosition = 0;
        // With a match pending, only a longer one changes the parse.
        std::uint32_t best = FindMatch(position, links, c.available, c.wrapped, c.pending ? c.pendingLength : kMinMatch - 1, matchPosition);
        if (best == kMinMatch && ((position - matchPosition) & kWindowMask) > kMaxMatch)
            best = kMinMatch - 1;

        if (c.pending) {
            if (best > c.pendingLength) {
                owner.EmitLiteral(window[(position - 1) & kWindowMask], window[(position - 2) & kWindowMask]);
                c.pendingLength = best;
                c.pendingPosition = matchPosition;
                c.step = 1;
            } else {
                owner.EmitMatch(c.pendingLength - kMinMatch, ((position - 1 - c.pendingPosition) & kWindowMask) - 1);
                c.pending = false;
                c.step = c.pendingLength - 1;
            }
        } else if (best >= kMinMatch) {
            c.pending = true;
            c.pendingLength = best;
            c.pendingPosition = matchPosition;
            c.step = 1;
        } else {
            owner.EmitLiteral(window[position], window[(position - 1) & kWindowMask]);
            c.step = 1;
        }
        c.next += c.step;
        c.available = static_cast<std::uint32_t>(c.available + owner.ReadInput(window + position + c.available, c.step) - c.step);
    }
    cursor_ = c;
}

template <class Owner>
void LzCompressor::Enter(Owner& owner, std::uint64_t until)
{
    std::uint8_t chunk[kEnterChunk];
    Cursor c = cursor_;
    while (c.available != 0 && c.next < until) {
        // The bytes a parse reads while it steps over the next positions, put where it puts them.
        const std::uint64_t readOffset = c.next + c.available;
        const auto wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(until - c.next, kEnterChunk));
        const auto read = static_cast<std::uint32_t>(owner.ReadInput(chunk, wanted));
        Place(readOffset, chunk, read);
        const std::uint32_t count = std::min(wanted, c.available + read);
        EnterPositions(c, count);
        c.next += count;
        c.available = c.available + read - count;
        c.wrapped = c.wrapped || c.next + c.available > kWindowSize;
    }
    c.step = 1;
    c.pending = false;
    cursor_ = c;
}

} // namespace qx::archive
