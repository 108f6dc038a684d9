#pragma once
// Lists of grid combo-box cells as pairs of a key (what the grid stores) and a text (what the user
// sees and picks): over a recordset of an SQL that a derived source gives per cell, over a fixed SQL,
// or over a fixed table. A source is not owned by the cells that use it; its creator keeps it alive
// while they exist.
//
// Cells use a source in this order: IsInitialized and, when false, Init for the cell; then Reset and
// Next until false to fill the list; Text to show a stored key; Exist to check a typed text.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx::controls {

class QV_EXPORT CComboBoxDataSrc {
public:
    CComboBoxDataSrc() = default;
    CComboBoxDataSrc(const CComboBoxDataSrc&) = default;
    CComboBoxDataSrc& operator=(const CComboBoxDataSrc&) = default;
    virtual ~CComboBoxDataSrc() = default;

    virtual void ResetSource() {}
    virtual void Init(std::uint32_t /*row*/, std::uint32_t /*column*/) {}
    virtual bool IsInitialized(std::uint32_t /*row*/, std::uint32_t /*column*/) { return false; }
    // True when there is a first entry for Next.
    virtual bool Reset(std::uint32_t /*row*/, std::uint32_t /*column*/) { return true; }
    virtual bool Next(std::int32_t& /*key*/, std::string& /*text*/) { return false; }
    virtual bool Text(std::int32_t /*key*/, std::string& /*text*/) { return false; }
    virtual bool Exist(const char* /*text*/, std::int32_t& /*key*/) { return false; }
    // The first entry whose text is not below the prefix; true when that text begins with the prefix
    // in any letter case (the entry is handed back either way).
    virtual bool Find(const char* /*prefix*/, std::int32_t& /*key*/, std::string& /*text*/) { return false; }
};

// Entries from the rows of an SQL: the key in the first column (a 32-bit integer), the text in the
// second. The recordset is opened once per distinct SQL and searched in memory, texts compared as the
// database's case-insensitive columns compare them. Database failures make the operations answer
// false (Init ends quietly), with their cause as the thread's error information.
class QV_EXPORT CCBRecordsetDataSrc : public CComboBoxDataSrc {
public:
    CCBRecordsetDataSrc() = default;
    // Copies share the connection and the recordset.
    CCBRecordsetDataSrc(const CCBRecordsetDataSrc&) = default;
    CCBRecordsetDataSrc& operator=(const CCBRecordsetDataSrc&) = default;

    // Takes the connection when it is another one; always starts again with no recordset.
    void SetConnection(ConnectionPtr connection);

    void ResetSource() override { recordset_.reset(); }
    // Opens the cell's SQL, unless the open recordset already holds it.
    void Init(std::uint32_t row, std::uint32_t column) override;
    // True once a recordset exists, open or not (a failed open keeps it closed until ResetSource).
    bool IsInitialized(std::uint32_t, std::uint32_t) override { return recordset_ != nullptr; }
    bool Reset(std::uint32_t row, std::uint32_t column) override;
    // A row whose key is no integer or whose text is NULL ends the list.
    bool Next(std::int32_t& key, std::string& text) override;
    bool Text(std::int32_t key, std::string& text) override;
    bool Exist(const char* text, std::int32_t& key) override;
    bool Find(const char* prefix, std::int32_t& key, std::string& text) override;
    // The SQL of the cell; none here, a derived source gives it.
    virtual bool GetSQL(std::uint32_t row, std::uint32_t column, std::string& sql);

protected:
    const RecordsetPtr& recordset() const { return recordset_; }

private:
    // The open recordset with rows, on its first row; null otherwise.
    ado::Recordset* firstRow();
    // Searches from the first row for "field<op>value" on the first (0) or second (1) column.
    ado::Recordset* findRow(long field, std::string_view op, const std::string& value);

    ConnectionPtr connection_;
    std::string lastSql_;
    RecordsetPtr recordset_;
};

// A fixed SQL for every cell. Without the existence check every typed text counts as an entry.
class QV_EXPORT CCBSqlDataSrc : public CCBRecordsetDataSrc {
public:
    CCBSqlDataSrc(const char* sql, int checkExistence);

    bool Exist(const char* text, std::int32_t& key) override;
    bool GetSQL(std::uint32_t row, std::uint32_t column, std::string& sql) override;

private:
    std::string sql_;
    int checkExistence_;
};

// A fixed table of keys and texts, in the order given.
class QV_EXPORT CCBEnumDataSrc : public CComboBoxDataSrc {
public:
    CCBEnumDataSrc(const std::int32_t* keys, const char** texts, int count);

    bool IsInitialized(std::uint32_t, std::uint32_t) override { return true; }
    bool Reset(std::uint32_t row, std::uint32_t column) override;
    bool Next(std::int32_t& key, std::string& text) override;
    // The last entry of the key or text wins; texts compare exactly.
    bool Text(std::int32_t key, std::string& text) override;
    bool Exist(const char* text, std::int32_t& key) override;

private:
    std::size_t cursor_ = 0;
    std::vector<std::int32_t> keys_;
    std::vector<std::string> texts_;
};

} // namespace qx::controls
