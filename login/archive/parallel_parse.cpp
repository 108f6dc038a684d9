#include "login/archive/parallel_parse.h"

#include "login/archive/stream_coder.h"

#include "platform/base/processors.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace qx::archive {

namespace {

// Parses of a bounded length need no more of the next segment than this beyond the overlap: a visit
// before the end reads at most two longest matches ahead.
constexpr std::size_t kReadBeyondOverlap = 2 * LzCompressor::kMaxMatch;
// A worker takes up the file this far before its segment: every position a search there can reach
// is entered into its tables.
constexpr std::uint64_t kHistory = LzCompressor::kWindowSize + 1;
// Symbols pass to the sink in blocks of this many while a parse runs on the caller's thread.
constexpr std::size_t kSymbolBlock = 16384;
// Input is read ahead in blocks of this many bytes for a parse on the caller's thread, and a file is
// first read this far to see whether it is long enough to cut: most files are far shorter than a
// segment, and a segment's buffer filled for each would cost more than parsing them.
constexpr std::size_t kReadAhead = 65536;
// Segments ready beyond one per worker: a worker that finishes takes the next at once, however late
// this thread, which reads and hands symbols to the coder, gets its turn on a busy processor.
constexpr std::size_t kWaitingSegments = 2;

unsigned WorkerCount(unsigned asked)
{
    if (asked != 0)
        return asked;
    // One worker per usable processor: the parse is the costly stage, and the coder and the caller's
    // thread wait on it most of the time, so they take little from the workers (measured on two
    // processors: one worker each is faster than leaving one to the coder). taskset and container
    // quotas count: more workers than processors only take turns.
    const unsigned processors = qx::base::usableProcessors();
    return std::clamp(processors, 1u, 4u);
}

// Appends input until `bytes` holds `size` bytes or the file ends.
void ReadInto(InputReader& input, std::vector<std::uint8_t>& bytes, std::size_t size)
{
    const std::size_t had = bytes.size();
    bytes.resize(size);
    bytes.resize(had + input.Read(bytes.data() + had, size - had));
}

// The parse reads one byte at most of its steps, where a call of memcpy costs more than the copy.
void CopyStep(std::uint8_t* into, const std::uint8_t* from, std::size_t count)
{
    if (count == 1)
        *into = *from;
    else
        std::memcpy(into, from, count);
}

// The owner of a parse on the caller's thread, over bytes already read and then the rest of the input.
// The parse asks for a few bytes at every step: they come from a block read ahead, not each through a
// call of the input, and the step that finds them there goes through no call at all.
class StreamingOwner {
public:
    StreamingOwner(std::vector<std::uint8_t>& read, InputReader& input, SymbolSink& sink)
        : read_(read), input_(input), sink_(sink), symbols_(kSymbolBlock)
    {
    }
    void EmitLiteral(std::uint8_t byte, std::uint8_t previous) { Emit(symbol::Literal(byte, previous)); }
    void EmitMatch(unsigned lengthCode, unsigned distanceCode) { Emit(symbol::Match(lengthCode, distanceCode)); }
    std::size_t ReadInput(std::uint8_t* into, std::size_t count)
    {
        if (count <= read_.size() - used_) [[likely]] {
            CopyStep(into, read_.data() + used_, count);
            used_ += count;
            return count;
        }
        return ReadAcross(into, count);
    }
    void Flush()
    {
        sink_.Take(std::span(symbols_).first(emitted_));
        emitted_ = 0;
    }

private:
    void Emit(std::uint32_t word)
    {
        symbols_[emitted_++] = word;
        if (emitted_ == kSymbolBlock) [[unlikely]]
            Flush();
    }
    // Past the end of the block read ahead.
    std::size_t ReadAcross(std::uint8_t* into, std::size_t count)
    {
        std::size_t copied = 0;
        for (;;) {
            const std::size_t n = std::min(count - copied, read_.size() - used_);
            if (n > 0)
                CopyStep(into + copied, read_.data() + used_, n);
            used_ += n;
            copied += n;
            if (copied == count || ended_)
                return copied;
            read_.resize(kReadAhead);
            read_.resize(input_.Read(read_.data(), kReadAhead));
            used_ = 0;
            ended_ = read_.size() < kReadAhead;
        }
    }

    std::vector<std::uint8_t>& read_;
    std::size_t used_ = 0;
    bool ended_ = false;
    InputReader& input_;
    SymbolSink& sink_;
    std::vector<std::uint32_t> symbols_;
    std::size_t emitted_ = 0;
};

} // namespace

