#pragma once
// The adaptive binary arithmetic coder of the archive stream: an ELS coder whose range is measured in
// jots (754 to a byte), with a 255-rung probability ladder per context.
//
// What the encoder sends is by definition the big-endian form of one number M: M starts at 0 with two
// byte places, every coded 1 adds allowable(j - d0) to it, every byte boundary multiplies it by 256,
// and the flush adds its final value. A carry into bytes already written is added to them where they
// lie; the last byte that is not 0xFF and the run of 0xFF bytes after it are held back from a block's
// output until no carry can reach them.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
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

static_assert(sizeof(Rung) == 8);
static_assert(std::endian::native == std::endian::little, "the decoder takes bytes side by side as one word");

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
// The encoder's table, indexed by 2 * rung + bit, so that a bit costs no mask, shift or second rung
// lookup: adds points into kEncoderAllowable where index j (1..754 before every bit) gives what the bit
// adds to M, allowable(j - d0) for a 1 and one of the zeros in front of kAllowable for a 0; then the
// jots the bit spends and the rung after it.
inline constexpr std::size_t kEncoderAllowableZeros = kJotsPerByte + 1;
inline constexpr std::size_t kEncoderAllowableSize = kEncoderAllowableZeros + 2 * kJotsPerByte + 1;
extern const std::array<std::uint32_t, kEncoderAllowableSize> kEncoderAllowable;
struct EncoderTable {
    const std::uint32_t* adds[2 * 255];
    std::int64_t jots[2 * 255];  // 64 bits, so that they are subtracted straight from memory
    std::uint8_t next[2 * 255];
};
extern const EncoderTable kEncoderTable;
// The flush value: floor((j - 1) * W / 754), W = allowable(j) or 65536 when j = 754.
std::uint32_t FinalValue(int j);
// The ladder and allowable() as the decoder reads them: in one table, so that one register reaches
// all of it, with the jots as 64-bit words, so that they are subtracted straight from memory.
struct DecoderTable {
    std::int64_t jots0[256];
    std::int64_t jots1[256];
    std::uint8_t next0[256 + 3];  // read as 32-bit words
    std::uint8_t next1[256 + 3];
    std::uint32_t allowable[2 * kJotsPerByte + 1];

    std::uint32_t Threshold(std::int64_t j) const { return allowable[j + kJotsPerByte]; }
};
extern const DecoderTable kDecoderTable;
} // namespace detail

// The bytes of one block of coded symbols, written through a pointer into room made beforehand.
class CodedBytes {
public:
    std::span<const std::uint8_t> Bytes() const { return {data_.get() + 1, size_}; }

private:
    friend class ElsEncoder;
    // Room for count bytes, not cleared; the byte in front of them takes a carry that no byte is there
    // to take.
    std::uint8_t* Prepare(std::size_t count);

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;  // past the byte in front
    std::size_t size_ = 0;
};

class ElsEncoder {
public:
    // The coder's state, which a coding loop holds in locals from one symbol to the next: kept in the
    // object, it would be stored and loaded again around every symbol, since a context stored (a byte,
    // which may alias anything) could change it. low holds M's two open byte places in its low 16
    // bits and the places that left them since the last Emit above, pending / 8 of them, with the
    // carry into the bytes written before them on top; next is where the first of those goes.
    struct Registers {
        std::uint64_t low;
        std::int64_t j;
        std::uint64_t pending;
        std::uint8_t* next;
    };
    // Every bit ends at most one byte place (no rung spends a byte's worth of jots), and between two
    // Emits low has room for kMaxBitsBetweenEmits of them.
    static constexpr int kMaxBitsBetweenEmits = 5;

    // A new file.
    void Start();
    // Makes room in output for a block of at most `bits` coded bits and hands over the registers that
    // code it; the bytes of the last block that a carry could still reach come first.
    Registers Hold(CodedBytes& output, std::size_t bits);
    // After the block's last symbol: output keeps the bytes no carry can reach; the rest are held.
    void Release(Registers registers, CodedBytes& output);
    // After the file's last symbol, in place of Release: output keeps every byte.
    void Flush(Registers registers, CodedBytes& output);

