// The coded stream of one file: the fixed byte sequences of small files, and round trips that reach
// the window's wrap, the longest match and damaged input.

#include "login/archive/lz_decompressor.h"
#include "login/archive/stream_coder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace qx::archive {
namespace {

class MemoryReader : public InputReader {
public:
    explicit MemoryReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::size_t Read(std::uint8_t* into, std::size_t count) override
    {
        const std::size_t n = std::min(count, bytes_.size() - offset_);
        if (n > 0)
            std::memcpy(into, bytes_.data() + offset_, n);
        offset_ += n;
        return n;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t offset_ = 0;
};

class MemorySink : public ByteSink {
public:
    void Write(std::span<const std::uint8_t> more) override { bytes.insert(bytes.end(), more.begin(), more.end()); }
    std::vector<std::uint8_t> bytes;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::uint8_t Next() override { return offset_ < bytes_.size() ? bytes_[offset_++] : (++overread_, 0); }
    std::size_t Consumed() const { return offset_; }
    std::size_t Overread() const { return overread_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t offset_ = 0;
    std::size_t overread_ = 0;
};

// Hands out the bytes in blocks, each a copy in an allocation of its own (as the restore's deciphered
// blocks are), so that a read past a block is a read past the allocation.
class BlockSource : public ByteSource {
public:
    BlockSource(const std::vector<std::uint8_t>& bytes, std::size_t blockSize) : bytes_(bytes), blockSize_(blockSize) {}
    std::uint8_t Next() override { return offset_ < bytes_.size() ? bytes_[offset_++] : 0; }
    std::span<const std::uint8_t> Block() override
    {
        const std::size_t n = std::min(blockSize_, bytes_.size() - offset_);
        block_ = std::make_unique<std::uint8_t[]>(n);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_), n, block_.get());
        return {block_.get(), n};
    }
    void Used(std::size_t count) override { offset_ += count; }
    std::size_t Consumed() const { return offset_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t blockSize_;
    std::size_t offset_ = 0;
    std::unique_ptr<std::uint8_t[]> block_;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& input, int level = 7)
{
    StreamCompressor compressor(level);
    MemoryReader reader(input);
    MemorySink sink;
    compressor.Compress(reader, sink);
    return sink.bytes;
}

struct Decoded {
    std::vector<std::uint8_t> bytes;
    bool intact;
    std::size_t consumed;
};

Decoded Decompress(StreamDecompressor& decompressor, const std::vector<std::uint8_t>& coded, std::uint64_t size)
{
    MemorySource source(coded);
    decompressor.Start(source, size);
    Decoded result{{}, false, 0};
    std::vector<std::uint8_t> buffer(32768);
    while (const std::size_t n = decompressor.Produce(buffer.data(), buffer.size()))
        result.bytes.insert(result.bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    result.intact = decompressor.Intact();
    result.consumed = source.Consumed();
    return result;
}

TEST(StreamCoder, SmallFilesCodeToTheirFixedBytes)
{
    const struct {
        std::string input;
        std::vector<std::uint8_t> coded;
    } cases[] = {
        {"", {0xFF, 0xA9}},
        {"abc", {0x35, 0xC8, 0x05, 0x99, 0xA7}},
        {"aaaaaaaaaa", {0x36, 0x05, 0x62, 0xF1, 0x19, 0xEB}},
    };
    for (const auto& c : cases) {
        for (int level : {0, 7, 15}) {
            EXPECT_EQ(Compress(Bytes(c.input), level), c.coded) << '"' << c.input << "\" level " << level;
        }
        StreamDecompressor decompressor;
        const Decoded decoded = Decompress(decompressor, c.coded, c.input.size());
        EXPECT_EQ(decoded.bytes, Bytes(c.input));
        EXPECT_TRUE(decoded.intact);
        EXPECT_EQ(decoded.consumed, c.coded.size()) << "the reader must stop exactly at the coded data's end";
    }
}

// The coder writes a block's bytes as they leave and adds a carry to the bytes before it, holding back
// those a carry can still change (the last that is not 0xFF and the 0xFF run after it). Symbols of even
// odds make such carries and runs often; the bytes must not depend on how the symbols were blocked.
TEST(StreamCoder, CodedBytesAreAlikeWhateverTheBlocksOfSymbols)
{
    struct Symbol {
        bool match;
        unsigned first;   // the length code, or the byte
        unsigned second;  // the distance code, or the previous byte
    };
    std::mt19937 random(5);
    std::vector<Symbol> symbols(100000);
    for (auto& s : symbols) {
        s.match = random() % 2 == 1;
        s.first = static_cast<unsigned>(random() % (s.match ? 512 : 256));
        s.second = static_cast<unsigned>(random() % (s.match ? 65536 : 256));
    }
    const auto code = [&symbols](std::size_t blockSize) {
        auto model = std::make_unique<SymbolModel>();
        model->Reset();
        ElsEncoder encoder;
        encoder.Start();
        CodedBytes block;
        std::vector<std::uint8_t> bytes;
        for (std::size_t at = 0; at < symbols.size(); at += blockSize) {
            const std::size_t end = std::min(symbols.size(), at + blockSize);
            ElsEncoder::Registers registers = encoder.Hold(block, (end - at) * kMaxBitsPerSymbol);
            for (std::size_t k = at; k < end; ++k) {
                const Symbol& s = symbols[k];
                if (s.match)
                    EncodeMatch(registers, *model, s.first, s.second);
                else
                    EncodeLiteral(registers, *model, static_cast<std::uint8_t>(s.first), static_cast<std::uint8_t>(s.second));
            }
            if (end == symbols.size())
                encoder.Flush(registers, block);
            else
                encoder.Release(registers, block);
            bytes.insert(bytes.end(), block.Bytes().begin(), block.Bytes().end());
        }
        return bytes;
    };
    const std::vector<std::uint8_t> whole = code(symbols.size());
    for (std::size_t blockSize : {1, 2, 3, 7})
        EXPECT_EQ(code(blockSize), whole) << "blocks of " << blockSize << " symbols";

    MemorySource source(whole);
    ElsDecoder decoder;
    decoder.Start(source);
    auto model = std::make_unique<SymbolModel>();
    model->Reset();
    for (const Symbol& s : symbols) {
        ASSERT_EQ(DecodeFlag(decoder, *model), s.match ? 1u : 0u);
        if (s.match) {
            ASSERT_EQ(DecodeLengthCode(decoder, *model), s.first);
            ASSERT_EQ(DecodeDistanceCode(decoder, *model), s.second);
        } else {
            ASSERT_EQ(DecodeLiteral(decoder, *model, static_cast<std::uint8_t>(s.second)), s.first);
        }
    }
    EXPECT_TRUE(decoder.EndCheck());
    decoder.Finish();
    EXPECT_EQ(source.Consumed(), whole.size());
}

std::vector<std::uint8_t> TextLike(std::size_t size, unsigned seed)
{
    static const char* words[] = {"INSERT ", "INTO ", "klient ", "VALUES ", "('Kowalski', ", "'Łódź', ",
                                  "2024-03-15, ", "1234.56); ", "ul. Długa ", "Wrocław\n"};
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < size) {
        const std::string_view word = words[random() % 10];
        bytes.insert(bytes.end(), word.begin(), word.end());
        if (random() % 7 == 0)
            bytes.push_back(static_cast<std::uint8_t>(random()));
    }
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(StreamCoder, RoundTripsAcrossTheWindowWrap)
{
    std::vector<std::uint8_t> longRun(200000, 'x');
    std::vector<std::uint8_t> mixed = TextLike(300000, 1);
    const auto noise = Noise(70000, 2);
    mixed.insert(mixed.begin() + 100000, noise.begin(), noise.end());
    // A block repeated from just under 64 KiB back, the farthest a match may reach.
    std::vector<std::uint8_t> farRepeat = Noise(65536 + 5000, 3);
    std::copy_n(farRepeat.begin() + 100, 4000, farRepeat.begin() + 65535 + 50);

    StreamDecompressor decompressor;  // one reader for all, as the window survives between files
    for (const auto* input : std::initializer_list<const std::vector<std::uint8_t>*>{&longRun, &mixed, &farRepeat, &noise}) {
        for (int level : {0, 7}) {
            const auto coded = Compress(*input, level);
            const Decoded decoded = Decompress(decompressor, coded, input->size());
            ASSERT_TRUE(decoded.bytes == *input) << "size " << input->size() << " level " << level;
            EXPECT_TRUE(decoded.intact);
            EXPECT_EQ(decoded.consumed, coded.size());
        }
    }
    EXPECT_LT(Compress(longRun).size(), 1000u);
    EXPECT_LT(Compress(mixed).size(), mixed.size() / 2);
}

// The decoder reads whole blocks when the source has them, and hands out what it decoded in pieces of
// any size: neither may change a byte, nor how far the coded data is read.
TEST(StreamCoder, DecodesAlikeWhateverTheBlockAndPieceSizes)
{
    // Runs (copies that overlap themselves), text, noise, and more than the decoder's run between slides.
    std::vector<std::uint8_t> input = TextLike(400000, 41);
    std::fill_n(input.begin() + 1000, 3000, 'a');
    const auto noise = Noise(20000, 42);
    std::copy(noise.begin(), noise.end(), input.begin() + 200000);
    for (std::size_t k = 300000; k < 310000; ++k)
        input[k] = static_cast<std::uint8_t>(k % 7 + 'A' + (k % 13 == 0));
    const auto coded = Compress(input);

    StreamDecompressor decompressor;
    // 9 and 16: a literal's and a distance's bits, the fewest bytes the decoder takes them from in one go.
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{7}, std::size_t{9}, std::size_t{16}, std::size_t{4096}, coded.size()}) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{999}, std::size_t{32768}, std::size_t{1} << 20}) {
            BlockSource source(coded, blockSize);
            decompressor.Start(source, input.size());
            std::vector<std::uint8_t> bytes(input.size());
            std::size_t done = 0;
            while (const std::size_t n = decompressor.Produce(bytes.data() + done, std::min(piece, bytes.size() - done)))
                done += n;
            ASSERT_EQ(done, input.size()) << "blocks of " << blockSize << ", pieces of " << piece;
            EXPECT_TRUE(bytes == input) << "blocks of " << blockSize << ", pieces of " << piece;
            EXPECT_TRUE(decompressor.Intact());
            EXPECT_EQ(source.Consumed(), coded.size()) << "blocks of " << blockSize << ", pieces of " << piece;
        }
    }
}

