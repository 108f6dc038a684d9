// The report file: a memory-file image with the head "OV_RAPORT", the description, then the
// sections "#GLOBALS#", "#PAGE#", "#DECLARATIONS#", "#RELATIONS#", "#VARIABLES#", "#GROUPS#",
// "#CELLS#", "#RANGE#", "#STYLES#", "#RASTERS#", "#TABS#" and "#MODULES#", the last one left open
// (length 0). The writer writes version 81; the reader reads every version back to 9, whose heads
// "OV_RAPORT_001" to "_004" carry "#HEAD_V_1#" in place of "#GLOBALS#".
//
// One description of the layout serves both directions: Transfer* functions take an ImageReader
// or an ImageWriter. Has(N) says whether a field that appeared in version N is present; the
// writer has every field, the reader puts the value named after `else` where the image has none.

#include "report/core/exeption.h"
#include "report/core/old_report_format.h"
#include "report/core/report.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace qx::report {

namespace {

// Smallest stored sizes of the records, to refuse counts that the data cannot hold.
constexpr std::int64_t kMinString = 4;
// Each of these is a lower bound and must not exceed the smallest record of any version, or a
// sound file would be refused. The oldest database record, for one, holds thirteen strings and
// three words: 64 bytes when all the strings are empty.
constexpr std::int64_t kMinDatabase = 60;
constexpr std::int64_t kMinVariable = 80;
constexpr std::int64_t kMinGroup = 40;
constexpr std::int64_t kMinCell = 100;
constexpr std::int64_t kMinTab = 16;
constexpr std::int64_t kMinModule = 8;

// Must keep the same method names and call shapes as ImageWriter, since the Transfer templates are
// compiled against both.
class ImageReader {
public:
    // Picks the constness in Ref and removes the default-setting branches from the writer at
    // compile time.
    static constexpr bool kReading = true;
    ImageReader(COVMemFile& file, int version) : m_file(file), m_version(version) {}

    bool Has(int since) const { return m_version >= since; }
    // Needed because the current head does not tell the exact version; every later Has call goes
    // by the number set here.
    void SetVersion(int version) { m_version = version; }
    int Version() const { return m_version; }
    void Section(const char* name) { m_file.FindSection(name); }
    void Int(std::int32_t& v) { m_file >> v; }
    void UInt(std::uint32_t& v) { m_file >> v; }
    void Str(ov_string& v) { m_file >> v; }
    void Char(char& v) { m_file >> v; }
    void Float(float& v) { m_file >> v; }
    void Bytes(rBinaryData& data, std::int32_t size)
    {
        if (size <= 0) {
            data.SetBuffer(nullptr, 0);
            return;
        }
        if (size > m_file.GetFileSize() - m_file.GetPosition()) {
            m_file.ReadCount(size); // marks the damage: the data cannot hold the bytes
            return;
        }
        // Allocated only after the size was checked against the rest of the file, so a damaged
        // size cannot ask for more memory than the image itself takes.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        m_file.Read(bytes.data(), size);
        data.SetBuffer(bytes.data(), size);
    }
    // A fresh list sized by the stored count.
    template <class List>
    void Count(List& list, std::int64_t minBytes)
    {
        const std::int32_t count = m_file.ReadCount(minBytes);
        // Emptying the list first matters because the report being filled starts as a copy of
        // another one: without it, fields the image lacks would keep that report's values.
        list.DeleteAll();
        list.SetElementsNo(count);
    }

private:
    COVMemFile& m_file;
    int m_version;
};

class ImageWriter {
public:
    static constexpr bool kReading = false;
    explicit ImageWriter(COVMemFile& file) : m_file(file) {}

