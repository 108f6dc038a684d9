/*
 * Gathers the stream's pieces into batches, cuts these into sealed sectors and writes them to
 * numbered volumes, going on to a new volume at the sector limit or when the disk is full.
 * volumes_ notes where each volume begins in the stream and in the sector count, so that a size
 * learnt late can be patched in. The order at the end matters: the last data volume is closed, a
 * streamed size is amended, and then the trailer is made from the header and the parity.
 */
#include "login/archive/kompresja_output_thread.h"

#include "login/archive/file_enumeration.h"
#include "login/archive/file_status.h"
#include "login/archive/volume_files.h"

#include "platform/base/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <unistd.h>

namespace qx::archive {

CKompresjaOutputThread::CKompresjaOutputThread(CompressionJob& job)
    : job_(job), batch_(new std::uint8_t[kBatchSize]), sectors_(new std::uint8_t[kBatchSectors * kSectorSize])
{
}

void CKompresjaOutputThread::Run()
{
    try {
        job_.CheckStop();
        volumesFolder_ = EnsureTrailingBackslash(job_.params.volumesFolder);
        for (;;) {
            job_.output.ConsumerRelease();
            const std::uint8_t* piece = job_.output.ConsumerAcquire();
            job_.CheckStop();
            const std::size_t length = job_.output.ConsumerLength();
            for (std::size_t used = 0; used < length;) {
                const std::size_t n = std::min(length - used, kBatchSize - batchFill_);
                std::memcpy(batch_.get() + batchFill_, piece + used, n);
                batchFill_ += n;
                used += n;
                if (batchFill_ == kBatchSize)
                    WriteBatch();
            }
            if (length < kStreamPieceSize)
                break;
        }
        // One call may write just part of the batch, when a volume fills up or the disk runs
        // short.
        while (batchFill_ > 0)
            WriteBatch();
        CloseVolume();
        // Set by the compression stage before it committed the last piece, so it can be read here.
        // It has to precede the trailer, whose parity would otherwise miss the change and whose
        // volume would already be in volumes_.
        if (job_.streamedSize)
            WriteStreamedSize(*job_.streamedSize);
        WriteTrailer();
        job_.Control().MarkCompleted();
    } catch (...) {
        job_.FailWithCurrentException();
        job_.output.WakeProducer();
        try {
            CloseVolume();
        } catch (...) {
            // The job reports its first failure; the volumes written stay.
        }
    }
}

// Packs batch bytes into at most budget sectors but leaves them in the batch; the caller drops
// them once it knows how many sectors reached the disk. A sector the batch cannot fill is padded
// with zeros before sealing.
std::size_t CKompresjaOutputThread::FillSectors(std::size_t budget, std::size_t& placed)
{
    const std::size_t headerLength = job_.header.Length();
    std::size_t count = 0;
    placed = 0;
    while (count < budget && placed < batchFill_) {
        std::uint8_t* sector = sectors_.get() + count * kSectorSize;
        std::size_t offset = 0;
        if (sectorsInVolume_ == 0 && count == 0) {
            const auto header = job_.header.Bytes();
            std::memcpy(sector, header.data(), header.size());
            offset = headerLength;
        }
        const std::size_t n = std::min(kSectorPayload - offset, batchFill_ - placed);
        std::memcpy(sector + offset, batch_.get() + placed, n);
        std::memset(sector + offset + n, 0, kSectorPayload - offset - n);
        SealSector(std::span<std::uint8_t, kSectorSize>(sector, kSectorSize));
        placed += n;
        ++count;
    }
    return count;
}

// Repeats until at least one sector is on disk, then moves the unwritten rest to the front of the
// batch for a later call.
void CKompresjaOutputThread::WriteBatch()
{
    for (;;) {
        job_.CheckStop();
        if (!volume_.IsOpen())
            CreateNextVolume();
        std::size_t budget = kBatchSectors;
        // A limit of 0 means none. With a limit of 100 and 90 sectors written the budget is at
        // most 10; the inner minimum keeps the unsigned difference from wrapping.
        if (const std::uint32_t limit = job_.params.maxSectorsPerVolume; limit != 0)
            budget = static_cast<std::size_t>(std::min<std::uint64_t>(budget, limit - std::min<std::uint64_t>(limit, sectorsInVolume_)));
        if (budget == 0) {
            CloseVolume();
            advanceVolume_ = true;
            continue;
        }
        std::size_t placed = 0;
        const bool freshVolume = sectorsInVolume_ == 0;
        const std::size_t count = FillSectors(budget, placed);
        const std::size_t written = WriteSectors(sectors_.get(), count);
        if (written > 0) {
            // When some sectors did not fit, those written are full ones: 3 of them on a fresh
            // volume hold three payloads less one header. When all fitted, the last may be padded,
            // so placed is what counts.
            const std::size_t used =
                written == count ? placed : written * kSectorPayload - (freshVolume ? job_.header.Length() : 0);
            std::memmove(batch_.get(), batch_.get() + used, batchFill_ - used);
            batchFill_ -= used;
            streamWritten_ += used;
            sectorsInVolume_ += written;
            return;
        }
        // Nothing fitted: a volume with data ends here and the stream goes on in the next one; an
        // empty one goes away and is made again.
        const std::string path = volume_.GetFilePath();
        const bool empty = sectorsInVolume_ == 0;
        CloseVolume();
        if (empty)
            ::unlink(path.c_str());
        // An empty volume was removed, so its number is used again and the sequence keeps no gap.
        advanceVolume_ = !empty;
        RequestFolder();
    }
}

// Returns how many sectors fitted, halving the chunk whenever the disk or quota is full. With 8
// sectors and room for 5: 8 fails, 4 go in, 4 and 2 fail, 1 goes in, the next 1 fails, and the
// result is 5.
std::size_t CKompresjaOutputThread::WriteSectors(const std::uint8_t* sectors, std::size_t count)
{
    std::size_t written = 0;
    std::size_t chunk = count;
    while (written < count && chunk > 0) {
        job_.CheckStop();
        const std::uint64_t lengthBefore = volume_.GetLength();
        try {
            volume_.Write(sectors + written * kSectorSize, chunk * kSectorSize);
        } catch (const FileError& error) {
            if (error.SystemError() != ENOSPC && error.SystemError() != EDQUOT)
                throw;
            // A failed write may have left part of a chunk behind; with that cut off, the volume
            // again ends where the last good write ended.
            volume_.SetLength(lengthBefore);
            chunk /= 2;
            continue;
        }
        if (std::uint64_t{parity_.Count()} + chunk > UINT32_MAX)
            throw ArchiveError(ArchiveMessage::ArchiveTooLarge, volume_.GetFilePath());
        parity_.AddSectors(std::span(sectors + written * kSectorSize, chunk * kSectorSize));
        written += chunk;
        chunk = std::min(chunk, count - written);
    }
    return written;
}

// The request for another folder or medium: here only a stop check. A volume that cannot be made or
// written is tried again until the caller stops the job.
void CKompresjaOutputThread::RequestFolder()
{
    job_.CheckStop();
}

// Makes the volume for the current number, which moves on first if the previous volume kept data.
// The extension counts from one lower: number 3 takes VolumeExtension(2).
void CKompresjaOutputThread::CreateNextVolume()
{
    if (advanceVolume_ && !job_.header.AdvanceVolumeNumber())
        throw ArchiveError(ArchiveMessage::TooManyVolumes);
    advanceVolume_ = false;
    const std::string path =
        volumesFolder_ + job_.params.archiveName + VolumeExtension(job_.header.VolumeNumber() - 1);
    while (!TryCreateVolume(path))
        RequestFolder();
}

bool CKompresjaOutputThread::TryCreateVolume(const std::string& path)
{
    // Spans the clean-up, the open and the setting of currentVolume, so that the input stage
    // cannot open the new file as a source before its name is known.
    std::lock_guard creation(job_.creationLock);
    DeleteOldArchives(job_, volumesFolder_, job_.header, job_.params.retentionDays);
    if (!volume_.Open(path, CVelFile::modeReadWrite | CVelFile::modeCreate | CVelFile::modeNoTruncate |
                                CVelFile::shareExclusive))
        return false;
    if (volume_.GetLength() != 0) {
        if (!job_.params.overwrite) {
            volume_.Close();
            return false;
        }
        volume_.SetLength(0);
    }
    std::lock_guard guard(job_.volumeLock);
    job_.currentVolume = path;
    sectorsInVolume_ = 0;
    // A volume made again after it stayed empty starts where the first attempt would have.
    if (volumes_.empty() || volumes_.back().path != path)
        volumes_.push_back({path, streamWritten_, parity_.Count()});
    return true;
}

void CKompresjaOutputThread::CloseVolume()
{
    // Name and file change under one lock, so that the input stage does not find the name cleared
    // while the volume is still open.
    std::lock_guard guard(job_.volumeLock);
    job_.currentVolume.clear();
    volume_.Close();
}

void CKompresjaOutputThread::WriteTrailer()
{
    if (!job_.header.AdvanceVolumeNumber())
        throw ArchiveError(ArchiveMessage::TooManyVolumes);
    // The trailer content includes the header bytes, so number and flag are set before it is
    // built; advanceVolume_ is then cleared, as the number has already moved on.
    job_.header.SetVolumeNumber(job_.header.VolumeNumber(), true);

    const std::vector<std::uint8_t> sectors = CutIntoSectors(TrailerContent(job_.header.Bytes(), parity_));
    advanceVolume_ = false;
    CreateNextVolume();
    try {
        volume_.Write(sectors.data(), sectors.size());
    } catch (const FileError& error) {
        if (error.SystemError() == ENOSPC || error.SystemError() == EDQUOT)
            throw ArchiveError(ArchiveMessage::DiskFull, volume_.GetFilePath());
        throw;
    }
    CloseVolume();
}

// Locates each byte of the field on its own, since the eight may straddle a sector or volume
// border. With volumes starting at stream bytes 0 and 1000 and the field at 996, four bytes go to
// the first volume and four to the second, right behind its header.
void CKompresjaOutputThread::WriteStreamedSize(const CompressionJob::StreamedSize& streamed)
{
    const std::size_t headerLength = job_.header.Length();
    for (int k = 0; k < 8; ++k) {
        const std::uint64_t offset = streamed.fieldOffset + static_cast<std::uint64_t>(k);
        std::size_t volume = volumes_.size() - 1;
        while (volume > 0 && volumes_[volume].streamOffset > offset)
            --volume;
        // The first sector of a volume holds the header before its share of the stream.
        std::uint64_t at = offset - volumes_[volume].streamOffset + headerLength;
        const auto value = static_cast<std::uint8_t>(streamed.size >> (8 * k));
        AmendSector(volume, at / kSectorPayload, [&](std::uint8_t* payload) { payload[at % kSectorPayload] = value; });
    }
    job_.header.SetTotalSize(streamed.size);
    for (std::size_t volume = 0; volume < volumes_.size(); ++volume)
        AmendSector(volume, 0, [&](std::uint8_t* payload) {
            // Bytes 9-16 of the header: the rest, the volume byte above all, stays as it is.
            std::memcpy(payload + 9, job_.header.Bytes().data() + 9, 8);
        });
}

// Rewrites one sector of a closed volume and gives the parity both its old and new bytes. The
// sector is checked first, so that damage is reported rather than sealed over. In a volume whose
// firstSector is 500, sector 2 is number 502 for the parity.
void CKompresjaOutputThread::AmendSector(std::size_t volume, std::uint64_t sector,
                                         const std::function<void(std::uint8_t*)>& change)
{
    const VolumeStart& start = volumes_[volume];
    CVelFile file;
    int error = 0;
    if (!file.Open(start.path, CVelFile::modeReadWrite | CVelFile::shareExclusive, &error))
        throw FileError(error, "Otwarcie pliku " + qx::base::quotedPath(start.path));
    std::array<std::uint8_t, kSectorSize> before{};
    file.Seek(static_cast<std::int64_t>(sector * kSectorSize), SEEK_SET);
    if (file.Read(before.data(), before.size()) != before.size() || !CheckSector(before))
        throw ArchiveError(ArchiveMessage::Damaged, start.path);
    std::array<std::uint8_t, kSectorSize> after = before;
    change(after.data());
    SealSector(after);
    file.Seek(static_cast<std::int64_t>(sector * kSectorSize), SEEK_SET);
    file.Write(after.data(), after.size());
    file.Close();
    parity_.Amend(start.firstSector + static_cast<std::uint32_t>(sector), before, after);
}

namespace {

// Local midnight of the day the time falls on, in seconds since 1970.
std::int64_t LocalMidnight(std::uint32_t time)
{
    const std::time_t t = time;
    std::tm local{};
    ::localtime_r(&t, &local);
    // Steps back by the clock time: 13:05:10 takes off 47110 seconds.
    return static_cast<std::int64_t>(time) - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

// False for whatever cannot be read as another archive's volume, so such files stay. Age is
// counted between midnights: a volume of the 1st, seen from the 8th, is 7 days old at any hour and
// expires with retentionDays of 7.
bool IsExpiredVolume(const std::string& path, const ArchiveHeader& header, std::int64_t referenceDay, int retentionDays)
{
    CVelFile file;
    if (!file.Open(path, CVelFile::modeRead))
        return false;
    std::array<std::uint8_t, kSectorSize> sector{};
    if (file.Read(sector.data(), sector.size()) != sector.size() || !CheckSector(sector))
        return false;
    const ArchiveHeader found = ArchiveHeader::FromSector(sector);
    if (!found.IsArchiveHeader() || !found.VersionKnown() || ArchiveHeader::SameArchive(found, header))
        return false;
    return (referenceDay - LocalMidnight(found.CreationTime())) / 86400 >= retentionDays;
}

} // namespace

// A negative retentionDays switches the clean-up off. The folder must end in a separator, as file
// names are appended to it directly.
void DeleteOldArchives(const JobState& job, const std::string& folder, const ArchiveHeader& header, int retentionDays)
{
    if (retentionDays < 0)
        return;
    const std::int64_t referenceDay = LocalMidnight(header.CreationTime());
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    std::vector<std::string> expired;
    while (const dirent* entry = ::readdir(dir.get())) {
        job.CheckStop();
        const std::string_view name = entry->d_name;
        if (name.size() < 4 || !WildcardMatch("*.i??", name) || !IsVolumeExtension(name.substr(name.size() - 4)))
            continue;
        const std::string path = folder + entry->d_name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || !(status.st_mode & S_IWUSR))
            continue;
        if (IsExpiredVolume(path, header, referenceDay, retentionDays))
            expired.push_back(path);
    }
    // Deleted after the listing, so that the folder is not changed while it is being read; a
    // failed unlink is ignored.
    for (const std::string& path : expired)
        ::unlink(path.c_str());
}

} // namespace qx::archive
