/*
 * Builds the copy in two passes, field definitions first and then rows, one at a time. The entry
 * function creates or resets the target and, on request, lifts the source's filter through a scope
 * guard that outlives the row pass. Rows are read by moving the source's own cursor, so its
 * position is noted before the walk and set again after it.
 */
#include "controls/grid/recordsetdup.h"

#include "controls/grid/positionguards.h"
#include "platform/ado/error.h"

#include <optional>

namespace qx::controls {

namespace {

// Shows every row of the source for the guard's life, whatever ends it.
class AllRows {
public:
    explicit AllRows(ado::Recordset& rs) : rs_(rs), filter_(rs.filter()) { rs_.setFilter(com::Variant("")); }
    ~AllRows()
    {
        try {
            rs_.setFilter(filter_);
        } catch (const ado::DbException&) {
            // It was this recordset's filter a moment ago; nothing else can have made it invalid.
        }
    }
    // A second guard would put the filter back twice, perhaps over one set in between.
    AllRows(const AllRows&) = delete;
    AllRows& operator=(const AllRows&) = delete;

private:
    ado::Recordset& rs_;
    com::Variant filter_;
};

} // namespace

void CopyRsFieldDefs(ado::Recordset& source, ado::Recordset& target)
{
    // Fields can be removed and appended only while the recordset is closed.
    if (target.state() & ado::adStateOpen)
        target.close();
    ado::Fields& fields = target.fields();
    // Going down keeps the remaining indexes valid; going up would skip the field that slides into
    // each freed place.
    for (long i = fields.count() - 1; i >= 0; --i)
        fields.remove(i);
    ado::Fields& from = source.fields();
    for (long i = 0; i < from.count(); ++i) {
        const ado::Field& field = from[i];
        fields.append(field.name(), field.type(), field.definedSize(), field.attributes());
    }
}

void CopyRsRows(ado::Recordset& source, ado::Recordset& target)
{
    if (!(target.state() & ado::adStateOpen))
        target.open();
    if (!(target.bof() && target.eof())) {
        target.moveFirst();
        while (!target.eof()) {
            target.deleteRecords();
            // The deleted row stays current until the cursor moves on.
            target.moveNext();
        }
    }
    if (source.bof() && source.eof())
        return;
    const long position = source.absolutePosition();
    const long count = source.fields().count();
    for (source.moveFirst(); !source.eof(); source.moveNext()) {
        target.addNew();
        // Identifier (adGUID) fields are made in the copy but left empty in every row.
        for (long i = 0; i < count; ++i)
            if (source.fields()[i].type() != ado::adGUID)
                target.fields()[i].setValue(source.fields()[i].value());
        target.update();
    }
    RestoreAbsolutePosition(source, position);
    // Copies are added in the order of the walk, so record 7 of the source is record 7 here and
    // one number serves both.
    RestoreAbsolutePosition(target, position);
}

void DupcliacateRecordset(const RecordsetPtr& source, RecordsetPtr& target, int wholeSource)
{
    if (!source) {
        target.reset();
        return;
    }
    if (!target)
        target = ado::Recordset::create();
    CopyRsFieldDefs(*source, *target);
    // Declared outside the condition so that the guard lives until the rows are copied.
    std::optional<AllRows> allRows;
    if (wholeSource)
        allRows.emplace(*source);
    CopyRsRows(*source, *target);
}

} // namespace qx::controls