    // The writer puts out the newest layout only, so the branches for older versions never run in
    // it.
    bool Has(int) const { return true; }
    void Section(const char* name) { m_file.BeginSection(name); }
    void Int(std::int32_t v) { m_file << v; }
    void UInt(std::uint32_t v) { m_file << v; }
    void Str(const ov_string& v) { m_file << v; }
    void Char(char v) { m_file << v; }
    void Float(float v) { m_file << v; }
    void Bytes(const rBinaryData& data, std::int32_t size) { m_file.Write(data.GetBuffer(), size); }
    template <class List>
    void Count(const List& list, std::int64_t)
    {
        m_file << static_cast<std::int32_t>(list.GetElementsNo());
    }

private:
    COVMemFile& m_file;
};

// Members of the report are passed as the reader's or the writer's constness asks.
template <class A, class T>
using Ref = std::conditional_t<A::kReading, T&, const T&>;

// The default is set under if constexpr because the writer sees v as const and the assignment
// would not compile there. For portrait, introduced in 71, an image of version 60 takes nothing
// from the file and gets 1.
template <class A>
void IntSince(A& ar, int since, Ref<A, std::int32_t> v, std::int32_t otherwise)
{
    if (ar.Has(since))
        ar.Int(v);
    else if constexpr (A::kReading)
        v = otherwise;
}

template <class A>
void StrSince(A& ar, int since, Ref<A, ov_string> v, const char* otherwise)
{
    if (ar.Has(since))
        ar.Str(v);
    else if constexpr (A::kReading)
        v = otherwise;
}

// The order of these calls is the file layout itself, so moving one makes existing files
// unreadable. A new field needs a new version number, a raised kFileVersion and a guard here with
// a value for older images.
template <class A>
void TransferGlobals(A& ar, Ref<A, CReportData> r)
{
    ar.Str(r.description);
    // Words 1 to 3 are left to ReadImage and WriteImage, because the old heads do not store them.
    for (int i = 4; i <= 11; ++i)
        ar.Int(r.globalWords[i]);
    ar.Str(r.startScript);
    for (int i = 12; i <= 15; ++i)
        ar.Int(r.globalWords[i]);
    for (int i = 1; i <= 3; ++i)
        ar.Str(r.globalTexts[i]);
    for (int i = 4; i <= 5; ++i)
        StrSince(ar, 10, r.globalTexts[i], "");
    for (int i = 6; i <= 7; ++i)
        StrSince(ar, 57, r.globalTexts[i], "");
    if (ar.Has(11)) {
        // The driver text is in the image only when this word is not zero. The writer derives the
        // word from the text; the reader overwrites it with the stored one. Below version 11
        // neither is present and the driver keeps its earlier value.
        std::int32_t hasDriver = r.defaultDriver.IsEmpty() ? 0 : 1;
        ar.Int(hasDriver);
        if (hasDriver)
            ar.Str(r.defaultDriver);
        else if constexpr (A::kReading)
            r.defaultDriver = "";
    }
    StrSince(ar, 51, r.numberFormat, "0.00");
    StrSince(ar, 51, r.numberSeparators, " ,");
    StrSince(ar, 51, r.dateFormat, "ShortDate");
    StrSince(ar, 51, r.dateSeparators, "/:");
    StrSince(ar, 54, r.globalTexts[10], "");
    StrSince(ar, 60, r.initProgram, "");
    IntSince(ar, 71, r.portrait, 1);
    IntSince(ar, 71, r.globalWords[17], 0);
    if (ar.Has(78)) {
        ar.Char(r.curGroupSymbol);
        ar.Char(r.curCommaSymbol);
        ar.Int(r.curFractDigits);
        ar.Int(r.curGroupDigits);
    } else if constexpr (A::kReading) {
        r.curGroupSymbol = ' ';
        r.curCommaSymbol = ',';
        r.curFractDigits = 2;
        r.curGroupDigits = 3;
    }
}

template <class A>
void TransferPage(A& ar, Ref<A, rPage> p)
{
    // The pointers are listed in stored order, which is not everywhere the order of the numbers in
    // the names: words 22 and 24 come before 25, and 18 to 21 near the end.
    for (auto* word : {&p.width, &p.height, &p.word3, &p.sideMargin1, &p.sideMargin2, &p.topMargin,
                       &p.bottomMargin, &p.word9, &p.word10, &p.word11, &p.word12, &p.word13, &p.word14, &p.word15})
        ar.Int(*word);
    IntSince(ar, 55, p.word16, 0);
    IntSince(ar, 55, p.word17, 0);
    ar.Int(p.word22);
    ar.Int(p.word24);
    for (auto& word : p.words29to34)
        ar.Int(word);
    IntSince(ar, 68, p.word25, 0);
    const auto floatSince = [&](int since, Ref<A, float> v, float otherwise) {
        if (ar.Has(since))
            ar.Float(v);
        else if constexpr (A::kReading)
            v = otherwise;
    };
    floatSince(68, p.float2, 0);
    floatSince(69, p.float3, 100.0f);
    floatSince(76, p.float1, 0);
    for (auto* word : {&p.word18, &p.word19, &p.word20, &p.word21})
        IntSince(ar, 79, *word, 0);
    IntSince(ar, 81, p.word23, 0);
}

template <class A>
void TransferStrings(A& ar, Ref<A, string_array> list)
{
    ar.Count(list, kMinString);
    // The same loop serves both directions, because for the reader Count has already given the
    // list its stored length.
    for (int i = list.GetFirstIndex(); i <= list.GetLastIndex(); ++i)
        ar.Str(list.Element(i));
}

// flagsSince: 67 in "#RELATIONS#", 66 inside variables.
template <class A>
void TransferDatabase(A& ar, Ref<A, rDBInfo> d, int flagsSince)
{
    ar.Str(d.source);
    ar.Str(d.tableName);
    ar.Str(d.masterTable);
    ar.Int(d.tableNumber);
    ar.Str(d.key1);
    ar.Str(d.expression1);
    StrSince(ar, 70, d.expression2, "");
    for (auto* text : {&d.expression3, &d.expression4, &d.key2, &d.expression5, &d.typeName, &d.driver,
                       &d.text14, &d.text15})
        ar.Str(*text);
    ar.Int(d.word16);
    ar.Int(d.identifier);
    // Where the image has no flags, the record keeps the value it was created with.
    if (ar.Has(flagsSince))
        ar.UInt(d.flags);
}

template <class A>
void TransferVariable(A& ar, Ref<A, rVariable> v)
{
    ar.Int(v.parent);
    ar.Int(v.word3);
    ar.Int(v.kind);
    ar.Str(v.name);
    ar.Str(v.text7);
    ar.Str(v.text8);
    ar.Str(v.text9);
    TransferDatabase(ar, v.database, 66);
    // Stored after the whole database record although it is the first word by number, as it joined
    // the layout later.
    IntSince(ar, 77, v.word1, 0);
}

template <class A>
void TransferGroup(A& ar, Ref<A, rGroup> g)
{
    ar.Int(g.id);
    ar.Str(g.name);
    ar.Int(g.flags);
    ar.Str(g.expression1);
    ar.Str(g.expression2);
    ar.Str(g.text7);
    ar.UInt(g.height);
    // Versions 56 to 58 store both words, so they have to be read to keep the position right even
    // where the value is then dropped. In version 57, option flags 0x35 become 0x5 and word10
    // becomes 0; in version 58 the option flags stay whole and only word10 is cleared.
    if (ar.Has(56)) {
        ar.UInt(g.word10);
        ar.UInt(g.optionFlags);
        if constexpr (A::kReading) {
            if (!ar.Has(59))
                g.word10 = 0;
            if (!ar.Has(58))
                g.optionFlags &= 0xF;
        }
    }
    ar.Int(g.word3);
    ar.Int(g.word8);
    ar.Str(g.text12);
    ar.Int(g.word13);
    ar.Int(g.word14);
    StrSince(ar, 53, g.script1, "");
    StrSince(ar, 53, g.script2, "");
}

template <class A>
void TransferFrame(A& ar, Ref<A, rCell> c)
{
    // Before version 65 a cell had one pen for its whole frame. It is read into the top side and
    // the other sides keep their initial values, with frame type 0 to go with it. The stored order
    // differs too: the frame sides come last, not third.
    if (ar.Has(65)) {
        ar.Int(c.frameType);
        ar.UInt(c.backColour);
        ar.Int(c.frameSides);
        for (auto& side : c.sides) {
            ar.UInt(side.colour);
            ar.Int(side.width);
            ar.Int(side.style);
        }
    } else {
        ar.UInt(c.sides[rCell::sideTop].colour);
        ar.UInt(c.backColour);
        ar.Int(c.sides[rCell::sideTop].width);
        ar.Int(c.sides[rCell::sideTop].style);
        ar.Int(c.frameSides);
        if constexpr (A::kReading)
            c.frameType = 0;
    }
}

// isCell: a cell of the cell list (styles have no alias and no binary data).
template <class A>
void TransferCell(A& ar, Ref<A, rCell> c, bool isCell)
{
    ar.Int(c.visible);
    ar.Str(c.expression);
    for (auto* word : {&c.top, &c.left, &c.width, &c.height, &c.logic})
        ar.Int(*word);
    ar.UInt(c.tab);
    for (auto* word : {&c.leftMargin, &c.topMargin, &c.rightMargin, &c.bottomMargin})
        ar.Int(*word);
    TransferFrame(ar, c);
    ar.Str(c.fontName);
    ar.Int(c.fontSize);
    ar.UInt(c.fontColour);
    ar.Int(c.fontAttr);
    ar.UInt(c.justification);
    for (auto* word : {&c.lineSpacing, &c.spare, &c.res, &c.groupId})
        ar.Int(*word);
    for (auto& word : c.r)
        ar.Int(word);
    // Older images know no styles, so the cell gets style 0 and all bits set in both private
    // masks.
    if (ar.Has(10)) {
        ar.Int(c.styleId);
        ar.UInt(c.privateMask);
        ar.UInt(c.privateMaskEx);
        ar.Str(c.styleName);
    } else if constexpr (A::kReading) {
        c.styleId = 0;
        c.privateMask = c.privateMaskEx = 0xFFFFFFFF;
    }
    if (isCell && ar.Has(12))
        ar.Str(c.alias);
    // Cells and styles gained these texts at different times: an image of version 60 has them in
    // its cells but not in its styles.
    if (ar.Has(isCell ? 51 : 72)) {
        ar.Str(c.numberFormat);
        ar.Str(c.numberSeparators);
        ar.Str(c.dateFormat);
        ar.Str(c.dateSeparators);
    }
    if (isCell && ar.Has(75)) {
        // The writer stores this size, while the reader replaces it with the stored one before
        // Bytes uses it. The special string stands between the size and the bytes, so the three
        // steps cannot be swapped.
        std::int32_t size = c.binary.GetSize();
        ar.Int(size);
        ar.Str(c.binary.SpecialString);
        ar.Bytes(c.binary, size);
    }
    if (ar.Has(78)) {
        ar.Char(c.curGroupSymbol);
        ar.Char(c.curCommaSymbol);
        ar.Int(c.curFractDigits);
        ar.Int(c.curGroupDigits);
        ar.Int(c.curFormatFromSystem);
    } else if constexpr (A::kReading) {
        c.curGroupSymbol = ' ';
        c.curCommaSymbol = ',';
        c.curFractDigits = 2;
        c.curGroupDigits = 3;
        c.curFormatFromSystem = 1;
    }
    StrSince(ar, 80, c.replaceString, "");
}

template <class A>
void TransferCells(A& ar, Ref<A, cell_array> cells, bool isCell)
{
    ar.Count(cells, kMinCell);
    for (int i = cells.GetFirstIndex(); i <= cells.GetLastIndex(); ++i)
        TransferCell(ar, cells.Element(i), isCell);
}

template <class A>
void TransferTabs(A& ar, Ref<A, tab_array> tabs)
{
    ar.Count(tabs, kMinTab);
    for (int i = tabs.GetFirstIndex(); i <= tabs.GetLastIndex(); ++i) {
        auto& tab = tabs.Element(i);
        ar.Int(tab.position);
        ar.Int(tab.word2);
        ar.Int(tab.word3);
        ar.UInt(tab.flags);
        // Positions before version 58 are stored in units ten times as large, so 250 becomes 2500.
        // The product is formed in 64 bits because a damaged position could overflow a 32-bit one.
        if constexpr (A::kReading)
            if (!ar.Has(58))
                tab.position = static_cast<std::int32_t>(static_cast<std::int64_t>(tab.position) * 10);
    }
}

// Sections up to "#RANGE#", which every version has.
template <class A>
void TransferBody(A& ar, Ref<A, CReportData> r)
{
    // The writer begins the sections in this order; the reader looks each one up by its name.
    ar.Section("#PAGE#");
    TransferPage(ar, r.page);
    ar.Section("#DECLARATIONS#");
    TransferStrings(ar, r.declarations);
    ar.Section("#RELATIONS#");
    ar.Count(r.databases, kMinDatabase);
    for (int i = r.databases.GetFirstIndex(); i <= r.databases.GetLastIndex(); ++i)
        TransferDatabase(ar, r.databases.Element(i), 67);
    ar.Section("#VARIABLES#");
    ar.Count(r.variables, kMinVariable);
    for (int i = r.variables.GetFirstIndex(); i <= r.variables.GetLastIndex(); ++i)
        TransferVariable(ar, r.variables.Element(i));
    ar.Section("#GROUPS#");
    ar.Count(r.groups, kMinGroup);
    for (int i = r.groups.GetFirstIndex(); i <= r.groups.GetLastIndex(); ++i)
        TransferGroup(ar, r.groups.Element(i));
    ar.Section("#CELLS#");
    TransferCells(ar, r.cells, true);
    ar.Section("#RANGE#");
    // The range texts have no stored count: their number is fixed by the record, and changing it
    // would change the layout. The raster words work the same way.
    for (auto& text : r.range.strings)
        ar.Str(text);
}

// Kept apart from TransferBody so that ReadImage can stop before these sections for images that
// lack them.
template <class A>
void TransferLayoutSections(A& ar, Ref<A, CReportData> r)
{
    ar.Section("#STYLES#");
    TransferCells(ar, r.styles, false);
    ar.Section("#RASTERS#");
    for (auto& word : r.raster.words)
        ar.Int(word);
    ar.Section("#TABS#");
    TransferTabs(ar, r.tabs);
}

struct HeadVersion {
    const char* head;
    int version;
};

// Version 54 for the current head holds only until "#GLOBALS#" gives the stored one.
constexpr HeadVersion kHeads[] = {
    {"OV_RAPORT", 54}, {"OV_RAPORT_004", 12}, {"OV_RAPORT_003", 11}, {"OV_RAPORT_002", 10}, {"OV_RAPORT_001", 9},
};

// Gives 0 for an unknown head, which LoadReport takes to mean that the data is no report.
int VersionOfHead(const ov_string& head)
{
    for (const HeadVersion& known : kHeads)
        if (head == known.head)
            return known.version;
    return 0;
}

// The head string is there whole: its count and every character it counts. Only then can a damaged
// rest be told from a file that is no report at all.
bool HeadIsWhole(const COVMemFile& file)
{
    unsigned char count[4];
    file.GetHead(reinterpret_cast<char*>(count), sizeof count);
    // The count is stored lowest byte first and taken as signed, so four bytes of 0xFF give -1 and
    // are refused. For "OV_RAPORT" the count is 9, and the file must hold at least 4 + 9 = 13
    // bytes.
    const std::int64_t length = static_cast<std::int32_t>(count[0] | count[1] << 8 | count[2] << 16 |
                                                          static_cast<std::uint32_t>(count[3]) << 24);
    return length >= 0 && static_cast<std::int64_t>(sizeof count) + length <= file.GetFileSize();
}

constexpr int kGlobalsSince = 50;
constexpr int kStylesSince = 10;
constexpr int kModulesSince = 52;

} // namespace

