/*
 * Opens, fills, closes and navigates a recordset whose rows live in a store that several
 * recordsets can share. Opening by SQL, by command or in memory ends in startCursor(), which
 * resets the cursor and builds the view, a list of pointers to the store's rows. The view is
 * rebuilt on demand, when it is marked dirty or the store's version has moved on, so methods call
 * ensureView() before they trust position_. That index runs from -1 (BOF) to view_.size() (EOF),
 * and the moves check their own rules first, then land through positionAt().
 */
#include "platform/ado/recordset.h"

#include "platform/ado/command.h"
#include "platform/ado/error.h"
#include "platform/ado/identifier.h"
#include "platform/ado/value_codec.h"

#include <algorithm>

namespace qx::ado {

std::shared_ptr<Recordset> Recordset::create() { return std::make_shared<Recordset>(ConstructionKey()); }

namespace {

// Every new recordset starts on this empty store and never changes it: most are opened on rows at
// once and get their own store then; appending a field makes a recordset its own first.
const std::shared_ptr<RowStore>& emptyStore()
{
    static const auto store = std::make_shared<RowStore>();
    return store;
}

} // namespace

Recordset::Recordset(ConstructionKey) : store_(emptyStore()) {}

// A closed recordset's store holds no rows (closing one leaves its fields on a new store), and a
// store shared is copied before its fields change or rows come.
std::shared_ptr<Recordset> Recordset::createLike(const Recordset& model)
{
    if (model.open_)
        fail(ErrorClass::ObjectOpen, "Wzorem pól może być tylko zamknięty zestaw rekordów.");
    auto recordset = create();
    recordset->store_ = model.store_;
    return recordset;
}

Recordset::~Recordset() = default;

void Recordset::failClosed() { fail(ErrorClass::ObjectClosed); }

// The member defaults (server cursor, forward only) make this true: recordCount() then gives -1
// and moves back fail, although the view holds the rows all the same.
bool Recordset::forwardOnly() const { return cursorLocation_ != adUseClient && cursorType_ == adOpenForwardOnly; }

void Recordset::setCursorLocation(CursorLocationEnum location)
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    cursorLocation_ = location;
}

void Recordset::setCursorType(CursorTypeEnum type)
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    cursorType_ = type;
}

void Recordset::setLockType(LockTypeEnum type)
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    lockType_ = type;
}

void Recordset::setSource(std::string source)
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    source_ = std::move(source);
    // The bound values belonged to the statement just replaced.
    sourceParams_.clear();
}

// Allowed while the recordset is open, unlike the setters above, so that it can be disconnected
// and attached again; a connection given must itself be open.
void Recordset::setActiveConnection(std::shared_ptr<Connection> connection)
{
    if (connection && connection->state() != adStateOpen)
        fail(ErrorClass::ObjectClosed, "Połączenie jest zamknięte.");
    connection_ = std::move(connection);
}

Fields& Recordset::fields()
{
    fields_.sync();
    return fields_;
}

void Recordset::open(std::string_view source, std::shared_ptr<Connection> connection, CursorTypeEnum cursorType,
                     LockTypeEnum lockType, long options)
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    // adCmdUnspecified is -1 in ADO, with every bit set: without the sign test it would pass for
    // adCmdFile.
    if (options > 0 && (options & adCmdFile))
        return openFile(std::filesystem::path(std::string(source)));
    if (!connection)
        connection = connection_;
    // The connection falls back to the recordset's own before this test, so only a recordset with
    // no connection at all opens in memory; with one, an empty source means the source set before.
    if (source.empty() && !connection)
        return open();
    if (!connection)
        fail(ErrorClass::InvalidArgument, "Brak połączenia dla źródła danych.");
    if (source.empty())
        source = source_;
    // adCmdTable must be the whole low byte, while adCmdTableDirect lies above that byte and is
    // tested by its own bit. For a table, source_ ends up holding the SELECT built here, not the
    // table's name.
    const bool table = options > 0 && ((options & 0xFF) == adCmdTable || (options & adCmdTableDirect));
    const std::string sql = table ? "SELECT * FROM " + quotedObjectName(source) : std::string(source);
    // Runs before any member changes: a statement that throws leaves the recordset closed, with
    // its old fields and source.
    auto result = connection->run(sql, {}, false);
    sourceParams_.clear();
    openResult(std::move(result), std::move(connection), sql, cursorType, lockType);
}

