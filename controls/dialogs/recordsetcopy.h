#pragma once
// Recordsets in memory with the fields of another one (and further fields of the caller's), and
// copies of its rows: all of them, replacing or after the destination's rows, or only the current one,
// matched by position or by name. The functions report nothing to their caller: a failure ends the
// copy where it was and leaves its cause as the thread's error information.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"

#include <cstdint>
#include <vector>

namespace qx::controls {

// A further field the structure copy appends.
struct RS_Field_Data {
    const char* name;
    ado::DataTypeEnum type;
    std::int32_t definedSize;
    std::int32_t attributes;
};

// A value given to every copied row in the field of that name.
struct CRS_Values {
    const char* name = nullptr;
    com::Variant value = com::Variant::null();
};

QV_EXPORT void ExCopyRsStructure(const RecordsetPtr& source, RecordsetPtr& destination, const RS_Field_Data* fields,
                                 int count, bool open);
// The same, keeping only the first of source fields that share a name (compared with case).
QV_EXPORT void ExCopyRsStructureNoDupl(const RecordsetPtr& source, RecordsetPtr& destination,
                                       const RS_Field_Data* fields, int count, bool open);
QV_EXPORT void ExCopyRsRecords(const RecordsetPtr& source, RecordsetPtr& destination,
                               const std::vector<CRS_Values>& values);
QV_EXPORT void ExCopyRsRecords(const RecordsetPtr& source, RecordsetPtr& destination);
QV_EXPORT void AppendRsRecords(const RecordsetPtr& source, RecordsetPtr& destination);
QV_EXPORT void CopyOneRecord(const RecordsetPtr& source, RecordsetPtr& destination, bool update);
QV_EXPORT void CopyOneRecordName(const RecordsetPtr& source, RecordsetPtr& destination, bool update);

} // namespace qx::controls