// Fills this report straight from the file and does not report damage itself; LoadReport calls it
// on a separate object and looks for damage afterwards.
void CReport::ReadImage(COVMemFile& file, int version)
{
    ImageReader ar(file, version);
    if (ar.Has(kGlobalsSince)) {
        file.FindSection("#GLOBALS#");
        std::int32_t stored = 0;
        file >> stored;
        // Must come before TransferGlobals, whose fields depend on the version. The current head
        // enters with 54, which is enough to get here, and the stored number, such as 81, then
        // decides the rest.
        ar.SetVersion(stored);
        for (int i = 1; i <= 3; ++i)
            file >> globalWords[i];
    } else {
        globalWords[1] = globalWords[2] = globalWords[3] = 0;
        file.FindSection("#HEAD_V_1#");
    }
    TransferGlobals(ar, *this);
    TransferBody(ar, *this);
    // Done before the early returns below, so that images of every version get their runs marked.
    MarkGroupRuns();
    // A version 9 image ends here, and the styles, raster and tabs stay as they were in the report
    // before loading. The same holds for the modules below version 52.
    if (!ar.Has(kStylesSince))
        return;
    TransferLayoutSections(ar, *this);
    if (!ar.Has(kModulesSince))
        return;
    moduleNames.DeleteAll();
    moduleTexts.DeleteAll();
    file.FindSection("#MODULES#");
    const std::int32_t modules = file.ReadCount(kMinModule);
    // Stopping at the first damage keeps a false count from filling the lists with empty entries.
    for (std::int32_t i = 0; i < modules && !file.IsDamaged(); ++i) {
        ov_string name, text;
        file >> name >> text;
        moduleNames.Insert(name, -1);
        moduleTexts.Insert(text, -1);
    }
}