void Recordset::open(Command& command, CursorTypeEnum cursorType, LockTypeEnum lockType)
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    if (!command.activeConnection())
        fail(ErrorClass::IllegalOperation, "Polecenie nie ma aktywnego połączenia.");
    auto prepared = command.prepare();
    auto result = command.activeConnection()->run(prepared.sql, prepared.params, false);
    // The outputs must be read before the result is moved into the recordset.
    command.readOutputs(result.get());
    openResult(std::move(result), command.activeConnection(), prepared.sql, cursorType, lockType);
    sourceParams_ = std::move(prepared.params);
}

// Opens the appended fields as an empty recordset. A store still shared, as after createLike(),
// has more than one owner and is replaced by a new one with the same fields, so rows added here
// stay out of the other recordset.
void Recordset::open()
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    if (store_->fields.empty())
        fail(ErrorClass::IllegalOperation, "Zestaw rekordów nie ma pól.");
    // A closed recordset's own store holds no rows: it is the new one already.
    if (store_.use_count() != 1 || store_->size() != 0)
        store_ = std::make_shared<RowStore>(store_->fields);
    // Read-only is the default lock and would leave an empty recordset that nobody can fill;
    // another lock type set before is kept.
    if (lockType_ == adLockReadOnly || lockType_ == adLockUnspecified)
        lockType_ = adLockBatchOptimistic;
    cursorType_ = adOpenStatic;
    cursorLocation_ = adUseClient;
    startCursor();
}

void Recordset::openResult(PgResultPtr result, std::shared_ptr<Connection> connection, std::string source,
                           CursorTypeEnum cursorType, LockTypeEnum lockType)
{
    if (open_)
        fail(ErrorClass::ObjectOpen);
    // The result is described while it is still held here, since the store takes it over in the
    // next step. Unspecified cursor and lock types leave the properties as they were set.
    auto fieldList = describeResult(result.get(), *connection);
    store_ = std::make_shared<RowStore>(std::move(fieldList), std::move(result));
    connection_ = std::move(connection);
    source_ = std::move(source);
    if (cursorType != adOpenUnspecified)
        cursorType_ = cursorType;
    if (lockType != adLockUnspecified)
        lockType_ = lockType;
    // A client cursor is always static, as ADO's client cursor engine makes it.
    if (cursorLocation_ == adUseClient)
        cursorType_ = adOpenStatic;
    startCursor();
}

// Filter and sort go first because they name fields by their index in the old store. Position 0 is
// the first row, or, with no rows, the state in which bof() and eof() are both true.
void Recordset::startCursor()
{
    open_ = true;
    filter_ = {};
    filterText_.clear();
    sortKeys_.clear();
    sortText_.clear();
    onRemovedRow_ = false;
    removedRow_ = nullptr;
    // The old view and the row read in pieces point into the rows just replaced.
    view_.clear();
    chunkRow_ = nullptr;
    viewDirty_ = true;
    position_ = 0;
    ensureView();
}

void Recordset::close()
{
    requireOpen();
    // An edit or a new row under way refers to the store replaced below, so it is given up while
    // that store is still there.
    if (adding_ || edit_)
        cancelUpdate();
    // Only this recordset lets go of the rows: clones hold the old store and keep theirs.
    // Connection and source stay, ready for another open.
    store_ = std::make_shared<RowStore>(store_->fields);
    open_ = false;
    removedRow_ = nullptr;
    chunkRow_ = nullptr;
    view_.clear();
    position_ = -1;
    filter_ = {};
    filterText_.clear();
    sortKeys_.clear();
    sortText_.clear();
}

