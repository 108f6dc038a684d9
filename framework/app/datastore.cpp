// Storing data objects: rows with temporary (negative) keys get identifiers, each base recordset is
// made equal to its working recordset and written back in one batch. The whole save is one
// transaction on the main connection, the object's save stages included: a failure anywhere rolls
// it back, reads the base recordsets again and puts the temporary keys, filters and positions of the
// working recordsets back, so that the user can correct the data and save again. After a change by
// another user that save writes the window's data over it, and after a deletion it stores the record
// again; the user is told so.

#include "framework/app/datafactory.h"

#include "framework/app/dataobject.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/error.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/com/com_error.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace qx::app {

namespace {

std::string saveKey(const FLG_DATA_DEF& record, long temporaryKey)
{
    return qx::base::format("%s_%s_%ld", record.szName, record.szKey, temporaryKey);
}

// The temporary key that the identifier replaced for the record, found by the key's prefix.
std::optional<std::int32_t> temporaryKeyOf(const SaveMap& saveMap, const FLG_DATA_DEF& record, std::int32_t identifier)
{
    const std::string prefix = qx::base::format("%s_%s_", record.szName, record.szKey);
    for (const auto& [key, value] : saveMap)
        if (value == identifier && key.starts_with(prefix)) return std::stoi(key.substr(prefix.size()));
    return std::nullopt;
}

std::string equalsCriteria(const char* field, std::int32_t value)
{
    return qx::base::format("%s=%d", field, value);
}

// Moves to the first row whose field holds the value; false when there is none.
bool findRow(qx::ado::Recordset& rows, const char* field, std::int32_t value)
{
    if (rows.bof() && rows.eof()) return false;
    rows.moveFirst();
    rows.find(equalsCriteria(field, value));
    return !rows.eof();
}

void setInteger(qx::ado::Recordset& rows, const char* field, std::int32_t value)
{
    rows.fields()[field].setValue(value);
    rows.update();
}

// For each base field, the working field that gives its value, the extra fields of the definition
// stepped over; -1 for a field a save leaves alone (a GUID, a column that cannot be written).
void workingPlaces(const qx::ado::FieldList& to, qx::ado::Recordset& working, const std::vector<FLG_EXTRA_FIELD>& extras,
                   std::vector<long>& places)
{
    const auto count = static_cast<long>(to.size());
    const auto workingCount = static_cast<long>(working.fieldDescriptions().size());
    const bool withExtras = count != workingCount;
    places.clear();
    places.reserve(static_cast<std::size_t>(count));
    long i = 0;
    for (long j = 0; j < count; ++j, ++i) {
        while (withExtras && static_cast<std::size_t>(i - j) < extras.size() && extras[i - j].position == i) ++i;
        const auto& target = to[static_cast<std::size_t>(j)];
        const bool written = target.type != qx::ado::adGUID &&
                             (target.attributes & (qx::ado::adFldUpdatable | qx::ado::adFldUnknownUpdatable));
        // A place past the working fields fails as reading it would.
        if (written && i >= workingCount) working.fields().item(i);
        places.push_back(written ? i : -1);
    }
}

// The place of a recordset's field among its fields' descriptions, where its row values hold it.
std::size_t placeOf(qx::ado::Recordset& rows, const qx::ado::Field& field)
{
    return static_cast<std::size_t>(&field.info() - rows.fieldDescriptions().begin());
}

// A row's key from its values, as integerValue reads it from the key's field on that row: a key
// column's own type at once.
std::int32_t keyOf(const qx::com::Variant& value, const qx::ado::Field& field)
{
    return value.vt() == VT_I4 ? value.get<VT_I4>() : integerValue(field).value_or(0);
}

void fail(const char* text)
{
    throw qx::base::Error(E_FAIL, text);
}

// Once the base recordsets hold the other user's rows, the next save of the window's rows replaces
// them: the user chooses knowing it.
constexpr const char* kConflictSavedAgain =
    "Ponowne naciśnięcie OK zapisze dane z tego okna w miejsce zmian innego użytkownika. Aby zamiast tego "
    "zobaczyć jego zmiany, należy zamknąć okno bez zapisywania i otworzyć je ponownie.";

// The record itself is gone: the next save stores it again, with its rows as the window has them.
constexpr const char* kDeletedSavedAgain =
    "Inny użytkownik usunął ten rekord. Ponowne naciśnięcie OK zapisze go ponownie, z danymi z tego okna. Aby "
    "go nie przywracać, należy zamknąć okno bez zapisywania.";

} // namespace

