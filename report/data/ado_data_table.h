#pragma once
// A data table over an ADO recordset. The report's row sources wrap recordsets their callers opened;
// a table can also open its recordset itself from a source text and a connection. Field values
// become the engine's values (amounts and database numerics exactly), and Seek compares the key
// with the field's values itself, so no key text ever becomes part of a criteria string.

#include "platform/ado/connection.h"
#include "platform/ado/recordset.h"
#include "platform/com/variant.h"
#include "report/data/data_table.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qx::report {

class DATREL_EXPORT CAdoDataTable : public CCustomDataTable {
public:
    // RecNo stores a position in one of these slots and answers the slot's number.
    static constexpr long kFirstPositionSlot = 20000;
    static constexpr int kPositionSlots = 10;

    CAdoDataTable();
    ~CAdoDataTable() override;
    CAdoDataTable(const CAdoDataTable&) = delete;
    CAdoDataTable& operator=(const CAdoDataTable&) = delete;

    void SetRecordset(std::shared_ptr<ado::Recordset> recordset) { m_recordset = std::move(recordset); }
    std::shared_ptr<ado::Recordset> GetRecordset() const { return m_recordset; }
    void SetDatabase(std::shared_ptr<ado::Connection> connection) { m_connection = std::move(connection); }
    std::shared_ptr<ado::Connection> GetDatabase() const { return m_connection; }
    void SetSQL(std::string sql) { m_sql = std::move(sql); }
    const std::string& GetSQL() const { return m_sql; }
    void SetConnectionString(const ov_string& text) { m_connectionString = std::string(text.View()); }

    // A COM value as an engine value; returns 1.
    static int varVARIANT(const com::Variant& in, ov_variant& out, int unused = 1);
    // An engine value as a COM value; returns 1.
    static int VARIANTvar(com::Variant& out, ov_variant in);
    // "VT_I8", "Array of VT_UI1"; empty for codes without a name.
    static std::string VariantTypeName(VARTYPE vt);

    // Opens the source into the table's recordset on the connection its connection string names;
    // failures, a missing recordset included, reach the caller as base::Error.
    int OpenTable(unsigned long handle, ov_string name, int mode, ov_string source, int flags,
                  string_array* parameters, variant_array* values) override;
    int CloseTable(int keep) override;
    int Go(long position) override;
    int Skip(long rows) override;
    long RecNo(int slot) override;
    ov_variant GetFieldValue(ov_string name) override;
    ov_variant GetFieldNoValue(int number) override;
    int GoTop() override;
    int Seek(variant_array* keys, int mode) override;
    int SetIndex(ov_string index) override;
    int SetOrderBy(ov_string order) override;
    int IsBOF() override;
    int IsEOF() override;
    int SetSeekExpr(ov_string expression) override;
    int IsDeleted() override { return 0; }

private:
    template <class Read> ov_variant ReadField(Read read);
    std::string SeekFieldName() const;

    std::shared_ptr<ado::Connection> m_connection;
    std::shared_ptr<ado::Recordset> m_recordset;
    std::string m_sql;
    std::string m_connectionString;
    std::array<com::Variant, kPositionSlots> m_positions;
    ov_string m_seekExpr;
    std::vector<com::Variant> m_keys; // the converted keys of the last Seek
};

} // namespace qx::report
