#pragma once
// Copies between COM streams and files, in blocks of 50 000 bytes. When a file cannot be read or
// written, its cause is the thread's error information (qx::com::takeErrorInfo).

#include "controls/core/export.h"
#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"

#include <filesystem>

namespace qx::controls {

// Writes what the stream gives, from its current position to its end, into the file. The file is
// replaced only when everything was read and written, so a failure leaves the old file whole.
QV_EXPORT bool SequentialStreamToFile(ISequentialStream* stream, const std::filesystem::path& file);
// The same from the stream's beginning.
QV_EXPORT bool StreamToFile(IStream* stream, const std::filesystem::path& file);
// Writes the file's bytes into the stream; false when the file cannot be read or the stream refuses
// a write.
QV_EXPORT bool SequentialStreamFromFile(ISequentialStream* stream, const std::filesystem::path& file);
// Fills the stream with the file's bytes and leaves it positioned after them: a new memory stream
// when the pointer holds none, else the stream is cut or grown to the file's length first.
QV_EXPORT bool StreamFromFile(com::ComPtr<IStream>& stream, const std::filesystem::path& file);

} // namespace qx::controls
