#pragma once
// The row source of the report engine. The report runtime reads every table only through these
// sixteen operations, in this slot order; implementations answer moves with a position code and
// the runtime asks IsBOF and IsEOF instead of trusting those codes.

#include "report/core/ov_array.h"
#include "report/core/ov_string.h"
#include "report/core/ov_variant.h"
#include "report/data/datrel_export.h"

namespace qx::report {

// Answers of Go, Skip and GoTop.
enum DataTablePosition : int {
    dtpRow = 0,         // a row is current
    dtpBeforeFirst = 1, // before the first row, or the table is empty
    dtpAfterLast = 2,   // after the last row
    dtpUnknown = 1000,  // a position the table does not know, or a failed move
};

class DATREL_EXPORT CCustomDataTable {
public:
    explicit CCustomDataTable(unsigned long = 0) {}
    // A table's state belongs to the derived class: copying the base copies nothing.
    CCustomDataTable(const CCustomDataTable&) {}
    CCustomDataTable& operator=(const CCustomDataTable&) { return *this; }
    virtual ~CCustomDataTable();

    // The name and the source text (SQL or a table name); the other arguments are the engine's.
    virtual int OpenTable(unsigned long handle, ov_string name, int mode, ov_string source, int flags,
                          string_array* parameters, variant_array* values) = 0;
    virtual int CloseTable(int keep) = 0;
    virtual int Go(long position) = 0;
    virtual int Skip(long rows) = 0;
    // A position that Go takes back later.
    virtual long RecNo(int slot) = 0;
    // An empty value when no row is current or the field cannot be read.
    virtual ov_variant GetFieldValue(ov_string name) = 0;
    virtual ov_variant GetFieldNoValue(int number) = 0;
    virtual int GoTop() = 0;
    // 0 when the search was made; IsEOF tells whether a row was found.
    virtual int Seek(variant_array* keys, int mode) = 0;
    virtual int SetIndex(ov_string index) = 0;
    virtual int SetOrderBy(ov_string order) = 0;
    virtual int IsBOF() = 0;
    virtual int IsEOF() = 0;
    virtual int SetSeekExpr(ov_string expression) = 0;
    virtual int IsDeleted() = 0;
};

} // namespace qx::report