void Recordset::addCopies(Recordset& source, const std::vector<std::size_t>& sourceFields)
{
    requireUpdatable();
    source.requireOpen();
    const auto& fields = store_->fields;
    // A recordset disconnected from its query has no connection either, so the fields are asked
    // too: one with a database type refuses the copies.
    const bool inMemory = !connection_ && std::none_of(fields.begin(), fields.end(), [](const FieldInfo& field) {
        return field.pgType != 0;
    });
    if (!inMemory)
        fail(ErrorClass::IllegalOperation, "Kopie wierszy przyjmuje tylko zestaw rekordów utworzony w pamięci.");
    if (sourceFields.size() != fields.size())
        fail(ErrorClass::InvalidArgument, "Kopia wierszy nie wskazuje źródła każdego pola.");
    // The whole mapping is checked before the first row is added, so a wrong index adds nothing.
    for (const std::size_t from : sourceFields)
        if (from != kNoField && from >= source.store_->fields.size())
            fail(ErrorClass::ItemNotFound, "Brak pola o numerze " + std::to_string(from) + ".");
    leaveRow();
    source.leaveRow();
    source.ensureView();
    if (source.view_.empty())
        return;
    const auto& sourceInfo = source.store_->fields;
    const Row* last = nullptr;
    for (const Row* original : source.view_) {
        Values values;
        values.reserve(sourceFields.size());
        for (std::size_t i = 0; i < sourceFields.size(); ++i) {
            const std::size_t from = sourceFields[i];
            if (from == kNoField) {
                values.emplace_back();
                continue;
            }
            // A field's values have its type already (or are NULL): one of the same type takes them as they are.
            com::Variant value = source.store_->current(*original, from);
            if (fields[i].type == sourceInfo[from].type)
                values.push_back(std::move(value));
            else
                values.push_back(coerceToField(fields[i], std::move(value)));
        }
        last = &store_->addRow(std::move(values));
    }
    // An index of view_.size() is EOF, where a walk through the source would have ended.
    source.positionAt(static_cast<long>(source.view_.size()));
    store_->changed();
    viewDirty_ = true;
    view_.clear();
    ensureView();
    // The last copy is looked up by its address, since a sort can place it anywhere in the view;
    // when the filter hides it, the cursor stands at EOF.
    const auto it = std::find(view_.begin(), view_.end(), last);
    position_ = it == view_.end() ? static_cast<long>(view_.size()) : static_cast<long>(it - view_.begin());
    onRemovedRow_ = false;
    removedRow_ = nullptr;
}

// Navigation ------------------------------------------------------------------------------------

void Recordset::failNoCurrentRow() const
{
    if (onRemovedRow_)
        fail(ErrorClass::NoCurrentRecord, "Bieżący rekord został usunięty.");
    fail(ErrorClass::NoCurrentRecord);
}

// A row being added counts as a current row, so neither bof() nor eof() is true during addNew(),
// even with an empty view.
bool Recordset::bof()
{
    requireOpen();
    if (adding_)
        return false;
    ensureView();
    return position_ < 0 || view_.empty();
}

bool Recordset::eof()
{
    requireOpen();
    if (adding_)
        return false;
    ensureView();
    return position_ >= static_cast<long>(view_.size()) || view_.empty();
}

// Counts the rows of the view, so those hidden by the filter are left out.
long Recordset::recordCount()
{
    requireOpen();
    if (forwardOnly())
        return -1;
    ensureView();
    return static_cast<long>(view_.size());
}

long Recordset::absolutePosition()
{
    requireOpen();
    ensureView();
    if (adding_)
        return adPosUnknown;
    if (view_.empty())
        return adPosUnknown;
    if (position_ < 0)
        return adPosBOF;
    if (position_ >= static_cast<long>(view_.size()))
        return adPosEOF;
    return position_ + 1;
}

// Positions count from 1: position 1 is index 0, and in a view of three rows 4 is refused rather
// than taken as EOF. The negative codes of absolutePosition() are refused as well.
void Recordset::setAbsolutePosition(long position)
{
    requireOpen();
    ensureView();
    if (position < 1 || position > static_cast<long>(view_.size()))
        fail(ErrorClass::InvalidArgument, "Pozycja " + std::to_string(position) + " jest poza zestawem rekordów.");
    positionAt(position - 1);
}

// The row's id, not its index, so the bookmark still finds the row after a new sort.
com::Variant Recordset::bookmark()
{
    return com::Variant(static_cast<double>(requireCurrentRow().id));
}

// Searches the view from its start, so a row that the filter hides now is not found and the call
// fails.
long Recordset::bookmarkIndex(double bookmark)
{
    ensureView();
    for (std::size_t i = 0; i < view_.size(); ++i)
        if (view_[i]->id == bookmark)
            return static_cast<long>(i);
    fail(ErrorClass::InvalidArgument, "Zakładka nie wskazuje rekordu tego zestawu.");
}

double Recordset::bookmarkNumber(const com::Variant& bookmark)
{
    if (bookmark.vt() == VT_R8)
        return bookmark.get<VT_R8>(); // as bookmark() gives it
    com::Variant number;
    // The invariant locale makes a bookmark given as text read the same under any regional
    // settings.
    if (FAILED(com::changeType(number, bookmark, VT_R8, 0, com::Locale::invariant())))
        fail(ErrorClass::InvalidArgument, "Nieprawidłowa zakładka.");
    return number.get<VT_R8>();
}

void Recordset::setBookmark(const com::Variant& bookmark)
{
    requireOpen();
    positionAt(bookmarkIndex(bookmarkNumber(bookmark)));
}

