/*
 * Supplies the pairs of key and text a combo box lists, from a query or from arrays in memory. For
 * a query, Init opens the recordset, Reset goes to its first row and Next reads on until it
 * answers false. Text, Exist and Find search the same recordset and move its cursor, so after a
 * lookup the listing has to start again with Reset. The array source has a separate cursor that
 * lookups leave alone.
 */
#include "controls/grid/comboboxdatasrc.h"

#include "controls/core/sqlliterals.h"
#include "platform/ado/value_compare.h"
#include "platform/com/com_error.h"

namespace qx::controls {

namespace {

// The query must select the key as its first column and the text as its second.
constexpr long kKeyField = 0;
constexpr long kTextField = 1;

// The state is a set of bits, so the open bit is tested by masking rather than by equality.
bool isOpen(const RecordsetPtr& rs) { return rs && (rs->state() & ado::adStateOpen); }

// Runs a query step; a database failure answers false, its cause kept as the thread's error
// information.
template <class Body>
bool succeedsQuietly(Body&& body)
{
    // Stays false when the body throws before giving an answer.
    bool result = false;
    com::guarded([&] { result = body(); });
    return result;
}

// A key that is not VT_I4, NULL included, gives false and leaves the output as it was.
bool readKey(ado::Recordset& rs, std::int32_t& key)
{
    const com::Variant value = rs.fields()[kKeyField].value();
    if (value.vt() != VT_I4)
        return false;
    key = value.get<VT_I4>();
    return true;
}

bool readText(ado::Recordset& rs, std::string& text)
{
    const com::Variant value = rs.fields()[kTextField].value();
    if (value.vt() != VT_BSTR)
        return false;
    text = value.get<VT_BSTR>().str();
    return true;
}

} // namespace

void CCBRecordsetDataSrc::SetConnection(ConnectionPtr connection)
{
    if (connection != connection_)
        connection_ = std::move(connection);
    ResetSource();
}

// With no query here, Init does nothing until a derived class supplies one.
bool CCBRecordsetDataSrc::GetSQL(std::uint32_t, std::uint32_t, std::string&)
{
    return false;
}

void CCBRecordsetDataSrc::Init(std::uint32_t row, std::uint32_t column)
{
    std::string sql;
    if (!connection_ || !GetSQL(row, column, sql))
        return;
    if (!recordset_)
        recordset_ = ado::Recordset::create();
    succeedsQuietly([&] {
        // An open recordset cannot be opened again, so it is closed first when the query has
        // changed. The same query keeps the rows already fetched.
        if (isOpen(recordset_) && sql != lastSql_)
            recordset_->close();
        if (!isOpen(recordset_)) {
            // ADO accepts the cursor location only before opening. A client-side static cursor can
            // go back to the first row and knows its record count, which firstRow relies on.
            recordset_->setCursorLocation(ado::adUseClient);
            recordset_->open(sql, connection_, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
            // Set only after a successful open; a failed one leaves the recordset closed, and the
            // next Init tries again.
            lastSql_ = sql;
        }
        return true;
    });
}

// Null when nothing is open or there are no rows, where moveFirst would fail. The pointer is
// borrowed: recordset_ stays the owner.
ado::Recordset* CCBRecordsetDataSrc::firstRow()
{
    if (!isOpen(recordset_) || (recordset_->bof() && recordset_->eof()) || recordset_->recordCount() == 0)
        return nullptr;
    recordset_->moveFirst();
    return recordset_.get();
}

ado::Recordset* CCBRecordsetDataSrc::findRow(long field, std::string_view op, const std::string& value)
{
    ado::Recordset* rs = firstRow();
    if (!rs)
        return nullptr;
    // ADO searches from the current row onwards, so firstRow must have rewound the cursor. For key
    // 5 in a column named ID the criterion is [ID]=5; a search that finds nothing ends at eof.
    rs->find("[" + rs->fields()[field].name() + "]" + std::string(op) + value);
    return rs->eof() ? nullptr : rs;
}

bool CCBRecordsetDataSrc::Reset(std::uint32_t, std::uint32_t)
{
    return succeedsQuietly([&] { return firstRow() != nullptr; });
}

bool CCBRecordsetDataSrc::Next(std::int32_t& key, std::string& text)
{
    return succeedsQuietly([&] {
        if (!isOpen(recordset_) || recordset_->eof())
            return false;
        if (!readKey(*recordset_, key) || !readText(*recordset_, text))
            return false;
        // The cursor moves only after both values were read, so it already stands on the next row
        // when the call returns.
        recordset_->moveNext();
        return true;
    });
}

bool CCBRecordsetDataSrc::Text(std::int32_t key, std::string& text)
{
    return succeedsQuietly([&] {
        ado::Recordset* rs = findRow(kKeyField, "=", std::to_string(key));
        return rs && readText(*rs, text);
    });
}

bool CCBRecordsetDataSrc::Exist(const char* text, std::int32_t& key)
{
    return succeedsQuietly([&] {
        ado::Recordset* rs = findRow(kTextField, "=", "'" + DoubleQuoteString(text) + "'");
        if (!rs)
            return false;
        readKey(*rs, key);
        return true;
    });
}

// Goes to the first row whose text is not below the prefix, then checks that it really begins with
// it, so the rows must be sorted by text. Among Adam, Beata and Celina, "Be" finds Beata, while
// "Bz" stops at Celina and gives false. The outputs are already written by then, so they count
// only when the result is true.
bool CCBRecordsetDataSrc::Find(const char* prefix, std::int32_t& key, std::string& text)
{
    return succeedsQuietly([&] {
        ado::Recordset* rs = findRow(kTextField, ">=", "'" + DoubleQuoteString(prefix) + "'");
        if (!rs)
            return false;
        readKey(*rs, key);
        text = rs->fields()[kTextField].value().toText();
        return ado::startsWithText(text, prefix ? prefix : "");
    });
}

CCBSqlDataSrc::CCBSqlDataSrc(const char* sql, int checkExistence) : sql_(sql ? sql : ""), checkExistence_(checkExistence)
{
}

bool CCBSqlDataSrc::GetSQL(std::uint32_t, std::uint32_t, std::string& sql)
{
    sql = sql_;
    return true;
}

bool CCBSqlDataSrc::Exist(const char* text, std::int32_t& key)
{
    // With the check switched off any text is accepted and the key is left untouched.
    return checkExistence_ ? CCBRecordsetDataSrc::Exist(text, key) : true;
}

// The keys and texts are copied, so the caller's arrays may go afterwards. A null array gives an
// empty list, and a null text an empty one.
CCBEnumDataSrc::CCBEnumDataSrc(const std::int32_t* keys, const char** texts, int count)
{
    for (int i = 0; keys && texts && i < count; ++i) {
        keys_.push_back(keys[i]);
        texts_.emplace_back(texts[i] ? texts[i] : "");
    }
}

bool CCBEnumDataSrc::Reset(std::uint32_t, std::uint32_t)
{
    cursor_ = 0;
    return !keys_.empty();
}

bool CCBEnumDataSrc::Next(std::int32_t& key, std::string& text)
{
    if (cursor_ >= keys_.size())
        return false;
    key = keys_[cursor_];
    text = texts_[cursor_];
    ++cursor_;
    return true;
}

bool CCBEnumDataSrc::Text(std::int32_t key, std::string& text)
{
    // Searching from the end makes the last of equal keys win: with keys 1, 2, 1 the text for 1 is
    // the third.
    for (std::size_t i = keys_.size(); i-- > 0;) {
        if (keys_[i] == key) {
            text = texts_[i];
            return true;
        }
    }
    return false;
}

bool CCBEnumDataSrc::Exist(const char* text, std::int32_t& key)
{
    // The comparison is exact, letter case included, and a null text is looked up as an empty one.
    const std::string wanted = text ? text : "";
    for (std::size_t i = texts_.size(); i-- > 0;) {
        if (texts_[i] == wanted) {
            key = keys_[i];
            return true;
        }
    }
    return false;
}

} // namespace qx::controls
