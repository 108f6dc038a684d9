// The rows of a record object: record sets opened on demand up the parent chain, new rows with
// temporary keys linked to their parents, rows deleted with their dependants, a whole record copied
// from another object of the class, the history of a record, and name/value attributes.

#include "framework/plugin/object/comflgobject.h"

#include "controls/dialogs/dataexchange.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/identifier.h"
#include "platform/base/format.h"
#include "platform/base/textcase.h"
#include "platform/base/utf8.h"
#include "platform/com/com_error.h"

#include <algorithm>

namespace qx::flg {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

// Null and empty both read as 0, so a row without a link looks like a row linked to key 0.
std::int32_t integerOf(const Variant& value)
{
    if (value.isNull() || value.isEmpty()) return 0;
    return value.converted(VT_I4).get<VT_I4>();
}

std::int32_t integerField(qx::ado::Recordset& rows, const char* field) { return integerOf(rows.fields()[field].value()); }

// Both ends at once hold only for a set without rows, wherever the cursor was before.
bool isEmpty(qx::ado::Recordset& rows) { return rows.bof() && rows.eof(); }

// The characters of UTF-8 text, as the server counts them against a column's bound.
long characterCount(std::string_view text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. "żółw" has 7 bytes and
    // counts as 4. The result is meaningful only for valid UTF-8.
    return static_cast<long>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The bound of a text column in characters; 0 for a column without one.
long textBound(const qx::ado::Field& field)
{
    using namespace qx::ado;
    // Long text columns are treated as unbounded even though their type is a text type, and
    // callers take 0 to mean that there is nothing to check.
    const DataTypeEnum type = field.type();
    const bool text = type == adVarChar || type == adChar || type == adVarWChar || type == adWChar;
    return text && (field.attributes() & adFldLong) == 0 ? field.definedSize() : 0;
}

// Moves to the row whose key column holds `key`; false (at the end) when there is none.
bool findKey(qx::ado::Recordset& rows, const char* keyColumn, std::int32_t key)
{
    // ADO raises an error when an empty set is moved, and Find searches forward from the current
    // row, hence the test and the move to the first row.
    if (isEmpty(rows)) return false;
    rows.moveFirst();
    rows.find(qx::base::format("%s=%d", keyColumn, key));
    return !rows.eof();
}

// An edit left open is written into the row; a row that is not being edited is left untouched.
void finishRow(qx::ado::Recordset& rows)
{
    if (rows.editMode() != qx::ado::adEditNone) rows.update();
}

// Table and key column are part of the entry, so equal numbers from different tables stay apart:
// key 12 of column K in table T becomes "T_K_12".
std::string mapKey(const FLG_DATA_DEF& definition, std::int32_t oldKey)
{
    return qx::base::format("%s_%s_%d", definition.szTable, definition.szKey, oldKey);
}

// Null equals only null. Values that cannot be compared exactly, or differ in type, are compared
// by their invariant text, so the integer 5 and the text "5" count as the same.
bool sameValue(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (exactlyEqual(a, b).value_or(false)) return true;
    return a.toText(qx::com::Locale::invariant()) == b.toText(qx::com::Locale::invariant());
}

} // namespace

void CComFlgObject::CheckIndex(long index) const
{
    if (m_nDefinitions == 0) throw qx::base::Error(E_FAIL, "Obiekt danych nie ma definicji zestawów rekordów.");
    if (index < 0 || index >= m_nDefinitions)
        throw qx::base::Error(E_INVALIDARG, qx::base::format("Obiekt danych nie ma definicji %ld.", index));
}

const FLG_DATA_DEF& CComFlgObject::Definition(long index) const
{
    CheckIndex(index);
    return m_pDefinitions[index];
}

// The index must have been checked by the caller, since it is used on m_current before Definition
// tests it. The loop climbs from the asked set towards the master and stops at a set already open
// or one whose parent is 0. For set 5 under 3 under 0 it opens 5 and 3 and leaves 0 alone.
void CComFlgObject::EnsureRecordsetOpen(long index)
{
    // A definition read on demand needs its parents first; the master is read with the record.
    while (!m_current[static_cast<std::size_t>(index)].rows) {
        const FLG_DATA_DEF& definition = Definition(index);
        if (!m_pDataFactory) throw qx::base::Error(E_POINTER, "Obiekt danych nie ma fabryki danych.");
        qx::com::check(m_pDataFactory->OpenRecordset(this, index));
        if (definition.nParent == 0) break;
        index = definition.nParent;
    }
}

std::shared_ptr<qx::ado::Recordset> CComFlgObject::Rows(long index)
{
    CheckIndex(index);
    EnsureRecordsetOpen(index);
    const auto rows = m_current[static_cast<std::size_t>(index)].rows;
    // The factory may report success without having put a set in its slot, so the slot is checked
    // again after the opening.
    if (!rows) throw qx::base::Error(E_POINTER, "Zestaw rekordów obiektu danych nie jest otwarty.");
    return rows;
}

// Yields the row set together with the COM handle it came from; null or an object that is no ADO
// record set gives an empty pair.
CComFlgObject::HeldRecordset CComFlgObject::Held(IUnknown* recordset)
{
    if (!recordset) return {};
    auto handle = ComPtr<IUnknown>(recordset).tryAs<IAdoRecordset>();
    if (!handle) return {};
    // The braces are evaluated from left to right, so the row set is read before the handle is
    // moved away.
    return {handle->recordset(), std::move(handle)};
}

HRESULT CComFlgObject::HandOut(std::span<HeldRecordset> sets, long index, IDispatch** recordset)
{
    // The result is cleared before anything can fail, so the caller sees null on an error; on
    // success it receives a reference of its own to release.
    if (!recordset) return E_INVALIDARG;
    *recordset = nullptr;
    return qx::com::guarded([&]() -> HRESULT {
        CheckIndex(index);
        EnsureRecordsetOpen(index);
        // Opening fills m_current only. When `sets` is another array, its slot can still be empty,
        // which is reported as E_POINTER.
        const HeldRecordset& held = sets[static_cast<std::size_t>(index)];
        if (!held.rows) return E_POINTER;
        // Only the master is rewound. The other sets are handed out at their current row, because
        // the position in a parent set decides which row new children belong to.
        if (index == 0 && !isEmpty(*held.rows)) held.rows->moveFirst();
        *recordset = ComPtr<IDispatch>(held.handle.get()).detach();
        return S_OK;
    });
}

HRESULT CComFlgObject::GetRecordset(long index, IDispatch** recordset) { return HandOut(m_current, index, recordset); }

HRESULT CComFlgObject::AddNewRow(long index, const Variant& parentKey, Variant* newKey)
{
    if (!newKey) return E_INVALIDARG;
    return qx::com::guarded([&] {
        // The new row is left in edit mode, with just its key and link set; the caller fills in
        // the values and ends the edit.
        Rows(index)->addNew();
        return InitNewRow(index, parentKey, newKey);
    });
}

HRESULT CComFlgObject::AddChildRow(long index, const Variant& parentKey, Variant* newKey)
{
    return AddNewRow(index, parentKey, newKey);
}

// Gives the row just added its temporary key and ties it to its parent. The set must stand on the
// new row, and when the parent holds the link, the parent set must stand on the parent row.
HRESULT CComFlgObject::InitNewRow(long index, const Variant& parentKey, Variant* newKey)
{
    if (!newKey) return E_INVALIDARG;
    return qx::com::guarded([&] {
        const auto rows = Rows(index);
        const FLG_DATA_DEF& definition = Definition(index);
        Variant parent = parentKey;
        // For this kind the passed parent key is ignored and the row is linked to the master's
        // key.
        if (definition.nKind == 1) parent = Rows(0)->fields()[Definition(0).szKey].value();
        // The counter is shared by all sets of the object and goes down by one for each new row,
        // so no two rows added here get the same temporary key: after -5 comes -6.
        const auto key = static_cast<std::int32_t>(m_nNextTempKey--);
        rows->fields()[definition.szKey].setValue(key);
        if (definition.bLinkInChild) {
            rows->fields()[definition.szLink].setValue(parent);
        } else {
            // The parent points to the new row.
            const auto parentRows = Rows(definition.nParent);
            // The link goes into the parent set's current row, whatever parent key was passed, and
            // replaces the one it held.
            parentRows->fields()[definition.szLink].setValue(key);
            finishRow(*parentRows);
        }
        *newKey = key;
    });
}

// The parent is whichever row its set stands on, so the caller chooses the parent by positioning
// that set.
std::int32_t CComFlgObject::ParentKeyOfCurrentRow(long index)
{
    const FLG_DATA_DEF& parent = Definition(Definition(index).nParent);
    return integerField(*Rows(parent.nIndex), parent.szKey);
}

HRESULT CComFlgObject::AddRowGetKey(long index, Variant* newKey)
{
    if (!newKey) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        // Rows of other kinds need a parent named by the caller and go through AddChildRow.
        if (Definition(index).nKind != 1) return E_FAIL;
        // Opens the set and its parents before the parent's current row is read for the call
        // below.
        Rows(index);
        return AddNewRow(index, Variant(ParentKeyOfCurrentRow(index)), newKey);
    });
}