std::optional<long> Recordset::startIndex(const com::Variant& start)
{
    if (start.isEmpty())
        return std::nullopt;
    const double number = bookmarkNumber(start);
    ensureView();
    if (number == static_cast<double>(adBookmarkCurrent))
        return std::nullopt;
    if (number == static_cast<double>(adBookmarkFirst))
        return 0;
    // Gives -1 for an empty view; move() has requireRows() refuse such a view before it uses the
    // index.
    if (number == static_cast<double>(adBookmarkLast))
        return static_cast<long>(view_.size()) - 1;
    return bookmarkIndex(number);
}

// The row is left before the view is brought up to date, and only then is the index clamped: with
// three rows, 10 becomes 3 (EOF) and -5 becomes -1 (BOF). Landing anywhere ends the state of
// standing on a removed row.
void Recordset::positionAt(long index)
{
    leaveRow();
    ensureView();
    position_ = std::clamp(index, -1L, static_cast<long>(view_.size()));
    onRemovedRow_ = false;
    removedRow_ = nullptr;
}

// moveNext(), movePrevious() and move() test position_ only after this call, because it may
// rebuild the view.
void Recordset::requireRows(bool fromCurrentRow)
{
    leaveRow();
    ensureView();
    // Walking on from a row just deleted is how every row is deleted in turn; it ends at EOF.
    if (view_.empty() && !(fromCurrentRow && onRemovedRow_))
        fail(ErrorClass::NoCurrentRecord, "Zestaw rekordów jest pusty: nie ma rekordu, na który można przejść.");
}

void Recordset::moveFirst()
{
    requireOpen();
    // Going to the first row is still allowed while the cursor has not passed it.
    if (forwardOnly() && position_ > 0)
        fail(ErrorClass::FeatureNotAvailable, "Kursor tylko do przodu nie wraca do początku.");
    requireRows(false);
    positionAt(0);
}

void Recordset::moveLast()
{
    requireOpen();
    if (forwardOnly())
        fail(ErrorClass::FeatureNotAvailable, "Kursor tylko do przodu nie przechodzi na koniec.");
    requireRows(false);
    positionAt(static_cast<long>(view_.size()) - 1);
}

void Recordset::moveNext()
{
    requireOpen();
    requireRows(true);
    if (!onRemovedRow_ && position_ >= static_cast<long>(view_.size()))
        fail(ErrorClass::NoCurrentRecord, "Zestaw jest już za ostatnim rekordem.");
    // After a removal the next row already stands at position_. With rows A, B, C and B removed at
    // index 1, C is now at 1: adding one would skip it. When C is removed instead, index 2 equals
    // the new size, which is EOF.
    positionAt(onRemovedRow_ ? position_ : position_ + 1);
}

void Recordset::movePrevious()
{
    requireOpen();
    if (forwardOnly())
        fail(ErrorClass::FeatureNotAvailable, "Kursor tylko do przodu nie cofa się.");
    requireRows(true);
    if (position_ < 0)
        fail(ErrorClass::NoCurrentRecord, "Zestaw jest już przed pierwszym rekordem.");
    // A removed row needs no special case here: the row before it is still at position_ - 1. From
    // EOF the same step reaches the last row.
    positionAt(position_ - 1);
}

void Recordset::move(long records, const com::Variant& start)
{
    requireOpen();
    leaveRow();
    const auto index = startIndex(start);
    // An explicit start needs rows in the view; a relative move may also begin on a row just
    // removed.
    requireRows(!index);
    long from = 0;
    if (index) {
        from = *index;
    } else if (records == 0) {
        // Moving by 0 stays where it is but still demands a current row, so it fails at BOF, at
        // EOF and on a removed row.
        requireCurrentRow();
        return;
    } else if (records > 0) {
        if (!onRemovedRow_ && position_ >= static_cast<long>(view_.size()))
            fail(ErrorClass::NoCurrentRecord, "Zestaw jest już za ostatnim rekordem.");
        // One less on a removed row, so that move(1) lands on position_, as moveNext() does.
        from = onRemovedRow_ ? position_ - 1 : position_;
    } else {
        if (position_ < 0)
            fail(ErrorClass::NoCurrentRecord, "Zestaw jest już przed pierwszym rekordem.");
        from = position_;
    }
    const long target = from + records;
    // Compared with where the cursor stands, not with the start: from index 2, a start at the
    // first row with 1 record gives target 1 and is refused. Targets beyond the rows are left to
    // positionAt() to clamp.
    if (forwardOnly() && target < position_)
        fail(ErrorClass::FeatureNotAvailable, "Kursor tylko do przodu nie cofa się.");
    positionAt(target);
}

} // namespace qx::ado
