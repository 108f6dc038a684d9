#pragma once
// The one routine behind the ready-made dictionary fillers. Each filler is a row of data: its query,
// the column of the item data, the display format over its text columns, the extra entries ("(brak)",
// "(dowolna)", …) that its flags switch on and where they go, and whether the box is emptied first.
// The routine opens the query with the caller's values bound to its `?` markers, fills the box
// through the fill core and adds the extra entries. A filler answers 1 only when its query opened
// and its rows went in; the extra entries of a failed fill still go in where the row says so, so the
// user can always choose "none" or "any".

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/listcontrol.h"
#include "platform/com/variant.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

struct IFlgInstance;

namespace qx::controls {

// Where an extra entry goes: before the rows (after emptying), inserted at the top after them (a
// later one above an earlier one), or appended after them.
enum class ExtraPlace { first, top, end };
// When the top and end entries go in: once the query opened, only after the rows went in, or also
// when the query failed.
enum class ExtraWhen { opened, filled, always };

struct FillerExtra {
    ExtraPlace place = ExtraPlace::top;
    const char* text = nullptr; // null: no entry
    std::int32_t data = 0;
    int flag = -1;              // the argument that switches it on; -1 always on
};

struct FillerDisplay {
    const char* format = nullptr;
    std::array<const char*, 4> columns{};
};

struct DictionaryFiller {
    std::string_view name;
    ListKind box = ListKind::combo;
    const char* sql = nullptr;
    // Replaces `sql` when the argument `sqlFlag` is set.
    const char* sqlIfFlag = nullptr;
    int sqlFlag = -1;
    // The arguments bound to the `?` markers of the query, in order; -1 ends the list.
    std::array<int, 3> binds{-1, -1, -1};
    const char* idField = nullptr;
    FillerDisplay display;
    // Replaces `display` when the argument `displayFlag` is set.
    FillerDisplay displayIfFlag{};
    int displayFlag = -1;
    std::array<FillerExtra, 2> extras{};
    ExtraWhen extrasWhen = ExtraWhen::opened;
    // The box keeps what it holds; the rows are added after it.
    bool appends = false;
    // The box is emptied and the first entries added before the query is opened.
    bool prepareFirst = false;
    // A query that fails to open still empties the box.
    bool emptiesOnFailure = false;
    // The first item is selected at the end.
    bool selectFirst = false;
};

// The arguments of a filler call, by position: flags (true when non-zero) and the values bound to
// the query (VT_I4, VT_BSTR, or NULL).
using FillerArgs = std::span<const com::Variant>;

// Runs the row for the box `id` of the exchange's dialog.
QV_EXPORT int RunDictionaryFiller(const DictionaryFiller& filler, const ConnectionPtr& connection,
                                  CFlgDataExchange& dx, int id, FillerArgs args = {});
// The same over rows the caller has (from its current row on); null rows stand for a failed query.
QV_EXPORT int FillDictionaryRows(const DictionaryFiller& filler, const RecordsetPtr& rows, CFlgDataExchange& dx,
                                 int id, FillerArgs args = {});
// Opens the row's query (as the arguments choose it) with its values bound: a client-side, static,
// read-only recordset. Never throws: a failure is the result and the thread's error information.
QV_EXPORT HRESULT OpenFillerQuery(const DictionaryFiller& filler, const ConnectionPtr& connection,
                                  RecordsetPtr& recordset, FillerArgs args = {});
// Opens SQL with the values bound to its `?` markers, as OpenFillerQuery does.
QV_EXPORT HRESULT OpenBound(const ConnectionPtr& connection, RecordsetPtr& recordset, std::string_view sql,
                            FillerArgs values);

// The host's own recordset of a cached parameter, moved to its first row (the host keeps it and its
// position after the fill); null when the host holds no recordset under the number. A null instance
// raises E_POINTER.
QV_EXPORT RecordsetPtr HostParameterRows(IFlgInstance* instance, long parameter);
// Every dictionary filler that is a plain row, for those who check them all.
QV_EXPORT std::span<const DictionaryFiller> DictionaryFillers();

} // namespace qx::controls