// Reads the file from a segment's bytes. As an owner by itself it serves Resume and Enter, which emit
// nothing, and Begin when the segment starts later in the file.
class ParallelParse::SegmentReader {
public:
    SegmentReader(const Segment& segment, std::uint64_t offset) : segment_(segment), offset_(offset) {}
    void EmitLiteral(std::uint8_t, std::uint8_t) {}
    void EmitMatch(unsigned, unsigned) {}
    std::size_t ReadInput(std::uint8_t* into, std::size_t count)
    {
        const auto index = static_cast<std::size_t>(offset_ - segment_.first);
        const std::size_t n = std::min(count, segment_.bytes.size() - index);
        CopyStep(into, segment_.bytes.data() + index, n);
        offset_ += n;
        return n;
    }

private:
    const Segment& segment_;
    std::uint64_t offset_;
};

// The owner of a parse over a segment: keeps its symbols and the visits where it may meet the parses
// of the neighbouring segments.
class ParallelParse::Recorder : public SegmentReader {
public:
    Recorder(Segment& segment, std::uint64_t readOffset, const ParallelParseLayout& layout)
        : SegmentReader(segment, readOffset), segment_(segment), headEnd_(segment.start + layout.overlap),
          tailStart_(segment.start + layout.segment), tailEnd_(tailStart_ + layout.overlap)
    {
    }
    void EmitLiteral(std::uint8_t byte, std::uint8_t previous) { segment_.symbols.push_back(symbol::Literal(byte, previous)); }
    void EmitMatch(unsigned lengthCode, unsigned distanceCode)
    {
        segment_.symbols.push_back(symbol::Match(lengthCode, distanceCode));
    }
    void Visit(std::uint64_t offset, bool pending)
    {
        const ParallelParse::Visit visit{offset, static_cast<std::uint32_t>(segment_.symbols.size()), pending};
        if (offset < headEnd_)
            segment_.head.push_back(visit);
        else if (offset >= tailStart_ && offset < tailEnd_)
            segment_.tail.push_back(visit);
    }

private:
    Segment& segment_;
    std::uint64_t headEnd_;
    std::uint64_t tailStart_;
    std::uint64_t tailEnd_;
};

ParallelParse::ParallelParse(LzCompressor& lz, ParallelParseLayout layout) : lz_(lz), layout_(layout)
{
    const unsigned wanted = WorkerCount(layout.workers);
    try {
        while (wanted > 1 && workers_.size() < wanted)
            workers_.emplace_back([this](std::stop_token stop) { RunWorker(stop); });
    } catch (const std::system_error&) {
        // Fewer threads only make the parse slower.
    }
    layout_.workers = std::max<unsigned>(1, static_cast<unsigned>(workers_.size()));
}

ParallelParse::~ParallelParse() = default;

void ParallelParse::Parse(InputReader& input, SymbolSink& sink)
{
    std::vector<std::uint8_t> bytes;
    if (layout_.workers == 1)
        return ParseWhole(input, sink, std::move(bytes));
    const std::size_t full = layout_.segment + layout_.overlap + kReadBeyondOverlap;
    for (const std::size_t size : {std::min(kReadAhead, full), full}) {
        ReadInto(input, bytes, size);
        if (bytes.size() < size)
            return ParseWhole(input, sink, std::move(bytes));
    }
    try {
        ParseSegments(input, sink, std::move(bytes));
    } catch (...) {
        Abandon();
        throw;
    }
}

void ParallelParse::ParseWhole(InputReader& input, SymbolSink& sink, std::vector<std::uint8_t> bytes)
{
    StreamingOwner owner(bytes, input, sink);
    lz_.Compress(owner);
    owner.Flush();
}

std::uint64_t ParallelParse::Until(const Segment& segment) const
{
    return segment.last ? UINT64_MAX : segment.start + layout_.segment + layout_.overlap;
}

void ParallelParse::ParseSegments(InputReader& input, SymbolSink& sink, std::vector<std::uint8_t> bytes)
{
    auto first = TakeSegment();
    first->bytes.swap(bytes);
    Start(std::move(first));
    while (!inFlight_.back()->last) {
        auto next = NextSegment(input, *inFlight_.back());
        // Up to kWaitingSegments beyond one per worker wait while earlier parses go on.
        while (inFlight_.size() > layout_.workers + kWaitingSegments - 1 && Finish(sink)) {
        }
        Start(std::move(next));
    }
    while (!inFlight_.empty())
        Finish(sink);
}

std::unique_ptr<ParallelParse::Segment> ParallelParse::NextSegment(InputReader& input, Segment& previous)
{
    auto next = TakeSegment();
    next->start = previous.start + layout_.segment;
    next->first = next->start - std::min(next->start, kHistory);
    const std::size_t full = static_cast<std::size_t>(next->start - next->first) + layout_.segment + layout_.overlap + kReadBeyondOverlap;
    // The previous segment's bytes reach back at least as far: its own start lies a segment earlier.
    next->bytes.assign(previous.bytes.begin() + static_cast<std::ptrdiff_t>(next->first - previous.first), previous.bytes.end());
    ReadInto(input, next->bytes, full);
    next->last = next->bytes.size() < full;
    return next;
}

