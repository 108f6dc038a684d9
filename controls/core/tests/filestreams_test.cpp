/*
 * Copies data between streams and files in both directions and maps files into memory, using real
 * temporary files. CountingStream replaces the memory stream where a case has to count block reads
 * and writes or make a chosen one fail. The stream functions report failure by returning false,
 * and some cases then look for the path and the reason in the COM error information. CFileMapping
 * is judged by its handles and view instead, which show how far the constructor got.
 */
#include "controls/core/filemapping.h"
#include "controls/core/filestreams.h"

#include "controls/core/tests/countingstream.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qx::controls;
using qx::controls::testing::CountingStream;
using qx::com::makeObject;

namespace {

// A missing file reads as "(none)", so an expected "" proves that the file exists and is empty.
std::string fileText(const std::filesystem::path& file) { return qx::base::readFileIfExists(file).value_or("(none)"); }

std::string streamText(IStream* stream)
{
    const auto bytes = qx::com::streamBytes(stream);
    return std::string(bytes.begin(), bytes.end());
}

// The description of the error information the last failure left.
std::string lastFailure()
{
    return qx::com::ComError(E_FAIL, qx::com::takeErrorInfo()).description();
}

std::uint64_t position(IStream* stream)
{
    // Seeking by 0 from the current position moves nothing and only reports where the stream
    // stands.
    std::uint64_t at = 0;
    stream->Seek(0, STREAM_SEEK_CUR, &at);
    return at;
}

qx::com::ComPtr<IStream> memoryStream(std::string_view text)
{
    return qx::com::createMemoryStream(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace

TEST(SequentialStreamToFile, ReadsBlocksUntilAShortOne)
{
    qx::base::TempFile file(".bin");
    auto empty = makeObject<CountingStream>();
    EXPECT_TRUE(SequentialStreamToFile(empty.get(), file.path()));
    EXPECT_EQ(fileText(file.path()), "");
    EXPECT_EQ(empty->reads, 1);

    // 100000 bytes fill two blocks exactly, which makes a block 50000 bytes. A full block cannot
    // tell that the data has ended, so a third read is needed.
    const std::string content(100000, 'q');
    auto full = makeObject<CountingStream>(content);
    EXPECT_TRUE(SequentialStreamToFile(full.get(), file.path()));
    EXPECT_EQ(full->reads, 3) << "two full blocks, then an empty read";
    EXPECT_EQ(fileText(file.path()), content);
}

TEST(SequentialStreamToFile, AFailedReadLeavesTheOldFileWhole)
{
    qx::base::TempFile file(".bin");
    qx::base::writeFileAtomically(file.path(), "stara treść");
    auto failing = makeObject<CountingStream>(std::string(120000, 'n'));
    // The second read fails after 50000 bytes have already been delivered, so the old text
    // survives only if nothing reaches the target before the whole stream is read.
    failing->failingRead = 2;
    EXPECT_FALSE(SequentialStreamToFile(failing.get(), file.path()));
    EXPECT_EQ(fileText(file.path()), "stara treść");
    EXPECT_FALSE(SequentialStreamToFile(nullptr, file.path()));
}

TEST(SequentialStreamToFile, AFileThatCannotBeWrittenLeavesItsCause)
{
    // The temporary file serves as the parent folder of the target, so the path can never be
    // created and the write must fail.
    qx::base::TempFile notAFolder(".bin");
    const auto file = notAFolder.path() / "wynik.bin";
    auto stream = memoryStream("treść");
    EXPECT_FALSE(SequentialStreamToFile(stream.get(), file));
    const std::string cause = lastFailure();
    EXPECT_NE(cause.find(file.string()), std::string::npos) << cause;
    EXPECT_NE(cause.find("nie jest folderem"), std::string::npos) << cause;
}

TEST(StreamToFile, CopiesFromTheBeginning)
{
    qx::base::TempFile file(".xml");
    auto stream = memoryStream("<a>zażółć</a>");
    // Moved to the end, the stream would yield nothing to a copy that started at the current
    // position.
    stream->Seek(0, STREAM_SEEK_END, nullptr);
    EXPECT_TRUE(StreamToFile(stream.get(), file.path()));
    EXPECT_EQ(fileText(file.path()), "<a>zażółć</a>");
    EXPECT_FALSE(StreamToFile(nullptr, file.path()));
}

TEST(StreamFromFile, FillsANewOrAnExistingStreamToTheFilesLength)
{
    qx::base::TempFile file(".txt");
    qx::base::writeFileAtomically(file.path(), "krótki");

    qx::com::ComPtr<IStream> fresh;
    EXPECT_TRUE(StreamFromFile(fresh, file.path()));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(streamText(fresh.get()), "krótki");
    // The position is counted in bytes: "krótki" has six letters but takes seven bytes in UTF-8,
    // as ó needs two.
    EXPECT_EQ(position(fresh.get()), std::strlen("krótki")) << "left after the data";

    // The stream starts with more data than the file holds, so it has to be cut to the file's
    // length, or the tail of the old text would remain.
    auto longer = memoryStream("dużo dłuższa treść");
    EXPECT_TRUE(StreamFromFile(longer, file.path()));
    EXPECT_EQ(streamText(longer.get()), "krótki");

    EXPECT_FALSE(StreamFromFile(longer, file.path().string() + ".brak"));
    const std::string cause = lastFailure();
    EXPECT_NE(cause.find(file.path().string() + ".brak"), std::string::npos) << cause;
    EXPECT_NE(cause.find("nie istnieje"), std::string::npos) << cause;
}

TEST(SequentialStreamFromFile, ReportsAStreamThatRefusesAWrite)
{
    qx::base::TempFile file(".bin");
    // 120000 bytes go out as 50000, 50000 and 20000, hence the three writes expected below.
    const std::string content(120000, 'w');
    qx::base::writeFileAtomically(file.path(), content);

    auto stream = makeObject<CountingStream>();
    EXPECT_TRUE(SequentialStreamFromFile(stream.get(), file.path()));
    EXPECT_EQ(stream->writes, 3);
    EXPECT_EQ(stream->written, content);

    auto full = makeObject<CountingStream>();
    // The first block is accepted and the second refused, so a failure halfway through must reach
    // the caller.
    full->failingWrite = 2;
    EXPECT_FALSE(SequentialStreamFromFile(full.get(), file.path()));
    EXPECT_FALSE(SequentialStreamFromFile(stream.get(), file.path().string() + ".brak"));
}

TEST(CFileMapping, MapsTheWholeFileOrStopsAtTheFirstStepThatFails)
{
    qx::base::TempFile file(".bin");
    qx::base::writeFileAtomically(file.path(), "zawartość");
    {
        const CFileMapping mapping(file.path(), GENERIC_READ, FILE_SHARE_READ, nullptr, nullptr, PAGE_READONLY,
                                   FILE_MAP_READ);
        ASSERT_NE(mapping.view(), nullptr);
        // The view has no terminating zero, so its length has to come from size().
        EXPECT_EQ(std::string_view(static_cast<const char*>(mapping.view()), mapping.size()), "zawartość");
        EXPECT_NE(mapping.fileHandle(), CFileMapping::kInvalidHandle);
        EXPECT_NE(mapping.mappingHandle(), CFileMapping::kInvalidHandle);
    }
    {
        // A view that writes reaches the file.
        const CFileMapping mapping(file.path(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, nullptr, PAGE_READWRITE,
                                   FILE_MAP_WRITE);
        ASSERT_NE(mapping.view(), nullptr);
        static_cast<char*>(mapping.view())[0] = 'Z';
    }
    // Read after the block has destroyed the mapping, so the changed byte is looked for in the
    // file itself and not in the view.
    EXPECT_EQ(qx::base::readFileIfExists(file.path()).value_or(""), "Zawartość");

    // The flags file and mapping say which handles must be valid after construction. The steps run
    // in the order file, mapping, view; an empty file, for example, opens but cannot be mapped,
    // giving true and false. The view is null in each case.
    struct Case {
        const char* what;
        std::filesystem::path path;
        std::uint32_t access, protection, view;
        bool file, mapping;
    };
    qx::base::TempFile empty(".bin");
    const Case cases[] = {
        {"no file", file.path().string() + ".brak", GENERIC_READ, PAGE_READONLY, FILE_MAP_READ, false, false},
        {"an empty file", empty.path(), GENERIC_READ, PAGE_READONLY, FILE_MAP_READ, true, false},
        {"writing a file opened to read", file.path(), GENERIC_READ, PAGE_READWRITE, FILE_MAP_WRITE, true, false},
        {"a view beyond the mapping", file.path(), GENERIC_READ, PAGE_READONLY, FILE_MAP_WRITE, true, true},
    };
    for (const Case& c : cases) {
        // Share mode 0 asks for exclusive use of the file, so each mapping must be gone before the
        // next case opens the same path; the loop body's scope sees to that.
        const CFileMapping mapping(c.path, c.access, 0, nullptr, nullptr, c.protection, c.view);
        EXPECT_EQ(mapping.view(), nullptr) << c.what;
        EXPECT_EQ(mapping.fileHandle() != CFileMapping::kInvalidHandle, c.file) << c.what;
        EXPECT_EQ(mapping.mappingHandle() != CFileMapping::kInvalidHandle, c.mapping) << c.what;
    }
}
