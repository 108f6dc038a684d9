/*
 * Joins numbered volumes into one stream of pieces. Run opens volume after volume until it meets
 * the trailer; OpenVolume leaves the accepted one open with its first sector in firstSector_, and
 * ReadDataVolume or ReadTrailer goes on from there and closes it. Both pass payload through
 * Append, which fills piece_ and hands on full pieces. Volume 1 sets the job's header and cipher
 * key before the first piece goes out.
 */
#include "login/archive/dekompresja_input_thread.h"

#include "login/archive/file_status.h"
#include "login/archive/volume_files.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

namespace {
constexpr std::size_t kNoLimit = SIZE_MAX;
}

CDekompresjaInputThread::CDekompresjaInputThread(DecompressionJob& job)
    : job_(job), batch_(new std::uint8_t[kBatchSectors * kSectorSize])
{
}

void CDekompresjaInputThread::Run()
{
    try {
        job_.CheckStop();
        folder_ = EnsureTrailingBackslash(job_.params.volumesFolder);
        piece_ = job_.pieces.ProducerAcquire();
        fill_ = 0;
        job_.CheckStop();
        for (int number = 1;; ++number) {
            if (number > kMaxVolumes)
                throw ArchiveError(ArchiveMessage::TooManyVolumes);
            OpenVolume(number);
            if (ArchiveHeader::FromSector(firstSector_).IsTrailer()) {
                ReadTrailer();
                return;
            }
            ReadDataVolume();
        }
    } catch (...) {
        job_.FailWithCurrentException();
        job_.pieces.WakeConsumer();
    }
}

// A volume that is missing or not the one expected is looked for again, for a while: it may still be
// on its way (copied, mounted); then the job stops with the reason.
void CDekompresjaInputThread::OpenVolume(int number)
{
    const std::string name = job_.params.archiveName + VolumeExtension(number - 1);
    for (int attempt = 1;; ++attempt) {
        ArchiveMessage reason = ArchiveMessage::VolumeMissing;
        std::string path = folder_ + name;
        if (const auto found = FindVolume(folder_, name)) {
            path = *found;
            if (volume_.Open(path, CVelFile::modeRead | CVelFile::shareDenyWrite)) {
                const auto refusal = AcceptVolume(number);
                if (!refusal)
                    return;
                volume_.Close();
                // Waiting cannot change a wrong password, while the other refusals may come from a
                // volume still being copied, so only this one ends the search at once.
                if (*refusal == ArchiveMessage::WrongPassword)
                    throw ArchiveError(*refusal);
                reason = *refusal;
            }
        }
        // With attempts at 3, the job pauses after the first and second failure and throws the
        // latest reason on the third; 0 or 1 means a single try.
        if (attempt >= job_.params.retry.attempts)
            throw ArchiveError(reason, path);
        if (!job_.Pause(job_.params.retry.pause))
            throw JobStopped();
    }
}

std::optional<ArchiveMessage> CDekompresjaInputThread::AcceptVolume(int number)
{
    const std::size_t read = volume_.Read(firstSector_.data(), firstSector_.size());
    const ArchiveHeader header = ArchiveHeader::FromSector(firstSector_);
    if (read != kSectorSize || volume_.GetLength() % kSectorSize != 0 || !CheckSector(firstSector_) ||
        !header.IsArchiveHeader() || header.VolumeNumber() != number)
        return ArchiveMessage::NotAnArchive;
    if (!header.VersionKnown())
        return ArchiveMessage::UnknownVersion;
    if (!header.SubversionKnown())
        return ArchiveMessage::UnknownSubversion;
    if (number > 1)
        return ArchiveHeader::SameArchive(header, job_.header) ? std::nullopt
                                                               : std::optional(ArchiveMessage::NotThisArchive);
    // Stored before CheckPassword, which reads it from the job, and kept afterwards as the header
    // that later volumes are compared with.
    job_.header = header;
    job_.totalSize.store(header.TotalSize());
    return CheckPassword();
}