// Segments are used again, buffers and parser with them: fresh memory costs more than parsing it.
std::unique_ptr<ParallelParse::Segment> ParallelParse::TakeSegment()
{
    if (spareSegments_.empty()) {
        auto segment = std::make_unique<Segment>();
        segment->parser = std::make_unique<LzCompressor>();
        return segment;
    }
    auto segment = std::move(spareSegments_.back());
    spareSegments_.pop_back();
    segment->start = 0;
    segment->first = 0;
    segment->bytes.clear();
    segment->last = false;
    segment->symbols.clear();
    segment->head.clear();
    segment->tail.clear();
    segment->failure = nullptr;
    segment->done = false;
    segment->from = 0;
    segment->resume = true;
    return segment;
}

void ParallelParse::Start(std::unique_ptr<Segment> segment)
{
    segment->parser->SetLevel(lz_.Level());
    std::lock_guard lock(lock_);
    jobs_.push_back(segment.get());
    inFlight_.push_back(std::move(segment));
    changed_.notify_all();
}

void ParallelParse::RunWorker(std::stop_token stop)
{
    std::unique_lock lock(lock_);
    while (changed_.wait(lock, stop, [this] { return !jobs_.empty(); })) {
        Segment& segment = *jobs_.front();
        jobs_.pop_front();
        lock.unlock();
        Work(segment);
        lock.lock();
        segment.done = true;
        changed_.notify_all();
    }
}

void ParallelParse::Work(Segment& segment)
{
    try {
        LzCompressor& parser = *segment.parser;
        if (segment.start == 0) {
            Recorder recorder(segment, 0, layout_);
            parser.Begin(recorder);
            parser.Parse(recorder, Until(segment));
            return;
        }
        if (segment.resume) {
            // Whatever the tables hold from earlier parses: a window's length of positions entered
            // before the segment decides every search in it.
            SegmentReader reader(segment, segment.first);
            if (segment.first == 0)
                parser.Begin(reader);
            else
                parser.Resume(reader, segment.first + 1);
            parser.Enter(reader, segment.start);
        }
        Recorder recorder(segment, parser.ReadOffset(), layout_);
        parser.Parse(recorder, Until(segment));
    } catch (...) {
        segment.failure = std::current_exception();
    }
}

bool ParallelParse::Finish(SymbolSink& sink)
{
    Segment& segment = *inFlight_.front();
    {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [&] { return segment.done; });
    }
    if (segment.failure)
        std::rethrow_exception(segment.failure);
    if (joined_ && !Join(*joined_, segment, sink)) {
        // They never met: the earlier parse, the file's own, goes on through this segment in place
        // of the segment's parse, on a worker and ahead of the other jobs, while this thread goes on
        // reading.
        segment.symbols.clear();
        segment.tail.clear();
        segment.from = 0;
        segment.parser.swap(joined_->parser);
        segment.resume = false;
        spareSegments_.push_back(std::move(joined_));
        std::lock_guard lock(lock_);
        segment.done = false;
        jobs_.push_front(&segment);
        changed_.notify_all();
        return false;
    }
    if (joined_)
        spareSegments_.push_back(std::move(joined_));
    std::unique_ptr<Segment> finished = std::move(inFlight_.front());
    inFlight_.pop_front();
    if (finished->last) {
        sink.Take(std::span(finished->symbols).subspan(finished->from));
        spareSegments_.push_back(std::move(finished));
    } else {
        joined_ = std::move(finished);
    }
    return true;
}

// The earlier segment's symbols are the file's from its `from` on; the later one's become so from
// where the two parses meet. When they never meet, all the earlier one's symbols are passed on.
bool ParallelParse::Join(Segment& earlier, Segment& later, SymbolSink& sink)
{
    auto a = earlier.tail.begin();
    auto b = later.head.begin();
    while (a != earlier.tail.end() && b != later.head.end()) {
        if (a->offset < b->offset) {
            ++a;
        } else if (b->offset < a->offset) {
            ++b;
        } else if (a->pending != b->pending) {
            ++a;
            ++b;
        } else {
            sink.Take(std::span(earlier.symbols).subspan(earlier.from, a->symbol - earlier.from));
            later.from = b->symbol;
            return true;
        }
    }
    sink.Take(std::span(earlier.symbols).subspan(earlier.from));
    return false;
}

// After a failure: jobs not yet begun are dropped and those running waited for, since they use the
// segments, which are kept for the next file.
void ParallelParse::Abandon()
{
    {
        std::unique_lock lock(lock_);
        for (Segment* segment : jobs_)
            segment->done = true;
        jobs_.clear();
        changed_.wait(lock, [this] {
            return std::all_of(inFlight_.begin(), inFlight_.end(), [](const auto& segment) { return segment->done; });
        });
    }
    if (joined_)
        spareSegments_.push_back(std::move(joined_));
    for (auto& segment : inFlight_)
        spareSegments_.push_back(std::move(segment));
    inFlight_.clear();
}

} // namespace qx::archive
