/*
 * A tree of keys and values is kept here in memory and turned into text and back. Subkeys stay
 * sorted without regard to case, which lookups rely on for their binary search, while values keep
 * the order in which they were added. Writing walks the tree depth first and gives each section
 * its full path; reading goes line by line and rebuilds the keys from those paths through the same
 * operations that other callers use. The two halves must agree on the header, the escapes and the
 * value forms, so a change to one needs its match in the other.
 */
#include "platform/base/profiletree.h"

#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/base/textcase.h"

#include <algorithm>
#include <optional>

namespace qx::base {

namespace {

// The first line of a file must equal this exactly, so changing it makes existing files
// unreadable.
constexpr std::string_view header = "; qx profile 1";
constexpr std::uint32_t errorBadDatabase = 1009; // the registry's own "damaged" code

// A linear search, since values are in order of creation and not sorted.
auto findByName(auto& values, std::string_view name)
{
    return std::find_if(values.begin(), values.end(), [&](const auto& v) { return equalNoCase(v.first, name); });
}

// Gives the first subkey not less than the name, which is either the match or the place to insert
// it. Callers must therefore still compare the names.
auto subkeyPosition(auto& subkeys, std::string_view name)
{
    return std::lower_bound(subkeys.begin(), subkeys.end(), name,
                            [](const ProfileKey& k, std::string_view n) { return lessNoCase(k.name, n); });
}

} // namespace

const ProfileValue* ProfileKey::findValue(std::string_view valueName) const
{
    const auto it = findByName(values, valueName);
    return it == values.end() ? nullptr : &it->second;
}

bool ProfileKey::setValue(std::string_view valueName, ProfileValue value)
{
    const auto it = findByName(values, valueName);
    if (it == values.end()) {
        values.emplace_back(std::string(valueName), std::move(value));
        return true;
    }
    // The comparison covers the type as well, so the number 1 and the text "1" differ. False tells
    // the caller that nothing needs saving.
    if (it->second == value) return false;
    // Only the value is replaced; the name keeps the case it was first stored with.
    it->second = std::move(value);
    return true;
}

bool ProfileKey::eraseValue(std::string_view valueName)
{
    const auto it = findByName(values, valueName);
    if (it == values.end()) return false;
    values.erase(it);
    return true;
}

const ProfileKey* ProfileKey::findSubkey(std::string_view subkeyName) const
{
    const auto it = subkeyPosition(subkeys, subkeyName);
    return it != subkeys.end() && equalNoCase(it->name, subkeyName) ? &*it : nullptr;
}

ProfileKey& ProfileKey::subkey(std::string_view subkeyName)
{
    const auto it = subkeyPosition(subkeys, subkeyName);
    if (it != subkeys.end() && equalNoCase(it->name, subkeyName)) return *it;
    // Inserting at the found position keeps the subkeys sorted; appending would break later
    // lookups.
    return *subkeys.insert(it, ProfileKey{std::string(subkeyName), {}, {}});
}

bool ProfileKey::eraseSubkey(std::string_view subkeyName)
{
    const auto it = subkeyPosition(subkeys, subkeyName);
    if (it == subkeys.end() || !equalNoCase(it->name, subkeyName)) return false;
    subkeys.erase(it);
    return true;
}

std::vector<std::string> splitKeyPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <= a trailing backslash costs one more pass over an empty part, which is dropped like
    // the one between doubled backslashes: "A\\\\B\\" gives "A" and "B".
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        // Key names are written to the file without escapes, so a line break inside one would
        // split its section line. The cast matters where char is signed: bytes of UTF-8 letters
        // would be negative and count as control characters.
        if (std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            throw Error(E_INVALIDARG, "Nazwa klucza ustawień zawiera znak sterujący: " + std::string(path));
        if (!part.empty()) parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

// ---- writing ----

namespace {

// Escaping line breaks keeps each entry on one line, which the reader depends on. Bytes from 0x80
// up pass unchanged, so UTF-8 text stays readable.
void appendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The byte 0x01 becomes \x01. There are always two digits, so a digit that follows in
            // the text is not taken for part of the escape.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                out += format("\\x%02x", static_cast<unsigned char>(c));
            else
                out += c;
        }
    }
    out += '"';
}

void appendValue(std::string& out, const ProfileValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        appendQuoted(out, *text);
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
        // Written as the unsigned bit pattern: -1 becomes dword:ffffffff, and readValue casts it
        // back.
        out += format("dword:%08x", static_cast<std::uint32_t>(*number));
    } else {
        // The bytes 1 and 171 become "hex:01,ab"; an empty vector leaves just "hex:", which reads
        // back as empty.
        out += "hex:";
        const auto& bytes = std::get<std::vector<std::uint8_t>>(value);
        for (std::size_t i = 0; i < bytes.size(); ++i) out += format(i ? ",%02x" : "%02x", bytes[i]);
    }
}

void appendKey(std::string& out, const ProfileKey& key, const std::string& path, bool isRoot)
{
    // A key that only leads to subkeys is implied by their sections; an empty leaf needs its own.
    if (!key.values.empty() || (!isRoot && key.subkeys.empty())) {
        // The root's own values go under "[]", which openSection reads as a path without parts and
        // so as the root.
        out += "\n[" + path + "]\n";
        for (const auto& [name, value] : key.values) {
            // The unnamed value gets a bare @, distinct from a value really named "@", which is
            // written in quotes.
            if (name.empty())
                out += '@';
            else
                appendQuoted(out, name);
            out += '=';
            appendValue(out, value);
            out += '\n';
        }
    }
    // The root's empty path adds no separator, so first-level keys are written without a leading
    // backslash.
    for (const auto& sub : key.subkeys) appendKey(out, sub, path.empty() ? sub.name : path + "\\" + sub.name, false);
}

} // namespace

