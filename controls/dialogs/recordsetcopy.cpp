/*
 * Builds one recordset's field list from another's and copies rows between the two, reporting
 * nothing to the caller. The exported functions run their steps inside quietly, which turns a
 * failure into an early end, while copyStructure, copyByPosition and copyRows do the work. Nothing
 * is rolled back, so rows updated before a failure stay in the destination. Copies by position
 * need a destination whose first fields stand in the source's order, as ExCopyRsStructure makes
 * them.
 */
#include "controls/dialogs/recordsetcopy.h"

#include "platform/com/com_error.h"
#include "platform/com/error_info.h"

#include <initializer_list>
#include <set>
#include <string>

namespace qx::controls {

namespace {

// Runs a copy step; a failure ends it silently, with no error information left behind.
template <class Body>
void quietly(Body&& body)
{
    if (FAILED(com::guarded(std::forward<Body>(body))))
        com::setErrorInfo(nullptr);
}

// An empty pointer (a failed OpenRSForScan, say) ends the copy like any other failure.
void requirePresent(std::initializer_list<const RecordsetPtr*> recordsets)
{
    for (const RecordsetPtr* recordset : recordsets)
        if (!*recordset)
            com::throwComError(E_POINTER);
}

void copyStructure(const RecordsetPtr& source, RecordsetPtr& destination, const RS_Field_Data* extra, int count,
                   bool open, bool skipDuplicates)
{
    if (!destination)
        destination = ado::Recordset::create();
    // ADO lets fields be removed and appended only while a recordset is closed.
    if (destination->state() & ado::adStateOpen)
        destination->close();
    auto& target = destination->fields();
    // Removing a field shifts the later ones down, so index 0 is taken until none is left.
    while (target.count() > 0)
        target.remove(0);
    // The destination is emptied before the source is read: a missing source leaves it closed, bare.
    requirePresent({&source});
    auto& fields = source->fields();
    const long sourceCount = fields.count();
    std::set<std::string> names;
    for (long i = 0; i < sourceCount; ++i) {
        const ado::Field& field = fields[i];
        if (skipDuplicates && !names.insert(field.name()).second)
            continue;
        // ADO takes no character field of size 0, so an adVarChar field defined with 0 gets length
        // 1; other types and sizes pass unchanged.
        const long size = field.type() == ado::adVarChar && field.definedSize() == 0 ? 1 : field.definedSize();
        target.append(field.name(), field.type(), size, field.attributes());
    }
    // The extra fields go behind the source's, which keeps the source's positions valid for
    // copyByPosition.
    for (int i = 0; i < count; ++i)
        target.append(extra[i].name, extra[i].type, extra[i].definedSize, extra[i].attributes);
    if (open)
        destination->open();
}

// Sets the destination's field i from the source's, skipping identifiers, which keep their default.
void copyByPosition(ado::Recordset& source, ado::Recordset& destination, long count)
{
    for (long i = 0; i < count; ++i) {
        ado::Field& field = destination.fields()[i];
        if (field.type() != ado::adGUID)
            field.setValue(source.fields()[i].value());
    }
}

void copyRows(const RecordsetPtr& source, RecordsetPtr& destination, const std::vector<CRS_Values>& values)
{
    requirePresent({&source, &destination});
    // In ADO moveFirst fails on an empty recordset, so an empty source returns here with the
    // destination untouched.
    if (source->recordCount() < 1)
        return;
    source->moveFirst();
    const long fieldCount = source->fields().count();
    while (!source->eof()) {
        destination->addNew();
        copyByPosition(*source, *destination, fieldCount);
        // Set after the copy, so a given value replaces what came from the source's field of that
        // name.
        for (const auto& value : values)
            destination->fields()[value.name ? value.name : ""].setValue(value.value);
        destination->update();
        source->moveNext();
    }
    destination->moveFirst();
}

} // namespace

void ExCopyRsStructure(const RecordsetPtr& source, RecordsetPtr& destination, const RS_Field_Data* fields, int count,
                       bool open)
{
    quietly([&] { copyStructure(source, destination, fields, count, open, false); });
}

void ExCopyRsStructureNoDupl(const RecordsetPtr& source, RecordsetPtr& destination, const RS_Field_Data* fields,
                             int count, bool open)
{
    quietly([&] { copyStructure(source, destination, fields, count, open, true); });
}

// RsDeleteAll runs before the source is checked, so a null source does not spare the destination's
// old rows.
void ExCopyRsRecords(const RecordsetPtr& source, RecordsetPtr& destination, const std::vector<CRS_Values>& values)
{
    quietly([&] {
        requirePresent({&destination});
        RsDeleteAll(destination);
        requirePresent({&source});
        copyRows(source, destination, values);
    });
}

void ExCopyRsRecords(const RecordsetPtr& source, RecordsetPtr& destination)
{
    ExCopyRsRecords(source, destination, {});
}

void AppendRsRecords(const RecordsetPtr& source, RecordsetPtr& destination)
{
    quietly([&] { copyRows(source, destination, {}); });
}

// Copies the source's current row by position. With update false the new row stays pending, and
// the caller can fill further fields before updating it.
void CopyOneRecord(const RecordsetPtr& source, RecordsetPtr& destination, bool update)
{
    quietly([&] {
        requirePresent({&source, &destination});
        destination->addNew();
        copyByPosition(*source, *destination, source->fields().count());
        if (update)
            destination->update();
    });
}

// Walks the destination's fields and looks each one up by name in the source, so the order may
// differ and source fields unknown to the destination are ignored.
void CopyOneRecordName(const RecordsetPtr& source, RecordsetPtr& destination, bool update)
{
    quietly([&] {
        requirePresent({&source, &destination});
        destination->addNew();
        auto& fields = destination->fields();
        const long count = fields.count();
        for (long i = 0; i < count; ++i) {
            ado::Field& field = fields[i];
            if (field.type() != ado::adGUID)
                field.setValue(source->fields()[field.name()].value());
        }
        if (update)
            destination->update();
    });
}

} // namespace qx::controls
