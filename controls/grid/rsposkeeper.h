#pragma once
// Keeps a recordset's place (its record, or that it stands before the first or after the last one)
// and, when asked, its filter, and puts them back when it ends: declared before a walk or a filter of
// a recordset that a list or dialog shows, so the user's row survives it.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"

#include <string>

namespace qx::controls {

class QV_EXPORT CVelRsPosKeeper {
public:
    // Raises ado::DbException when the place or the filter cannot be read.
    CVelRsPosKeeper(RecordsetPtr rs, int filter);
    CVelRsPosKeeper(const CVelRsPosKeeper&) = default;
    CVelRsPosKeeper& operator=(const CVelRsPosKeeper&) = default;
    // Restores unless m_bNoRestore is set. A place that cannot be restored (its record was deleted)
    // leaves the recordset where it is, with the cause as the thread's error information.
    ~CVelRsPosKeeper();

    void Store();
    // The filter first (setting it moves the record), then the place. Raises ado::DbException.
    void Restore();

    static constexpr std::int32_t kBeforeFirst = -1;
    static constexpr std::int32_t kAfterLast = -2;

    int m_bNoRestore = 0;
    RecordsetPtr m_rs;
    com::Variant m_vPos; // a bookmark, or VT_I4 kBeforeFirst / kAfterLast
    int m_bFilter = 0;
    std::string m_bstrFilter; // empty also for a filter group constant
};

} // namespace qx::controls
