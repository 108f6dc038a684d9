#pragma once
// The adaptive binary arithmetic coder of the archive stream: an ELS coder whose range is measured in
// jots (754 to a byte), with a 255-rung probability ladder per context.
//
// What the encoder sends is by definition the big-endian form of one number M: M starts at 0 with two
// byte places, every coded 1 adds allowable(j - d0) to it, every byte boundary multiplies it by 256,
// and the flush adds its final value. The carry into bytes already settled is handled by holding back
// the last settled byte and the run of 0xFF bytes after it.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace qx::archive {

inline constexpr int kJotsPerByte = 754;

// Eight bytes, so that a rung is reached with one scaled index.
struct alignas(8) Rung {
    constexpr Rung(std::uint16_t d0, std::uint8_t next0, std::uint16_t d1, std::uint8_t next1)
        : jots{d0, d1}, next{next0, next1}
    {
    }
    // Indexed by the bit, so that the encoder needs no branch on it: coded bits are hard to predict.
    std::uint16_t jots[2];  // spent on a 0, on a 1
    std::uint8_t next[2];   // the rung after a 0, after a 1
};

static_assert(sizeof(Rung) == 8 && std::endian::native == std::endian::little, "the decoder reads a rung as one word");

extern const std::array<Rung, 255> kLadder;

class ByteSource {
public:
    // 0 once the stream has ended.
    virtual std::uint8_t Next() = 0;
    // The bytes that Next would give, as many as are at hand at once (empty: ask Next), so that a
    // reader need not call for every byte. The reader then tells how many of them it used; it uses
    // all of a block but the last it asks for.
    virtual std::span<const std::uint8_t> Block() { return {}; }
    virtual void Used(std::size_t) {}

protected:
    ~ByteSource() = default;
};

namespace detail {
extern const std::array<std::uint32_t, 2 * kJotsPerByte + 1> kAllowable;
// allowable(j) for j = -754..754: 256 * 2^(8j/754) rounded for j >= 0, a 256th of allowable(j + 754)
// rounded up below 0, and 65536 at 754.
inline std::uint32_t Allowable(int j) { return kAllowable[static_cast<std::size_t>(j + kJotsPerByte)]; }
// The encoder's tables, which spare it a mask and a second rung lookup per bit. kEncoderAllowable is
// kAllowable behind kEncoderAllowableZeros zeros. kEncoderSteps[2 * rung + bit] holds the jots the bit
// spends (bits 0-15), the rung after it (16-23) and, from bit 32, the offset that j is added to for
// the index into kEncoderAllowable of what the bit adds to M: allowable(j - d0) for a 1, one of the
// zeros for a 0 (j lies in 1..754 before every bit).
inline constexpr std::size_t kEncoderAllowableZeros = kJotsPerByte + 1;
inline constexpr std::size_t kEncoderAllowableSize = kEncoderAllowableZeros + 2 * kJotsPerByte + 1;
extern const std::array<std::uint32_t, kEncoderAllowableSize> kEncoderAllowable;
extern const std::array<std::uint64_t, 2 * 255> kEncoderSteps;
// The flush value: floor((j - 1) * W / 754), W = allowable(j) or 65536 when j = 754.
std::uint32_t FinalValue(int j);
} // namespace detail

class ElsEncoder {
public:
    // A new file; its coded bytes are appended to output.
    void Start(std::vector<std::uint8_t>& output);
    // Later bytes of the same file go to another buffer; bytes held back for a carry follow them.
    void SetOutput(std::vector<std::uint8_t>& output) { output_ = &output; }
    // The two registers of the coder, which a coding loop holds in a local from one symbol to the
    // next: kept in the object, they would be stored and loaded again around every symbol, since a
    // context stored (a byte, which may alias anything) could change them.
    struct Registers {
        std::uint32_t low;
        int j;
    };
    Registers Hold() const { return {low_, j_}; }
    void Release(Registers registers)
    {
        low_ = registers.low;
        j_ = registers.j;
    }
    // Codes the low `Bits` bits of value, the highest first, each in the context of its node of a tree
    // whose nodes are numbered from `node` (children of n: 2n and 2n + 1). A constant count unrolls.
    template <int Bits>
    void EncodeBits(Registers& registers, std::uint8_t* states, unsigned node, unsigned value)
    {
        std::uint32_t low = registers.low;
        std::int64_t j = registers.j;  // 64 bits: it indexes a table without a widening
#pragma GCC unroll 16
        for (int k = Bits - 1; k >= 0; --k) {
            const unsigned bit = value >> k & 1;
            std::uint8_t& state = states[node];
            const std::uint64_t step = detail::kEncoderSteps[2 * state + bit];
            low += detail::kEncoderAllowable[static_cast<std::size_t>(j + static_cast<std::int64_t>(step >> 32))];
            j -= static_cast<std::int64_t>(step & 0xFFFF);
            state = static_cast<std::uint8_t>(step >> 16);
            node = node << 1 | bit;
            if (j <= 0) {
                j += kJotsPerByte;
                low = ByteBoundary(low);
            }
        }
        registers.low = low;
        registers.j = static_cast<int>(j);
    }
    void Flush();

private:
    // M gains a byte place: the top byte of the open places leaves them, and the new low is returned.
    // A byte is sent once no carry can reach it any more; 0xFF bytes wait, since a carry would turn
    // them into 0x00.
    std::uint32_t ByteBoundary(std::uint32_t low)
    {
        const std::uint32_t top = low >> 8;
        if (top == 0xFF) {
            ++heldFFs_;
        } else if (heldFFs_ == 0 && hasHeldByte_) {
            output_->push_back(static_cast<std::uint8_t>(heldByte_ + (top >> 8)));
            heldByte_ = static_cast<std::uint8_t>(top);
        } else {
            ShiftOut(top);
        }
        return (low & 0xFF) << 8;
    }
    void ShiftOut(std::uint32_t top);