class SymbolRecorder {
public:
    explicit SymbolRecorder(const std::vector<std::uint8_t>& input) : reader_(input) {}
    void EmitLiteral(std::uint8_t, std::uint8_t) { ++literals; }
    void EmitMatch(unsigned lengthCode, unsigned distanceCode)
    {
        matches.push_back({lengthCode + 3, distanceCode + 1});
    }
    std::size_t ReadInput(std::uint8_t* into, std::size_t count) { return reader_.Read(into, count); }

    struct Match {
        unsigned length, distance;
        bool operator==(const Match&) const = default;
    };
    std::size_t literals = 0;
    std::vector<Match> matches;

private:
    MemoryReader reader_;
};

TEST(StreamCoder, RepeatsFartherThanTheLongestMatchNeedFourBytes)
{
    const struct {
        std::string repeat;
        std::vector<SymbolRecorder::Match> matches;
    } cases[] = {{"QZJ", {}}, {"QZJW", {{4, 600}}}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> input(700);
        for (std::size_t k = 0; k < input.size(); ++k)  // no three bytes recur
            input[k] = static_cast<std::uint8_t>(k * (1 + 2 * (k / 256)) + k / 256);
        std::copy(c.repeat.begin(), c.repeat.end(), input.begin() + 10);
        std::copy(c.repeat.begin(), c.repeat.end(), input.begin() + 610);
        LzCompressor lz;
        lz.SetLevel(7);
        SymbolRecorder recorder(input);
        lz.Compress(recorder);
        EXPECT_EQ(recorder.matches, c.matches) << c.repeat;
    }
}