void CReport::WriteImage(COVMemFile& file) const
{
    ImageWriter ar(file);
    ar.Section("#GLOBALS#");
    // The version and the three words after it must match what ReadImage takes before it calls
    // TransferGlobals.
    file << kFileVersion;
    for (int i = 1; i <= 3; ++i)
        file << globalWords[i];
    TransferGlobals(ar, *this);
    TransferBody(ar, *this);
    TransferLayoutSections(ar, *this);
    ar.Section("#MODULES#");
    file << static_cast<std::int32_t>(moduleNames.GetElementsNo());
    for (int i = moduleNames.GetFirstIndex(); i <= moduleNames.GetLastIndex(); ++i) {
        // Pairs a name with the text at the same distance from the start of its list, even if the
        // two lists begin at different indexes. A name without a text is written with an empty
        // one, so that the reader still finds pairs.
        const int t = i - moduleNames.GetFirstIndex() + moduleTexts.GetFirstIndex();
        file << moduleNames.Element(i) << (t <= moduleTexts.GetLastIndex() ? moduleTexts.Element(t) : ov_string());
    }
}

// All reading goes into a separate report that replaces this one only at the very end, so a return
// of 0 or an exception on the way leaves this one as it was.
int CReport::LoadReport(const ov_string& fileName, int mode, const ReportBinaryBlock* block)
{
    COVMemFile file(fileName, ov_string("OV_RAPORT"), 4096);
    std::int64_t size = 0;
    // For a block, the smaller of its stated size and its real byte count is used, so a wrong size
    // cannot lead past the bytes. A missing block or any other mode leaves the size at 0 and ends
    // the load.
    if (mode == 0)
        size = file.Read(fileName);
    else if (mode == 1 && block)
        size = file.SetMem(block->bytes.data(),
                           std::min(block->size, static_cast<std::int64_t>(block->bytes.size())));
    if (size <= 0)
        return 0;

    CReport loaded;
    // Assigns through the base class, which copies the data without the run marking that CReport's
    // own assignment adds.
    static_cast<CReportData&>(loaded) = *this; // members the image lacks keep their values
    char head[8];
    file.GetHead(head, sizeof head);
    // Old reports are known by these three letters. The word in bytes 4 to 7, lowest byte first,
    // becomes global word 4: bytes 2, 1, 0, 0 give 258.
    if (std::memcmp(head, "DDR", 3) == 0) {
        loaded.globalWords[4] = static_cast<std::int32_t>(static_cast<std::uint8_t>(head[4]) |
                                                          static_cast<std::uint8_t>(head[5]) << 8 |
                                                          static_cast<std::uint8_t>(head[6]) << 16 |
                                                          static_cast<std::uint32_t>(static_cast<std::uint8_t>(head[7])) << 24);
        ConvertOldReport(loaded, file);
    } else {
        const int version = VersionOfHead(file.GetHead());
        // This decides between the two kinds of failure: data without a known, whole head gives 0,
        // while anything wrong after such a head ends in the exception below.
        if (version == 0 || !HeadIsWhole(file))
            return 0;
        // A description cut short is damage like any other cut, reported below.
        if (!file.IsDamaged())
            loaded.ReadImage(file, version);
    }
    if (file.IsDamaged()) {
        const std::string where = fileName.IsEmpty() ? std::string("obraz w pamięci") : std::string(fileName.View());
        throw_basic_exeption(ovErrDamagedReport, ov_string(std::string_view(where + ": " + file.GetDamage())));
    }
    // The first change to this report, made after the last point that throws for damage.
    static_cast<CReportData&>(*this) = std::move(loaded);
    return static_cast<int>(size);
}

