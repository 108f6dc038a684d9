#pragma once
// Recordsets with a client cursor, as the system's code uses ADO's: opened on a connection or made in
// memory with Fields.Append, navigated, filtered, sorted and searched, edited row by row, and written
// back either at once (optimistic locks) or in one batch (batch-optimistic locks, also after being
// disconnected and re-attached). Clones share the rows: what one of them deletes is gone from all.

#include "platform/ado/connection.h"
#include "platform/ado/enums.h"
#include "platform/ado/filter_criteria.h"
#include "platform/ado/row_list.h"
#include "platform/ado/row_store.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qx::ado {

class Command;
class Recordset;

class Field {
public:
    const std::string& name() const;
    DataTypeEnum type() const;
    long definedSize() const;
    // Bytes of the current value (characters of UTF-8 text count as their bytes); 0 for NULL.
    long actualSize() const;
    unsigned char precision() const;
    unsigned char numericScale() const;
    long attributes() const;
    const FieldInfo& info() const;

    com::Variant value() const;
    // Converts the value to the field's type; starts an edit of the current row. Throws DbException.
    void setValue(const com::Variant& value);
    com::Variant originalValue() const;
    // The value in the database as last read or written.
    com::Variant underlyingValue() const;

    // Long data piece by piece: the first AppendChunk of an edit replaces the value, later ones add
    // to it; GetChunk reads on from where the previous call of the same row stopped (NULL at the end).
    void appendChunk(const com::Variant& data);
    com::Variant getChunk(long length);

private:
    friend class Fields;
    // Only the room of a field not made yet, which nothing reads (Fields makes each before showing
    // it): every recordset has this room for its first fields, and most are made and dropped often.
    Field() = default;
    Field(Recordset& owner, std::size_t index) : owner_(&owner), index_(index) {}

    Recordset* owner_;
    std::size_t index_;
};

// A field to append: its name, type, size and attributes (adFldUnspecified: updatable and nullable).
struct FieldDefinition {
    std::string name;
    DataTypeEnum type = adEmpty;
    long definedSize = 0;
    long attributes = adFldUnspecified;
};

class Fields {
public:
    long count() const;
    // Throws DbException(ItemNotFound) for an index outside the collection or an unknown name;
    // names are compared without case.
    Field& item(long index);
    Field& item(std::string_view name);
    Field& operator[](long index) { return item(index); }
    Field& operator[](std::string_view name) { return item(name); }
    // nullptr for an unknown name.
    Field* find(std::string_view name);

    // Only while the recordset is closed and has no rows of a query.
    void append(std::string name, DataTypeEnum type, long definedSize = 0, long attributes = adFldUnspecified);
    // All of them at once: one check of the state and of the names, one block of fields.
    void append(std::vector<FieldDefinition> definitions);
    void remove(long index);

private:
    friend class Recordset;
    explicit Fields(Recordset& owner) : owner_(owner) {}
    void sync();
    // One of the fields shown, by its index.
    Field& at(std::size_t index);

    Recordset& owner_;
    // The fields stay where they are while the recordset lives (callers keep references to them):
    // the first ones in the collection itself, which most recordsets never outgrow, then one block
    // for the new ones at each growth beyond them. A collection that shrinks keeps them, and shows
    // again the fields they hold when it grows back.
    static constexpr std::size_t kInline = 16;
    Field inline_[kInline];
    std::vector<std::vector<Field>> blocks_;
    std::size_t made_ = 0;  // the fields made
    std::size_t shown_ = 0; // the fields shown
};

class Recordset : public std::enable_shared_from_this<Recordset> {
    // Only create() holds one: the object and its count are made in one allocation.
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    static std::shared_ptr<Recordset> create();
    explicit Recordset(ConstructionKey);
    // A new closed recordset with the fields of `model`, a closed one, as appending them again would
    // make them: the two share them until either changes its fields.
    static std::shared_ptr<Recordset> createLike(const Recordset& model);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens the rows of `source` (SQL text, a table name with adCmdTable) on the connection, or,
    // without source and connection, the fields appended before as an empty recordset in memory.
    void open(std::string_view source, std::shared_ptr<Connection> connection,
              CursorTypeEnum cursorType = adOpenUnspecified, LockTypeEnum lockType = adLockUnspecified,
              long options = adCmdUnspecified);
    void open(Command& command, CursorTypeEnum cursorType = adOpenUnspecified,
              LockTypeEnum lockType = adLockUnspecified);
    void open();
    // The rows of an already executed statement (Connection::execute, Command::execute).
    void openResult(PgResultPtr result, std::shared_ptr<Connection> connection, std::string source,
                    CursorTypeEnum cursorType, LockTypeEnum lockType);
    void close();
    ObjectStateEnum state() const { return open_ ? adStateOpen : adStateClosed; }