    std::vector<std::uint8_t>* output_ = nullptr;
    std::uint32_t low_ = 0;  // the two open byte places of M, with the carry above them
    int j_ = kJotsPerByte;
    bool hasHeldByte_ = false;
    std::uint8_t heldByte_ = 0;
    std::uint64_t heldFFs_ = 0;
};

// Copyable, so that a decoding loop can hold the whole state in a local, which the compiler keeps in
// registers: through a member, every context stored (a byte, which may alias anything) would force
// the state to be stored and loaded again.
class ElsDecoder {
public:
    void Start(ByteSource& source);
    // Decodes `Bits` bits in the tree of contexts numbered from `node` (as ElsEncoder::EncodeBits);
    // returns the node reached, whose low `Bits` bits are the value. The top `Branching` levels
    // branch on the bit, so that the processor runs on ahead of the comparison with its guess: that
    // pays where the bit is easy to foresee (the flag, the high bits of a length and of a literal
    // under the previous byte). The levels below select without a branch, at the same cost whatever
    // the bit: that pays where it is not (a distance's, the low bits of a length and of a literal). The counts are constants so
    // that the loops unroll and every level has a branch of its own to predict. Always inlined, so
    // that the state stays in the caller's registers.
    template <int Bits, int Branching>
    [[gnu::always_inline]] unsigned DecodeBits(std::uint8_t* states, unsigned node)
    {
        // A bit takes at most one coded byte: with Bits of them at hand, no level asks the source.
        if (end_ - next_ >= Bits) [[likely]]
            return DecodeInBlock<Bits, Branching>(states, node);
        return DecodeAcrossBlocks<Bits>(states, node);
    }
    // After the last symbol: true when the coded data ended where the encoder's flush put it.
    bool EndCheck() const { return value_ == detail::FinalValue(static_cast<int>(j_)); }
    // After the last symbol: tells the source how far the coded data went.
    void Finish();

private:
    struct Block {
        const std::uint8_t* begin;
        const std::uint8_t* next;
        const std::uint8_t* end;
        std::uint8_t byte;  // the one at begin, or the source's Next() when it has no blocks
    };

