/*
 * Turns a grid's list, column, table and column order settings into byte arrays and back. The
 * bytes carry no field names or tags, only 32-bit integers, low byte first, and texts as a count
 * of UTF-16 units followed by the units. Columns, tables and the order start with a record count;
 * the list settings are a single record without one. One field walk per record type runs with
 * Writer to encode and with BlobReader to decode, so an edit to a walk changes both directions at
 * once, and values stored earlier no longer match it. A decoder returns a complete result or
 * nullopt, never a part.
 */
#include "controls/grid/gridcfgblob.h"

#include "platform/base/utf8.h"


namespace qx::controls {

namespace {

constexpr std::size_t kIntegerSize = 4;
// The smallest a record can be: its integers and the counts of its empty texts.
constexpr std::size_t kMinColumnSize = 140;
// Ten fields of four bytes each, as an empty text is just its count; a column's 35 fields make
// 140. When a field is removed from a walk its minimum must go down too, or count() would refuse
// valid short records.
constexpr std::size_t kMinTableSize = 40;

// The sequences below are the format: the writer and the reader walk the same one, so they cannot
// disagree. A record's identifier comes first, for the reader to pick the target by it.
template <class Io, class List>
void listFields(Io& io, List& list)
{
    // The version is carried like any other field; nothing here branches on it, so its value does
    // not change the layout.
    io.integer(list.nVersion);
    io.integer(list.bAllowMultiSelMode);
    io.integer(list.nListOption);
    io.text(list.strStrikeOutField);
    io.integer(list.nFrozenColCount);
    io.integer(list.bRowHeaderVisible);
    io.integer(list.bVerLinesVisible);
    io.integer(list.bHorLinesVisible);
    io.integer(list.bMultiSel);
    io.integer(list.bShadowMode);
    io.integer(list.nSortColumnID);
    io.integer(list.bAscending);
    io.integer(list.nRowHeight);
    io.integer(list.nColHeaderHeight);
    io.integer(list.nRowHeaderWidth);
    io.text(list.strListName);
    io.integer(list.clrListColor1);
    io.integer(list.clrListColor2);
    io.text(list.strWhere);
    io.text(list.strCalcWhere);
    io.integer(list.bAutoStretchColumns);
    io.text(list.strListExtra);
}

// Column is deduced as const for the writer and as mutable for the reader, which overwrites the
// fields in place. The reader takes them by reference, so each number must be exactly a signed or
// unsigned 32-bit integer.
template <class Io, class Column>
void columnFields(Io& io, Column& column)
{
    io.integer(column.nColumnID);
    io.integer(column.nVersion);
    io.integer(column.nWidth);
    io.text(column.strFormat);
    io.text(column.strCellParams);
    io.integer(column.nImageListID);
    io.integer(column.nHeaderAlign);
    io.integer(column.nRowAlign);
    io.integer(column.nSumAlign);
    io.integer(column.nSumFunction);
    io.integer(column.bVisible);
    io.text(column.strCaption);
    io.text(column.strHeaderFont);
    io.text(column.strRowFont);
    io.text(column.strSumFont);
    io.integer(column.clrRowBack);
    io.integer(column.clrRowText);
    io.integer(column.clrHeaderBack);
    io.integer(column.clrHeaderText);
    io.integer(column.clrSumBack);
    io.integer(column.clrSumText);
    io.integer(column.bForceInSQL);
    io.integer(column.bReadOnly);
    io.integer(column.bAllowShow);
    io.integer(column.bSummable);
    io.integer(column.bAllowSort);
    io.integer(column.nColOption);
    io.integer(column.nCellType);
    io.text(column.strDBField);
    io.text(column.strDefCaption);
    io.text(column.strOrderByAsc);
    io.text(column.strOrderByDesc);
    io.integer(column.bExpression);
    io.text(column.strResultName);
    io.integer(column.nTableID);
}

template <class Io, class Table>
void tableFields(Io& io, Table& table)
{
    io.integer(table.nTableID);
    io.integer(table.nVersion);
    io.integer(table.nTableOption);
    io.integer(table.nParentTableID);
    io.text(table.strAlias);
    io.text(table.strTableName);
    io.text(table.strKeyField);
    io.text(table.strLinkField);
    io.text(table.strCondition);
    io.integer(table.bLinkInParent);
}

// Appends to one growing array. take() moves that array out, so it must be the last call.
class Writer {
public:
    void integer(std::uint32_t value)
    {
        // Low byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void integer(std::int32_t value) { integer(static_cast<std::uint32_t>(value)); }
    void count(std::size_t value) { integer(static_cast<std::uint32_t>(value)); }

    // UTF-8 to UTF-16; a malformed byte becomes U+FFFD. The count is written once the units are.
    void text(const std::string& value)
    {
        // An index, not a pointer, because appending the units may move the array's storage.
        const std::size_t countAt = bytes_.size();
        count(0);
        std::size_t units = 0;
        std::size_t pos = 0;
        while (pos < value.size()) {
            // The loop relies on decodeUtf8() moving pos forward, for a malformed byte as well.
            const char32_t code = base::decodeUtf8(value, pos).value_or(U'\uFFFD');
            if (code >= 0x10000) {
                // Codes beyond 16 bits become a surrogate pair and count as two units. U+1F600
                // less 0x10000 is 0xF600; its upper bits 0x3D give 0xD83D, its lower ten bits
                // 0x200 give 0xDE00.
                unit(static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
                unit(static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
                units += 2;
            } else {
                unit(static_cast<std::uint16_t>(code));
                ++units;
            }
        }
        // Overwrites the placeholder with the real count, low byte first like any other integer.
        for (int i = 0; i < 4; ++i)
            bytes_[countAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(units >> (8 * i));
    }

    com::ByteArray take() { return std::move(bytes_); }

private:
    void unit(std::uint16_t value)
    {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    com::ByteArray bytes_;
};

// Reads until the value ends early; from then on every read gives zero and empty, and ok() is false.
class BlobReader {
public:
    explicit BlobReader(BlobBytes bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }

    void integer(std::uint32_t& value)
    {
        // Cleared before the length check, so a failed read leaves zero and not the field's
        // earlier value.
        value = 0;
        if (!need(kIntegerSize))
            return;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += kIntegerSize;
    }
    void integer(std::int32_t& value)
    {
        std::uint32_t bits = 0;
        integer(bits);
        value = static_cast<std::int32_t>(bits);
    }

    // A count of records of at least `recordSize` bytes each that the rest of the value can hold.
    std::size_t count(std::size_t recordSize)
    {
        std::int32_t value = 0;
        integer(value);
        // Dividing what remains, instead of multiplying the count, cannot overflow. With 100 bytes
        // left and records of at least 40, a count of 3 is refused because 100 / 40 is 2. A
        // damaged count thus fails here, before decodeRecords() allocates a vector of that size.
        if (value < 0 || static_cast<std::size_t>(value) > remaining() / recordSize)
            ok_ = false;
        return ok_ ? static_cast<std::size_t>(value) : 0;
    }

    // UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
    void text(std::string& value)
    {
        value.clear();
        // Two bytes per unit, so a count that passes also proves that the units themselves are
        // present.
        const std::size_t units = count(2);
        if (!need(units * 2))
            return;
        for (std::size_t i = 0; i < units; ++i) {
            char32_t code = unit(i);
            if (code >= 0xD800 && code < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
                // Reverses the writer's split: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The low half is used up here, hence the extra step of i.
                code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
                ++i;
            } else if (code >= 0xD800 && code < 0xE000) {
                code = U'\uFFFD';
            }
            base::appendUtf8(value, code);
        }
        // Moved only after the loop, because unit() counts from pos_.
        pos_ += units * 2;
    }

private:
    bool need(std::size_t size)
    {
        // ok_ is only ever lowered, so one failure makes all later reads fail, even those that
        // would fit.
        if (ok_ && remaining() < size)
            ok_ = false;
        return ok_;
    }
    char32_t unit(std::size_t i) const { return bytes_[pos_ + 2 * i] | bytes_[pos_ + 2 * i + 1] << 8; }

    BlobBytes bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

template <class Record, class Walk>
com::ByteArray encodeRecords(std::span<const Record> records, Walk walk)
{
    Writer writer;
    writer.count(records.size());
    for (const Record& record : records)
        walk(writer, record);
    return writer.take();
}

template <class Record, class Walk>
std::optional<std::vector<Record>> decodeRecords(BlobBytes bytes, std::size_t minSize, Walk walk)
{
    BlobReader reader(bytes);
    // The vector gets its full size before any record is read. If the bytes run out midway, the
    // walk still visits the other records, filling them with zeros and empty texts, and the whole
    // vector is then dropped.
    std::vector<Record> records(reader.count(minSize));
    for (Record& record : records)
        walk(reader, record);
    if (!reader.ok())
        return std::nullopt;
    return records;
}

} // namespace

com::ByteArray EncodeListInfo(const CVelListInfoImpl& list)
{
    Writer writer;
    listFields(writer, list);
    return writer.take();
}

com::ByteArray EncodeColumns(std::span<const CVelColInfoCustImpl> columns)
{
    return encodeRecords(columns, [](Writer& w, const CVelColInfoCustImpl& c) { columnFields(w, c); });
}

com::ByteArray EncodeTables(std::span<const CVelTableInfoImpl> tables)
{
    return encodeRecords(tables, [](Writer& w, const CVelTableInfoImpl& t) { tableFields(w, t); });
}

// Has the same shape as the record arrays, with one integer per record: two indexes take 4 + 2 * 4
// = 12 bytes.
com::ByteArray EncodeColumnOrder(std::span<const int> order)
{
    Writer writer;
    writer.count(order.size());
    for (const int index : order)
        writer.integer(static_cast<std::int32_t>(index));
    return writer.take();
}

std::optional<CVelListInfoImpl> DecodeListInfo(BlobBytes bytes)
{
    BlobReader reader(bytes);
    CVelListInfoImpl list;
    listFields(reader, list);
    if (!reader.ok())
        return std::nullopt;
    return list;
}

std::optional<std::vector<CVelColInfoCustImpl>> DecodeColumns(BlobBytes bytes)
{
    return decodeRecords<CVelColInfoCustImpl>(bytes, kMinColumnSize,
                                              [](BlobReader& r, CVelColInfoCustImpl& c) { columnFields(r, c); });
}

std::optional<std::vector<CVelTableInfoImpl>> DecodeTables(BlobBytes bytes)
{
    return decodeRecords<CVelTableInfoImpl>(bytes, kMinTableSize,
                                            [](BlobReader& r, CVelTableInfoImpl& t) { tableFields(r, t); });
}

std::optional<std::vector<int>> DecodeColumnOrder(BlobBytes bytes)
{
    // Only the count and the length are checked. Negative, repeated or too large indexes come back
    // as stored, so the caller must check them against its columns.
    return decodeRecords<int>(bytes, kIntegerSize, [](BlobReader& r, int& index) {
        std::int32_t value = 0;
        r.integer(value);
        index = value;
    });
}

} // namespace qx::controls
