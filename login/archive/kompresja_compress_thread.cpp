/*
 * Turns queued file records and file pieces into one archive stream, cut into output pieces of a
 * fixed size. Run takes a record, writes it in plain, then hands itself to the compressor, which
 * pulls file bytes through Read and pushes coded bytes through Write. Records and data travel in
 * separate queues, so for each record Read has to consume the file's pieces up to the short one
 * that ends it. The output ends in the same way, with a piece shorter than kStreamPieceSize.
 */
#include "login/archive/kompresja_compress_thread.h"

#include "login/archive/file_status.h"

#include "login/archive/archive_text.h"

#include "platform/base/windows1250.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

namespace {

void AppendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int size)
{
    for (int k = 0; k < size; ++k)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

} // namespace

CKompresjaCompressThread::CKompresjaCompressThread(CompressionJob& job)
    : job_(job), compressor_(job.params.level)
{
    if (job.password)
        cipher_.Key(*job.password);
}

void CKompresjaCompressThread::Run()
{
    try {
        outputPiece_ = job_.output.ProducerAcquire();
        outputPosition_ = 0;
        job_.CheckStop();

        // Only informative: a restore always names its target folder.
        std::string folder = qx::base::utf8ToWindows1250(EnsureTrailingBackslash(job_.params.sourceFolder));
        std::replace(folder.begin(), folder.end(), '/', '\\');
        WritePlain({reinterpret_cast<const std::uint8_t*>(folder.c_str()), folder.size() + 1});

        for (;;) {
            FileRecord& slot = job_.records.ConsumerAcquire();
            job_.CheckStop();
            if (slot.name.empty())
                break;
            // Copied because the producer may refill the slot once it is released, while
            // WriteRecord still needs the record.
            const FileRecord record = slot;
            job_.records.ConsumerRelease();
            const std::uint64_t sizeField = WriteRecord(record);
            cipher_.Restart();
            // Read leaves both at 0 after a file's end, which would report the end again; equal to
            // the full piece size, they make the next Read fetch the new file's first piece.
            inputLength_ = inputPosition_ = kFilePieceSize;  // the held piece counts as used up
            fileBytes_ = 0;
            compressor_.Compress(*this, *this);
            if (job_.params.compressFrom)
                job_.streamedSize = CompressionJob::StreamedSize{sizeField, fileBytes_};
        }
        // A piece that is exactly full would not count as the end, so it is committed as a full
        // one and an empty piece follows.
        if (outputPosition_ == kStreamPieceSize)
            NextOutputPiece();
        // Shorter than a full piece, possibly empty: the output stage's sign that the stream ended.
        job_.output.ProducerCommit(outputPosition_);
    } catch (...) {
        job_.FailWithCurrentException();
        // The neighbours may be asleep in a queue; once woken they meet their own stop check and
        // leave.
        job_.records.WakeProducer();
        job_.input.WakeProducer();
        job_.output.WakeConsumer();
    }
}

std::uint64_t CKompresjaCompressThread::WriteRecord(const FileRecord& record)
{
    const auto name = ToStoredName(record.name);  // checked by the input stage's counting pass
    if (!name)
        throw ArchiveError(ArchiveMessage::NameNotStorable, record.fullPath);
    std::vector<std::uint8_t> bytes(name->begin(), name->end());
    bytes.push_back(0);
    bytes.push_back(record.attributes);
    AppendLittleEndian(bytes, static_cast<std::uint64_t>(record.created), 4);
    AppendLittleEndian(bytes, static_cast<std::uint64_t>(record.modified), 4);
    AppendLittleEndian(bytes, static_cast<std::uint64_t>(record.accessed), 4);
    // streamPosition_ is still that of the record's start: with a stored name of 5 bytes the field
    // lies 5 + 1 + 1 + 12 = 19 bytes further on.
    const std::uint64_t sizeField = streamPosition_ + bytes.size();
    AppendLittleEndian(bytes, record.size, 8);
    WritePlain(bytes);
    return sizeField;
}

void CKompresjaCompressThread::NextOutputPiece()
{
    job_.output.ProducerCommit(kStreamPieceSize);
    outputPiece_ = job_.output.ProducerAcquire();
    outputPosition_ = 0;
    job_.CheckStop();
}

void CKompresjaCompressThread::WritePlain(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        // A full piece is passed on when further bytes come, not when it fills up, so Run may find
        // the last piece full.
        if (outputPosition_ == kStreamPieceSize)
            NextOutputPiece();
        const std::size_t n = std::min(bytes.size(), kStreamPieceSize - outputPosition_);
        std::memcpy(outputPiece_ + outputPosition_, bytes.data(), n);
        outputPosition_ += n;
        streamPosition_ += n;
        bytes = bytes.subspan(n);
    }
}

void CKompresjaCompressThread::Write(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        if (outputPosition_ == kStreamPieceSize)
            NextOutputPiece();
        const std::size_t n = std::min(bytes.size(), kStreamPieceSize - outputPosition_);
        std::uint8_t* target = outputPiece_ + outputPosition_;
        std::memcpy(target, bytes.data(), n);
        // Enciphered after the copy, as the compressor's own bytes are const; the keystream runs
        // on from call to call, across piece borders.
        cipher_.Apply({target, n});
        outputPosition_ += n;
        streamPosition_ += n;
        bytes = bytes.subspan(n);
    }
}

// Called for every step of the parse, often for one byte: the shared counter grows a piece at a
// time, as pieces are taken.
std::size_t CKompresjaCompressThread::Read(std::uint8_t* into, std::size_t count)
{
    if (count <= inputLength_ - inputPosition_) {
        std::memcpy(into, inputPiece_ + inputPosition_, count);
        inputPosition_ += count;
        return count;
    }
    std::size_t copied = 0;
    while (copied < count) {
        if (inputPosition_ == inputLength_) {
            // A piece shorter than full ends the file. For a file of 32768 bytes the queue carries
            // a full piece and an empty one, and the empty one leads here.
            if (inputLength_ != kFilePieceSize) {
                inputLength_ = inputPosition_ = 0;  // the file's last piece is behind us
                break;
            }
            job_.input.ConsumerRelease();
            inputPiece_ = job_.input.ConsumerAcquire();
            job_.CheckStop();
            inputLength_ = job_.input.ConsumerLength();
            inputPosition_ = 0;
            job_.processed.fetch_add(inputLength_, std::memory_order_relaxed);
            fileBytes_ += inputLength_;
            continue;
        }
        const std::size_t n = std::min(count - copied, inputLength_ - inputPosition_);
        std::memcpy(into + copied, inputPiece_ + inputPosition_, n);
        inputPosition_ += n;
        copied += n;
    }
    return copied;
}

} // namespace qx::archive