HRESULT CComFlgObject::AddRow(long index)
{
    Variant discarded;
    return AddRowGetKey(index, &discarded);
}

bool CComFlgObject::RowBelongsTo(long child, qx::ado::Recordset& childRows, long parentRowKey,
                                 qx::ado::Recordset& parentRows)
{
    // The link can lie on either side. When the parent holds it, `parentRowKey` is not used and
    // `parentRows` must stand on the parent row, which is why the deletion keeps finding that row
    // again.
    const FLG_DATA_DEF& definition = Definition(child);
    if (definition.bLinkInChild) return integerField(childRows, definition.szLink) == parentRowKey;
    return integerField(childRows, definition.szKey) == integerField(parentRows, definition.szLink);
}

// Deletes from the leaves up: first the child rows that may have rows below them, through
// recursion, then the remaining child rows, and last the row itself. Throws when the set is empty
// or has no row with the key, and the exception becomes a result code in DeleteRow.
void CComFlgObject::DeleteRowTree(long index, std::int32_t key)
{
    const FLG_DATA_DEF& definition = Definition(index);
    const auto rows = Rows(index);
    if (isEmpty(*rows)) throw qx::base::Error(E_FAIL, "Zestaw rekordów jest pusty.");
    if (!findKey(*rows, definition.szKey, key)) throw qx::base::Error(E_FAIL, "Nie znaleziono wiersza do usunięcia.");
    if (definition.nKind == 1) {
        // Children that have children of their own go row by row, so that theirs go too.
        for (long j = 0; j < m_nDefinitions; ++j) {
            const FLG_DATA_DEF& child = m_pDefinitions[j];
            // Skipping `index` itself matters for the master, whose parent number can be its own.
            if (j == index || child.nParent != index) continue;
            const bool hasChildren = std::any_of(m_pDefinitions, m_pDefinitions + m_nDefinitions,
                                                 [&](const FLG_DATA_DEF& d) { return d.nIndex != j && d.nParent == j; });
            if (!hasChildren) continue;
            const auto childRows = Rows(j);
            // Opening the child set, or an earlier round of this loop, may have moved the parent
            // set, and a link held by the parent is read from its current row.
            findKey(*rows, definition.szKey, key);
            // The keys are collected before any deletion, because each recursive call moves the
            // cursor of the same child set.
            std::vector<std::int32_t> keys;
            if (!isEmpty(*childRows))
                for (childRows->moveFirst(); !childRows->eof(); childRows->moveNext())
                    if (RowBelongsTo(j, *childRows, key, *rows)) keys.push_back(integerField(*childRows, child.szKey));
            for (const std::int32_t childKey : keys) DeleteRowTree(j, childKey);
        }
    }
    // This pass takes the children without children of their own; for kind 1, rows already removed
    // by the recursion no longer turn up here. Kind 2 comes straight to this pass.
    if (definition.nKind == 1 || definition.nKind == 2) {
        for (long k = 0; k < m_nDefinitions; ++k) {
            if (k == index || m_pDefinitions[k].nParent != index) continue;
            const auto childRows = Rows(k);
            findKey(*rows, definition.szKey, key);
            if (isEmpty(*childRows)) continue;
            childRows->moveFirst();
            while (!childRows->eof()) {
                if (RowBelongsTo(k, *childRows, key, *rows)) {
                    childRows->deleteRecords(qx::ado::adAffectCurrent);
                    // Once the last row is gone the set has no position to move on from, and
                    // moveNext would raise an error.
                    if (isEmpty(*childRows)) break;
                }
                childRows->moveNext();
            }
        }
    }
    // The work on the children may have moved this set, and deleting the current row without
    // finding it again could remove another one.
    findKey(*rows, definition.szKey, key);
    rows->deleteRecords(qx::ado::adAffectCurrent);
    if (isEmpty(*rows)) return;
    // The set is left on the row after the deleted one, or on the last row if there is none. Of
    // the keys 1, 2 and 3, deleting 2 leaves the set on 3, and deleting 3 leaves it on 2.
    rows->moveNext();
    if (rows->eof()) rows->movePrevious();
}