    // Codes the low `Bits` bits of value, the highest first, each in the context of its node of a tree
    // whose nodes are numbered from `node` (children of n: 2n and 2n + 1). A byte boundary costs no
    // branch: what it does is selected, since where it falls is hard to foresee. At most
    // kMaxBitsBetweenEmits bits lie between two Emits.
    template <int Bits>
    [[gnu::always_inline]] static void EncodeBits(Registers& registers, std::uint8_t* states, std::size_t node, unsigned value)
    {
        static_assert(Bits <= kMaxBitsBetweenEmits);
        std::uint64_t low = registers.low;
        std::int64_t j = registers.j;  // 64 bits: it indexes a table without a widening
        std::uint64_t pending = registers.pending;
        EncodeBitsInTurn<Bits>(std::make_integer_sequence<int, Bits>{}, low, j, pending, states, node, value);
        registers.low = low;
        registers.j = j;
        registers.pending = pending;
    }
    // Writes the byte places that left the open ones since the last Emit, and adds their carry to the
    // bytes before them.
    [[gnu::always_inline]] static void Emit(Registers& registers)
    {
        const std::uint64_t low = registers.low;
        const std::uint64_t pending = registers.pending;
        // One word; the bytes past the pending ones are overwritten by the next Emit.
        const std::uint64_t bytes = ToBigEndian(low << (48 - pending));
        std::memcpy(registers.next, &bytes, sizeof bytes);
        const auto carry = static_cast<std::uint8_t>(low >> (16 + pending));
        std::uint8_t& last = registers.next[-1];
        const std::uint8_t before = last;
        last = static_cast<std::uint8_t>(before + carry);
        if (last < before) [[unlikely]]
            CarryOn(&last - 1);
        registers.next += pending / 8;
        registers.low = low & 0xFFFF;
        registers.pending = 0;
    }

private:
    // Each bit's place a constant, also unoptimised: the assembly takes it as an immediate.
    template <int Bits, int... Higher>
    [[gnu::always_inline]] static void EncodeBitsInTurn(std::integer_sequence<int, Higher...>, std::uint64_t& low,
                                                        std::int64_t& j, std::uint64_t& pending, std::uint8_t* states,
                                                        std::size_t& node, unsigned value)
    {
        (EncodeBit<Bits - 1 - Higher>(low, j, pending, states, node, value), ...);
    }
    // Codes bit `Place` of value in the context states[node] and moves node to the bit's child.
    template <int Place>
    [[gnu::always_inline]] static void EncodeBit(std::uint64_t& low, std::int64_t& j, std::uint64_t& pending,
                                                 std::uint8_t* states, std::size_t& node, unsigned value)
    {
        const detail::EncoderTable& table = detail::kEncoderTable;
#if defined(__x86_64__)
        // One block, so that the bit is taken by bt into the carry flag and added in by adc, both into
        // the table index (2 * rung + bit) and into the node. Where j runs out: j gains a byte's worth
        // of jots, low and pending shift by a byte, all by selection.
        std::uint64_t step;
        std::uint64_t scratch;
        std::uint64_t shift;
        std::int64_t refilled;
        asm("movzbl (%[states],%[node]), %k[step]\n\t"
            "btl %[place], %[value]\n\t"
            "adcq %[step], %[step]\n\t"
            "movq %c[adds](%[table],%[step],8), %[scratch]\n\t"
            "movl (%[scratch],%[j],4), %k[scratch]\n\t"
            "addq %[scratch], %[low]\n\t"
            "movzbl %c[next](%[table],%[step]), %k[scratch]\n\t"
            "movb %b[scratch], (%[states],%[node])\n\t"
            "btl %[place], %[value]\n\t"
            "adcq %[node], %[node]\n\t"
            "subq %c[jots](%[table],%[step],8), %[j]\n\t"
            "setle %%cl\n\t"
            "leaq %c[perByte](%[j]), %[refilled]\n\t"
            "cmovleq %[refilled], %[j]\n\t"
            "shlb $3, %%cl\n\t"
            "shlq %%cl, %[low]\n\t"
            "addb %%cl, %b[pending]"
            : [j] "+r"(j), [low] "+r"(low), [pending] "+r"(pending), [node] "+r"(node), [step] "=&r"(step),
              [scratch] "=&r"(scratch), "=&c"(shift), [refilled] "=&r"(refilled)
            : [states] "r"(states), [value] "r"(value), [place] "i"(Place), [table] "r"(&table),
              [adds] "i"(offsetof(detail::EncoderTable, adds)), [next] "i"(offsetof(detail::EncoderTable, next)),
              [jots] "i"(offsetof(detail::EncoderTable, jots)), [perByte] "i"(kJotsPerByte)
            : "cc", "memory");
#else
        const std::size_t bit = value >> Place & 1;
        std::uint8_t& state = states[node];
        const std::size_t step = 2 * std::size_t{state} + bit;
        low += table.adds[step][j];
        state = table.next[step];
        node = 2 * node + bit;
        j -= table.jots[step];
        const std::uint64_t shift = j <= 0 ? 8 : 0;
        j += j <= 0 ? kJotsPerByte : 0;
        low <<= shift;
        pending += shift;
#endif
    }
    static std::uint64_t ToBigEndian(std::uint64_t word) { return __builtin_bswap64(word); }
    // A carry that went past a 0xFF byte: it turned to 0x00 and the carry goes on into the byte before.
    static void CarryOn(std::uint8_t* byte);

