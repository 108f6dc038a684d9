/*
 * Turns manifest text into a PluginManifest and back. readManifest loads the file and gives its
 * text to parseManifest, which cuts it into lines and passes each class value to parseClass. The
 * splitting helpers return views into the caller's text, so that text must outlive them; names are
 * copied once they enter the manifest. Problems are raised through fail with a line number, and
 * readManifest puts the file's name in front.
 */
#include "platform/com/plugin_manifest.h"

#include "platform/base/error.h"
#include "platform/base/files.h"


namespace qx::com {
namespace {

// Stripping "\r" as well lets a file with CRLF line ends parse like one with plain "\n". Blank
// text gives an empty view.
std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> result;
    // Trimming before each cut leaves a word character in front, so a cut takes at least one
    // character and the loop ends. "A  B" gives "A", then "  B" is trimmed to "B".
    while (!(text = trim(text)).empty()) {
        const auto end = std::min(text.find_first_of(" \t"), text.size());
        result.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return result;
}

bool isPlainFileName(std::string_view name)
{
    // Refusing "/" and the dot names keeps the library inside the manifest's folder. A NUL is
    // refused because it would cut the name short in a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

[[noreturn]] void fail(int line, std::string_view what)
{
    throw qx::base::Error(REGDB_E_READREGDB, "wiersz " + std::to_string(line) + ": " + std::string(what));
}

ManifestClass parseClass(std::string_view value, int line)
{
    const auto parts = words(value);
    if (parts.empty()) fail(line, "brak identyfikatora klasy");
    const auto clsid = qx::base::parseGuid(parts[0]);
    // The braces are required here, whatever parseGuid itself accepts. front() is valid because
    // words returns no empty parts.
    if (!clsid || parts[0].front() != '{') fail(line, "nieprawidłowy identyfikator klasy „" + std::string(parts[0]) + "”");
    ManifestClass entry{*clsid, {}};
    // The order of the ProgIDs is kept, since the first is the one reported for the class.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!isValidProgId(parts[i])) fail(line, "nieprawidłowy ProgID „" + std::string(parts[i]) + "”");
        entry.progIds.emplace_back(parts[i]);
    }
    return entry;
}

} // namespace

bool isValidProgId(std::string_view progId)
{
    if (progId.empty() || progId.size() > 39 || (progId.front() >= '0' && progId.front() <= '9')) return false;
    for (const char c : progId) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

PluginManifest parseManifest(std::string_view text)
{
    PluginManifest manifest;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        const std::string_view line = trim(text.substr(0, end));
        // The last line may lack its "\n"; end is then the size of the text, and end + 1 would
        // reach past it.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) fail(lineNumber, "brak znaku „=”");
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        if (key == "library") {
            // An empty name counts as "not given yet", which works because isPlainFileName refuses
            // an empty value.
            if (!manifest.library.empty()) fail(lineNumber, "biblioteka podana drugi raz");
            if (!isPlainFileName(value)) fail(lineNumber, "biblioteka musi być nazwą pliku w folderze manifestu");
            manifest.library = value;
        } else if (key == "class") {
            manifest.classes.push_back(parseClass(value, lineNumber));
        } else {
            fail(lineNumber, "nieznany klucz „" + std::string(key) + "”");
        }
    }
    // Checked after the loop because the keys may come in any order. The number is that of the
    // last line read, or 0 for empty text.
    if (manifest.library.empty()) fail(lineNumber, "manifest nie podaje biblioteki");
    return manifest;
}

std::string formatManifest(const PluginManifest& manifest)
{
    std::string text = "# Classes of a plug-in library, written by the build from its class table.\n";
    text += "library=" + manifest.library + "\n";
    for (const auto& entry : manifest.classes) {
        text += "class=" + qx::base::formatGuid(entry.clsid);
        for (const auto& progId : entry.progIds) text += " " + progId;
        text += "\n";
    }
    return text;
}

PluginManifest readManifest(const std::filesystem::path& file)
{
    const auto text = qx::base::readFileIfExists(file);
    if (!text) throw qx::base::Error(STG_E_FILENOTFOUND, "Nie ma manifestu wtyczki " + qx::base::quotedPath(file) + ".");
    try {
        return parseManifest(*text);
    } catch (const qx::base::Error& e) {
        // Keeps the HRESULT of the parse error and changes the text alone.
        throw qx::base::Error(e.hr(), "Manifest wtyczki " + qx::base::quotedPath(file) + ", " + e.what() + ".");
    }
}

} // namespace qx::com
