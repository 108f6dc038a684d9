#pragma once
// Finding a grid's records by value while keeping the grid's place: the position of the grid's
// recordset is taken when the keeper is made and given back when it ends, so a search may move the
// recordset freely in between. Find looks a key up exactly; IncrementalFind looks for the first
// record not below a typed text, compared as the field's type compares (text without case, in Polish
// order, as the database sorts it); GetRow turns the record found into the grid's row.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"

#include <string>
#include <string_view>
#include <vector>

namespace qx::controls {

// What the keeper reads of a grid.
class GridRecordSource {
public:
    virtual ~GridRecordSource() = default;
    // The recordset the grid shows; null when it has none.
    virtual RecordsetPtr GridRecordset() const = 0;
    // The index of the recordset field that the grid column shows.
    virtual long FieldOfColumn(unsigned long column) const = 0;
    // The record numbers in the order the grid shows them (entry k at data row k + 1); null while the
    // grid shows the records in the recordset's order.
    virtual const std::vector<long>* RowRecordMap() const = 0;
};

class QV_EXPORT CVelGridPos {
public:
    // The field that the grid's column shows.
    CVelGridPos(const GridRecordSource* grid, unsigned long column);
    // The field by index (VT_I4) or name.
    CVelGridPos(const GridRecordSource* grid, com::Variant field);
    CVelGridPos(const CVelGridPos&) = default;
    CVelGridPos& operator=(const CVelGridPos&) = default;
    virtual ~CVelGridPos();

    void StorePos();
    void RestorePos() noexcept;

    // The find criterion "field<op>value" of a 32-bit integer or a text; false for other types or
    // when the field cannot be found.
    bool GetSearchText(const com::Variant& value, std::string& criterion, std::string_view op);
    // Searches the records from the first for the value; true when the search ran, and the recordset
    // then stands on the record or after the last one.
    bool Find(const com::Variant& value);
    // The grid's data row (header rows not counted) of the current record; false when the recordset
    // stands on no record or the grid does not show it.
    bool GetRow(unsigned long& row);
    // The first record whose field is not below the typed text (ascending, searched from the first
    // record) or the last one not below it from the end (a list sorted descending); false when the
    // field's type cannot be searched or the text does not fit it.
    bool IncrementalFind(const char* text, int ascending);

    // The ISO date a typed date text stands for: "2005-3" is 2005-03-01; parts that make no date
    // become 1900, January, the first.
    static std::string DateSearchText(std::string_view typed);

private:
    ado::Field* field(ado::Recordset& rs) const;

    bool stored_ = false;
    long position_ = ado::adPosUnknown;
    const GridRecordSource* grid_;
    com::Variant field_;
};

} // namespace qx::controls
