#pragma once
// The adaptive binary arithmetic coder of the archive stream: an ELS coder whose range is measured in
// jots (754 to a byte), with a 255-rung probability ladder per context.
//
// What the encoder sends is by definition the big-endian form of one number M: M starts at 0 with two
// byte places, every coded 1 adds allowable(j - d0) to it, every byte boundary multiplies it by 256,
// and the flush adds its final value. The carry into bytes already settled is handled by holding back
// the last settled byte and the run of 0xFF bytes after it.

#include <array>
#include <cstdint>
#include <vector>

namespace qx::archive {

inline constexpr int kJotsPerByte = 754;

struct Rung {
    std::uint16_t d0;    // jots spent on a 0
    std::uint8_t next0;  // rung after a 0
    std::uint16_t d1;
    std::uint8_t next1;
};

extern const std::array<Rung, 255> kLadder;

// allowable(j) for j = -754..754.
std::uint32_t Allowable(int j);

class ByteSource {
public:
    // 0 once the stream has ended.
    virtual std::uint8_t Next() = 0;

protected:
    ~ByteSource() = default;
};

namespace detail {
extern const std::array<std::uint32_t, 2 * kJotsPerByte + 1> kAllowable;
inline std::uint32_t AllowableFast(int j) { return kAllowable[static_cast<std::size_t>(j + kJotsPerByte)]; }
// The flush value: floor((j - 1) * W / 754), W = allowable(j) or 65536 when j = 754.
std::uint32_t FinalValue(int j);
} // namespace detail

class ElsEncoder {
public:
    // A new file; its coded bytes are appended to output.
    void Start(std::vector<std::uint8_t>& output);
    // Later bytes of the same file go to another buffer; bytes held back for a carry follow them.
    void SetOutput(std::vector<std::uint8_t>& output) { output_ = &output; }
    void EncodeBit(std::uint8_t& state, unsigned bit)
    {
        // Without branches on the bit: coded bits are hard to predict.
        const Rung& rung = kLadder[state];
        const std::uint32_t mask = 0u - bit;
        low_ += detail::AllowableFast(j_ - rung.d0) & mask;
        j_ -= bit ? rung.d1 : rung.d0;
        state = bit ? rung.next1 : rung.next0;
        if (j_ <= 0)
            ByteBoundary();
    }
    void Flush();

private:
    // M gains a byte place: the top byte of the open places leaves them. A byte is sent once no carry
    // can reach it any more; 0xFF bytes wait, since a carry would turn them into 0x00.
    void ByteBoundary()
    {
        j_ += kJotsPerByte;
        const std::uint32_t top = low_ >> 8;
        low_ = (low_ & 0xFF) << 8;
        if (top == 0xFF) {
            ++heldFFs_;
        } else if (heldFFs_ == 0 && hasHeldByte_) {
            output_->push_back(static_cast<std::uint8_t>(heldByte_ + (top >> 8)));
            heldByte_ = static_cast<std::uint8_t>(top);
        } else {
            ShiftOut(top);
        }
    }
    void ShiftOut(std::uint32_t top);

    std::vector<std::uint8_t>* output_ = nullptr;
    std::uint32_t low_ = 0;  // the two open byte places of M, with the carry above them
    int j_ = kJotsPerByte;
    bool hasHeldByte_ = false;
    std::uint8_t heldByte_ = 0;
    std::uint64_t heldFFs_ = 0;
};

class ElsDecoder {
public:
    void Start(ByteSource& source);
    unsigned DecodeBit(std::uint8_t& state)
    {
        const Rung& rung = kLadder[state];
        const std::uint32_t threshold = detail::AllowableFast(j_ - rung.d0);
        unsigned bit;
        if (value_ < threshold) {
            bit = 0;
            j_ -= rung.d0;
            state = rung.next0;
        } else {
            bit = 1;
            value_ -= threshold;
            j_ -= rung.d1;
            state = rung.next1;
        }
        if (j_ <= 0) {
            j_ += kJotsPerByte;
            value_ = value_ << 8 | source_->Next();
        }
        return bit;
    }
    // After the last symbol: true when the coded data ended where the encoder's flush put it.
    bool EndCheck() const { return value_ == detail::FinalValue(j_); }

private:
    ByteSource* source_ = nullptr;
    std::uint32_t value_ = 0;
    int j_ = kJotsPerByte;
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
void EncodeLiteral(ElsEncoder& encoder, SymbolModel& model, std::uint8_t byte, std::uint8_t previous);
void EncodeMatch(ElsEncoder& encoder, SymbolModel& model, unsigned lengthCode, unsigned distanceCode);

inline unsigned DecodeTree(ElsDecoder& decoder, std::uint8_t* states, unsigned start, int bits)
{
    unsigned state = start;
    for (int k = 0; k < bits; ++k)
        state = state << 1 | decoder.DecodeBit(states[state]);
    return state;
}
inline unsigned DecodeFlag(ElsDecoder& decoder, SymbolModel& model) { return decoder.DecodeBit(model.flag); }
inline std::uint8_t DecodeLiteral(ElsDecoder& decoder, SymbolModel& model, std::uint8_t previous)
{
    return static_cast<std::uint8_t>(DecodeTree(decoder, model.literal.data(), 256u + previous, 8));
}
inline unsigned DecodeLengthCode(ElsDecoder& decoder, SymbolModel& model)
{
    return DecodeTree(decoder, model.length.data(), 1, 9) - 512;
}
inline unsigned DecodeDistanceCode(ElsDecoder& decoder, SymbolModel& model)
{
    return DecodeTree(decoder, model.distance.data(), 1, 16) - 65536;
}

} // namespace qx::archive