    template <int Bits, int Branching>
    [[gnu::always_inline]] unsigned DecodeInBlock(std::uint8_t* states, unsigned node)
    {
        std::uint32_t value = value_;
        std::int64_t j = j_;
        const std::uint8_t* next = next_;
#pragma GCC unroll 16
        for (int k = 0; k < Branching; ++k) {
            std::uint8_t& state = states[node];
            const Rung& rung = kLadder[state];
            const std::uint32_t threshold = Allowable(j - rung.jots[0]);
            if (value < threshold) {
                j -= rung.jots[0];
                state = rung.next[0];
                node <<= 1;
            } else {
                value -= threshold;
                j -= rung.jots[1];
                state = rung.next[1];
                node = node << 1 | 1;
            }
            if (j <= 0) {
                j += kJotsPerByte;
                value = value << 8 | *next++;
            }
        }
        // Every outcome of a level is worked out before its bit is known: the value and j after a 0 and
        // after a 1 (each with its byte boundary), both children's thresholds, and the rungs of the four
        // grandchildren, which lie side by side. The bit then only selects, so that one level follows
        // the last by a comparison and a selection. Where every level branched, node now lies past the
        // tree, and no state of it may be read.
        if constexpr (Branching < Bits) {
            std::uint64_t rung = RungBits(states[node]);
            std::uint32_t threshold = Allowable(j - static_cast<std::int64_t>(rung & 0xFFFF));
            std::uint64_t child0 = 0;
            std::uint64_t child1 = 0;
            if constexpr (Branching + 1 < Bits) {
                child0 = RungBits(states[2 * node]);
                child1 = RungBits(states[2 * node + 1]);
            }
#pragma GCC unroll 16
            for (int k = Branching; k < Bits; ++k) {
                const std::uint32_t byte = *next;
                Outcome zero{j - static_cast<std::int64_t>(rung & 0xFFFF), value, next};
                Outcome one{j - static_cast<std::int64_t>(rung >> 16 & 0xFFFF), value - threshold, next};
                CrossBoundary(zero, byte);
                CrossBoundary(one, byte);
                std::uint32_t threshold0 = 0;
                std::uint32_t threshold1 = 0;
                std::uint64_t grandchild0 = 0;
                std::uint64_t grandchild1 = 0;
                std::uint64_t grandchild2 = 0;
                std::uint64_t grandchild3 = 0;
                if (k + 1 < Bits) {
                    threshold0 = Allowable(zero.j - static_cast<std::int64_t>(child0 & 0xFFFF));
                    threshold1 = Allowable(one.j - static_cast<std::int64_t>(child1 & 0xFFFF));
                }
                if (k + 2 < Bits) {
                    const std::uint8_t* four = &states[4 * node];
                    grandchild0 = RungBits(four[0]);
                    grandchild1 = RungBits(four[1]);
                    grandchild2 = RungBits(four[2]);
                    grandchild3 = RungBits(four[3]);
                }
                std::uint64_t nextState = rung >> 32 & 0xFF;
                const std::uint64_t nextState1 = rung >> 40 & 0xFF;
                unsigned child = 2 * node;
                const unsigned child1Node = 2 * node + 1;
#if defined(__x86_64__)
                // Selections by cmov: a compiler may turn them into a branch on the bit, which a
                // random bit defeats.
                asm("cmpl %[threshold], %[value]\n\t"
                    "cmovael %[value1], %k[value0]\n\t"
                    "cmovaeq %[j1], %[j0]\n\t"
                    "cmovaeq %[next1], %[next0]\n\t"
                    "cmovael %[threshold1], %[threshold0]"
                    : [value0] "+r"(zero.value), [j0] "+r"(zero.j), [next0] "+r"(zero.next), [threshold0] "+r"(threshold0)
                    : [value] "r"(value), [threshold] "rm"(threshold), [value1] "rm"(one.value), [j1] "rm"(one.j),
                      [next1] "rm"(one.next), [threshold1] "rm"(threshold1)
                    : "cc");
                asm("cmpl %[threshold], %[value]\n\t"
                    "cmovaeq %[child1], %[child0]\n\t"
                    "cmovaeq %[grandchild2], %[grandchild0]\n\t"
                    "cmovaeq %[grandchild3], %[grandchild1]\n\t"
                    "cmovaeq %[nextState1], %[nextState]\n\t"
                    "cmovael %[child1Node], %[child]"
                    : [child0] "+r"(child0), [grandchild0] "+r"(grandchild0), [grandchild1] "+r"(grandchild1),
                      [nextState] "+r"(nextState), [child] "+r"(child)
                    : [value] "r"(value), [threshold] "rm"(threshold), [child1] "rm"(child1), [grandchild2] "rm"(grandchild2),
                      [grandchild3] "rm"(grandchild3), [nextState1] "rm"(nextState1), [child1Node] "rm"(child1Node)
                    : "cc");
#else
                if (value >= threshold) {
                    zero = one;
                    threshold0 = threshold1;
                    child0 = child1;
                    grandchild0 = grandchild2;
                    grandchild1 = grandchild3;
                    nextState = nextState1;
                    child = child1Node;
                }
#endif
                states[node] = static_cast<std::uint8_t>(nextState);
                node = child;
                value = zero.value;
                j = zero.j;
                next = zero.next;
                threshold = threshold0;
                rung = child0;
                child0 = grandchild0;
                child1 = grandchild1;
            }
        }
        value_ = value;
        j_ = j;
        next_ = next;
        return node;
    }
    // Near the end of the source's block, or with a source that has none: byte by byte.
    template <int Bits>
    unsigned DecodeAcrossBlocks(std::uint8_t* states, unsigned node)
    {
        for (int k = 0; k < Bits; ++k) {
            std::uint8_t& state = states[node];
            const Rung& rung = kLadder[state];
            const std::uint32_t threshold = Allowable(j_ - rung.jots[0]);
            const unsigned bit = value_ >= threshold;
            if (bit)
                value_ -= threshold;
            j_ -= rung.jots[bit];
            state = rung.next[bit];
            node = node << 1 | bit;
            if (j_ <= 0) {
                j_ += kJotsPerByte;
                value_ = value_ << 8 | NextByte();
            }
        }
        return node;
    }
    // The decoder's state after one outcome of a level.
    struct Outcome {
        std::int64_t j;
        std::uint32_t value;
        const std::uint8_t* next;
    };
    // Where j has run out, the next coded byte enters the value; without a branch.
    static void CrossBoundary(Outcome& outcome, std::uint32_t byte)
    {
        const Outcome crossed{outcome.j + kJotsPerByte, outcome.value << 8 | byte, outcome.next + 1};
#if defined(__x86_64__)
        asm("testq %[j], %[j]\n\t"
            "cmovleq %[crossedJ], %[j]\n\t"
            "cmovlel %[crossedValue], %k[value]\n\t"
            "cmovleq %[crossedNext], %[next]"
            : [j] "+r"(outcome.j), [value] "+r"(outcome.value), [next] "+r"(outcome.next)
            : [crossedJ] "rm"(crossed.j), [crossedValue] "rm"(crossed.value), [crossedNext] "rm"(crossed.next)
            : "cc");
#else
        if (outcome.j <= 0)
            outcome = crossed;
#endif
    }
    // A rung as one word: d0 in bits 0-15, d1 in 16-31, next0 in 32-39, next1 in 40-47.
    static std::uint64_t RungBits(std::uint8_t state)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &kLadder[state], sizeof bits);
        return bits;
    }
    // A 64-bit index folds the table's offset into the load.
    static std::uint32_t Allowable(std::int64_t j) { return detail::kAllowable[static_cast<std::size_t>(j + kJotsPerByte)]; }
    std::uint8_t NextByte()
    {
        if (next_ != end_) [[likely]]
            return *next_++;
        const Block block = NextBlock(*source_, begin_, end_);
        begin_ = block.begin;
        next_ = block.next;
        end_ = block.end;
        return block.byte;
    }
    // Static, so that the decoder's address never escapes a decoding loop.
    static Block NextBlock(ByteSource& source, const std::uint8_t* begin, const std::uint8_t* end);

    ByteSource* source_ = nullptr;
    // The source's block being read.
    const std::uint8_t* begin_ = nullptr;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::uint32_t value_ = 0;
    std::int64_t j_ = kJotsPerByte;
};

