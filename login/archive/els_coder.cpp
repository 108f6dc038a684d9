/*
 * Holds the tables of the binary arithmetic coder and the parts of it that run once per block or
 * file rather than once per bit. The tables are computed at start-up from the ladder and one
 * exponential curve, and encoder and decoder must draw on the same values or their intervals drift
 * apart. An encoder is started, then each block is held, coded and released, with a flush in place
 * of the last release. Between blocks it keeps the bytes a carry could still change. The decoder
 * pulls bytes block by block and reports back how many it used.
 */
#include "login/archive/els_coder.h"

#include <algorithm>
#include <cmath>

namespace qx::archive {

// d0, next0, d1, next1 of every rung. Rungs 0-62 form a binary tree, 63-126 lead into the chain
// 127-254, which runs from an almost certain 0 through even odds (190, 191) to an almost certain 1.
const std::array<Rung, 255> kLadder = {{
    {89, 1, 101, 2}, {41, 3, 185, 4}, {185, 5, 41, 6}, {23, 7, 256, 8}, {118, 9, 75, 10},
    {75, 11, 118, 12}, {256, 13, 23, 14}, {16, 15, 303, 16}, {83, 17, 108, 18}, {62, 19, 138, 20},
    {174, 21, 45, 22}, {45, 23, 174, 24}, {138, 25, 62, 26}, {108, 27, 83, 28}, {303, 29, 16, 30},
    {10, 31, 366, 32}, {62, 33, 138, 34}, {50, 35, 162, 36}, {133, 37, 65, 38}, {41, 39, 185, 40},
    {108, 41, 83, 42}, {101, 43, 89, 44}, {215, 45, 32, 46}, {32, 47, 215, 48}, {89, 49, 101, 50},
    {83, 51, 108, 52}, {185, 53, 41, 54}, {65, 55, 133, 56}, {162, 57, 50, 58}, {138, 59, 62, 60},
    {366, 61, 10, 62}, {8, 63, 397, 64}, {45, 65, 174, 66}, {45, 67, 174, 68}, {101, 69, 89, 70},
    {38, 71, 194, 72}, {89, 73, 101, 74}, {89, 75, 101, 76}, {174, 77, 45, 78}, {32, 79, 215, 80},
    {75, 81, 118, 82}, {75, 83, 118, 84}, {138, 85, 62, 86}, {65, 87, 133, 88}, {133, 89, 65, 90},
    {133, 91, 65, 92}, {256, 93, 23, 94}, {23, 95, 256, 96}, {65, 97, 133, 98}, {65, 99, 133, 100},
    {133, 101, 65, 102}, {62, 103, 138, 104}, {118, 105, 75, 106}, {118, 107, 75, 108}, {215, 109, 32, 110},
    {45, 111, 174, 112}, {101, 113, 89, 114}, {101, 115, 89, 116}, {194, 117, 38, 118}, {89, 119, 101, 120},
    {174, 121, 45, 122}, {174, 123, 45, 124}, {397, 125, 8, 126}, {6, 151, 436, 173}, {33, 176, 211, 184},
    {38, 177, 194, 184}, {75, 186, 118, 190}, {38, 177, 194, 184}, {75, 185, 118, 190}, {75, 186, 118, 190},
    {133, 191, 65, 196}, {33, 174, 211, 183}, {65, 184, 133, 189}, {65, 185, 133, 189}, {118, 191, 75, 195},
    {65, 185, 133, 189}, {118, 190, 75, 195}, {118, 191, 75, 195}, {194, 197, 38, 204}, {23, 171, 256, 181},
    {62, 183, 138, 188}, {62, 183, 138, 188}, {101, 190, 89, 194}, {62, 183, 138, 188}, {101, 189, 89, 193},
    {108, 190, 83, 194}, {174, 195, 45, 201}, {50, 182, 162, 187}, {89, 188, 101, 192}, {101, 189, 89, 193},
    {162, 194, 50, 200}, {101, 189, 89, 193}, {162, 194, 50, 199}, {162, 194, 50, 200}, {295, 202, 17, 214},
    {17, 167, 295, 179}, {50, 181, 162, 187}, {50, 182, 162, 187}, {89, 188, 101, 192}, {50, 181, 162, 187},
    {89, 188, 101, 192}, {101, 189, 89, 193}, {162, 194, 50, 199}, {45, 180, 174, 186}, {83, 187, 108, 191},
    {89, 188, 101, 192}, {138, 193, 62, 198}, {89, 187, 101, 191}, {138, 193, 62, 198}, {138, 193, 62, 198},
    {256, 200, 23, 210}, {38, 177, 194, 184}, {75, 186, 118, 190}, {75, 186, 118, 191}, {133, 192, 65, 196},
    {75, 186, 118, 190}, {133, 192, 65, 196}, {133, 192, 65, 197}, {211, 198, 33, 207}, {65, 185, 133, 190},
    {118, 191, 75, 195}, {118, 191, 75, 196}, {194, 197, 38, 204}, {118, 191, 75, 195}, {194, 197, 38, 204},
    {211, 197, 33, 205}, {436, 208, 6, 230}, {1, 127, 716, 160}, {1, 127, 716, 161}, {2, 128, 606, 161},
    {2, 129, 606, 161}, {2, 130, 606, 161}, {2, 131, 606, 161}, {2, 132, 606, 161}, {2, 133, 606, 161},
    {2, 134, 606, 161}, {2, 135, 606, 162}, {3, 136, 538, 162}, {3, 137, 538, 162}, {3, 138, 538, 162},
    {3, 139, 538, 162}, {3, 140, 538, 163}, {3, 141, 538, 163}, {3, 142, 538, 163}, {4, 143, 496, 163},
    {4, 144, 496, 164}, {4, 145, 496, 164}, {5, 146, 462, 164}, {5, 147, 462, 165}, {5, 148, 462, 165},
    {5, 149, 462, 165}, {6, 150, 436, 166}, {6, 151, 436, 166}, {6, 152, 436, 166}, {7, 153, 415, 167},
    {7, 154, 415, 167}, {8, 155, 397, 168}, {9, 156, 380, 168}, {9, 157, 380, 169}, {9, 158, 380, 169},
    {10, 159, 366, 169}, {11, 160, 353, 170}, {11, 161, 353, 171}, {13, 162, 330, 171}, {13, 163, 330, 172},
    {13, 164, 330, 172}, {16, 165, 303, 173}, {16, 166, 303, 173}, {17, 167, 295, 174}, {17, 168, 295, 175},
    {18, 169, 288, 175}, {22, 170, 262, 176}, {23, 171, 256, 177}, {23, 172, 256, 177}, {27, 173, 236, 178},
    {27, 174, 236, 179}, {32, 175, 215, 180}, {33, 176, 211, 180}, {33, 177, 211, 181}, {38, 178, 194, 182},
    {41, 179, 185, 183}, {45, 180, 174, 183}, {45, 181, 174, 184}, {50, 182, 162, 185}, {50, 183, 162, 186},
    {62, 184, 138, 187}, {62, 185, 138, 188}, {65, 186, 133, 188}, {75, 187, 118, 189}, {83, 188, 108, 190},
    {89, 189, 101, 191}, {101, 190, 89, 192}, {108, 191, 83, 193}, {118, 192, 75, 194}, {133, 193, 65, 195},
    {138, 193, 62, 196}, {138, 194, 62, 197}, {162, 195, 50, 198}, {162, 196, 50, 199}, {174, 197, 45, 200},
    {174, 198, 45, 201}, {185, 198, 41, 202}, {194, 199, 38, 203}, {211, 200, 33, 204}, {211, 201, 33, 205},
    {215, 201, 32, 206}, {236, 202, 27, 207}, {236, 203, 27, 208}, {256, 204, 23, 209}, {256, 204, 23, 210},
    {262, 205, 22, 211}, {288, 206, 18, 212}, {295, 206, 17, 213}, {295, 207, 17, 214}, {303, 208, 16, 215},
    {303, 208, 16, 216}, {330, 209, 13, 217}, {330, 209, 13, 218}, {330, 210, 13, 219}, {353, 210, 11, 220},
    {353, 211, 11, 221}, {366, 212, 10, 222}, {380, 212, 9, 223}, {380, 212, 9, 224}, {380, 213, 9, 225},
    {397, 213, 8, 226}, {415, 214, 7, 227}, {415, 214, 7, 228}, {436, 215, 6, 229}, {436, 215, 6, 230},
    {436, 215, 6, 231}, {462, 216, 5, 232}, {462, 216, 5, 233}, {462, 216, 5, 234}, {462, 217, 5, 235},
    {496, 217, 4, 236}, {496, 217, 4, 237}, {496, 218, 4, 238}, {538, 218, 3, 239}, {538, 218, 3, 240},
    {538, 218, 3, 241}, {538, 219, 3, 242}, {538, 219, 3, 243}, {538, 219, 3, 244}, {538, 219, 3, 245},
    {606, 219, 2, 246}, {606, 220, 2, 247}, {606, 220, 2, 248}, {606, 220, 2, 249}, {606, 220, 2, 250},
    {606, 220, 2, 251}, {606, 220, 2, 252}, {606, 220, 2, 253}, {716, 220, 1, 254}, {716, 221, 1, 254},
}};

namespace detail {

namespace {

// Tabulates the interval width that j jots stand for, with j stored at index j + 754. For example,
// j = 0 gives 256 and j = 377 gives 256 * 2^4 = 4096.
std::array<std::uint32_t, 2 * kJotsPerByte + 1> MakeAllowable()
{
    std::array<std::uint32_t, 2 * kJotsPerByte + 1> table{};
    for (int j = 0; j < kJotsPerByte; ++j)
        table[j + kJotsPerByte] = static_cast<std::uint32_t>(std::lround(256.0 * std::exp2(8.0 * j / kJotsPerByte)));
    // Reads the entries filled by the loop above, so it must come second. Rounding up keeps the
    // smallest width at 1 instead of 0: j = -754 gives (256 + 255) / 256 = 1, and j = -377 gives
    // 16.
    for (int j = -kJotsPerByte; j < 0; ++j)
        table[j + kJotsPerByte] = (table[j + 2 * kJotsPerByte] + 255) / 256;
    // Neither loop reaches j = 754, the full range of two byte places.
    table[2 * kJotsPerByte] = 65536;
    return table;
}

} // namespace

// Initialised before the tables defined further down, which copy from it; within one source file
// the order of definition is the order of initialisation, so it must stay above them.
const std::array<std::uint32_t, 2 * kJotsPerByte + 1> kAllowable = MakeAllowable();

namespace {

std::array<std::uint32_t, kEncoderAllowableSize> MakeEncoderAllowable()
{
    std::array<std::uint32_t, kEncoderAllowableSize> table{};
    std::copy(kAllowable.begin(), kAllowable.end(), table.begin() + kEncoderAllowableZeros);
    return table;
}

// The result keeps pointers into `allowable`, so the array passed in must live as long as the
// table; a temporary would leave them dangling.
EncoderTable MakeEncoderTable(const std::array<std::uint32_t, kEncoderAllowableSize>& allowable)
{
    EncoderTable table{};
    for (std::size_t state = 0; state < kLadder.size(); ++state) {
        const Rung& rung = kLadder[state];
        for (unsigned bit = 0; bit < 2; ++bit) {
            // For a 1 the offset turns index j into allowable(j - d0). Rung 0 has d0 = 89, so the
            // offset is 755 + 754 - 89 = 1420; j = 754 then reaches index 2174, which is entry
            // 1419 of kAllowable, or allowable(665). For a 0, offset 0 keeps j = 1..754 within the
            // 755 zeros.
            const std::size_t offset = bit ? kEncoderAllowableZeros + kJotsPerByte - rung.jots[0] : 0;
            table.adds[2 * state + bit] = allowable.data() + offset;
            table.jots[2 * state + bit] = rung.jots[bit];
            table.next[2 * state + bit] = rung.next[bit];
        }
    }
    return table;
}

DecoderTable MakeDecoderTable()
{
    // Zeroed as a whole, because a 32-bit read at rung 254 also touches the three entries after
    // it, which the loop does not fill.
    DecoderTable table{};
    for (std::size_t state = 0; state < kLadder.size(); ++state) {
        const Rung& rung = kLadder[state];
        table.jots0[state] = rung.jots[0];
        table.jots1[state] = rung.jots[1];
        table.next0[state] = rung.next[0];
        table.next1[state] = rung.next[1];
    }
    std::copy(kAllowable.begin(), kAllowable.end(), table.allowable);
    return table;
}

} // namespace

// The next table points into this one, so the two stay in this order.
const std::array<std::uint32_t, kEncoderAllowableSize> kEncoderAllowable = MakeEncoderAllowable();
const EncoderTable kEncoderTable = MakeEncoderTable(kEncoderAllowable);
const DecoderTable kDecoderTable = MakeDecoderTable();

// Expects j in 1..754. The result lies below the width W, so the flushed number stays inside the
// last interval: j = 754 gives 753 * 65536 / 754 = 65449, and j = 1 gives 0. The decoder's
// EndCheck compares against this same function.
std::uint32_t FinalValue(int j)
{
    const std::uint64_t width = j == kJotsPerByte ? 65536 : Allowable(j);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(j - 1) * width / kJotsPerByte);
}

} // namespace detail

