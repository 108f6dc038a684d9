/*
 * Feeds a compression with its input: each file gets a record on one queue, then its bytes in
 * pieces on another, and a record with an empty name ends the whole. A folder is enumerated twice,
 * once to check names and add up sizes and once to send the files, while a stream is sent as a
 * single file without a first pass. A piece shorter than kFilePieceSize closes each file, which
 * shows the consumer where the next begins. Opening a source file shares locks with the creation
 * of volumes, as both may happen in one folder.
 */
#include "login/archive/kompresja_input_thread.h"

#include "login/archive/archive_text.h"
#include "login/archive/file_enumeration.h"
#include "login/archive/file_status.h"
#include "login/archive/volume_files.h"

#include "platform/base/files.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>

namespace qx::archive {

namespace {

// Passes what the enumeration finds to a callback, and lets a stop request break off a long folder
// walk by throwing.
class Finder : public FileEnumeration {
public:
    Finder(const CompressionJob& job, std::function<void(const std::string&, const struct stat&)> found)
        : job_(job), found_(std::move(found))
    {
    }

protected:
    void Found(const std::string& path, const struct stat& status) override { found_(path, status); }
    void CheckStop() override { job_.CheckStop(); }

private:
    const CompressionJob& job_;
    std::function<void(const std::string&, const struct stat&)> found_;
};

} // namespace

void CKompresjaInputThread::Run()
{
    try {
        job_.CheckStop();
        // Declared at this level so that the file stays open until the last record is queued, not
        // merely while it is being checked.
        CVelFile holdOpen;
        int error = 0;
        if (!job_.params.holdOpenFile.empty() &&
            !holdOpen.Open(job_.params.holdOpenFile, CVelFile::modeRead | CVelFile::shareDenyWrite, &error))
            throw FileError(error, "Otwarcie pliku " + qx::base::quotedPath(job_.params.holdOpenFile));

        if (job_.params.compressFrom) {
            ArchiveStream(*job_.params.compressFrom);
        } else {
            const std::string sourceFolder = EnsureTrailingBackslash(job_.params.sourceFolder);
            CountFiles(sourceFolder);
            for (const std::string& pattern : job_.params.patterns)
                Finder(job_, [&](const std::string& path, const struct stat&) { ArchiveFile(path, sourceFolder.size()); })
                    .Enumerate(sourceFolder + pattern);
        }

        FileRecord& end = job_.records.ProducerAcquire();
        job_.CheckStop();
        end = FileRecord();
        job_.records.ProducerCommit();
    } catch (...) {
        job_.FailWithCurrentException();
        job_.records.WakeConsumer();
        job_.input.WakeConsumer();
    }
}

// Every name is checked here, before any volume exists, so that a name the archive cannot store or
// a total it cannot hold stops the job without leaving anything behind.
void CKompresjaInputThread::CountFiles(const std::string& sourceFolder)
{
    std::uint64_t total = 0;
    std::size_t count = 0;
    for (const std::string& pattern : job_.params.patterns)
        Finder(job_, [&](const std::string& path, const struct stat& status) {
            // The stored name is the path below the source folder: with /data/ as the folder,
            // /data/a/b.txt is checked as a/b.txt.
            if (!ToStoredName(path.substr(sourceFolder.size())))
                throw ArchiveError(ArchiveMessage::NameNotStorable, path);
            total += static_cast<std::uint64_t>(status.st_size);
            if (total > kMaxArchiveInput)
                throw ArchiveError(ArchiveMessage::ArchiveTooLarge, path);
            ++count;
        }).Enumerate(sourceFolder + pattern);
    if (count == 0)
        throw ArchiveError(ArchiveMessage::NoFilesFound, sourceFolder);
    job_.header.SetTotalSize(total);
    job_.totalSize.store(total);
}

void CKompresjaInputThread::ArchiveStream(FileStreamSource& source)
{
    if (!ToStoredName(job_.params.streamName))
        throw ArchiveError(ArchiveMessage::NameNotStorable, job_.params.streamName);
    // A hint of 0 becomes 1, so that the progress total is not zero.
    job_.totalSize.store(std::max<std::uint64_t>(job_.params.streamSizeHint, 1));

    FileRecord& record = job_.records.ProducerAcquire();
    job_.CheckStop();
    record = FileRecord();
    record.name = job_.params.streamName;
    record.fullPath = job_.params.streamName;
    record.created = record.modified = record.accessed = static_cast<std::int64_t>(std::time(nullptr));
    record.attributes = kAttributeArchive;
    job_.records.ProducerCommit();

    std::uint64_t total = 0;
    for (;;) {
        std::uint8_t* piece = job_.input.ProducerAcquire();
        job_.CheckStop();
        // The source has to fill the piece as long as it has bytes, since a shorter read is taken
        // as the end of the file.
        const std::size_t read = source.Read(piece, kFilePieceSize);
        total += read;
        if (total > kMaxArchiveInput)
            throw ArchiveError(ArchiveMessage::ArchiveTooLarge, job_.params.streamName);
        job_.input.ProducerCommit(read);
        if (read < kFilePieceSize)
            return;
    }
}

bool CKompresjaInputThread::OpenUnlessOwnVolume(const std::string& path, CVelFile& file)
{
    // Held across the name check and the open, so that the output stage cannot create a volume in
    // between. TryCreateVolume takes the two locks in the same order; the reverse order could
    // deadlock.
    std::lock_guard creation(job_.creationLock);
    {
        std::lock_guard volume(job_.volumeLock);
        if (path == job_.currentVolume)
            return false;
    }
    int error = 0;
    if (!file.Open(path, CVelFile::modeRead | CVelFile::shareDenyWrite, &error)) {
        // Gone since the enumeration found it, perhaps as an expired volume: left out without an
        // error.
        if (error == ENOENT)
            return false;
        throw FileError(error, "Otwarcie pliku " + qx::base::quotedPath(path));
    }
    // A volume already closed no longer matches currentVolume, so the opened file itself is
    // compared with this archive's name and header.
    return !IsVolumeOfArchive(file, job_.params.archiveName, job_.header);
}

void CKompresjaInputThread::ArchiveFile(const std::string& path, std::size_t sourceFolderLength)
{
    CVelFile file;
    if (!OpenUnlessOwnVolume(path, file))
        return;
    const struct stat status = file.Status();

    FileRecord& record = job_.records.ProducerAcquire();
    job_.CheckStop();
    record = FileRecord();
    record.name = path.substr(sourceFolderLength);
    record.fullPath = path;
    ReadFileStatus(path, status, record);
    // Read before the commit, after which the slot belongs to the consumer.
    const std::uint64_t size = record.size;
    job_.records.ProducerCommit();
    SendData(file, size);
}

// Exactly size bytes, in pieces of 32768; the last piece is always shorter, empty when the size is a
// multiple of 32768. A file that shrinks meanwhile stops the job, since its record already promised
// its size.
void CKompresjaInputThread::SendData(CVelFile& file, std::uint64_t size)
{
    std::uint64_t remaining = size;
    for (;;) {
        std::uint8_t* piece = job_.input.ProducerAcquire();
        job_.CheckStop();
        // A file of 70000 bytes goes out as 32768, 32768 and 4464; one that grows meanwhile is cut
        // off at the size its record gives.
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kFilePieceSize));
        const std::size_t read = file.Read(piece, wanted);
        if (read != wanted)
            throw ArchiveError(ArchiveMessage::FileChanged, file.GetFilePath());
        remaining -= read;
        job_.input.ProducerCommit(read);
        if (read < kFilePieceSize)
            return;
    }
}

} // namespace qx::archive