// One save of one object: its definitions, the working views it must give back, and the entry of
// its save map in the factory, removed on every way out.
class CRtDataFactory::SaveRun {
public:
    struct Definition {
        long n;
        const FLG_DATA_DEF* record;
        std::shared_ptr<qx::ado::Recordset> base;
        std::shared_ptr<qx::ado::Recordset> working;
        qx::com::Variant position;
        qx::com::Variant filter;
        const qx::ado::Field* workingKey = nullptr; // found while identifiers are assigned
    };

    SaveRun(CRtDataFactory& factory, IFlgDataSetup* object)
        : definitions(std::move(keptDefinitions_)), factory_(factory), object_(object)
    {
        auto& maps = factory_.m_saveMaps;
        const auto entry = std::find_if(maps.begin(), maps.end(), [&](const auto& e) { return e.first == object_; });
        if (entry != maps.end()) entry->second = &saveMap;
        else maps.emplace_back(object_, &saveMap);
    }
    ~SaveRun()
    {
        std::erase_if(factory_.m_saveMaps, [&](const auto& entry) { return entry.first == object_; });
        // The room of the definitions goes to the thread's next save, holding nothing of this one.
        definitions.clear();
        keptDefinitions_ = std::move(definitions);
    }
    SaveRun(const SaveRun&) = delete;
    SaveRun& operator=(const SaveRun&) = delete;

    // The loaded definitions (all of them for a new object), their working views kept and cleared.
    void collect(bool all)
    {
        const long count = definitionCount(object_);
        definitions.reserve(static_cast<std::size_t>(count));
        const qx::com::Variant noFilter("");
        for (long n = 0; n < count; ++n) {
            const FLG_DATA_DEF& record = definitionAt(object_, n);
            if (!all && !isLoaded(object_, n)) continue;
            Definition definition{n, &record, baseRecordset(object_, n), workingRecordset(object_, n), {}, {}, nullptr};
            auto& working = *definition.working;
            if (!working.bof() && !working.eof()) definition.position = working.bookmark();
            if (qx::com::Variant filter = working.filter(); filter.vt() == VT_BSTR) definition.filter = std::move(filter);
            working.setFilter(noFilter);
            definitions.push_back(std::move(definition));
        }
    }

    // Each working view with its filter again, on its row or else on its first row. A view that had
    // no filter still has none: only its row is put back.
    void restoreViews()
    {
        const qx::com::Variant noFilter("");
        for (auto& definition : definitions)
            if (!unfiltered(definition))
                definition.working->setFilter(definition.filter.isEmpty() ? noFilter : definition.filter);
        for (auto& definition : definitions) {
            auto& working = *definition.working;
            if (!definition.position.isEmpty()) working.setBookmark(definition.position);
            else if (unfiltered(definition) && !(working.bof() && working.eof())) working.moveFirst();
        }
    }

    // Another user deleted the record while the object held it: read again through its root row, all
    // of its rows are gone, though rows of its own may still be there (a record it refers to). Those
    // are read by the keys of the working rows, so that the next save stores the record again, adding
    // what is gone and not what is there. False when the root row is there.
    bool readOwnRowsIfDeleted()
    {
        const auto root = baseRecordset(object_, 0);
        if (!(root->bof() && root->eof())) return false;
        for (const auto& definition : definitions) {
            if (definition.n == 0) continue;
            std::vector<std::int32_t> keys;
            auto& working = *definition.working;
            if (!(working.bof() && working.eof())) {
                const qx::ado::Field& key = working.fields()[definition.record->szKey];
                for (working.moveFirst(); !working.eof(); working.moveNext())
                    if (const auto value = integerValue(key); value && *value > 0) keys.push_back(*value);
            }
            const auto base = factory_.readBaseByKeys(object_, definition.n, keys);
            checkObject(object_->SetSavedRecordset(definition.n, qx::ado::wrapRecordset(base).get()),
                        "nie przyjął zestawu rekordów");
        }
        return true;
    }

