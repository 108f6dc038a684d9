// Editing rows: field values, AddNew, Update, Delete and the batch of pending changes.

#include "platform/ado/recordset.h"

#include "platform/ado/error.h"
#include "platform/ado/row_writer.h"
#include "platform/ado/value_codec.h"

namespace qx::ado {

using com::Variant;

// A change passes through three stages: values collect in edit_, or in the new row itself while
// adding_ is set; update() moves them into the shared store; then the row is written at once or
// stays pending for updateBatch, depending on the lock. Methods that need the row settled call
// leaveRow() first, which finishes an open add or edit. Deleted rows and abandoned adds stay in
// the store, marked deleted or gone, so loops over the store must check these flags.
void Recordset::requireUpdatable() const
{
    requireOpen();
    if (lockType_ == adLockReadOnly)
        fail(ErrorClass::FeatureNotAvailable, "Zestaw rekordów jest tylko do odczytu.");
}

// The lock alone is not enough: a recordset opened from XML has no connection, so its changes only
// wait in the store.
bool Recordset::writesAtOnce() const
{
    return connection_ && (lockType_ == adLockOptimistic || lockType_ == adLockPessimistic);
}

EditModeEnum Recordset::editMode() const
{
    if (adding_)
        return adEditAdd;
    if (edit_)
        return adEditInProgress;
    return adEditNone;
}

long Recordset::status()
{
    requireOpen();
    ensureView();
    // Once the current row has left the view, its state comes from removedRow_, which rebuildView
    // remembered.
    if (!adding_ && onRemovedRow_ && removedRow_)
        return adRecDeleted | (removedRow_->conflict ? adRecConcurrencyViolation : 0);
    const Row& row = requireCurrentRow();
    // The first match wins, so a row both added and deleted reports adRecNew. The conflict flag is
    // combined with the result.
    long status = row.added ? adRecNew : (row.deleted ? adRecDeleted : (row.modified ? adRecModified : adRecUnmodified));
    if (row.conflict)
        status |= adRecConcurrencyViolation;
    return status;
}

// `read`, when given, holds the current row's values as read just before.
Values& Recordset::editBuffer(Values* read)
{
    Row& row = requireCurrentRow();
    if (adding_)
        return *adding_->current();
    // The edit works on separate values, so the store keeps the old ones until update(), and
    // cancelUpdate() only has to drop the edit. Values given in `read` are moved out of the
    // caller's object.
    if (!edit_ || editRow_ != &row) {
        edit_ = read ? std::move(*read) : store_->currentValues(row);
        editRow_ = &row;
    }
    return *edit_;
}

namespace {

// Raises why the field may not take the value.
void requireSettable(const FieldInfo& info, const Variant& value)
{
    // Fields made in memory take any value; a server column only when it may be written.
    if (info.pgType != 0 && !(info.attributes & (adFldUpdatable | adFldUnknownUpdatable)))
        fail(ErrorClass::IllegalOperation, "Pola „" + info.name + "” nie można zmieniać.");
    if (value.isNull() && !(info.attributes & adFldIsNullable) && info.pgType != 0)
        fail(ErrorClass::DataConversion, "Pole „" + info.name + "” nie może być puste.");
}

} // namespace

void Recordset::setFieldValue(std::size_t field, Variant value)
{
    requireUpdatable();
    const FieldInfo& info = store_->fields[field];
    requireSettable(info, value);
    // The right side of the assignment runs first, so a value that cannot be converted throws
    // before an edit is opened.
    editBuffer()[field] = coerceToField(info, std::move(value));
}

Values Recordset::rowValues()
{
    const Row& row = requireCurrentRow();
    if (edit_ && editRow_ == &row)
        return *edit_;
    return store_->currentValues(row);
}

// Avoids a copy: the result refers to the open edit, to values the row holds, or to `read`, which
// is filled only in the last case. The caller must keep `read` alive while using the result.
const Values& Recordset::rowValues(Values& read)
{
    const Row& row = requireCurrentRow();
    if (edit_ && editRow_ == &row)
        return *edit_;
    if (const Values* held = row.current())
        return *held;
    store_->readOriginalValues(row, read);
    return read;
}

// `row` must hold the current row's values. The first change moves it into the edit buffer unless
// an edit is already open; later changes write into that same buffer.
void Recordset::setFieldValues(Values row, const std::vector<std::pair<std::size_t, Variant>>& changes)
{
    requireUpdatable();
    // Values read from the server's result, not edited, are the row's original ones: kept, writing
    // the row compares and binds them without reading them from the result again.
    Row& current = requireCurrentRow();
    // Must come before the loop, which may move `row` away. Values from an open edit, or from a
    // row that already holds its own, must not be recorded as originals.
    if (!changes.empty() && !current.current() && !current.original() && !(edit_ && editRow_ == &current))
        current.setOriginal(row);
    for (const auto& [field, value] : changes) {
        const FieldInfo& info = store_->fields[field];
        requireSettable(info, value);
        editBuffer(&row)[field] = coerceToField(info, value);
    }
}

void Recordset::addNew()
{
    requireUpdatable();
    // If writing the previous edit throws, no new row has been made yet.
    leaveRow();
    Row& row = store_->addRow();
    row.adding = true;
    adding_ = &row;
}

void Recordset::finishAdd()
{
    Row& row = *adding_;
    if (writesAtOnce())
        writeRows(*connection_, *store_, {&row}); // a failure keeps the add going, nothing is lost
    // Cleared before the view is rebuilt, since rows still being added are left out of it.
    row.adding = false;
    adding_ = nullptr;
    store_->changed();
    viewDirty_ = true;
    // With the old view emptied, the rebuild has no previous row to follow; the position is set
    // from the new row below.
    view_.clear();
    ensureView();
    const auto it = std::find(view_.begin(), view_.end(), &row);
    // A filter may hide the new row: with 4 rows in view and the new one not among them, position_
    // becomes 4, just past the last.
    position_ = it == view_.end() ? static_cast<long>(view_.size()) : static_cast<long>(it - view_.begin());
    onRemovedRow_ = false;
    removedRow_ = nullptr;
}

void Recordset::update()
{
    requireOpen();
    // Ends a run of chunks, so a later appendChunk starts a new value instead of adding to this
    // one.
    chunkRow_ = nullptr;
    if (adding_)
        return finishAdd();
    if (!edit_)
        return;
    Row& row = *editRow_;
    // Taken out before being replaced, so that a failed write can put them back.
    auto previous = row.takeCurrent();
    const bool wasModified = row.modified;
    row.setCurrent(std::move(edit_));
    edit_.reset();
    row.modified = !row.added;
    if (writesAtOnce() && !row.added) {
        try {
            // Conflicts come back as a list; raising the error inside the try sends it through the
            // same rollback as other database errors.
            if (!writeRows(*connection_, *store_, {&row}).empty())
                fail(ErrorClass::Conflict);
        } catch (const DbException&) {
            // The new values must return to edit_ before the previous ones go back into the row.
            // editRow_ is still set, so update() can be called again after a correction.
            edit_ = row.takeCurrent(); // the edit stays open with the user's values
            row.setCurrent(std::move(previous));
            row.modified = wasModified;
            throw;
        }
    }
    editRow_ = nullptr;
    store_->changed();
}

void Recordset::cancelUpdate()
{
    requireOpen();
    chunkRow_ = nullptr;
    if (adding_) {
        // The row is not taken out of the store, only marked; views and the loops over the store
        // skip it.
        adding_->gone = true;
        adding_->adding = false;
        adding_ = nullptr;
        store_->changed();
        return;
    }
    // The edited values were only in edit_, so the store has not changed and its views stay valid.
    edit_.reset();
    editRow_ = nullptr;
}

// An error from update() passes through, so the calling operation stops before it moves off the
// row.
void Recordset::leaveRow()
{
    chunkRow_ = nullptr;
    if (adding_ || edit_)
        update();
}

void Recordset::deleteRecords(AffectEnum affect)
{
    requireUpdatable();
    if (adding_) {
        cancelUpdate();
        return;
    }
    // Otherwise the next leaveRow() would write the unsaved edit, perhaps into a row just deleted.
    edit_.reset();
    editRow_ = nullptr;
    std::vector<Row*> rows;
    if (affect == adAffectCurrent) {
        rows.push_back(&requireCurrentRow());
    } else if (affect == adAffectGroup) {
        // The group is what the view shows, filter included; the last branch also takes rows the
        // filter hides.
        ensureView();
        rows.assign(view_.begin(), view_.end());
    } else {
        for (std::size_t i = 0; i < store_->size(); ++i)
            if (const Row& row = store_->row(i); !row.deleted && !row.gone && !row.adding)
                rows.push_back(&store_->row(i));
    }
    for (Row* row : rows)
        row->deleted = true;
    if (writesAtOnce()) {
        std::vector<Row*> written;
        // Rows that exist only here have nothing to delete in the database; they are marked gone
        // further down.
        for (Row* row : rows)
            if (!row->added)
                written.push_back(row);
        try {
            if (!writeRows(*connection_, *store_, written).empty())
                fail(ErrorClass::Conflict);
        } catch (const DbException&) {
            for (Row* row : written)
                if (!row->gone)
                    row->deleted = false; // still in the database: the row stays in view
            store_->changed();
            throw;
        }
    }
    store_->affected.clear();
    for (Row* row : rows) {
        // With three rows deleted under a batch lock, one of them just added, that one is gone at
        // once, the other two stay marked deleted until the batch is written, and all three count
        // as affected.
        if (row->added)
            row->gone = true;
        store_->affected.insert(row->id);
    }
    store_->changed();
}

std::vector<Row*> Recordset::batchRows(AffectEnum affect)
{
    requireOpen();
    // Finishes the open add or edit first, so that it goes into the batch too.
    leaveRow();
    if (!connection_)
        fail(ErrorClass::IllegalOperation, "Zestaw rekordów nie ma aktywnego połączenia.");
    std::vector<Row*> rows;
    if (affect == adAffectCurrent) {
        // The current row is taken even when it has nothing pending; without a current row the
        // batch is empty.
        if (Row* row = currentRow())
            rows.push_back(row);
    } else {
        // adAffectGroup and adAffectAll alike: every pending row, also those the filter hides.
        for (std::size_t i = 0; i < store_->size(); ++i) {
            Row& row = store_->row(i);
            if (!row.gone && row.pending())
                rows.push_back(&row);
        }
    }
    return rows;
}

// Replaces the set of ids that adFilterAffectedRecords shows. It lives in the store, so clones
// share it.
void Recordset::noteWritten(const std::vector<Row*>& rows)
{
    store_->affected.clear();
    for (Row* row : rows)
        store_->affected.insert(row->id);
}

namespace {

void failOnConflicts(const std::vector<Row*>& conflicts)
{
    if (!conflicts.empty())
        fail(ErrorClass::Conflict, "Konfliktów: " + std::to_string(conflicts.size()) +
                                       "; zmiany tych wierszy czekają na ponowny zapis.");
}

} // namespace

void Recordset::updateBatch(AffectEnum affect)
{
    const auto rows = batchRows(affect);
    const auto conflicts = writeRows(*connection_, *store_, rows);
    // Noted before conflicts are raised, so the affected filter shows this batch even after the
    // error.
    noteWritten(rows);
    failOnConflicts(conflicts);
}

void Recordset::updateBatches(const std::vector<Recordset*>& recordsets, bool checkDeferred)
{
    if (recordsets.empty())
        return;
    std::vector<RowBatch> batches;
    batches.reserve(recordsets.size());
    for (Recordset* recordset : recordsets) {
        batches.push_back({recordset->store_.get(), recordset->batchRows(adAffectAll), {}});
        // Connection objects are compared, so two separate connections to one database count as
        // different.
        if (recordset->connection_ != recordsets.front()->connection_)
            fail(ErrorClass::IllegalOperation, "Zestawy rekordów zapisywane razem mają różne połączenia.");
    }
    writeRowBatches(*recordsets.front()->connection_, batches, checkDeferred);
    for (std::size_t i = 0; i < batches.size(); ++i)
        recordsets[i]->noteWritten(batches[i].rows);
    // By now the written rows of all the recordsets are noted. The first batch with conflicts
    // raises the error with its own count: for 0, 2 and 3 conflicts the message says 2.
    for (const RowBatch& batch : batches)
        failOnConflicts(batch.conflicts);
}

void Recordset::cancelBatch(AffectEnum affect)
{
    requireOpen();
    // An open add or edit is dropped whatever `affect` says, as it is not yet among the pending
    // changes.
    cancelUpdate();
    store_->affected.clear();
    for (std::size_t i = 0; i < store_->size(); ++i) {
        Row& row = store_->row(i);
        if (row.gone || !row.pending())
            continue;
        if (affect == adAffectCurrent && &row != currentRow())
            continue;
        if (row.added) {
            row.gone = true;
        } else {
            // Without current values of its own, the row shows its original ones again.
            row.setCurrent(std::nullopt);
            row.modified = false;
            row.deleted = false;
        }
        row.conflict = false;
        store_->affected.insert(row.id);
    }
    store_->changed();
}

RowStore::Kept Recordset::keepRows() const
{
    requireOpen();
    return store_->keep();
}

void Recordset::restoreRows(const RowStore::Kept& kept)
{
    requireOpen();
    // Kept rows belong to one store object and cannot be put into another that has since replaced
    // it.
    if (kept.store != store_.get())
        fail(ErrorClass::IllegalOperation, "Zestaw rekordów został w międzyczasie odczytany ponownie.");
    cancelUpdate();
    store_->putBack(kept);
}

void Recordset::requery()
{
    requireOpen();
    if (adding_ || edit_)
        fail(ErrorClass::IllegalOperation, "Najpierw zakończ edycję rekordu.");
    if (!connection_ || source_.empty())
        fail(ErrorClass::IllegalOperation, "Zestaw rekordów nie ma aktywnego połączenia lub źródła.");
    // Runs before anything is changed, so a failing query leaves the recordset as it was.
    auto result = connection_->run(source_, sourceParams_, false);
    // Kept in the form the caller gave, because field positions and converted values have to be
    // resolved again for the new result.
    const Variant filter = this->filter();
    const std::string sort = sortText_;
    open_ = false;
    try {
        openResult(std::move(result), connection_, source_, cursorType_, lockType_);
    } catch (const DbException&) {
        open_ = true; // the rows read before stay, as they were
        throw;
    }
    if (!sort.empty())
        setSort(sort);
    // With no filter set, filter() gives empty text; a condition or a group constant is applied
    // again.
    if (!(filter.vt() == VT_BSTR && filter.get<VT_BSTR>().str().empty()))
        setFilter(filter);
}

// Long data ---------------------------------------------------------------------------------------

void Recordset::appendChunk(std::size_t field, const Variant& data)
{
    requireUpdatable();
    const FieldInfo& info = store_->fields[field];
    if (!(info.attributes & adFldLong))
        fail(ErrorClass::FeatureNotAvailable, "Pole „" + info.name + "” nie przyjmuje danych w częściach.");
    Row& row = requireCurrentRow();
    // Progress belongs to one row: on another row the marks and offsets of its fields start over.
    if (chunkRow_ != &row) {
        chunkRow_ = &row;
        chunkStarted_.assign(store_->fields.size(), false);
        chunkOffset_.assign(store_->fields.size(), 0);
    }
    Variant piece = coerceToField(info, data);
    // The first piece replaces the field's value and later ones are joined to it: "ab" and then
    // "cd" gives "abcd", whatever the field held before. A piece of a different kind, such as
    // null, replaces what was collected.
    if (chunkStarted_[field]) {
        const Variant before = fieldValue(field);
        if (piece.vt() == (VT_ARRAY | VT_UI1) && before.vt() == (VT_ARRAY | VT_UI1)) {
            com::ByteArray joined = before.get<VT_ARRAY | VT_UI1>();
            const auto& more = piece.get<VT_ARRAY | VT_UI1>();
            joined.insert(joined.end(), more.begin(), more.end());
            piece = Variant(std::move(joined));
        } else if (piece.vt() == VT_BSTR && before.vt() == VT_BSTR) {
            piece = Variant(before.get<VT_BSTR>().str() + piece.get<VT_BSTR>().str());
        }
    }
    editBuffer()[field] = std::move(piece);
    chunkStarted_[field] = true;
}

// Returns the next part of a long value and remembers in chunkOffset_ how far it got. Reading
// "abcde" by 2 gives "ab", "cd", "e" and then null.
Variant Recordset::getChunk(std::size_t field, long length)
{
    Row& row = requireCurrentRow();
    if (chunkRow_ != &row) {
        chunkRow_ = &row;
        chunkStarted_.assign(store_->fields.size(), false);
        chunkOffset_.assign(store_->fields.size(), 0);
    }
    const Variant value = fieldValue(field);
    std::size_t& offset = chunkOffset_[field];
    if (value.vt() == (VT_ARRAY | VT_UI1)) {
        const auto& bytes = value.get<VT_ARRAY | VT_UI1>();
        if (offset >= bytes.size())
            return Variant::null();
        // A negative length counts as 0 and gives an empty piece without moving the offset; one
        // past the end is cut to what is left.
        const std::size_t count = std::min(bytes.size() - offset, static_cast<std::size_t>(std::max(length, 0L)));
        com::ByteArray piece(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + count));
        offset += count;
        return Variant(std::move(piece));
    }
    if (value.vt() == VT_BSTR) {
        const std::string_view text = value.get<VT_BSTR>().str();
        if (offset >= text.size())
            return Variant::null();
        const std::size_t count = std::min(text.size() - offset, static_cast<std::size_t>(std::max(length, 0L)));
        const std::string piece(text.substr(offset, count));
        offset += count;
        return Variant(piece);
    }
    return value.isNull() || value.isEmpty() ? Variant::null() : value;
}

} // namespace qx::ado