// Growing drops the old contents, and any call invalidates pointers and spans taken from this
// object before. Bytes() stays empty until the encoder sets the size.
std::uint8_t* CodedBytes::Prepare(std::size_t count)
{
    if (count > capacity_) {
        data_.reset(new std::uint8_t[count + 1]);
        capacity_ = count;
    }
    // Cleared because the first Emit of a block may add its carry here, and CarryOn relies on
    // finding a byte other than 0xFF.
    data_[0] = 0;
    size_ = 0;
    return data_.get() + 1;
}

void ElsEncoder::Start()
{
    low_ = 0;
    j_ = kJotsPerByte;
    held_.clear();
}

// The held bytes are copied to the front, so that a carry from this block changes them where they
// lie. The returned pointer leads into output, which must not be prepared again before Release or
// Flush.
ElsEncoder::Registers ElsEncoder::Hold(CodedBytes& output, std::size_t bits)
{
    // A byte for every bit and two for the flush, and a word for the last Emit's store.
    std::uint8_t* const bytes = output.Prepare(held_.size() + bits + 2 + sizeof(std::uint64_t));
    std::copy(held_.begin(), held_.end(), bytes);
    return {low_, j_, 0, bytes + held_.size()};
}

// Call it only after an Emit: low and j are saved, but pending is not, and byte places still
// waiting in low would be lost.
void ElsEncoder::Release(Registers registers, CodedBytes& output)
{
    low_ = registers.low;
    j_ = registers.j;
    const std::uint8_t* const begin = output.data_.get() + 1;
    const std::uint8_t* const end = registers.next;
    const std::uint8_t* settledEnd = end;
    // For 12 34 FF FF the loop stops behind 34 and the step below moves in front of it, so 12 goes
    // out and 34 FF FF is held. A block of nothing but FF is held whole and yields no output.
    while (settledEnd != begin && settledEnd[-1] == 0xFF)
        --settledEnd;
    if (settledEnd != begin)
        --settledEnd;
    held_.assign(settledEnd, end);
    output.size_ = static_cast<std::size_t>(settledEnd - begin);
}