    SaveMap saveMap;
    std::vector<Definition> definitions;

private:
    static bool unfiltered(const Definition& definition)
    {
        return definition.filter.vt() == VT_BSTR && definition.filter.get<VT_BSTR>().empty();
    }

    // A save made from a hook while another is under way finds the room taken and makes its own.
    static thread_local std::vector<Definition> keptDefinitions_;
    CRtDataFactory& factory_;
    IFlgDataSetup* object_;
};

thread_local std::vector<CRtDataFactory::SaveRun::Definition> CRtDataFactory::SaveRun::keptDefinitions_;

// The base rows by key, each read once: with its key come the values the comparison needs. Of rows
// with the same key, the last one read takes the working row's values; rows whose key no working row
// has are deleted once the working rows are applied. The lists are made again for each definition, on
// the room of the one before; a save lends the room to the thread's next one, holding no values.
struct CRtDataFactory::ApplyRoom {
    struct BaseRow {
        std::int32_t key;
        qx::com::Variant bookmark;
        // The values rowValues gives until the row is first set; none for a row that holds its own.
        std::optional<qx::ado::Values> read;
        bool kept = false;
    };
    std::vector<BaseRow> baseRows;
    std::vector<std::pair<std::size_t, qx::com::Variant>> changes;
    std::vector<long> places; // see workingPlaces
    void clear()
    {
        baseRows.clear();
        changes.clear();
    }
};

HRESULT CRtDataFactory::InsertData(IFlgDataSetup* object)
{
    return store(object, true);
}

HRESULT CRtDataFactory::UpdateData(IFlgDataSetup* object)
{
    return store(object, false);
}

HRESULT CRtDataFactory::store(IFlgDataSetup* object, bool isNew)
{
    if (!object) return E_INVALIDARG;
    object->SetRequeryOnFailure(0);
    // Without a main connection the hooks still run; the rows then fail to be written.
    const auto main = MainConnection();
    SaveRun run(*this, object);
    std::optional<Transaction> transaction;
    bool changedBase = false;
    const HRESULT hr = qx::com::guarded([&] {
        const auto callbacks = callbacksOf(object);
        if (main) transaction.emplace(main);
        run.collect(isNew);
        checkObject(callbacks->OnDataStage1(), "etap zapisu 1");
        changedBase = true;
        // Every identifier first: a referenced record's identifier goes into its parent's rows, which
        // must not have reached their base recordset before.
        for (auto& definition : run.definitions)
            qx::com::check(
                AssignIdentifiers(object, definition.n, *definition.working, run.saveMap, definition.workingKey));
        // A save made from a hook while this one applies its rows finds no room and makes its own.
        thread_local ApplyRoom keptRoom;
        ApplyRoom room = std::move(keptRoom);
        for (auto& definition : run.definitions)
            ApplyWorkingRows(*definition.base, *definition.working, *definition.record, definition.workingKey, room);
        room.clear();
        keptRoom = std::move(room);
        checkObject(callbacks->OnDataStage2(), "etap zapisu 2");
        // All definitions' rows in one round trip, with the deferred references checked at its end:
        // a refusal is then this save's failure, and the commit needs no check of its own unless a
        // later stage writes more.
        std::vector<qx::ado::Recordset*> bases;
        bases.reserve(run.definitions.size());
        for (auto& definition : run.definitions) {
            definition.base->setActiveConnection(main);
            bases.push_back(definition.base.get());
        }
        qx::ado::Recordset::updateBatches(bases, true);
        const auto disconnect = [&] {
            for (auto& definition : run.definitions) definition.base->setActiveConnection(nullptr);
        };
        // A new object's hooks find its base recordsets disconnected, a stored one's still connected.
        if (isNew) disconnect();
        object->SetRequeryOnFailure(1);
        checkObject(callbacks->OnDataStage3(), "etap zapisu 3");
        checkObject(callbacks->OnDataStage4(), "etap zapisu 4");
        if (!isNew) disconnect();
        if (isNew && !run.definitions.empty()) {
            const auto root = run.definitions.front().working;
            root->moveFirst();
            const auto key = integerField(*root, run.definitions.front().record->szKey);
            if (!key || *key <= 0) fail("Nowy obiekt danych nie dostał identyfikatora.");
            checkObject(object->SetKey(qx::com::Variant(*key)), "nie przyjął klucza");
        }
        if (transaction) transaction->commit();
    });
    if (SUCCEEDED(hr)) {
        // Inside the object's own transaction the rows are stored only once it commits: until then a
        // failure must still find them written and not stored.
        if (!main || main->transactionLevel() == 0) object->SetRequeryOnFailure(0);
        run.restoreViews();
        return S_OK;
    }
    return AbortSave(hr, object, run, transaction ? &*transaction : nullptr, changedBase, isNew);
}

