#include "login/archive/dekompresja_decompress_thread.h"

#include "login/archive/archive_text.h"
#include "login/archive/file_status.h"

#include "platform/base/windows1250.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

namespace {
// Longer folder or file names are no work of a writer; a damaged stream must not grow them for ever.
constexpr std::size_t kMaxStoredText = 4096;
} // namespace

void CDekompresjaDecompressThread::Run()
{
    try {
        job_.CheckStop();
        ReadText();  // the folder the files came from; a restore always names its own target
        std::uint64_t announced = 0;
        for (;;) {
            FileRecord& slot = job_.records.ProducerAcquire();
            job_.CheckStop();
            if (!ReadRecord(slot))
                break;
            const std::uint64_t size = slot.size;
            // A sound archive's files together are never larger than its header says.
            if (size > job_.header.TotalSize() - announced)
                throw ArchiveError(ArchiveMessage::Damaged);
            announced += size;
            job_.records.ProducerCommit();
            DecodeFile(size);
        }
        // The stream's last piece goes back; the trailer's piece after it is the output stage's.
        job_.pieces.ConsumerRelease();
        job_.records.ProducerCommit();
    } catch (...) {
        job_.FailWithCurrentException();
        job_.pieces.WakeProducer();
        job_.outputs.WakeConsumer();
        job_.records.WakeConsumer();
    }
}

bool CDekompresjaDecompressThread::HasMore()
{
    while (position_ == size_) {
        if (size_ != kStreamPieceSize)
            return false;
        job_.pieces.ConsumerRelease();
        piece_ = job_.pieces.ConsumerAcquire();
        job_.CheckStop();
        size_ = job_.pieces.ConsumerLength();
        position_ = 0;
    }
    return true;
}

std::uint8_t CDekompresjaDecompressThread::Next()
{
    if (!HasMore()) {
        ended_ = true;
        return 0;
    }
    return piece_[position_++];
}

std::span<const std::uint8_t> CDekompresjaDecompressThread::Deciphered::Block()
{
    if (!owner_.HasMore())
        return {};  // Next tells the end of the stream
    const std::size_t count = std::min(blockSize_, owner_.size_ - owner_.position_);
    blockSize_ = std::min(2 * blockSize_, kBlockSize);
    std::memcpy(block_.data(), owner_.piece_ + owner_.position_, count);
    owner_.keystream_.Apply(offset_, std::span(block_.data(), count));
    return {block_.data(), count};
}

std::uint8_t CDekompresjaDecompressThread::Deciphered::Next()
{
    std::uint8_t byte = owner_.Next();
    owner_.keystream_.Apply(offset_++, std::span(&byte, 1));
    return byte;
}

std::string CDekompresjaDecompressThread::ReadText()
{
    std::string text;
    while (const std::uint8_t byte = Next()) {
        if (text.size() == kMaxStoredText)
            throw ArchiveError(ArchiveMessage::Damaged);
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::uint64_t CDekompresjaDecompressThread::ReadNumber(int size)
{
    std::uint64_t value = 0;
    for (int k = 0; k < size; ++k)
        value |= std::uint64_t{Next()} << (8 * k);
    return value;
}

// False at the end of the list (an empty name, also where the stream ends). Times are read as
// unsigned, which keeps them right until 2106.
bool CDekompresjaDecompressThread::ReadRecord(FileRecord& record)
{
    const std::string stored = ReadText();
    record = FileRecord();
    if (stored.empty())
        return false;
    const auto name = SafeRelativePath(stored);
    if (!name)
        throw ArchiveError(ArchiveMessage::UnsafeName, qx::base::windows1250ToUtf8(stored));
    record.name = *name;
    record.attributes = Next();
    record.created = static_cast<std::int64_t>(ReadNumber(4));
    record.modified = static_cast<std::int64_t>(ReadNumber(4));
    record.accessed = static_cast<std::int64_t>(ReadNumber(4));
    record.size = ReadNumber(8);
    return true;
}

// Full buffers go on as they fill; the file ends with a shorter one, empty when its size is a
// multiple of the buffer. A file whose coded data does not end exactly where it should never gets
// that last buffer: the job stops first.
void CDekompresjaDecompressThread::DecodeFile(std::uint64_t size)
{
    std::uint8_t* buffer = job_.outputs.ProducerAcquire();
    job_.CheckStop();
    std::size_t fill = 0;
    deciphered_.StartFile();
    decompressor_.Start(deciphered_, size);
    while (decompressor_.Remaining() > 0) {
        const std::size_t produced = decompressor_.Produce(buffer + fill, kRestorePieceSize - fill);
        fill += produced;
        job_.processed.fetch_add(produced, std::memory_order_relaxed);
        if (ended_)
            throw ArchiveError(ArchiveMessage::Damaged);
        if (fill == kRestorePieceSize) {
            job_.outputs.ProducerCommit(fill);
            buffer = job_.outputs.ProducerAcquire();
            job_.CheckStop();
            fill = 0;
        }
    }
    if (ended_ || !decompressor_.Intact())
        throw ArchiveError(ArchiveMessage::Damaged);
    job_.outputs.ProducerCommit(fill);
}

} // namespace qx::archive