void ElsEncoder::Flush(Registers registers, CodedBytes& output)
{
    // The final value fills the open places, which then leave them; the bytes end where M does.
    registers.low = (registers.low + detail::FinalValue(static_cast<int>(registers.j))) << 16;
    // Counted in bits: both open places leave. With low at FF00 and a final value of 0200 the sum
    // is 10100, so Emit writes 01 00 and carries 1 into the byte before.
    registers.pending = 16;
    Emit(registers);
    output.size_ = static_cast<std::size_t>(registers.next - (output.data_.get() + 1));
    Start();
}

// Starts at the byte before the one that wrapped: 12 FF becomes 13 00. There is no bounds check;
// the cleared byte in front of the block stops the loop.
void ElsEncoder::CarryOn(std::uint8_t* byte)
{
    for (; *byte == 0xFF; --byte)
        *byte = 0;
    ++*byte;
}

// The pointers are cleared before the first NextByte, so that it fetches a block and reports no
// earlier one as used.
void ElsDecoder::Start(ByteSource& source)
{
    source_ = &source;
    begin_ = next_ = end_ = nullptr;
    j_ = kJotsPerByte;
    // The first two bytes, high one first, match the encoder's two open places: 12 34 gives
    // 0x1234. Separate statements fix the order of the reads.
    value_ = NextByte();
    value_ = value_ << 8 | NextByte();
}