HRESULT CComFlgObject::DeleteRow(long index, const Variant& key)
{
    // A null key is searched for as 0.
    return qx::com::guarded([&] { DeleteRowTree(index, integerOf(key)); });
}

HRESULT CComFlgObject::CopyFrom(IFlgDataSet* source, CNewKeyMap& keys)
{
    if (!source) return E_INVALIDARG;
    return qx::com::guarded([&] {
        // The definitions are copied in ascending order because a child's link is translated
        // through the map entries of its parent's rows; a parent therefore needs a lower index
        // than its children.
        for (long index = 0; index < m_nDefinitions; ++index) CopyDefinitionRows(source, index, keys);
    });
}

void CComFlgObject::CopyDefinitionRows(IFlgDataSet* source, long index, CNewKeyMap& keys)
{
    ComPtr<IDispatch> handle;
    qx::com::check(source->GetRecordset(index, handle.put()));
    // The target set is opened even when the source has no rows, so after the copy every set of
    // this object is open.
    const auto from = qx::ado::recordsetOf(handle.get());
    const auto to = Rows(index);
    if (!from || isEmpty(*from)) return;
    const FLG_DATA_DEF& definition = Definition(index);

    // Columns that hold keys of this copy's own rows are set from the key map, never copied.
    std::vector<std::string> keyColumns{definition.szKey};
    if (definition.bLinkInChild && index > 0) keyColumns.emplace_back(definition.szLink);
    // Links to children that are stored in this table are key columns too. InitNewRow fills them
    // when the child row is added, and copying the old value would point back at the source's row.
    for (long k = 0; k < m_nDefinitions; ++k)
        if (k != index && m_pDefinitions[k].nParent == index && !m_pDefinitions[k].bLinkInChild)
            keyColumns.emplace_back(m_pDefinitions[k].szLink);
    const auto isKeyColumn = [&](const std::string& name) {
        return std::any_of(keyColumns.begin(), keyColumns.end(),
                           [&](const std::string& column) { return qx::base::equalNoCase(column, name); });
    };

    const FLG_DATA_DEF* parent = index > 0 ? &Definition(definition.nParent) : nullptr;
    // A record the parent refers to starts empty in the copy: its row keeps only its new key.
    const bool copiesValues = index == 0 || definition.bLinkInChild;

    for (from->moveFirst(); !from->eof(); from->moveNext()) {
        Variant newKey;
        // The master's row must already exist in the copy and is filled in place. Rows of kind 1
        // link themselves to the master; other rows start with link 0, which is replaced further
        // down once the parent's new key has been looked up.
        if (index == 0)
            to->moveFirst();
        else if (definition.nKind == 1)
            qx::com::check(AddRowGetKey(index, &newKey));
        else
            qx::com::check(AddChildRow(index, Variant(std::int32_t{0}), &newKey));
        const std::int32_t oldKey = integerField(*from, definition.szKey);
        // The new key is read back from the row, which also covers the master, for which no key
        // was handed out. If old key 12 became -7, the entry for 12 now holds -7.
        keys[mapKey(definition, oldKey)] = integerField(*to, definition.szKey);
        if (copiesValues) {
            for (long f = 0; f < from->fields().count(); ++f) {
                auto& field = from->fields()[f];
                if (isKeyColumn(field.name())) continue;
                // Columns are matched by name, so their order may differ, and a column the target
                // does not have is skipped.
                if (auto* target = to->fields().find(field.name())) target->setValue(field.value());
            }
        }
        if (definition.bLinkInChild && definition.nKind >= 2) {
            // If the source row pointed to parent 12 and the map holds -7 for it, the copy points
            // to -7. When the old parent is not in the map, the link keeps the 0 given at the
            // start.
            const auto found = keys.find(mapKey(*parent, integerField(*from, definition.szLink)));
            if (found != keys.end()) to->fields()[definition.szLink].setValue(static_cast<std::int32_t>(found->second));
        }
        // The edit is ended before the next round adds another row to the same set.
        finishRow(*to);
    }
}

