#include "dbman/core/script_file.h"

#include "dbman/core/results.h"
#include "login/archive/scrambler.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/windows1250.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace qx::dbman {

namespace {

constexpr char kLineMarker = '$';

bool hasEncipheredExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".enc";
}

// The text bytes the decoder has given out after `characters` characters of the text form: the
// first three carry the 16-bit salt and two bits, every further one six bits.
std::size_t bytesAfter(std::size_t characters)
{
    return characters < 3 ? 0 : (6 * characters - 16) / 8;
}

} // namespace

std::optional<std::string> decodeEncipheredScript(std::string_view cipher)
{
    while (!cipher.empty() && std::isspace(static_cast<unsigned char>(cipher.back())))
        cipher.remove_suffix(1);
    std::string characters;
    std::vector<std::size_t> breaks; // characters read before each line marker
    for (const char c : cipher) {
        if (c == kLineMarker)
            breaks.push_back(characters.size());
        else
            characters += c;
    }
    const auto bytes = archive::ScrambleDecoder(archive::ScrambleForm::Text).Run(characters);
    if (!bytes)
        return std::nullopt;
    // A line break comes out where the decoder stood when it read the marker.
    std::string text;
    std::size_t copied = 0;
    for (const std::size_t at : breaks) {
        const std::size_t end = std::min(bytesAfter(at), bytes->size());
        text.append(*bytes, copied, end - copied);
        text += '\n';
        copied = end;
    }
    text.append(*bytes, copied);
    return base::windows1250ToUtf8(text);
}

sql::SchemaScript loadScriptFile(const std::filesystem::path& path)
{
    const auto content = base::readFileIfExists(path);
    if (!content)
        throw base::Error(kScriptNotFound, "Nie znaleziono skryptu " + base::quotedPath(path) + ".");
    const std::string name = path.filename().string();
    if (!hasEncipheredExtension(path))
        return {name, *content};
    auto text = decodeEncipheredScript(*content);
    if (!text)
        throw base::Error(E_FAIL, "Zaszyfrowany skrypt " + base::quotedPath(path) + " jest uszkodzony.");
    return {name, std::move(*text)};
}

void EventsProgress::scriptProgress(long percent)
{
    if (events_)
        events_->percentComplete(percent);
}

HRESULT RunScript(const std::filesystem::path& path, CDbEvents* events, ado::Connection& connection)
{
    // A file that cannot be opened for reading (missing, a folder, not ours to read) is not found.
    std::error_code error;
    if (std::filesystem::is_directory(path, error) || ::access(path.c_str(), R_OK) != 0)
        return kScriptNotFound;
    sql::SchemaScript script;
    try {
        script = loadScriptFile(path);
    } catch (const base::Error& e) {
        if (e.hr() != kScriptNotFound)
            throw;
        return kScriptNotFound;
    }
    EventsProgress progress(events);
    sql::runScript(connection, script, &progress);
    return S_OK;
}

} // namespace qx::dbman
