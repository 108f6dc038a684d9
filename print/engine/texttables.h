#pragma once
// Row sources that need no database: the lines of a text container as a one-field table, and a
// table of exactly one record whose every field reads as 0, which the engine's data driver
// "VelRpST_OneRecord" hands to reports that declare it.

#include "print/engine/pressan_export.h"
#include "print/engine/textcontainers.h"
#include "report/data/data_table.h"

#include <memory>

namespace qx::print {

using report::ov_string;
using report::ov_variant;

class PRESSAN_EXPORT CVelRpTextTable : public report::CCustomDataTable {
public:
    static constexpr long kFirstLine = 2000;

    CVelRpTextTable() = default;
    CVelRpTextTable(CVelRpTextContainer* container, bool own) : m_own(own) { SetData(container, false); }
    ~CVelRpTextTable() override;
    // A copy takes every member, the own flag too; of copies that own one container, the last one
    // destroyed destroys it.
    CVelRpTextTable(const CVelRpTextTable&) = default;
    CVelRpTextTable& operator=(const CVelRpTextTable& other);

    void SetData(CVelRpTextContainer* container, bool destroyOld);
    CVelRpTextContainer* GetData() const { return m_container; }
    void DeleteDataOnDestroy(bool own) { m_own = own; }
    bool DeleteDataOnDestroy() const { return m_own; }

    int OpenTable(unsigned long, ov_string, int, ov_string, int, report::string_array*, report::variant_array*) override;
    int CloseTable(int) override;
    int Go(long position) override;
    int Skip(long rows) override;
    long RecNo(int) override;
    // The current line, whatever the name.
    ov_variant GetFieldValue(ov_string) override { return GetFieldNoValue(0); }
    ov_variant GetFieldNoValue(int number) override;
    int GoTop() override;
    int Seek(report::variant_array*, int) override;
    int SetIndex(ov_string) override;
    int SetOrderBy(ov_string) override;
    int IsBOF() override { return m_line < 0; }
    // An empty container stands before its first line and after its last at once.
    int IsEOF() override { return m_line >= Lines() || Lines() == 0; }
    int SetSeekExpr(ov_string) override { return 0; }
    int IsDeleted() override { return 0; }
    virtual int SetExtTable(unsigned long);
    virtual ov_variant GetIdValue();

private:
    int Lines() const { return m_container ? m_container->Size() : 0; }
    int PositionCode() const;
    void ReleaseContainer();

    CVelRpTextContainer* m_container = nullptr;
    long m_line = -1;
    bool m_own = false;
    bool m_raw = false;
    std::shared_ptr<const void> m_holders; // shared by the copies that hold this container
};

class PRESSAN_EXPORT CVelRpST_OneRecord : public report::CCustomDataTable {
public:
    static constexpr const char* kTableName = "VelRpST_OneRecord";

    // 1 only for the table's own name.
    int OpenTable(unsigned long, ov_string name, int, ov_string, int, report::string_array*,
                  report::variant_array*) override;
    // Deletes the table when keep is 0: the engine gets it from dbOpen and closes it that way.
    int CloseTable(int keep) override;
    int Go(long position) override;
    int Skip(long) override;
    long RecNo(int) override;
    ov_variant GetFieldValue(ov_string) override;
    ov_variant GetFieldNoValue(int) override { return ov_variant(); }
    int GoTop() override;
    int Seek(report::variant_array*, int) override { return 0; }
    int SetIndex(ov_string) override { return 0; }
    int SetOrderBy(ov_string) override { return 0; }
    int IsBOF() override { return m_position < 0; }
    int IsEOF() override { return m_position > 0; }
    int SetSeekExpr(ov_string) override { return 0; }
    int IsDeleted() override { return 0; }

private:
    int m_position = 0; // 0 on the record, below before it, above after it
};

// The library name by which a report declares the engine's driver.
constexpr const char* kDriverLibrary = "Pressan";

// The data driver of the engine's library, by which a report opens the table it declares under
// the name "VelRpST_OneRecord": a new table for a non-zero handle and that exact name, else none.
PRESSAN_EXPORT int dbInit(unsigned long handle, ov_string, int, ov_string);
PRESSAN_EXPORT report::CCustomDataTable* dbOpen(unsigned long handle, ov_string tableName, int, ov_string);
PRESSAN_EXPORT int dbClose();

// Add the library's resources (the preview's icons) to those of the calling program, for a program
// that loads the library without running its initialisation; loading it adds them as well.
extern "C" PRESSAN_EXPORT void InitVelRpDll();
PRESSAN_EXPORT void InitRpDll();

} // namespace qx::print
