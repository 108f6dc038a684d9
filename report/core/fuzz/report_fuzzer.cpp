// Feeds the memory-file and report-file readers damaged images: raw bytes, and valid images of
// the current and the old format with bytes changed and cut short. Whatever the input, a load
// either succeeds or ends in the engine's damaged-report error; the sanitizers catch the rest.

#include "report/core/memfile.h"
#include "report/core/report.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace qx::report;

namespace {

// Builds a small report with an entry in each list it touches and returns its serialized bytes, so
// that mutations have counts, strings and nested items to hit.
std::string CurrentImage()
{
    CReport report;
    report.description = "Raport próbny";
    rDBInfo table;
    table.key1 = "{a}{b}";
    table.key1.RestoreExpressions('{', '}');
    report.databases.Insert(table, -1);
    rVariable variable;
    variable.kind = 40;
    report.variables.Insert(variable, -1);
    report.groups.Insert(rGroup(), -1);
    for (int i = 0; i < 3; ++i) {
        CXTextCell cell(i);
        cell.SetExpr("{pole} + {x}");
        cell.expression.RestoreExpressions('{', '}');
        // Four arbitrary bytes give each cell a binary buffer, so its length and contents are part
        // of the image too.
        const std::uint8_t picture[4] = {1, 2, 3, 4};
        cell.SetBinaryBuffer(picture, 4);
        report.cells.Insert(cell, -1);
    }
    report.styles.Insert(CXTextCell(), -1);
    report.tabs.Insert(rTab{1, 2, 3, 4}, -1);
    report.moduleNames.Insert(ov_string("M"), -1);
    report.moduleTexts.Insert(ov_string("Sub"), -1);
    const ReportBinaryBlock block = report.GetBinaryReport();
    return std::string(block.bytes.begin(), block.bytes.end());
}

// Appends the low width bytes of value, lowest first: 0x0102 with width 2 adds 02 and then 01.
void Le(std::string& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// An old section is its letter, a 16-bit payload length and the payload, the layout
// COVMemFile::FindSectionBas walks.
void OldSection(std::string& image, char letter, const std::string& payload)
{
    image += letter;
    Le(image, static_cast<std::uint32_t>(payload.size()), 2);
    image += payload;
}

// Old strings carry a 16-bit byte count, where the current format uses 32 bits.
std::string OldString(const std::string& text)
{
    std::string out;
    Le(out, static_cast<std::uint32_t>(text.size()), 2);
    return out + text;
}

// Assembles an old-format image by hand: a sixteen-byte head and then lettered sections. Each
// payload size is taken from the finished payload, so the lengths agree until Mutated changes
// them.
std::string OldImage()
{
    std::string image = "DDR" + std::string(13, '\0');
    OldSection(image, 'T', "opis");
    // The explicit length of 2 is needed because a string built from a plain literal would stop at
    // the zero byte.
    OldSection(image, 'V', std::string("\x01\x00", 2) + OldString("c") + OldString("N$") + OldString("@1"));
    OldSection(image, 'X', "\xAB@1 + $2\xBB @ADD(1,2) #IF(a->b)");
    std::string tables("\x01\x00", 2);
    tables += OldString("t.dbf") + OldString("T") + OldString("") + std::string("\x01\x00", 2) + OldString("@1") +
              OldString("") + OldString("") + std::string(12, '\0');
    OldSection(image, 'D', tables);
    std::string groups("\x01\x00\x03\x00", 4);
    groups += OldString("G") + std::string("\x00\x01\x00\x00", 4) + OldString("$1") + OldString("") + OldString("") +
              std::string(4, '\0') + OldString("") + std::string(6, '\0');
    OldSection(image, 'G', groups);
    OldSection(image, 'P', std::string(4 * 10 + 2 * 12, '\x01'));
    std::string cells("\x01\x00\x01\x00", 4);
    cells += OldString("@2") + std::string(12, '\x02') + std::string(6, '\0') + std::string(8, '\x03') +
             std::string(10, '\0') + OldString("Arial") + std::string(10, '\0') + std::string(8, '\x04') +
             std::string(14, '\0');
    OldSection(image, 'C', cells);
    return image;
}

// Input: a mode byte, a 16-bit length to cut to, then (16-bit offset, byte) changes.
std::string Mutated(const std::string& base, const std::uint8_t* data, std::size_t size)
{
    std::string image = base;
    // Offsets wrap at the image size, so each change lands inside it. A last group of fewer than
    // three bytes is ignored.
    for (std::size_t i = 2; i + 2 < size; i += 3)
        image[(data[i] | data[i + 1] << 8) % image.size()] = static_cast<char>(data[i + 2]);
    // The cut comes after the changes, so offsets refer to the whole image. Input 10 00 05 00 FF
    // sets byte 5 to FF and then keeps the first 16 bytes. Without two length bytes the image
    // stays whole.
    if (size >= 2)
        image.resize(std::min<std::size_t>(image.size(), data[0] | data[1] << 8));
    return image;
}

void LoadImage(const std::string& image)
{
    CReport report;
    const ReportBinaryBlock block{std::vector<std::uint8_t>(image.begin(), image.end())};
    try {
        report.LoadReport(ov_string(), 1, &block);
        // A load that succeeds goes on through the checks and back to bytes, so contents that were
        // accepted but cannot be handled show up here.
        report.CheckReport();
        int index = 0;
        report.CheckRelationsValidation(index);
        report.GetBinaryReport();
    } catch (const basic_exeption& e) {
        // Another engine code means damage was reported as something else and counts as a failure.
        // Exceptions of other types are not caught and end the run as well.
        if (e.GetError(nullptr) != ovErrDamagedReport)
            std::abort();
    }
}

// Reads the raw bytes as a run of strings and numbers, as a reader of any section would.
void ReadMemoryFile(const std::uint8_t* data, std::size_t size)
{
    COVMemFile file;
    file.SetMem(data, static_cast<std::int64_t>(size));
    file.GetHead();
    file.FindSection("#CELLS#");
    file.FindSectionBas('C');
    file.SetStateFlag(COVMemFile::kSectionMissing, 0); // reads of a missing section stand still
    file.SetPosition(0);
    // Each round either consumes at least eight bytes, four for the string's length and four for
    // the number, or marks the file damaged, so the loop ends.
    while (!file.IsDamaged() && file.GetPosition() < file.GetFileSize()) {
        ov_string text;
        std::int32_t number = 0;
        file >> text >> number;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first call and reused; Mutated works on a copy, so one input cannot affect the
    // next.
    static const std::string current = CurrentImage();
    static const std::string old = OldImage();
    // The mode byte is read below, so there must be at least one.
    if (size == 0)
        return 0;
    // The remainder picks the reader: a first byte of 4 gives 1, the current-format image with
    // changes.
    switch (data[0] % 3) {
    case 0:
        ReadMemoryFile(data + 1, size - 1);
        LoadImage(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        break;
    case 1:
        LoadImage(Mutated(current, data + 1, size - 1));
        break;
    default:
        LoadImage(Mutated(old, data + 1, size - 1));
        break;
    }
    return 0;
}
