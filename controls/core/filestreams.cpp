/*
 * Copies whole contents between COM streams and files, holding all the bytes in memory on the way.
 * Stream traffic goes through readToEnd and writeAll in blocks, while file access goes through the
 * base helpers, whose exceptions are turned into false plus thread error information. A stream
 * that fails gives only false, with no error information set here.
 */
#include "controls/core/filestreams.h"

#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/com/error_info.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace qx::controls {

namespace {

constexpr ULONG block = 50000;

// The bytes from the stream's position to its end; nullopt when a read fails.
std::optional<std::string> readToEnd(ISequentialStream* stream)
{
    std::string content;
    std::vector<char> piece(block);
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream->Read(piece.data(), block, &read)))
            return std::nullopt;
        content.append(piece.data(), read);
        // A short read counts as the end. A stream of 100 000 bytes takes two full reads and a
        // third that returns 0.
        if (read < block)
            return content;
    }
}

bool writeAll(ISequentialStream* stream, std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size(); pos += block) {
        // The last piece is cut to what remains: 120 000 bytes go out as 50 000, 50 000 and 20
        // 000. Empty input makes no Write call and succeeds.
        const auto size = static_cast<ULONG>(std::min<std::size_t>(block, bytes.size() - pos));
        ULONG written = 0;
        if (FAILED(stream->Write(bytes.data() + pos, size, &written)) || written != size)
            return false;
    }
    return true;
}

// These functions answer only true or false, so the cause of a file's failure is left as the
// thread's error information for the caller's message.
bool fail(const base::Error& cause)
{
    com::reportError(cause.hr(), cause.what());
    return false;
}

// An absent file is no exception in readFileIfExists, so it is turned into an ENOENT error here to
// give the caller a cause as well.
std::optional<std::string> fileBytes(const std::filesystem::path& file)
{
    try {
        if (auto bytes = base::readFileIfExists(file))
            return bytes;
        fail(base::systemError("Nie można otworzyć pliku " + base::quotedPath(file), ENOENT));
    } catch (const base::Error& e) {
        fail(e);
    }
    return std::nullopt;
}

} // namespace

bool SequentialStreamToFile(ISequentialStream* stream, const std::filesystem::path& file)
{
    if (!stream)
        return false;
    // The stream is read completely before the file is touched, so a failing read cannot disturb
    // an existing file.
    const auto content = readToEnd(stream);
    if (!content)
        return false;
    try {
        base::writeFileAtomically(file, *content);
        return true;
    } catch (const base::Error& e) {
        return fail(e);
    }
}

bool StreamToFile(IStream* stream, const std::filesystem::path& file)
{
    if (!stream || FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr)))
        return false;
    return SequentialStreamToFile(stream, file);
}

bool SequentialStreamFromFile(ISequentialStream* stream, const std::filesystem::path& file)
{
    if (!stream)
        return false;
    const auto content = fileBytes(file);
    return content && writeAll(stream, *content);
}

bool StreamFromFile(com::ComPtr<IStream>& stream, const std::filesystem::path& file)
{
    // Read first, so that an unreadable file leaves the caller's stream as it was.
    const auto content = fileBytes(file);
    if (!content)
        return false;
    // An existing stream needs both calls: SetSize drops old bytes beyond the new length but does
    // not move the position, so Seek must return it to the start.
    if (!stream)
        stream = com::createMemoryStream();
    else if (FAILED(stream->SetSize(content->size())) || FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr)))
        return false;
    return writeAll(stream.get(), *content);
}

} // namespace qx::controls