TEST(StreamCoder, LevelsOutsideTheRangeAreClamped)
{
    LzCompressor lz;
    lz.SetLevel(-3);
    EXPECT_EQ(lz.Level(), 0);
    lz.SetLevel(99);
    EXPECT_EQ(lz.Level(), 15);
}

TEST(StreamCoder, DamagedDataIsReportedAndNeverOverrunsTheFile)
{
    const auto input = TextLike(50000, 4);
    const auto coded = Compress(input);
    StreamDecompressor decompressor;
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        auto damaged = coded;
        damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        const Decoded decoded = Decompress(decompressor, damaged, input.size());
        ASSERT_EQ(decoded.bytes.size(), input.size());
        EXPECT_FALSE(decoded.intact && decoded.bytes != input) << "round " << round;
    }
    // Truncated coded data: the reader gets zeros past the end and must not call it intact.
    auto truncated = coded;
    truncated.resize(coded.size() / 2);
    EXPECT_FALSE(Decompress(decompressor, truncated, input.size()).intact);
}

// Damaged coded data brings the coder into states sound data never reaches: taken from blocks, where
// the decoder reads ahead without asking the source, it must decode exactly as byte by byte, stop
// reading where that does, and never read outside a block. Every decode has a decompressor of its
// own: a damaged match may reach back into what an earlier file left in the window.
TEST(StreamCoder, DamagedDataDecodesAlikeFromBlocksAndByteByByte)
{
    const auto input = TextLike(30000, 6);
    const auto coded = Compress(input);
    std::mt19937 random(7);
    std::vector<std::vector<std::uint8_t>> damaged = {Noise(coded.size(), 8), std::vector<std::uint8_t>(coded.size(), 0xFF)};
    for (int round = 0; round < 40; ++round) {
        auto bytes = coded;
        const std::size_t at = random() % bytes.size();
        const std::size_t length = std::min<std::size_t>(1 + random() % 64, bytes.size() - at);
        for (std::size_t k = at; k < at + length; ++k)
            bytes[k] = static_cast<std::uint8_t>(round % 2 ? random() : bytes[k] ^ 0x80);
        damaged.push_back(std::move(bytes));
    }
    for (std::size_t index = 0; index < damaged.size(); ++index) {
        StreamDecompressor byteByByte;
        const Decoded expected = Decompress(byteByByte, damaged[index], input.size());
        for (const std::size_t blockSize : {std::size_t{9}, std::size_t{16}, std::size_t{17}, std::size_t{4096}}) {
            StreamDecompressor decompressor;
            BlockSource source(damaged[index], blockSize);
            decompressor.Start(source, input.size());
            std::vector<std::uint8_t> bytes(input.size());
            std::size_t done = 0;
            while (const std::size_t n = decompressor.Produce(bytes.data() + done, bytes.size() - done))
                done += n;
            ASSERT_EQ(done, input.size());
            EXPECT_TRUE(bytes == expected.bytes) << "damage " << index << ", blocks of " << blockSize;
            EXPECT_EQ(decompressor.Intact(), expected.intact) << "damage " << index << ", blocks of " << blockSize;
            EXPECT_EQ(source.Consumed(), expected.consumed) << "damage " << index << ", blocks of " << blockSize;
        }
    }
}

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

