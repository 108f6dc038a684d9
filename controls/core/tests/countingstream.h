#pragma once
// A sequential stream over fixed bytes that counts its reads and writes and can fail from a given
// read or write on, for the stream copies.

#include "platform/com/object.h"
#include "platform/com/stream.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qx::controls::testing {

class CountingStream : public com::Implements<ISequentialStream> {
public:
    explicit CountingStream(std::string content = {}) : content_(std::move(content)) {}

    HRESULT Read(void* buffer, ULONG size, ULONG* done) override
    {
        if (++reads == failingRead)
            return E_FAIL;
        const std::size_t n = std::min<std::size_t>(size, content_.size() - position_);
        std::memcpy(buffer, content_.data() + position_, n);
        position_ += n;
        if (done)
            *done = static_cast<ULONG>(n);
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* done) override
    {
        if (++writes == failingWrite)
            return STG_E_MEDIUMFULL;
        written.append(static_cast<const char*>(buffer), size);
        if (done)
            *done = size;
        return S_OK;
    }

    int reads = 0;
    int writes = 0;
    int failingRead = 0;  // 0: none fails
    int failingWrite = 0;
    std::string written;

private:
    std::string content_;
    std::size_t position_ = 0;
};

} // namespace qx::controls::testing