std::optional<ArchiveMessage> CDekompresjaInputThread::CheckPassword()
{
    if (!job_.header.HasPassword()) {
        job_.cipher.Key(std::string_view());
        return std::nullopt;
    }
    const auto verifier = PasswordVerifier(job_.password);
    // An unusable password leaves job_.password empty, and the verifier of an empty password would
    // match an archive made with one; the flag keeps that from passing.
    if (job_.passwordUnusable || !std::equal(verifier.begin(), verifier.end(), job_.header.Verifier().begin()))
        return ArchiveMessage::WrongPassword;
    job_.cipher.Key(job_.password);
    return std::nullopt;
}

void CDekompresjaInputThread::PublishPiece(std::size_t length)
{
    job_.pieces.ProducerCommit(length);
    piece_ = job_.pieces.ProducerAcquire();
    fill_ = 0;
    // The wait for a buffer can also end because a failing stage woke it, so the stop is checked
    // before piece_ is written.
    job_.CheckStop();
}

void CDekompresjaInputThread::Append(const std::uint8_t* bytes, std::size_t count, std::size_t limit)
{
    while (count > 0) {
        // A full piece is handed on only when more bytes arrive, so ReadTrailer can still see that
        // the stream ended on a full one. With fill_ at 37000, a payload of 510 puts 230 bytes
        // here and 280 in the next piece.
        if (fill_ == kStreamPieceSize) {
            // A limit other than kNoLimit acts as a flag: the data must fit the current piece.
            if (limit != kNoLimit)
                throw ArchiveError(ArchiveMessage::Damaged);
            PublishPiece(kStreamPieceSize);
        }
        const std::size_t n = std::min(count, kStreamPieceSize - fill_);
        std::memcpy(piece_ + fill_, bytes, n);
        fill_ += n;
        bytes += n;
        count -= n;
    }
}

void CDekompresjaInputThread::ReadSectors(bool addToParity, std::size_t limit)
{
    for (;;) {
        const std::size_t read = volume_.Read(batch_.get(), kBatchSectors * kSectorSize);
        if (read % kSectorSize != 0)
            throw ArchiveError(ArchiveMessage::Damaged);
        for (std::size_t offset = 0; offset < read; offset += kSectorSize) {
            const std::span<const std::uint8_t, kSectorSize> sector(batch_.get() + offset, kSectorSize);
            if (!CheckSector(sector))
                throw ArchiveError(ArchiveMessage::Damaged);
            Append(sector.data(), kSectorPayload, limit);
            if (addToParity)
                job_.parity.Add(sector);
        }
        // A short read is the end of the file. With 438 sectors left, two full batches are
        // followed by a read of 0.
        if (read < kBatchSectors * kSectorSize)
            return;
        job_.CheckStop();
    }
}

void CDekompresjaInputThread::ReadDataVolume()
{
    const std::size_t headerLength = job_.header.Length();
    Append(firstSector_.data() + headerLength, kSectorPayload - headerLength, kNoLimit);
    job_.parity.Add(firstSector_);
    ReadSectors(true, kNoLimit);
    volume_.Close();
}

// The stream ends with a piece shorter than a full one (empty when it filled the last exactly); the
// trailer's payload follows in a piece of its own, for the output stage. A sound trailer is a few
// sectors; one that would not fit a piece is damaged.
void CDekompresjaInputThread::ReadTrailer()
{
    // Noted before PublishPiece resets fill_. The decompression stage takes a piece of 37230 bytes
    // to mean that more follows, so a stream ending on a full piece needs an empty one as its end
    // mark; one ending at 1200 does not.
    const bool full = fill_ == kStreamPieceSize;
    PublishPiece(fill_);
    if (full)
        PublishPiece(0);
    const std::size_t headerLength = ArchiveHeader::FromSector(firstSector_).Length();
    Append(firstSector_.data() + headerLength, kSectorPayload - headerLength, kStreamPieceSize);
    ReadSectors(false, kStreamPieceSize);
    job_.pieces.ProducerCommit(fill_);
    volume_.Close();
}

} // namespace qx::archive