// The parse is pinned down, not only its decodability: these digests were taken from the plain
// chain walk (one candidate per step), and any faster walk must find exactly the same matches; so
// must a parse cut into segments that threads parse side by side, however it is cut (an overlap of
// one byte leaves parses that seldom meet, so that one goes on in place of the next).
// One compressor codes the files in turn, so tables left over from earlier files take part.
TEST(StreamCoder, ParseFindsExactlyTheSpecifiedMatches)
{
    const std::vector<std::vector<std::uint8_t>> files = {
        TextLike(150000, 11), Noise(3000, 12), TextLike(70000, 13), std::vector<std::uint8_t>(66000, 'z'),
        TextLike(400000, 14),
    };
    const struct {
        int level;
        std::vector<std::uint64_t> digests;
    } cases[] = {
        {0, {0x8101A4A175611482ull, 0x55461250800536F0ull, 0xB9309381AD119E73ull, 0x36FE3C5326E3ECDDull, 0xA408C213612B5725ull}},
        {7, {0x31BD41BDF8215E93ull, 0x55461250800536F0ull, 0x5EBFF81D3092A6C6ull, 0x36FE3C5326E3ECDDull, 0xD6D1B675F94CC894ull}},
        {12, {0x3CC0439288B0B6A9ull, 0x55461250800536F0ull, 0x8E96AE073CAEAAF5ull, 0x36FE3C5326E3ECDDull, 0xD514C4434E042371ull}},
    };
    const ParallelParseLayout layouts[] = {{.workers = 1}, {}, {.segment = 4096, .overlap = 64, .workers = 3}, {.segment = 5000, .overlap = 1, .workers = 2}};
    for (const auto& layout : layouts) {
        for (const auto& c : cases) {
            StreamCompressor compressor(c.level, layout);
            std::vector<std::uint64_t> digests;
            for (const auto& file : files) {
                MemoryReader reader(file);
                MemorySink sink;
                compressor.Compress(reader, sink);
                digests.push_back(Fnv1a(sink.bytes));
            }
            EXPECT_EQ(digests, c.digests) << "level " << c.level << ", segments of " << layout.segment << " on " << layout.workers;
        }
    }
}