// One rung number per context; every file starts with all of them at rung 0.
struct SymbolModel {
    std::uint8_t flag;
    std::array<std::uint8_t, 65536> literal;   // states 256..65535: the byte's tree under the previous byte
    std::array<std::uint8_t, 512> length;      // states 1..511
    std::array<std::uint8_t, 65536> distance;  // states 1..65535

    void Reset();
};

// Literals and matches as bits in their contexts.
inline void EncodeLiteral(ElsEncoder& encoder, ElsEncoder::Registers& registers, SymbolModel& model, std::uint8_t byte,
                          std::uint8_t previous)
{
    encoder.EncodeBits<1>(registers, &model.flag, 0, 0);
    encoder.EncodeBits<8>(registers, model.literal.data(), 256u + previous, byte);
}
inline void EncodeMatch(ElsEncoder& encoder, ElsEncoder::Registers& registers, SymbolModel& model, unsigned lengthCode,
                        unsigned distanceCode)
{
    encoder.EncodeBits<1>(registers, &model.flag, 0, 1);
    encoder.EncodeBits<9>(registers, model.length.data(), 1, lengthCode);
    encoder.EncodeBits<16>(registers, model.distance.data(), 1, distanceCode);
}

inline unsigned DecodeFlag(ElsDecoder& decoder, SymbolModel& model) { return decoder.DecodeBits<1, 1>(&model.flag, 0); }
inline std::uint8_t DecodeLiteral(ElsDecoder& decoder, SymbolModel& model, std::uint8_t previous)
{
    return static_cast<std::uint8_t>(decoder.DecodeBits<8, 4>(model.literal.data(), 256u + previous));
}
inline unsigned DecodeLengthCode(ElsDecoder& decoder, SymbolModel& model)
{
    return decoder.DecodeBits<9, 5>(model.length.data(), 1) - 512;
}
inline unsigned DecodeDistanceCode(ElsDecoder& decoder, SymbolModel& model)
{
    return decoder.DecodeBits<16, 0>(model.distance.data(), 1) - 65536;
}

} // namespace qx::archive