    CursorLocationEnum cursorLocation() const { return cursorLocation_; }
    void setCursorLocation(CursorLocationEnum location);
    CursorTypeEnum cursorType() const { return cursorType_; }
    void setCursorType(CursorTypeEnum type);
    LockTypeEnum lockType() const { return lockType_; }
    void setLockType(LockTypeEnum type);
    const std::string& source() const { return source_; }
    void setSource(std::string source);

    // nullptr disconnects; the rows and their pending changes stay.
    std::shared_ptr<Connection> activeConnection() const { return connection_; }
    void setActiveConnection(std::shared_ptr<Connection> connection);

    Fields& fields();
    // What the fields are, without the collection that shows them.
    const FieldList& fieldDescriptions() const { return store_->fields; }

    bool bof();
    bool eof();
    long recordCount();
    long absolutePosition();
    void setAbsolutePosition(long position);
    com::Variant bookmark();
    void setBookmark(const com::Variant& bookmark);

    // Every move fails on an empty view (BOF and EOF both true), and moving on from EOF (back from
    // BOF) fails. A start (of Move and Find) is EMPTY or adBookmarkCurrent for the current row,
    // adBookmarkFirst or adBookmarkLast for the first or last row of the view (its filter and sort
    // applied), or a bookmark; bookmarks are never one of those three numbers.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(long records, const com::Variant& start = {});

    EditModeEnum editMode() const;
    long status();
    // The current row's values, as Field::value reads them one by one.
    Values rowValues();
    // The same values without a copy where the row holds its own (an edit, a changed or added row),
    // else read into `read`; the reference lasts until the row changes or the cursor moves.
    const Values& rowValues(Values& read);
    // Field::setValue of each change in turn, the row's values read once: `row` is what rowValues()
    // gave for the current row, with nothing changed since.
    void setFieldValues(Values row, const std::vector<std::pair<std::size_t, com::Variant>>& changes);
    void addNew();
    void update();
    void cancelUpdate();
    void deleteRecords(AffectEnum affect = adAffectCurrent);
    // Copies of the rows `source` shows, added in one step as AddNew, setting the values and Update
    // would add them one by one, walking `source` from its first row to EOF: field i takes the
    // source's field sourceFields[i] converted to its type, or stays EMPTY where that is kNoField.
    // Only on a recordset made in memory, whose fields take any value and which writes nothing.
    static constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
    void addCopies(Recordset& source, const std::vector<std::size_t>& sourceFields);
    void updateBatch(AffectEnum affect = adAffectAll);
    // The pending rows of every recordset, as updateBatch(adAffectAll) of each in turn would write
    // them, in one transaction and one round trip on their common connection; `checkDeferred` checks
    // the deferred foreign keys at its end. Conflicts are reported for the first recordset with any.
    static void updateBatches(const std::vector<Recordset*>& recordsets, bool checkDeferred);
    void cancelBatch(AffectEnum affect = adAffectAll);
    // The rows as they are now, pending changes included, and putting them back: for rows that a
    // batch wrote inside a transaction that did not commit, which must be written again. An edit
    // under way is cancelled first. Only rows kept from this recordset's own rows are taken.
    RowStore::Kept keepRows() const;
    void restoreRows(const RowStore::Kept& kept);
    void requery();

    // A criteria string ("" for none) or a FilterGroupEnum value.
    com::Variant filter() const;
    void setFilter(const com::Variant& filter);
    const std::string& sort() const { return sortText_; }
    void setSort(std::string_view sort);
    // Moves to the first row from `start`, skipping `skipRecords` rows, that meets the one clause, or
    // to EOF (BOF when searching backwards) when none does. From the current row at EOF a forward
    // search finds nothing, as does a backward one at BOF.
    void find(std::string_view criteria, long skipRecords = 0, SearchDirectionEnum direction = adSearchForward,
              const com::Variant& start = {});

    std::shared_ptr<Recordset> clone(LockTypeEnum lockType = adLockUnspecified);
    // The values of each row a new clone would walk (every row, whatever this cursor's filter and
    // sort), in its order, as the rows hold them (an edit of this cursor not updated yet is not
    // theirs); the cursor stays where it is. `visit` returning false ends the walk.
    template <class Visit> void visitRows(Visit&& visit) const
    {
        requireOpen();
        Values read;
        for (std::size_t i = 0; i < store_->size(); ++i) {
            const Row& row = store_->row(i);
            if (row.gone || row.adding || row.deleted)
                continue;
            const Values* values = row.current();
            if (!values) {
                store_->readOriginalValues(row, read);
                values = &read;
            }
            if (!visit(*values))
                return;
        }
    }