// Where the window wraps and where segments end: sizes around 64 KiB and its multiples, and around
// the size from which a file is cut into segments.
TEST(StreamCoder, ParallelParseAgreesAtEveryBoundary)
{
    constexpr ParallelParseLayout layout{.segment = 8192, .overlap = 256, .workers = 3};
    constexpr std::size_t smallestCut = 8192 + 256 + 2 * LzCompressor::kMaxMatch;
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::size_t size : {65534u, 65535u, 65536u, 65537u, 65538u, 131072u, 131073u, 196606u})
        files.push_back(TextLike(size, static_cast<unsigned>(size)));
    for (const std::size_t size : {smallestCut - 1, smallestCut, smallestCut + 1, std::size_t{2 * 8192 + 256}, std::size_t{3 * 8192}})
        files.push_back(Noise(size, static_cast<unsigned>(size)));
    auto runs = TextLike(200000, 21);  // runs of one byte longer than the overlap, between text
    std::fill_n(runs.begin() + 30000, 20000, 0);
    std::fill_n(runs.begin() + 120000, 9000, 'a');
    files.push_back(runs);

    StreamCompressor inLine(7, {.workers = 1});
    StreamCompressor parallel(7, layout);
    for (const auto& file : files) {
        MemoryReader first(file), second(file);
        MemorySink expected, coded;
        inLine.Compress(first, expected);
        parallel.Compress(second, coded);
        ASSERT_TRUE(coded.bytes == expected.bytes) << "file of " << file.size() << " bytes";
    }
}

// A failure of the input in the middle of a file reaches the caller, after the workers have let go;
// the compressor codes the next file soundly.
TEST(StreamCoder, AFailingInputEndsTheParallelParse)
{
    class FailingReader : public InputReader {
    public:
        explicit FailingReader(const std::vector<std::uint8_t>& bytes) : reader_(bytes) {}
        std::size_t Read(std::uint8_t* into, std::size_t count) override
        {
            if ((read_ += count) > 100000)
                throw std::runtime_error("odczyt przerwany");
            return reader_.Read(into, count);
        }

    private:
        MemoryReader reader_;
        std::size_t read_ = 0;
    };
    const auto input = TextLike(300000, 31);
    StreamCompressor compressor(7, {.segment = 8192, .overlap = 256, .workers = 3});
    FailingReader failing(input);
    MemorySink lost;
    EXPECT_THROW(compressor.Compress(failing, lost), std::runtime_error);

    MemoryReader reader(input);
    MemorySink sink;
    compressor.Compress(reader, sink);
    StreamDecompressor decompressor;
    const Decoded decoded = Decompress(decompressor, sink.bytes, input.size());
    EXPECT_TRUE(decoded.bytes == input);
    EXPECT_TRUE(decoded.intact);
}

// Symbols as a script: a literal is its byte, a match its length and distance. Each literal's
// previous byte is kept to be checked.
struct ScriptedSymbols {
    struct Symbol {
        bool match;
        unsigned first;  // the literal, or the length
        unsigned distance = 0;
    };
    std::vector<Symbol> script;
    std::size_t next = 0;
    std::vector<std::uint8_t> previous;

    unsigned Flag() { return script.at(next).match ? 1 : 0; }
    unsigned LengthCode() { return script.at(next).first - 3; }
    unsigned DistanceCode() { return script.at(next++).distance - 1; }
    std::uint8_t Literal(std::uint8_t before)
    {
        previous.push_back(before);
        return static_cast<std::uint8_t>(script.at(next++).first);
    }
};

std::string DecodeFile(LzDecompressor& lz, ScriptedSymbols& symbols, std::uint64_t size, bool& overrun)
{
    lz.StartFile();
    std::string out;
    for (std::uint64_t left = size; left > 0;) {
        left -= lz.Decode(symbols, 4, left, overrun);
        std::uint8_t bytes[64];
        for (std::size_t n; (n = lz.Take(bytes, sizeof bytes)) > 0;)
            out.append(reinterpret_cast<const char*>(bytes), n);
    }
    return out;
}

TEST(LzDecompressor, CopiesMatchesFromItsWindowAcrossFilesAndCutsOneThatOverrunsTheFile)
{
    LzDecompressor lz;
    bool overrun = false;
    ScriptedSymbols first{{{false, 'a'}, {false, 'b'}, {false, 'c'}, {true, 5, 3}, {true, 3, 8}}};
    EXPECT_EQ(DecodeFile(lz, first, 11, overrun), "abcabcababc") << "an overlapping copy repeats its own bytes";
    EXPECT_EQ(first.previous, (std::vector<std::uint8_t>{0, 'a', 'b'})) << "a file's first literal follows a 0";
    EXPECT_FALSE(overrun);

    ScriptedSymbols second{{{false, 'x'}, {true, 3, 6}}};
    EXPECT_EQ(DecodeFile(lz, second, 4, overrun), "xaba") << "the window keeps the file before";
    EXPECT_EQ(second.previous, (std::vector<std::uint8_t>{0}));
    EXPECT_FALSE(overrun);

    ScriptedSymbols damaged{{{false, 'q'}, {true, 10, 1}}};
    EXPECT_EQ(DecodeFile(lz, damaged, 4, overrun), "qqqq");
    EXPECT_TRUE(overrun);
}

} // namespace
} // namespace qx::archive