HRESULT CComFlgObject::AppendHistory(const Variant& key, const char* table, const char* keyColumn,
                                     const char* historyTable, const char* historyLinkColumn,
                                     const char* historyOrderColumn)
{
    return qx::com::guarded([&] {
        const auto connection = DefaultConnection();
        // Without an open connection no history is written, and the call does not report that as
        // an error.
        if (!connection || connection->state() != qx::ado::adStateOpen) return;
        const auto open = [&](const std::string& sql) {
            auto rows = qx::ado::Recordset::create();
            // A client cursor with batch locking holds the rows locally, and changes reach the
            // database only through updateBatch. The key is bound as a parameter; table and column
            // names cannot be, so they are quoted.
            rows->setCursorLocation(qx::ado::adUseClient);
            const auto command = boundCommand(connection, sql, {key});
            rows->open(*command, qx::ado::adOpenStatic, qx::ado::adLockBatchOptimistic);
            return rows;
        };
        using qx::ado::quotedObjectName;
        const auto record = open("SELECT * FROM " + quotedObjectName(table) + " WHERE " + quotedObjectName(keyColumn) +
                                 " = ?");
        // The descending order puts the latest entry first, and that is the only one compared.
        const auto history = open("SELECT * FROM " + quotedObjectName(historyTable) + " WHERE " +
                                  quotedObjectName(historyLinkColumn) + " = ? ORDER BY " +
                                  quotedObjectName(historyOrderColumn) + " DESC");
        if (record->eof()) return;
        // A record without history counts as changed, so its first state is written as well.
        bool changed = history->eof();
        // Columns are paired by position from 3 on, up to the shorter of the two tables. With 6
        // columns in the record and 8 in the history, columns 3, 4 and 5 are compared.
        for (long f = 3; !changed && f < record->fields().count() && f < history->fields().count(); ++f)
            changed = !sameValue(record->fields()[f].value(), history->fields()[f].value());
        if (!changed) return;
        long identifier = 0;
        // A new identifier is requested only after a difference has been found, so unchanged
        // records do not use any up.
        qx::com::check(m_pDataFactory->GetNewIdentifier(historyTable, 1, &identifier));
        history->addNew();
        // Column 0 takes the entry's own identifier and column 1 the first column of the record.
        // Both tables must keep the same column order from 3 on.
        history->fields()[0].setValue(static_cast<std::int32_t>(identifier));
        history->fields()[1].setValue(record->fields()[0].value());
        for (long f = 3; f < record->fields().count() && f < history->fields().count(); ++f)
            history->fields()[f].setValue(record->fields()[f].value());
        // Update ends the edit in the local set; updateBatch sends the row to the database.
        history->update();
        history->updateBatch();
    });
}

