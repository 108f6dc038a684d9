/*
 * Checks the behaviour of IStream on a memory stream and a file stream. The parameterised tests
 * run once for each kind, made by makeStream, and the plain tests cover what is particular to one
 * of them. The helpers write, read and seek while checking the result codes, which leaves the
 * tests to deal with bytes and positions. A stream carries its position from one call to the next,
 * so the order of steps within a test matters.
 */
#include "platform/base/tempfile.h"
#include "platform/com/com_error.h"
#include "platform/com/stream.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

using namespace qx::com;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

void write(IStream* stream, std::string_view text)
{
    ULONG done = 0;
    // ASSERT macros return from the function they stand in, so a failure leaves this helper and
    // not the calling test; they also require the helper to return void.
    ASSERT_EQ(stream->Write(text.data(), static_cast<ULONG>(text.size()), &done), S_OK);
    ASSERT_EQ(done, text.size());
}

std::string read(IStream* stream, ULONG size)
{
    std::string text(size, '\0');
    ULONG done = 0;
    EXPECT_EQ(stream->Read(text.data(), size, &done), S_OK);
    // A short read still gives S_OK, so the count alone tells how much of the buffer was filled.
    // An empty result means that the position was at the end.
    text.resize(done);
    return text;
}

std::uint64_t seek(IStream* stream, std::int64_t move, DWORD origin)
{
    std::uint64_t position = 0;
    EXPECT_EQ(stream->Seek(move, origin, &position), S_OK);
    return position;
}

// The behaviour every stream shares, run on a memory stream and on a file stream.
class Streams : public ::testing::TestWithParam<const char*> {
protected:
    ComPtr<IStream> makeStream()
    {
        if (std::string(GetParam()) == "memory") return createMemoryStream();
        ComPtr<IStream> stream;
        // EXPECT rather than ASSERT, as this function returns a value.
        EXPECT_EQ(createFileStream(file_.path(), STGM_READWRITE | STGM_CREATE, stream.put()), S_OK);
        return stream;
    }

    // Made for the memory runs too. As a member of the fixture it outlives the streams that a test
    // opens on it.
    qx::base::TempFile file_{".bin"};
};

} // namespace