std::string writeProfileText(const ProfileKey& root)
{
    std::string out(header);
    out += '\n';
    appendKey(out, root, "", true);
    return out;
}

// ---- reading ----

namespace {

// A cursor over one line: the methods that consume text advance pos_, which never passes the end
// of the line. The line and the file path are only referred to, so both must outlive the reader.
class LineReader {
public:
    LineReader(std::string_view line, const std::filesystem::path& file, int number)
        : line_(line), file_(file), number_(number)
    {
    }

    // Never returns, which lets callers go on without checking for an error. The reason is printed
    // with its length because a string_view need not end in a null.
    [[noreturn]] void fail(std::string_view reason) const
    {
        throw Error(HRESULT_FROM_WIN32(errorBadDatabase),
                    format("Plik ustawień „%s” jest uszkodzony (wiersz %d: %.*s). Popraw go lub usuń, aby program "
                           "utworzył nowy.",
                           file_.c_str(), number_, static_cast<int>(reason.size()), reason.data()));
    }

    // Moves only on a match, so a caller can try one form after another from the same position.
    bool consume(std::string_view prefix)
    {
        if (line_.substr(pos_).starts_with(prefix)) {
            pos_ += prefix.size();
            return true;
        }
        return false;
    }
    bool atEnd() const { return pos_ == line_.size(); }
    std::string_view rest() const { return line_.substr(pos_); }

    std::string quoted()
    {
        if (!consume("\"")) fail("brak cudzysłowu");
        std::string text;
        // An escaped quote does not end the text, since the character after a backslash is taken
        // inside the loop. unescape may move further still, by the two digits of \x.
        while (pos_ < line_.size() && line_[pos_] != '"') {
            const char c = line_[pos_++];
            if (c != '\\') {
                text += c;
                continue;
            }
            if (pos_ == line_.size()) fail("niedokończony tekst");
            text += unescape(line_[pos_++]);
        }
        if (!consume("\"")) fail("niedokończony tekst");
        return text;
    }

    std::uint32_t hexNumber(std::size_t digits)
    {
        // Checked once for all digits, so the loop cannot run past the line. Up to 8 digits fit
        // the result; "1f" gives 1 * 16 + 15 = 31.
        if (pos_ + digits > line_.size()) fail("niepełna liczba szesnastkowa");
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const int d = hexDigit(line_[pos_++]);
            if (d < 0) fail("nieprawidłowa cyfra szesnastkowa");
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        return value;
    }

private:
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    char unescape(char code)
    {
        switch (code) {
        case '\\': return '\\';
        case '"': return '"';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'x': return static_cast<char>(hexNumber(2));
        default: fail("nieznana sekwencja ucieczki");
        }
    }

    std::string_view line_;
    const std::filesystem::path& file_;
    int number_;
    std::size_t pos_ = 0;
};

ProfileValue readValue(LineReader& line)
{
    // Only peeked at, because quoted() consumes the opening quote itself.
    if (line.rest().starts_with("\"")) return line.quoted();
    if (line.consume("dword:")) return static_cast<std::int32_t>(line.hexNumber(8));
    if (!line.consume("hex:")) line.fail("nieznany rodzaj wartości");
    std::vector<std::uint8_t> bytes;
    while (!line.atEnd()) {
        // The comma is required before each byte but the first. After "01," the loop has passed
        // the comma and hexNumber fails for want of digits, so a trailing comma is an error.
        if (!bytes.empty() && !line.consume(",")) line.fail("oczekiwany przecinek");
        bytes.push_back(static_cast<std::uint8_t>(line.hexNumber(2)));
    }
    return bytes;
}

// Expects a line that starts with '['. Keys that exist are reused, so a path that appears twice
// adds to the same key.
ProfileKey& openSection(ProfileKey& root, std::string_view line, LineReader& reader)
{
    // The last ']' must end the line, so a key name may contain that character. For "[A\\B]" close
    // is 4 and the path is the 3 characters after the bracket.
    const std::size_t close = line.rfind(']');
    if (close != line.size() - 1) reader.fail("niedokończona nazwa klucza");
    ProfileKey* key = &root;
    try {
        for (const auto& part : splitKeyPath(line.substr(1, close - 1))) key = &key->subkey(part);
    } catch (const Error&) {
        reader.fail("znak sterujący w nazwie klucza");
    }
    return *key;
}

} // namespace

ProfileKey readProfileText(std::string_view text, const std::filesystem::path& file)
{
    ProfileKey root;
    // Points into the tree. Keys are added only by openSection, whose result replaces this pointer
    // at once, so it is not used after an insertion.
    ProfileKey* current = nullptr;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line break; start then passes the end of the text and the
        // loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Files saved with CRLF line ends are accepted too, the header line included.
        if (line.ends_with('\r')) line.remove_suffix(1);
        LineReader reader(line, file, number);
        // Must come before comments are skipped: the header starts with ';' and would otherwise
        // pass as one.
        if (number == 1) {
            if (line != header) reader.fail("to nie jest plik ustawień programu");
            continue;
        }
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            current = &openSection(root, line, reader);
            continue;
        }
        if (!current) reader.fail("wartość poza kluczem");
        const std::string name = reader.consume("@") ? std::string() : reader.quoted();
        if (!reader.consume("=")) reader.fail("oczekiwany znak =");
        // A name that repeats within a key, in whatever case, takes the later value.
        current->setValue(name, readValue(reader));
    }
    // Only an empty text gets here without a line. It counts as damage, whereas a missing file is
    // an empty profile and is not parsed.
    if (number == 0) LineReader("", file, 1).fail("plik jest pusty");
    return root;
}

} // namespace qx::base