    // Persistence in the XML rowset format: the rows the filter shows, with their pending changes.
    // The binary format (adPersistADTG) is not available.
    std::string saveXml();
    void save(const std::filesystem::path& file, PersistFormatEnum format = adPersistXML);
    void save(IStream* stream, PersistFormatEnum format = adPersistXML);
    // Opens a saved recordset: disconnected, batch-optimistic when it was updatable, read-only otherwise.
    void openXml(std::string_view xml);
    void openFile(const std::filesystem::path& file);
    void open(IStream* stream);

private:
    friend class Field;
    friend class Fields;

    struct SortKey {
        std::size_t field;
        bool descending;
    };
    struct ResolvedClause {
        std::size_t field;
        Comparison clause;
        com::Variant value;
    };
    using FilterState = std::variant<std::monostate, std::vector<std::vector<ResolvedClause>>, FilterGroupEnum>;

    // Opened on the rows of store_: no filter, no sort, on the first row.
    void startCursor();
    // Every value read passes the next few: inline, their failures and rebuilds out of line.
    void requireOpen() const
    {
        if (!open_)
            failClosed();
    }
    [[noreturn]] static void failClosed();
    void requireUpdatable() const;
    bool forwardOnly() const;
    Row* currentRow()
    {
        if (adding_)
            return adding_;
        ensureView();
        if (onRemovedRow_ || position_ < 0 || position_ >= static_cast<long>(view_.size()))
            return nullptr;
        return view_[static_cast<std::size_t>(position_)];
    }
    Row& requireCurrentRow()
    {
        requireOpen();
        Row* row = currentRow();
        if (!row)
            failNoCurrentRow();
        return *row;
    }
    [[noreturn]] void failNoCurrentRow() const;
    void ensureView()
    {
        if (viewDirty_ || viewVersion_ != store_->version())
            rebuildView();
    }
    void rebuildView();
    bool visible(const Row& row) const;
    bool matches(const Row& row, const std::vector<ResolvedClause>& group) const;
    ResolvedClause resolve(const Comparison& clause) const;
    std::size_t fieldIndex(std::string_view name) const;
    void positionAt(long index);
    // Leaves the current row; fails when the view has no rows, unless the move is relative to a
    // current row that was just removed.
    void requireRows(bool fromCurrentRow);
    double bookmarkNumber(const com::Variant& bookmark);
    long bookmarkIndex(double bookmark);
    // The view index of a start argument; nullopt for the current row.
    std::optional<long> startIndex(const com::Variant& start);
    void leaveRow();
    // The rows updateBatch(affect) writes; and, once written, the rows the batch affected.
    std::vector<Row*> batchRows(AffectEnum affect);
    void noteWritten(const std::vector<Row*>& rows);
    bool writesAtOnce() const;
    void finishAdd();

    // Edits of the current row, kept apart until Update.
    com::Variant fieldValue(std::size_t field)
    {
        const Row& row = requireCurrentRow();
        if (edit_ && editRow_ == &row)
            return (*edit_)[field];
        return store_->current(row, field);
    }
    void setFieldValue(std::size_t field, com::Variant value);
    Values& editBuffer(Values* read = nullptr);
    void appendChunk(std::size_t field, const com::Variant& data);
    com::Variant getChunk(std::size_t field, long length);

    std::shared_ptr<RowStore> store_;
    std::shared_ptr<Connection> connection_;
    std::string source_;
    std::vector<BoundValue> sourceParams_;
    CursorLocationEnum cursorLocation_ = adUseServer;
    CursorTypeEnum cursorType_ = adOpenForwardOnly;
    LockTypeEnum lockType_ = adLockReadOnly;
    bool open_ = false;
    Fields fields_{*this};

    RowList view_;
    std::uint64_t viewVersion_ = 0;
    bool viewDirty_ = true;
    long position_ = -1; // index into view_; -1 before the first row, view_.size() after the last
    bool onRemovedRow_ = false; // the current row left the view; the next row already stands at position_
    const Row* removedRow_ = nullptr; // that row, while it is still the current one
    FilterState filter_;
    std::string filterText_;
    std::string sortText_;
    std::vector<SortKey> sortKeys_;

    Row* adding_ = nullptr;
    Row* editRow_ = nullptr;
    std::optional<Values> edit_;
    std::vector<bool> chunkStarted_;
    Row* chunkRow_ = nullptr;
    std::vector<std::size_t> chunkOffset_;
};

} // namespace qx::ado
