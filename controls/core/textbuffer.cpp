#include "controls/core/textbuffer.h"

#include "platform/com/com_error.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace qx::controls {

namespace {

constexpr ULONG streamPiece = 50000;

} // namespace

CTextBuffer::CTextBuffer(int growStep) : growStep_(std::max(growStep, 0)) {}

char* CTextBuffer::ExpandBuffer(int n)
{
    if (n < 0)
        return nullptr;
    if (length_ + n > capacity_) {
        const int capacity = std::max(capacity_ + growStep_, length_ + n);
        std::unique_ptr<char[]> grown(new (std::nothrow) char[static_cast<std::size_t>(capacity) + 1]);
        if (!grown)
            return nullptr;
        if (buffer_)
            std::memcpy(grown.get(), buffer_.get(), static_cast<std::size_t>(length_));
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    char* end = buffer_.get() + length_;
    length_ += n;
    return end;
}

void CTextBuffer::Append(const char* text, int length)
{
    if (char* end = ExpandBuffer(length)) {
        std::memcpy(end, text, static_cast<std::size_t>(length));
        end[length] = '\0';
    }
}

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
        Append(piece.data(), static_cast<int>(read));
        if (read < streamPiece)
            return S_OK;
    }
}

} // namespace qx::controls