HRESULT CRtDataFactory::AbortSave(HRESULT hr, IFlgDataSetup* object, SaveRun& run, Transaction* transaction,
                                  bool changedBase, bool isNew)
{
    // The database is as before the save; the recordsets must say so too.
    const auto info = qx::com::takeErrorInfo();
    if (transaction) transaction->rollback();
    for (auto& definition : run.definitions) definition.base->setActiveConnection(nullptr);
    const bool readAgain = changedBase && SUCCEEDED(RequeryData(object));
    if (readAgain) object->SetRequeryOnFailure(0);
    qx::com::guarded([&] { RestoreTemporaryKeys(object, run.saveMap); });
    bool deleted = false;
    const HRESULT readOwn = readAgain && !isNew && !run.definitions.empty()
                                ? qx::com::guarded([&] { deleted = run.readOwnRowsIfDeleted(); })
                                : S_OK;
    qx::com::guarded([&] { run.restoreViews(); });
    if (FAILED(readOwn)) return readOwn;
    // Whatever refused the rows (the check of other users' changes, or a reference to the deleted
    // row), the deletion is what happened.
    if (deleted) return qx::com::reportError(qx::ado::hr::kRowNotLocated, kDeletedSavedAgain);
    if (hr == qx::ado::hr::kRowNotLocated && readAgain) return qx::com::reportError(hr, kConflictSavedAgain);
    if (info) qx::com::setErrorInfo(info.get());
    return hr;
}

HRESULT CRtDataFactory::AssignIdentifiers(IFlgDataSetup* object, long n, qx::ado::Recordset& working, SaveMap& saveMap,
                                          const qx::ado::Field*& workingKey)
{
    if (!object) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        const FLG_DATA_DEF& r = definitionAt(object, n);
        const FLG_DATA_DEF& p = definitionAt(object, r.nParent);
        if (working.bof() && working.eof()) return S_OK;
        const qx::ado::Field& keyField = working.fields()[r.szKey];
        workingKey = &keyField;
        const bool linkInChild = r.bLinkInChild == 1 || n == 0;
        // Rows linked to a parent row that is new too: its identifier goes into them below.
        const qx::ado::Field* linkField = linkInChild && n > 0 && *r.szLink ? &working.fields()[r.szLink] : nullptr;
        const std::size_t keyPlace = placeOf(working, keyField);
        const std::size_t linkPlace = linkField ? placeOf(working, *linkField) : 0;
        long newRows = 0;
        long newLinks = 0;
        qx::ado::Values read;
        for (working.moveFirst(); !working.eof(); working.moveNext()) {
            const qx::ado::Values& values = working.rowValues(read);
            if (keyOf(values[keyPlace], keyField) < 0) ++newRows;
            if (linkField && keyOf(values[linkPlace], *linkField) < 0) ++newLinks;
        }
        long next = 0;
        if (newRows > 0) {
            const HRESULT hr = GetNewIdentifier(r.szTable, newRows, &next);
            if (FAILED(hr)) return hr;
        }
        // A referenced record's key lives in its parent's rows, not necessarily the root's.
        const auto parent = linkInChild ? nullptr : workingRecordset(object, r.nParent);
        if (!linkInChild && !*r.szLink) fail("Definicja danych nie ma pola powiązania.");
        if (n == 0 && *r.szLink) fail("Główna definicja danych nie może mieć pola powiązania.");
        if (newRows == 0 && newLinks == 0) return S_OK;
        for (working.moveFirst(); !working.eof(); working.moveNext()) {
            const std::int32_t key = integerValue(keyField).value_or(0);
            if (linkInChild) {
                if (key < 0) {
                    setInteger(working, r.szKey, static_cast<std::int32_t>(next));
                    saveMap[saveKey(r, key)] = static_cast<std::int32_t>(next++);
                }
                if (!linkField) continue;
                const std::int32_t link = integerValue(*linkField).value_or(0);
                if (link >= 0) continue;
                const auto found = saveMap.find(saveKey(p, link));
                if (found == saveMap.end()) fail("Wiersz wskazuje wiersz nadrzędny, który nie dostał identyfikatora.");
                setInteger(working, r.szLink, found->second);
            } else if (key < 0) {
                if (!findRow(*parent, r.szLink, key)) fail("Nie znaleziono wiersza, który wskazuje powiązany rekord.");
                setInteger(*parent, r.szLink, static_cast<std::int32_t>(next));
                setInteger(working, r.szKey, static_cast<std::int32_t>(next));
                saveMap[saveKey(r, key)] = static_cast<std::int32_t>(next++);
            }
        }
        return S_OK;
    });
}

