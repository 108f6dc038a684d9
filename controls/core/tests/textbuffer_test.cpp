/*
 * Checks how CTextBuffer grows, hands out its text and reads a stream. CountingStream counts the
 * reads made and can be told to fail at a given one, which shows when reading stops and what is
 * kept. Results are taken with Detach(), so a buffer is empty again after each look at its text.
 */
#include "controls/core/textbuffer.h"

#include "controls/core/tests/countingstream.h"
#include "platform/com/com_error.h"

#include <gtest/gtest.h>

#include <climits>

using namespace qx::controls;
using qx::controls::testing::CountingStream;

TEST(CTextBuffer, GrowsAndKeepsTheTextZeroTerminated)
{
    CTextBuffer buffer(4);
    EXPECT_EQ(buffer.Detach(), nullptr) << "nothing appended, nothing to hand out";
    buffer.Append("Zażółć");
    buffer.Append(' ');
    // The length counts bytes, not letters: in UTF-8 the first four letters take 1, 2, 2 and 1
    // bytes, 6 in all.
    buffer.Append("gęślą jaźń", 6);
    const auto text = buffer.Detach();
    EXPECT_STREQ(text.get(), "Zażółć gęśl");
    EXPECT_EQ(buffer.Detach(), nullptr) << "detaching empties the buffer";
}

TEST(CTextBuffer, ALengthBeyondAnIntIsRefusedAndChangesNothing)
{
    // ExpandBuffer is protected; the using-declaration makes it callable from the test.
    struct Probe : CTextBuffer {
        Probe() : CTextBuffer(16) {}
        using CTextBuffer::ExpandBuffer;
    } buffer;
    buffer.Append("ab");
    // Two characters are already held, so INT_MAX more would pass the limit. The append further
    // down shows that neither refused call moved the end of the text.
    EXPECT_EQ(buffer.ExpandBuffer(INT_MAX), nullptr);
    EXPECT_EQ(buffer.ExpandBuffer(-1), nullptr);
    buffer.Append('c');
    EXPECT_STREQ(buffer.Detach().get(), "abc");
}

TEST(CTextBuffer, ReadsAStreamInPieces)
{
    // Exactly one full piece, the case in which a single read cannot tell whether the stream has
    // ended.
    const std::string content(50000, 'x');
    auto stream = qx::com::makeObject<CountingStream>(content);
    CTextBuffer buffer(100);
    buffer.Append("<");
    EXPECT_EQ(buffer.ReadSequentialStream(stream.get()), S_OK);
    EXPECT_EQ(stream->reads, 2) << "a full piece asks for more; the empty read ends";
    EXPECT_EQ(std::string(buffer.Detach().get()), "<" + content);
}

TEST(CTextBuffer, AnEmptyStreamIntoAFreshBufferIsNoFailure)
{
    for (int growStep : {0, 100}) {
        auto stream = qx::com::makeObject<CountingStream>();
        CTextBuffer buffer(growStep);
        EXPECT_EQ(buffer.ReadSequentialStream(stream.get()), S_OK) << growStep;
        EXPECT_EQ(stream->reads, 1);
        const auto text = buffer.Detach();
        // No byte arrived, yet there must be a block holding the closing zero, not a null pointer.
        ASSERT_NE(text, nullptr) << growStep;
        EXPECT_STREQ(text.get(), "");
    }
}

TEST(CTextBuffer, AFailedReadKeepsWhatCameBefore)
{
    auto stream = qx::com::makeObject<CountingStream>(std::string(120000, 'y'));
    // The first two reads bring 50000 bytes each and the third fails, so 100000 of the 120000
    // bytes remain in the buffer.
    stream->failingRead = 3;
    CTextBuffer buffer(0);
    EXPECT_EQ(buffer.ReadSequentialStream(stream.get()), E_FAIL);
    EXPECT_EQ(std::string(buffer.Detach().get()), std::string(100000, 'y'));
    EXPECT_THROW(buffer.ReadSequentialStream(nullptr), qx::com::ComError);
}
