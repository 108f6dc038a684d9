#pragma once
// The LZ parse of one file on several threads, with exactly the literals and matches of one parse on
// one thread.
//
// The file is cut into segments. A worker takes up the file a window's length before its segment,
// brings its own compressor's tables to the segment's start with LzCompressor::Enter (cheap: no
// search), and parses from there as if nothing were pending. Each worker goes on a little into the
// next segment; where its parse and the next worker's first visit the same position
// with the same match pending they go on alike, and the symbols are joined there. Where they never
// meet within the overlap (long runs of one byte can keep two parses out of step), the earlier parse
// goes on through the segment in place of the later one.

#include "login/archive/lz_compressor.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace qx::archive {

class InputReader;

// Literals and matches on their way to the coder, one 32-bit word each.
namespace symbol {
inline constexpr std::uint32_t kMatch = 0x80000000u;
inline std::uint32_t Literal(std::uint8_t byte, std::uint8_t previous) { return static_cast<std::uint32_t>(previous) << 8 | byte; }
inline std::uint32_t Match(unsigned lengthCode, unsigned distanceCode) { return kMatch | lengthCode << 16 | distanceCode; }
} // namespace symbol

class SymbolSink {
public:
    virtual void Take(std::span<const std::uint32_t> symbols) = 0;

protected:
    ~SymbolSink() = default;
};

struct ParallelParseLayout {
    // Bytes each worker parses; more than the overlap. Every segment begins with a window's length of
    // positions entered before it, so long segments cost less.
    std::size_t segment = 1u << 20;
    std::size_t overlap = 4096;      // how far into the next segment a worker goes to meet its parse
    unsigned workers = 0;            // 0: by the processor count; 1: the parse stays on the caller's thread
};

class ParallelParse {
public:
    // lz parses a file too short to cut, keeps its tables from file to file and must outlive this
    // object; the workers' compressors take its level.
    ParallelParse(LzCompressor& lz, ParallelParseLayout layout = {});
    ~ParallelParse();
    ParallelParse(const ParallelParse&) = delete;
    ParallelParse& operator=(const ParallelParse&) = delete;

    // Parses one file; the symbols reach the sink in order, on the caller's thread. The input is only
    // read on the caller's thread. An exception from either ends the parse after the workers have
    // let go of everything, and leaves the object ready for the next file.
    void Parse(InputReader& input, SymbolSink& sink);

private:
    struct Visit {
        std::uint64_t offset;
        std::uint32_t symbol;  // the segment's symbols emitted before it
        bool pending;
    };
    struct Segment {
        std::uint64_t start = 0;
        std::uint64_t first = 0;          // of bytes: a window's length before start, or the file's start
        std::vector<std::uint8_t> bytes;  // the file from first on, into the next segment
        bool last = false;                // bytes reach the end of the file
        std::unique_ptr<LzCompressor> parser;
        bool resume = true;               // the parser is yet to be brought to start
        // Filled by the worker.
        std::vector<std::uint32_t> symbols;
        std::vector<Visit> head;  // visits in the first `overlap` bytes
        std::vector<Visit> tail;  // visits in the first `overlap` bytes of the next segment
        std::exception_ptr failure;
        bool done = false;        // guarded by lock_
        std::size_t from = 0;     // the first of its symbols that are the file's
    };
    class SegmentReader;
    class Recorder;

    std::uint64_t Until(const Segment& segment) const;
    void ParseWhole(InputReader& input, SymbolSink& sink, std::vector<std::uint8_t> bytes);
    void ParseSegments(InputReader& input, SymbolSink& sink, std::vector<std::uint8_t> bytes);
    std::unique_ptr<Segment> NextSegment(InputReader& input, Segment& previous);
    std::unique_ptr<Segment> TakeSegment();
    void Start(std::unique_ptr<Segment> segment);
    // Settles the oldest segment's symbols; false when it was handed back to the workers.
    bool Finish(SymbolSink& sink);
    bool Join(Segment& earlier, Segment& later, SymbolSink& sink);
    void Abandon();
    void RunWorker(std::stop_token stop);
    void Work(Segment& segment);

    LzCompressor& lz_;
    ParallelParseLayout layout_;
    std::vector<std::unique_ptr<Segment>> spareSegments_;
    std::deque<std::unique_ptr<Segment>> inFlight_;  // in file order
    std::unique_ptr<Segment> joined_;                // the last segment whose symbols are settled up to its tail

    std::mutex lock_;
    std::condition_variable_any changed_;
    std::deque<Segment*> jobs_;  // guarded by lock_
    std::vector<std::jthread> workers_;
};

} // namespace qx::archive
