/*
 * Keeps a text in one heap block that grows as needed, with the appends going through TryAppend to
 * ExpandBuffer. ExpandBuffer reserves the room and moves the end; TryAppend then copies the bytes
 * and writes the closing zero. Reading a stream uses the same path, one piece at a time. Detach
 * gives the block away and resets the counters, so the next append starts afresh.
 */
#include "controls/core/textbuffer.h"

#include "platform/com/com_error.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace qx::controls {

namespace {

constexpr ULONG streamPiece = 50000;

} // namespace

// A negative step counts as zero, and the block then grows to just what is asked for.
CTextBuffer::CTextBuffer(int growStep) : growStep_(std::max(growStep, 0)) {}

char* CTextBuffer::ExpandBuffer(int n)
{
    // Lengths are ints: a text that would pass INT_MAX cannot be kept.
    const long long wanted = static_cast<long long>(length_) + n;
    if (n < 0 || wanted > INT_MAX)
        return nullptr;
    // A fresh buffer has no block even for nothing more: the address handed back must hold the zero.
    if (wanted > capacity_ || !buffer_) {
        // With a step of 100, a capacity of 100 and 90 characters held, 50 more need 140 and give
        // a block of 200; 300 more need 390 and give 390.
        const long long grown = std::max(static_cast<long long>(capacity_) + growStep_, wanted);
        const auto capacity = static_cast<int>(std::min<long long>(grown, INT_MAX));
        // The extra byte is for the closing zero, which capacity_ does not count. The nothrow form
        // turns a lack of memory into a null result while the old block is still untouched.
        std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<std::size_t>(capacity) + 1]);
        if (!block)
            return nullptr;
        if (buffer_)
            std::memcpy(block.get(), buffer_.get(), static_cast<std::size_t>(length_));
        buffer_ = std::move(block);
        capacity_ = capacity;
    }
    char* end = buffer_.get() + length_;
    // The length already includes room that holds nothing yet, so the caller must fill all n
    // characters and put the zero behind them.
    length_ += n;
    return end;
}

bool CTextBuffer::TryAppend(const char* text, int length)
{
    char* end = ExpandBuffer(length);
    if (!end)
        return false;
    std::memcpy(end, text, static_cast<std::size_t>(length));
    // This also runs for a length of 0, which is how an empty stream still gives a valid empty
    // text.
    end[length] = '\0';
    return true;
}

void CTextBuffer::Append(const char* text, int length) { TryAppend(text, length); }

void CTextBuffer::Append(char c) { Append(&c, 1); }

void CTextBuffer::Append(const char* text) { Append(text, static_cast<int>(std::strlen(text))); }

std::unique_ptr<char[]> CTextBuffer::Detach()
{
    length_ = capacity_ = 0;
    return std::move(buffer_);
}

void CTextBuffer::Free() { Detach(); }

HRESULT CTextBuffer::ReadSequentialStream(ISequentialStream* stream)
{
    if (!stream)
        com::throwComError(E_POINTER);
    std::vector<char> piece(streamPiece);
    for (;;) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(piece.data(), streamPiece, &read);
        if (FAILED(hr))
            return hr;
        if (!TryAppend(piece.data(), static_cast<int>(read)))
            return E_OUTOFMEMORY;
        // A piece that is not full is taken as the end of the stream, so a stream must fill each
        // piece while it has more to give.
        if (read < streamPiece)
            return S_OK;
    }
}

} // namespace qx::controls