int CReport::SaveReport(const ov_string& fileName, const ov_string& description, int mode, int flag,
                        ReportBinaryBlock* block) const
{
    COVMemFile file(fileName, ov_string("OV_RAPORT"), 4096);
    file.SetDescription(description);
    // The image is built in memory before the mode is looked at; a file or a block then gets the
    // same bytes.
    WriteImage(file);
    if (mode == 0)
        return static_cast<int>(file.Write(fileName, 0));
    if (mode == 1 && flag == 1 && block) {
        block->size = file.GetFileSize();
        // Swapping with an empty vector frees the old bytes before the new ones are allocated, so
        // the two are not held at once.
        std::vector<std::uint8_t>().swap(block->bytes);
        try {
            block->bytes.assign(file.GetMem(), file.GetMem() + file.GetFileSize());
        } catch (const std::bad_alloc&) {
            // The size set above stays, so the caller sees how much was needed while the bytes are
            // empty.
            return 0;
        }
        return 1;
    }
    return 0;
}

ReportBinaryBlock CReport::GetBinaryReport() const
{
    ReportBinaryBlock block;
    // The result is not checked here: after a failed allocation the block has a size but no bytes,
    // so callers should look at the bytes.
    SaveReport(ov_string(), ov_string(), 1, 1, &block);
    return block;
}

// Swapping releases the memory itself, where clear would keep the capacity. The size is left as it
// was, and a null block is ignored.
void CReport::FreeMem(ReportBinaryBlock* block)
{
    if (block)
        std::vector<std::uint8_t>().swap(block->bytes);
}

} // namespace qx::report
