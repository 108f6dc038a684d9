#pragma once
// A growable text buffer that grows by at least a fixed step, and can be filled from a stream.

#include "controls/core/export.h"
#include "platform/com/stream.h"

#include <memory>

namespace qx::controls {

class QV_EXPORT CTextBuffer {
public:
    explicit CTextBuffer(int growStep);
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    // Once anything was appended the text ends with a zero byte. When memory runs out, an append
    // does nothing.
    void Append(const char* text, int length);
    void Append(char c);
    void Append(const char* text);

    // Hands the text to the caller and leaves the buffer empty; null when nothing was appended.
    std::unique_ptr<char[]> Detach();
    void Free();

    // Appends the whole stream, read in pieces of 50 000 bytes. A failed read answers its HRESULT and
    // keeps what came before it; a piece the buffer cannot take answers E_OUTOFMEMORY. A null stream
    // raises E_POINTER.
    HRESULT ReadSequentialStream(ISequentialStream* stream);

protected:
    // Room for n more characters at the end: their address, with the length already counting them;
    // null when the buffer cannot grow.
    char* ExpandBuffer(int n);

private:
    bool TryAppend(const char* text, int length);

    int growStep_;
    int length_ = 0;
    std::unique_ptr<char[]> buffer_;
    int capacity_ = 0;
};

} // namespace qx::controls