HRESULT CComFlgObject::FindAttribute(long definition, const char* name, std::shared_ptr<qx::ado::Recordset>& rows,
                                     bool& found)
{
    // The names are compared here rather than through a Find criterion, into which a name with an
    // apostrophe would write its own condition.
    rows = Rows(definition);
    // The outcome is in `found`, and the result is S_OK either way; failures leave as exceptions,
    // so callers run this inside guarded(). When found, the set stands on the attribute's row, and
    // the callers read, write or delete exactly that row.
    found = false;
    if (isEmpty(*rows)) return S_OK;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        if (qx::base::equalNoCase(rows->fields()["qxa_Nazwa"].value().toText(), name ? name : "")) {
            found = true;
            return S_OK;
        }
    return S_OK;
}

HRESULT CComFlgObject::GetAttribute(long definition, const char* name, Variant* value)
{
    // An object without an attribute owner does not support attributes at all, which is answered
    // before the arguments are examined.
    if (m_varAttributeOwner.isNull()) return E_NOTIMPL;
    if (!value) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        std::shared_ptr<qx::ado::Recordset> rows;
        bool found = false;
        FindAttribute(definition, name, rows, found);
        if (!found) return FLG_E_NOATTRIBUTE;
        *value = rows->fields()["qxa_Wartosc"].value();
        return S_OK;
    });
}

HRESULT CComFlgObject::SetAttribute(long definition, const char* name, const Variant& value)
{
    if (m_varAttributeOwner.isNull()) return E_NOTIMPL;
    return qx::com::guarded([&]() -> HRESULT {
        std::shared_ptr<qx::ado::Recordset> rows;
        bool found = false;
        FindAttribute(definition, name, rows, found);
        // Setting null removes the attribute instead of storing an empty value.
        if (found && value.isNull()) {
            rows->deleteRecords(qx::ado::adAffectCurrent);
            return S_OK;
        }
        Variant text = value;
        // The conversion works on a copy and precedes AddRow, so a value that cannot become text
        // does not leave a half-filled row behind.
        if (const HRESULT hr = text.changeType(VT_BSTR); FAILED(hr)) return hr;
        if (!found) {
            // AddRow adds to the same set that `rows` refers to and leaves it on the new row, so
            // the assignments below fill that row. It fails for a definition whose kind is not 1.
            if (const HRESULT hr = AddRow(definition); FAILED(hr)) return hr;
            rows->fields()["qxa_idObiektuQx"].setValue(m_varAttributeOwner);
            rows->fields()["qxa_Nazwa"].setValue(Variant(name ? name : ""));
        }
        rows->fields()["qxa_Wartosc"].setValue(text);
        rows->update();
        return S_OK;
    });
}