void CRtDataFactory::ApplyWorkingRows(qx::ado::Recordset& base, qx::ado::Recordset& working, const FLG_DATA_DEF& r,
                                     const qx::ado::Field* workingKey, ApplyRoom& room)
{
    using BaseRow = ApplyRoom::BaseRow;
    std::vector<BaseRow>& baseRows = room.baseRows;
    baseRows.clear();
    if (!(base.bof() && base.eof())) {
        const qx::ado::Field& baseKey = base.fields()[r.szKey];
        const std::size_t keyPlace = placeOf(base, baseKey);
        baseRows.reserve(static_cast<std::size_t>(std::max(base.recordCount(), 0L)));
        qx::ado::Values read;
        for (base.moveFirst(); !base.eof(); base.moveNext()) {
            const qx::ado::Values& held = base.rowValues(read);
            BaseRow& row = baseRows.emplace_back(BaseRow{keyOf(held[keyPlace], baseKey), base.bookmark(), std::nullopt});
            if (&held == &read) row.read = std::move(read);
        }
    }
    if (!(working.bof() && working.eof())) {
        const qx::ado::Field& keyField = workingKey ? *workingKey : working.fields()[r.szKey];
        const std::size_t keyPlace = placeOf(working, keyField);
        // Read in the order of their keys as a rule: then there is nothing to sort.
        const auto byKey = [](const BaseRow& a, const BaseRow& b) { return a.key < b.key; };
        if (!std::is_sorted(baseRows.begin(), baseRows.end(), byKey)) std::stable_sort(baseRows.begin(), baseRows.end(), byKey);
        const auto& to = base.fieldDescriptions();
        static const std::vector<FLG_EXTRA_FIELD> kNoExtras;
        const bool withExtras = to.size() != working.fieldDescriptions().size();
        std::vector<long>& places = room.places;
        workingPlaces(to, working, withExtras ? ExtraFields(r) : kNoExtras, places);
        auto& changes = room.changes;
        qx::ado::Values readWorking;
        qx::ado::Values readBase;
        for (working.moveFirst(); !working.eof(); working.moveNext()) {
            // Both rows read once; only the fields whose values differ are set.
            const qx::ado::Values& given = working.rowValues(readWorking);
            const std::int32_t key = keyOf(given[keyPlace], keyField);
            const auto first =
                std::partition_point(baseRows.begin(), baseRows.end(), [&](const BaseRow& row) { return row.key < key; });
            const auto last =
                std::partition_point(first, baseRows.end(), [&](const BaseRow& row) { return row.key == key; });
            for (auto row = first; row != last; ++row) row->kept = true;
            std::optional<qx::ado::Values>* readBefore = nullptr;
            if (first != last) {
                base.setBookmark(std::prev(last)->bookmark);
                if (std::prev(last)->read) readBefore = &std::prev(last)->read;
            } else {
                base.addNew();
            }
            const qx::ado::Values& held = readBefore ? **readBefore : base.rowValues(readBase);
            // The values read, not the row's own, which may be handed over.
            qx::ado::Values* read = readBefore ? &**readBefore : &held == &readBase ? &readBase : nullptr;
            changes.clear();
            for (std::size_t j = 0; j < places.size(); ++j) {
                if (places[j] < 0) continue;
                const qx::com::Variant& value = given[static_cast<std::size_t>(places[j])];
                const qx::com::Variant& current = held[j];
                if (qx::com::exactlyEqual(value, current).value_or(false) || (value.isNull() && current.isEmpty())) continue;
                changes.emplace_back(j, value);
            }
            if (!changes.empty()) {
                // Values read are handed over; those the row holds itself are copied.
                qx::ado::Values row = read ? std::move(*read) : held;
                if (readBefore) readBefore->reset(); // from now on the row holds its own
                base.setFieldValues(std::move(row), changes);
            }
            base.update();
        }
    }
    for (const BaseRow& row : baseRows) {
        if (row.kept) continue;
        base.setBookmark(row.bookmark);
        base.deleteRecords(qx::ado::adAffectCurrent);
    }
}