ElsDecoder::Block ElsDecoder::NextBlock(ByteSource& source, const std::uint8_t* begin, const std::uint8_t* end)
{
    // The old block is reported as used up before a new one is asked for. A null begin means there
    // was none, as at the start or with a source that has no blocks.
    if (begin)
        source.Used(static_cast<std::size_t>(end - begin));
    const std::span<const std::uint8_t> block = source.Block();
    // Null pointers leave no bytes at hand, so each later byte comes through here again and
    // decoding takes the byte-by-byte path.
    if (block.empty())
        return {nullptr, nullptr, nullptr, source.Next()};
    // The first byte is returned as the one asked for, so reading goes on at the second.
    return {block.data(), block.data() + 1, block.data() + block.size(), block.front()};
}

// Reports only the part of the current block that was read. Clearing the pointers makes a second
// call report nothing; the value and j are left alone, so EndCheck still works afterwards.
void ElsDecoder::Finish()
{
    if (begin_)
        source_->Used(static_cast<std::size_t>(next_ - begin_));
    begin_ = next_ = end_ = nullptr;
}

// Rung 0 spends 89 jots on a 0 and 101 on a 1, close to even odds. Encoder and decoder must reset
// at the same points, since each adapts its rungs from the bits seen since then.
void SymbolModel::Reset()
{
    flag = 0;
    literal.fill(0);
    length.fill(0);
    distance.fill(0);
}

} // namespace qx::archive