    std::uint64_t low_ = 0;
    std::int64_t j_ = kJotsPerByte;
    std::vector<std::uint8_t> held_;  // the last bytes written, which a carry may still reach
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
    [[gnu::always_inline]] unsigned DecodeInBlock(std::uint8_t* states, unsigned treeNode)
    {
        std::size_t node = treeNode;  // a 64-bit index scales within the load
        std::uint32_t value = value_;
        std::int64_t j = j_;
        const std::uint8_t* next = next_;
        const detail::DecoderTable& table = detail::kDecoderTable;
#pragma GCC unroll 16
        for (int k = 0; k < Branching; ++k) {
            std::uint8_t& state = states[node];
            const std::size_t rung = state;
            const std::uint32_t threshold = table.Threshold(j - table.jots0[rung]);
            if (value < threshold) {
                j -= table.jots0[rung];
                state = table.next0[rung];
                node <<= 1;
            } else {
                value -= threshold;
                j -= table.jots1[rung];
                state = table.next1[rung];
                node = node << 1 | 1;
            }
            if (j <= 0) {
                j += kJotsPerByte;
                value = value << 8 | *next++;
            }
        }
        // Both outcomes of a level are worked out before its bit is known: j after a 0 and after a 1
        // (each with its byte boundary) and, from them, both children's thresholds; the states of the
        // four grandchildren lie side by side, and the bit picks one pair of them. The bit then only
        // selects, so that one level follows the last by a subtraction and a selection; the value
        // takes its byte boundary once, after it. Where every level branched, node now lies past the
        // tree, and no state of it may be read.
        if constexpr (Branching < Bits) {
            std::uint64_t state = states[node];
            std::uint32_t threshold = table.Threshold(j - table.jots0[state]);
            std::uint64_t child0 = 0;
            std::uint64_t child1 = 0;
            if constexpr (Branching + 1 < Bits) {
                child0 = states[2 * node];
                child1 = states[2 * node + 1];
            }
#pragma GCC unroll 16
            for (int k = Branching; k < Bits; ++k) {
                std::uint32_t grandchildren = 0;
                std::uint16_t upperGrandchildren = 0;
                if (k + 2 < Bits) {
                    std::uint16_t lower;
                    std::memcpy(&lower, &states[4 * node], sizeof lower);
                    grandchildren = lower;
                    std::memcpy(&upperGrandchildren, &states[4 * node + 2], sizeof upperGrandchildren);
                }
                std::int64_t j0 = WithBoundary(j, table.jots0[state]);
                const std::int64_t j1 = WithBoundary(j, table.jots1[state]);
                std::uint32_t threshold0 = 0;
                std::uint32_t threshold1 = 0;
                if (k + 1 < Bits) {
                    threshold0 = table.Threshold(j0 - table.jots0[child0]);
                    threshold1 = table.Threshold(j1 - table.jots0[child1]);
                }
                std::uint32_t nextState;  // the rung after the bit in its low byte
                std::memcpy(&nextState, &table.next0[state], sizeof nextState);
#if defined(__x86_64__)
                // The four bytes from next1[state] as the cmov's 32-bit memory operand.
                const auto& nextState1 = *reinterpret_cast<const std::uint8_t(*)[4]>(&table.next1[state]);
                // Selections by cmov: a compiler may turn them into a branch on the bit, which a
                // random bit defeats. The subtraction's borrow is the inverted bit.
                std::uint32_t value1 = value;
                asm("subl %[threshold], %[value1]\n\t"
                    "cmovael %[value1], %[value]\n\t"
                    "cmovaeq %[j1], %[j0]\n\t"
                    "cmovael %[threshold1], %[threshold0]\n\t"
                    "cmovaeq %[child1], %[child0]\n\t"
                    "cmovael %[nextState1], %[nextState]\n\t"
                    "cmovaew %[upper], %w[grandchildren]\n\t"
                    "leaq (%[node],%[node]), %[node]\n\t"
                    "sbbq $-1, %[node]"
                    : [value1] "+r"(value1), [value] "+r"(value), [j0] "+r"(j0), [threshold0] "+r"(threshold0),
                      [child0] "+r"(child0), [nextState] "+r"(nextState), [grandchildren] "+r"(grandchildren),
                      [node] "+r"(node)
                    : [threshold] "rm"(threshold), [j1] "rm"(j1), [threshold1] "rm"(threshold1), [child1] "rm"(child1),
                      [nextState1] "m"(nextState1), [upper] "rm"(upperGrandchildren)
                    : "cc");
                states[node >> 1] = static_cast<std::uint8_t>(nextState);  // the level's own node, now the parent
#else
                const bool bit = value >= threshold;
                states[node] = bit ? table.next1[state] : static_cast<std::uint8_t>(nextState);
                node = node << 1 | bit;
                if (bit) {
                    value -= threshold;
                    j0 = j1;
                    threshold0 = threshold1;
                    child0 = child1;
                    grandchildren = upperGrandchildren;
                }
#endif
                // A boundary was crossed where j grew: without one it only falls.
                const std::uint32_t shifted = value << 8 | *next;
#if defined(__x86_64__)
                asm("cmpq %[j0], %[j]\n\t"
                    "cmovbl %[shifted], %[value]\n\t"
                    "adcq $0, %[next]"
                    : [value] "+r"(value), [next] "+r"(next)
                    : [j] "r"(j), [j0] "r"(j0), [shifted] "rm"(shifted)
                    : "cc");
#else
                if (j0 > j) {
                    value = shifted;
                    ++next;
                }
#endif
                j = j0;
                threshold = threshold0;
                state = child0;
                child0 = grandchildren & 0xFF;
                child1 = grandchildren >> 8 & 0xFF;
            }
        }
        value_ = value;
        j_ = j;
        next_ = next;
        return static_cast<unsigned>(node);
    }
    // Near the end of the source's block, or with a source that has none: byte by byte.
    template <int Bits>
    unsigned DecodeAcrossBlocks(std::uint8_t* states, unsigned node)
    {
        const detail::DecoderTable& table = detail::kDecoderTable;
        for (int k = 0; k < Bits; ++k) {
            std::uint8_t& state = states[node];
            const std::size_t rung = state;
            const std::uint32_t threshold = table.Threshold(j_ - table.jots0[rung]);
            const unsigned bit = value_ >= threshold;
            if (bit)
                value_ -= threshold;
            j_ -= bit ? table.jots1[rung] : table.jots0[rung];
            state = bit ? table.next1[rung] : table.next0[rung];
            node = node << 1 | bit;
            if (j_ <= 0) {
                j_ += kJotsPerByte;
                value_ = value_ << 8 | NextByte();
            }
        }
        return node;
    }
    // j after a bit that spends jots: where it has run out, the next coded byte enters the value, and j
    // gains a byte's worth of them. Without a branch.
    static std::int64_t WithBoundary(std::int64_t j, const std::int64_t& jots)
    {
#if defined(__x86_64__)
        std::int64_t crossed;
        asm("subq %[jots], %[j]\n\t"
            "leaq %c[perByte](%[j]), %[crossed]\n\t"
            "cmovleq %[crossed], %[j]"
            : [j] "+r"(j), [crossed] "=&r"(crossed)
            : [jots] "rm"(jots), [perByte] "i"(kJotsPerByte)
            : "cc");
#else
        j -= jots;
        if (j <= 0)
            j += kJotsPerByte;
#endif
        return j;
    }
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

// Literals and matches as bits in their contexts, with an Emit after at most every
// ElsEncoder::kMaxBitsBetweenEmits bits.
inline constexpr std::size_t kMaxBitsPerSymbol = 1 + 9 + 16;

[[gnu::always_inline]] inline void EncodeLiteral(ElsEncoder::Registers& registers, SymbolModel& model, std::uint8_t byte, std::uint8_t previous)
{
    const std::size_t tree = 256u + previous;
    ElsEncoder::EncodeBits<1>(registers, &model.flag, 0, 0);
    ElsEncoder::EncodeBits<4>(registers, model.literal.data(), tree, byte >> 4);
    ElsEncoder::Emit(registers);
    ElsEncoder::EncodeBits<4>(registers, model.literal.data(), tree << 4 | byte >> 4, byte & 15);
    ElsEncoder::Emit(registers);
}
[[gnu::always_inline]] inline void EncodeMatch(ElsEncoder::Registers& registers, SymbolModel& model, unsigned lengthCode, unsigned distanceCode)
{
    ElsEncoder::EncodeBits<1>(registers, &model.flag, 0, 1);
    ElsEncoder::EncodeBits<4>(registers, model.length.data(), 1, lengthCode >> 5);
    ElsEncoder::Emit(registers);
    ElsEncoder::EncodeBits<5>(registers, model.length.data(), 1u << 4 | lengthCode >> 5, lengthCode & 31);
    ElsEncoder::Emit(registers);
    std::size_t node = 1;
#pragma GCC unroll 3
    for (int shift = 11; shift >= 1; shift -= 5) {
        ElsEncoder::EncodeBits<5>(registers, model.distance.data(), node, distanceCode >> shift & 31);
        ElsEncoder::Emit(registers);
        node = node << 5 | (distanceCode >> shift & 31);
    }
    ElsEncoder::EncodeBits<1>(registers, model.distance.data(), node, distanceCode & 1);
    ElsEncoder::Emit(registers);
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