// Text lengths

std::string CComFlgObject::FieldLabel(const char*) { return {}; }

// The label the user sees in the open dialog is preferred; otherwise the object's own FieldLabel
// is asked. An empty result makes the refusal use its sentence without a name.
std::string CComFlgObject::FieldName(const std::string& column)
{
    if (m_pDialogWindow)
        if (std::string label = qx::controls::ControlLabel(qx::controls::ControlShowingField(m_pDialogWindow, column));
            !label.empty())
            return label;
    return FieldLabel(column.c_str());
}

// Returns the first text that must not be saved, or nothing when all pass. It goes through the
// open sets in definition order and stops at the first refusal.
std::optional<CComFlgObject::RefusedText> CComFlgObject::TextRefused(TextCheck check)
{
    std::optional<RefusedText> refused;
    // The sentence of a refusal, about the field by its name or, without one, about a field.
    const auto refusal = [&](const qx::ado::Field& field, const char* named, const char* unnamed,
                             std::vector<qx::base::MessageArg> values) {
        const std::string name = FieldName(field.name());
        // The name goes in front and shifts the numbers by one: a text of 12 characters with a
        // bound of 10 fills %2 and %3 in the named sentence, but %1 and %2 in the unnamed one.
        if (!name.empty()) values.insert(values.begin(), qx::base::inQuotes(name));
        return RefusedText{field.name(), qx::base::formatMessage(name.empty() ? unnamed : named,
                                                                 std::span<const qx::base::MessageArg>(values))};
    };
    for (long index = 0; index < m_nDefinitions && !refused; ++index) {
        const auto& working = m_current[static_cast<std::size_t>(index)].rows;
        // A set never opened was never changed.
        if (!working || working->state() != qx::ado::adStateOpen || isEmpty(*working)) continue;
        // A value set without Update is part of the save (the factory ends the edit too).
        if (working->editMode() != qx::ado::adEditNone) working->update();
        // Every row, whatever the working set's filter, read at once; the fields are the working set's own.
        auto& fields = working->fields();
        // Returning false ends the visit of this set, and the outer loop then stops because
        // `refused` is set.
        working->visitRows([&](const qx::ado::Values& values) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                const Variant& value = values[i];
                if (value.vt() != VT_BSTR) continue;
                // The values of a row come in the order of the set's fields, so one index serves
                // both.
                const qx::ado::Field& field = fields[static_cast<long>(i)];
                const std::string_view text = value.get<VT_BSTR>().view();
                // The server's text holds neither, and a value would end at a NUL.
                if (text.find('\0') != std::string_view::npos) {
                    refused = refusal(field, "Tekst w polu %1 zawiera niedozwolony znak NUL (o kodzie 0).",
                                      "Tekst jednego z pól zawiera niedozwolony znak NUL (o kodzie 0).", {});
                    return false;
                }
                // This must come before the length check, since the characters of malformed text
                // cannot be counted reliably.
                if (!qx::base::isValidUtf8(text)) {
                    refused = refusal(field, "Tekst w polu %1 zawiera nieprawidłowe znaki (bajty spoza kodowania UTF-8).",
                                      "Tekst jednego z pól zawiera nieprawidłowe znaki (bajty spoza kodowania UTF-8).",
                                      {});
                    return false;
                }
                // Checks other than All skip the length alone; the tests for NUL and for valid
                // UTF-8 run in either case.
                const long bound = check == TextCheck::All ? textBound(field) : 0;
                if (bound <= 0) continue;
                const long length = characterCount(text);
                // With a bound of 4, "żółw" passes despite its 7 bytes, while "żółwie" with 6
                // characters is refused.
                if (length > bound) {
                    refused = refusal(field, "Tekst w polu %1 jest za długi (liczba znaków: %2, najwyżej: %3).",
                                      "Tekst jednego z pól jest za długi (liczba znaków: %1, najwyżej: %2).",
                                      {length, bound});
                    return false;
                }
            }
            return true;
        });
    }
    return refused;
}

} // namespace qx::flg
