/*
 * Restores files from two queues that must stay in step: a record names the file, and its pieces
 * are drained up to a short last one before the next record is taken. Each file goes to disk or to
 * the caller's stream through the same piece loop. A record with an empty name ends the loop, and
 * only then is the trailer taken from a third queue and compared with the job's parity. An
 * exception on the way marks the shared job as failed.
 */
#include "login/archive/dekompresja_output_thread.h"

#include "login/archive/file_status.h"
#include "login/archive/vel_file.h"
#include "login/archive/volume_files.h"

#include "platform/base/files.h"

#include <algorithm>
#include <cstring>

namespace qx::archive {

void CDekompresjaOutputThread::Run()
{
    try {
        job_.CheckStop();
        for (;;) {
            FileRecord& slot = job_.records.ConsumerAcquire();
            // Copied before the release, after which the producer may refill the slot.
            const FileRecord record = slot;
            job_.records.ConsumerRelease();
            job_.CheckStop();
            if (record.name.empty())
                break;
            if (job_.params.restoreInto)
                StreamFile(record, *job_.params.restoreInto);
            else
                WriteFile(record);
        }
        VerifyTrailer();
        job_.Control().MarkCompleted();
    } catch (...) {
        // The failure is recorded before the wakes, so that a producer waiting for room finds the
        // job already failed when it runs on.
        job_.FailWithCurrentException();
        job_.outputs.WakeProducer();
        job_.records.WakeProducer();
        job_.pieces.WakeProducer();
    }
}

void CDekompresjaOutputThread::WriteFile(const FileRecord& record)
{
    std::string path;
    if (!CreateFoldersBelow(job_.targetFolder, record.name, path))
        throw ArchiveError(ArchiveMessage::BadPath, job_.targetFolder + record.name);
    CVelFile file;
    int error = 0;
    if (!file.Open(path, CVelFile::modeReadWrite | CVelFile::modeCreate | CVelFile::modeNoTruncate |
                             CVelFile::shareExclusive,
                   &error))
        throw FileError(error, "Utworzenie pliku " + qx::base::quotedPath(path));
    // The open leaves old contents in place, so this length can still decide; an existing file of
    // length 0 is treated as a new one.
    if (file.GetLength() != 0) {
        // Never merged; replaced only when asked, and never when it is one of the volumes being read.
        if (!job_.params.overwrite || IsVolumeOfArchive(file, job_.params.archiveName, job_.header))
            throw ArchiveError(ArchiveMessage::FileExists, path);
        file.SetLength(0);
    } else {
        // A failed job takes away the files it filled; one whose data it replaced stays, as restored.
        job_.createdFiles.push_back(path);
    }

    TakePieces(record, [&](std::span<const std::uint8_t> piece) { file.Write(piece.data(), piece.size()); });
    // Closed first: the status is set by path, and until here the file is held with exclusive
    // sharing.
    file.Close();
    SetFileStatus(path, record);
}

void CDekompresjaOutputThread::StreamFile(const FileRecord& record, RestoredFileStream& stream)
{
    stream.BeginFile(record.name, record.size);
    TakePieces(record, [&](std::span<const std::uint8_t> piece) { stream.Write(piece); });
    stream.EndFile();
}

void CDekompresjaOutputThread::TakePieces(const FileRecord& record,
                                          const std::function<void(std::span<const std::uint8_t>)>& take)
{
    std::uint64_t written = 0;
    for (;;) {
        const std::uint8_t* buffer = job_.outputs.ConsumerAcquire();
        job_.CheckStop();
        const std::size_t length = job_.outputs.ConsumerLength();
        take({buffer, length});
        job_.outputs.ConsumerRelease();
        written += length;
        if (written > record.size)
            throw ArchiveError(ArchiveMessage::Damaged);
        // Only a short piece ends a file. One that fills exactly two pieces therefore takes a
        // third of length 0, and an empty file is a single piece of length 0.
        if (length < kRestorePieceSize)
            break;
    }
}

// The trailer: the count of data sectors and the parity slots, which must match what was read.
void CDekompresjaOutputThread::VerifyTrailer()
{
    const std::uint8_t* piece = job_.pieces.ConsumerAcquire();
    job_.CheckStop();
    const std::size_t length = job_.pieces.ConsumerLength();
    const std::uint32_t count = job_.parity.Count();
    const std::size_t slots = job_.parity.UsedSlots();
    // Four bytes of count, then one sector per used slot: 3 slots need at least 4 + 3 *
    // kSectorSize bytes. Bytes beyond that are not compared.
    if (length < 4 + kSectorSize * slots)
        throw ArchiveError(ArchiveMessage::Damaged);
    std::uint32_t stored = 0;
    // Lowest byte first: 05 01 00 00 gives 261.
    for (int k = 0; k < 4; ++k)
        stored |= std::uint32_t{piece[k]} << (8 * k);
    if (stored != count)
        throw ArchiveError(ArchiveMessage::Damaged);
    for (std::size_t slot = 0; slot < slots; ++slot)
        if (std::memcmp(piece + 4 + slot * kSectorSize, job_.parity.Slot(slot).data(), kSectorSize) != 0)
            throw ArchiveError(ArchiveMessage::Damaged);
}

} // namespace qx::archive