const std::vector<FLG_EXTRA_FIELD>& CRtDataFactory::ExtraFields(const FLG_DATA_DEF& record)
{
    const std::string_view columns = record.szColumns ? record.szColumns : "";
    auto found = m_extraFields.find(columns);
    if (found == m_extraFields.end()) {
        // A list that does not parse keeps the fields before the fault, as each parse would.
        std::vector<FLG_EXTRA_FIELD> extras;
        ParseExtraFields(columns, extras);
        found = m_extraFields.emplace(std::string(columns), std::move(extras)).first;
    }
    return found->second;
}

void CRtDataFactory::RestoreTemporaryKeys(IFlgDataSetup* object, const SaveMap& saveMap)
{
    const long count = definitionCount(object);
    for (long n = 0; n < count; ++n) {
        if (!isLoaded(object, n)) continue;
        const FLG_DATA_DEF& r = definitionAt(object, n);
        const FLG_DATA_DEF& p = definitionAt(object, r.nParent);
        const auto working = workingRecordset(object, n);
        if (working->bof() && working->eof()) continue;
        const bool hasLink = n > 0 && *r.szLink;
        const auto parent = hasLink && r.bLinkInChild != 1 ? workingRecordset(object, r.nParent) : nullptr;
        for (working->moveFirst(); !working->eof(); working->moveNext()) {
            const std::int32_t key = integerField(*working, r.szKey).value_or(0);
            const auto temporary = key > 0 ? temporaryKeyOf(saveMap, r, key) : std::nullopt;
            if (temporary) setInteger(*working, r.szKey, *temporary);
            if (!hasLink) continue;
            if (r.bLinkInChild == 1) {
                const std::int32_t link = integerField(*working, r.szLink).value_or(0);
                if (const auto linkTemporary = link > 0 ? temporaryKeyOf(saveMap, p, link) : std::nullopt)
                    setInteger(*working, r.szLink, *linkTemporary);
            } else if (temporary && findRow(*parent, r.szLink, key)) {
                setInteger(*parent, r.szLink, *temporary);
            }
        }
    }
}

SaveMap* CRtDataFactory::FindSaveMap(IFlgDataSetup* object) const
{
    const auto entry =
        std::find_if(m_saveMaps.begin(), m_saveMaps.end(), [&](const auto& e) { return e.first == object; });
    return entry == m_saveMaps.end() ? nullptr : entry->second;
}

HRESULT CRtDataFactory::GetAssignedIdentifier(IFlgDataSetup* object, const char* definition, const char* keyField,
                                              long temporaryKey, long* identifier)
{
    if (!object || !identifier) return E_INVALIDARG;
    const SaveMap* saveMap = FindSaveMap(object);
    if (!saveMap) return E_FAIL;
    const auto found = saveMap->find(qx::base::format("%s_%s_%ld", definition ? definition : "",
                                                          keyField ? keyField : "", temporaryKey));
    if (found == saveMap->end()) return E_FAIL;
    *identifier = found->second;
    return S_OK;
}

} // namespace qx::app