TEST_P(Streams, ReadWriteAndSeekFromEachOrigin)
{
    const auto stream = makeStream();
    write(stream.get(), "abcdef");
    EXPECT_EQ(read(stream.get(), 4), "") << "a read at the end reads nothing";

    // Each row starts where the previous read stopped. Reading "bc" from 1 ends at 3, so one step
    // on gives 4; "ef" ends at 6, and three back from the end gives 3; "de" ends at 5, and two
    // back gives 3 again.
    const struct {
        std::int64_t move;
        DWORD origin;
        std::uint64_t expected;
        const char* next2;
    } seeks[] = {
        {1, STREAM_SEEK_SET, 1, "bc"}, {1, STREAM_SEEK_CUR, 4, "ef"}, {-3, STREAM_SEEK_END, 3, "de"},
        {-2, STREAM_SEEK_CUR, 3, "de"}, {0, STREAM_SEEK_SET, 0, "ab"},
    };
    for (const auto& s : seeks) {
        EXPECT_EQ(seek(stream.get(), s.move, s.origin), s.expected) << s.move << "/" << s.origin;
        EXPECT_EQ(read(stream.get(), 2), s.next2) << s.move << "/" << s.origin;
    }

    // A marker value: the refused seeks must leave it alone. The first two would land before the
    // start of the six bytes, and 3 is not one of the origins.
    std::uint64_t position = 99;
    EXPECT_EQ(stream->Seek(-3, STREAM_SEEK_SET, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(-7, STREAM_SEEK_END, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(0, 3, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(position, 99u);
    EXPECT_EQ(seek(stream.get(), 0, STREAM_SEEK_CUR), 2u) << "a refused seek keeps the position";
}

TEST_P(Streams, GrowsWithZerosAndResizes)
{
    const auto stream = makeStream();
    write(stream.get(), "ab");
    seek(stream.get(), 5, STREAM_SEEK_SET);
    write(stream.get(), "z");
    // The write at 5 fills positions 2 to 4 with zeros. The explicit length is needed because the
    // literal would otherwise end at its first zero byte.
    EXPECT_EQ(streamBytes(stream.get()), bytesOf(std::string("ab\0\0\0z", 6)));
    EXPECT_EQ(seek(stream.get(), 0, STREAM_SEEK_CUR), 6u) << "streamBytes keeps the position";

    ASSERT_EQ(stream->SetSize(1), S_OK);
    EXPECT_EQ(streamBytes(stream.get()), bytesOf("a"));
    // Growing back must give zeros, not the "b" that the cut to one byte removed.
    ASSERT_EQ(stream->SetSize(3), S_OK);
    EXPECT_EQ(streamBytes(stream.get()), bytesOf(std::string("a\0\0", 3)));

    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize, 3u);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_TRUE(stat.name.empty());
}

TEST_P(Streams, CopiesToAnotherStreamFromThePosition)
{
    const auto stream = makeStream();
    write(stream.get(), "0123456789");
    seek(stream.get(), 2, STREAM_SEEK_SET);
    const auto target = createMemoryStream(bytesOf("xy"));
    // A new memory stream stands at its start, so without this seek the copy would overwrite "xy".
    seek(target.get(), 0, STREAM_SEEK_END);
    std::uint64_t readCount = 0, writtenCount = 0;
    ASSERT_EQ(stream->CopyTo(target.get(), 5, &readCount, &writtenCount), S_OK);
    EXPECT_EQ(readCount, 5u);
    EXPECT_EQ(writtenCount, 5u);
    EXPECT_EQ(streamBytes(target.get()), bytesOf("xy23456"));
    // The first copy moved the source from 2 to 7, which leaves three of its ten bytes.
    EXPECT_EQ(stream->CopyTo(target.get(), 100, &readCount, &writtenCount), S_OK);
    EXPECT_EQ(readCount, 3u) << "copying stops at the end";

    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(stream->QueryInterface(ISequentialStream::iid, sequential.putVoid()), S_OK);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, Streams, ::testing::Values("memory", "file"));

TEST(MemoryStream, StartsWithACopyOfItsContentAtTheStart)
{
    Bytes content = bytesOf("treść");
    const auto stream = createMemoryStream(content);
    // Changing the caller's buffer afterwards must not show in the stream.
    content[0] = 'X';
    EXPECT_EQ(read(stream.get(), 100), "treść");
}

TEST(FileStream, KeepsItsFileAndReportsSystemFailures)
{
    qx::base::TempFile file(".bin");
    {
        ComPtr<IStream> stream;
        ASSERT_EQ(createFileStream(file.path(), STGM_WRITE | STGM_CREATE, stream.put()), S_OK);
        write(stream.get(), "zapisane");
        EXPECT_EQ(stream->Commit(STGC_DEFAULT), S_OK);
    }
    ComPtr<IStream> reader;
    ASSERT_EQ(createFileStream(file.path(), STGM_READ, reader.put()), S_OK);
    EXPECT_EQ(read(reader.get(), 100), "zapisane");
    STATSTG stat;
    ASSERT_EQ(reader->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.name, file.path().string());
    // Starts at 1 so that the check below proves that the refused write stores 0.
    ULONG done = 1;
    EXPECT_EQ(reader->Write("x", 1, &done), STG_E_ACCESSDENIED);
    EXPECT_EQ(done, 0u);
    // Clears what the refused write may have left, so that the information taken below belongs to
    // the failed open.
    takeErrorInfo();

    ComPtr<IStream> missing;
    EXPECT_EQ(createFileStream(file.path().string() + ".brak", STGM_READ, missing.put()), HRESULT_FROM_WIN32(2));
    const auto info = takeErrorInfo();
    ASSERT_TRUE(info);
    Bstr description;
    info->GetDescription(&description);
    EXPECT_NE(description.str().find(".brak"), std::string::npos) << description.str();
    EXPECT_EQ(missing, nullptr);
}
