// Reading data objects: for each definition the recordset as read (the base, disconnected, which a
// save writes back) and the working copy with the definition's extra fields. The definitions of one
// read travel to the server together.

#include "framework/app/datafactory.h"

#include "framework/app/dataobject.h"
#include "platform/base/error.h"
#include "platform/com/com_error.h"

#include <algorithm>
#include <unordered_map>

namespace qx::app {

namespace {

constexpr long kFieldIsNullable = 0x20;
constexpr long kExtraFieldAttributes = 0x24; // updatable, nullable

std::shared_ptr<qx::ado::Connection> requireConnection(const std::shared_ptr<qx::ado::Connection>& connection)
{
    if (!connection) throw qx::base::Error(E_POINTER, "Brak połączenia z bazą danych.");
    return connection;
}

void defineWorkingFields(qx::ado::Recordset& read, qx::ado::Recordset& working, std::vector<FLG_EXTRA_FIELD>& extras)
{
    auto& source = read.fields();
    const long readCount = source.count();
    const long total = readCount + static_cast<long>(extras.size());
    long readPlaced = 0;
    std::size_t extraPlaced = 0;
    std::vector<qx::ado::FieldDefinition> definitions;
    definitions.reserve(static_cast<std::size_t>(total));
    for (long i = 0; i < total; ++i) {
        // An extra field whose place is past the read fields (not -1, the end) leaves a place for a
        // read field that is not there, which fails.
        const bool extraHere = extraPlaced < extras.size() && (extras[extraPlaced].position == i ||
                                                               (readPlaced == readCount && extras[extraPlaced].position == -1));
        if (extraHere) {
            auto& extra = extras[extraPlaced++];
            definitions.push_back({extra.name, extra.type, std::max<std::int32_t>(extra.size, 0), kExtraFieldAttributes});
            extra.position = static_cast<std::int32_t>(i);
        } else {
            auto& field = source[readPlaced++];
            const auto& info = field.info();
            definitions.push_back({info.name, info.type, info.definedSize, info.attributes | kFieldIsNullable});
        }
    }
    working.fields().append(std::move(definitions));
}

// Each working field takes the read field at its place; the extra fields, and identifiers the
// working copy must not carry over, stay empty.
std::vector<std::size_t> sourceFieldsOf(qx::ado::Recordset& read, qx::ado::Recordset& working,
                                        const std::vector<FLG_EXTRA_FIELD>& extras)
{
    auto& source = read.fields();
    const long count = working.fields().count();
    const bool withExtras = source.count() != count;
    std::vector<std::size_t> sourceFields;
    sourceFields.reserve(static_cast<std::size_t>(count));
    long k = 0;
    for (long i = 0; i < count; ++i) {
        const auto placedBefore = static_cast<std::size_t>(i - k);
        if (withExtras && placedBefore < extras.size() && extras[placedBefore].position == i) {
            sourceFields.push_back(qx::ado::Recordset::kNoField);
            continue;
        }
        const long from = k++;
        sourceFields.push_back(source[from].type() == qx::ado::adGUID ? qx::ado::Recordset::kNoField
                                                                      : static_cast<std::size_t>(from));
    }
    return sourceFields;
}

// The working fields of a definition, held by a closed recordset whose fields new working copies
// share, and the read field each takes its value from: made for one column list and one list of
// read fields, and made anew when either differs (a definition changed, a table altered).
class WorkingLayout {
public:
    WorkingLayout(qx::ado::Recordset& read, const char* columns)
        : columns_(columns ? columns : ""), readFields_(read.fieldDescriptions()), model_(qx::ado::Recordset::create())
    {
        std::vector<FLG_EXTRA_FIELD> extras;
        ParseExtraFields(columns_, extras);
        defineWorkingFields(read, *model_, extras);
        sourceFields_ = sourceFieldsOf(read, *model_, extras);
    }

    bool fits(const qx::ado::Recordset& read, const char* columns) const
    {
        if (columns_ != (columns ? columns : "")) return false;
        const auto& fields = read.fieldDescriptions();
        // The results of one statement share their description while the catalog stays as it is.
        if (fields.shares(readFields_)) return true;
        const auto sameMaking = [](const qx::ado::FieldInfo& now, const qx::ado::FieldInfo& then) {
            return now.type == then.type && now.definedSize == then.definedSize && now.attributes == then.attributes &&
                   now.name == then.name;
        };
        return std::equal(fields.begin(), fields.end(), readFields_.begin(), readFields_.end(), sameMaking);
    }

    std::shared_ptr<qx::ado::Recordset> makeWorking(qx::ado::Recordset& read) const
    {
        auto working = qx::ado::Recordset::createLike(*model_);
        working->open();
        working->addCopies(read, sourceFields_);
        return working;
    }

private:
    std::string columns_;
    // What the working fields are made from: the name, type, size and attributes of each read field.
    qx::ado::FieldList readFields_;
    std::shared_ptr<qx::ado::Recordset> model_;
    std::vector<std::size_t> sourceFields_;
};

// What a read needs only while it runs, kept by each thread from one read to the next so that the
// next one fills the same room. A read made while another is under way (from a callback) finds the
// room taken and makes its own.
struct ReadRoom {
    std::vector<long> numbers;
    std::vector<qx::ado::Connection::Statement> statements;
    std::vector<std::string> sources;
    std::vector<std::shared_ptr<qx::ado::Recordset>> bases;
};
thread_local ReadRoom keptRoom;

} // namespace

// The working recordset: the read fields with the extra fields at their places, and copies of the
// read rows. A group of the column list with an unknown type ends the extra fields there. Objects
// read the same definitions again and again: the layout is kept by the definition's record and
// checked against it and the read fields at every read.
std::shared_ptr<qx::ado::Recordset> MakeWorkingRecordset(qx::ado::Recordset& read, const FLG_DATA_DEF& record)
{
    // Definitions are a program's fixed data: the bound only stops records made on the fly piling up.
    constexpr std::size_t kKeptLayouts = 1024;
    thread_local std::unordered_map<const FLG_DATA_DEF*, WorkingLayout> layouts;
    auto found = layouts.find(&record);
    if (found == layouts.end() || !found->second.fits(read, record.szColumns)) {
        WorkingLayout layout(read, record.szColumns);
        if (found != layouts.end()) layouts.erase(found);
        if (layouts.size() >= kKeptLayouts) layouts.clear();
        found = layouts.emplace(&record, std::move(layout)).first;
    }
    return found->second.makeWorking(read);
}

// The base recordsets of the definitions, read as they are in the database and disconnected. Their
// statements go to the server together, so that an object costs one round trip however many
// definitions it reads.
std::vector<std::shared_ptr<qx::ado::Recordset>> CRtDataFactory::readBases(IFlgDataSetup* object,
                                                                           const std::vector<long>& numbers,
                                                                           std::int32_t rootKey)
{
    if (numbers.empty()) return {};
    // Each definition's text is the same for every key, so the connection keeps it prepared; the
    // recordset keeps the text with the key in it.
    std::vector<qx::ado::Connection::Statement> statements = std::move(keptRoom.statements);
    std::vector<std::string> sources = std::move(keptRoom.sources);
    statements.resize(numbers.size());
    sources.resize(numbers.size());
    const std::string key = std::to_string(rootKey);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        auto& statement = statements[i];
        qx::com::check(MakeSelectTexts(object, numbers[i], rootKey, statement.sql, sources[i]));
        statement.params.resize(1);
        statement.params.front().type = 0;
        statement.params.front().text = key;
        statement.prepared = true;
    }
    const auto connection = requireConnection(MainConnection());
    auto results = connection->runPipeline(statements);
    keptRoom.statements = std::move(statements);
    std::vector<std::shared_ptr<qx::ado::Recordset>> bases = std::move(keptRoom.bases);
    bases.clear();
    bases.reserve(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        auto base = qx::ado::Recordset::create();
        base->setCursorLocation(qx::ado::adUseClient);
        base->openResult(std::move(results[i]), connection, std::move(sources[i]), qx::ado::adOpenStatic,
                         qx::ado::adLockBatchOptimistic);
        base->setActiveConnection(nullptr);
        bases.push_back(std::move(base));
    }
    keptRoom.sources = std::move(sources);
    return bases;
}

std::shared_ptr<qx::ado::Recordset> CRtDataFactory::readBaseByKeys(IFlgDataSetup* object, long n,
                                                                   const std::vector<std::int32_t>& keys)
{
    std::string sql;
    qx::com::check(MakeSelectByKeysSql(object, n, sql));
    std::string array = "{";
    for (const std::int32_t key : keys) array += (array.size() > 1 ? "," : "") + std::to_string(key);
    array += "}";
    const auto connection = requireConnection(MainConnection());
    auto results = connection->runPipeline({{sql, {{0, array}}}});
    auto base = qx::ado::Recordset::create();
    base->setCursorLocation(qx::ado::adUseClient);
    base->openResult(std::move(results.front()), connection, std::move(sql), qx::ado::adOpenStatic,
                     qx::ado::adLockBatchOptimistic);
    base->setActiveConnection(nullptr);
    return base;
}

void CRtDataFactory::readDefinitions(IFlgDataSetup* object, const std::vector<long>& numbers, std::int32_t rootKey)
{
    const auto handOver = [&](long n, const std::shared_ptr<qx::ado::Recordset>& base) {
        const auto working = MakeWorkingRecordset(*base, definitionAt(object, n));
        checkObject(object->SetSavedRecordset(n, qx::ado::wrapRecordset(base).get()), "nie przyjął zestawu rekordów");
        checkObject(object->SetRecordset(n, qx::ado::wrapRecordset(working).get()), "nie przyjął zestawu rekordów");
    };
    std::vector<std::shared_ptr<qx::ado::Recordset>> bases;
    try {
        bases = readBases(object, numbers, rootKey);
    } catch (const std::exception&) {
        if (numbers.size() < 2) throw;
        // The object keeps the definitions read before the one that fails: read one by one, the
        // first failure is the read's.
        for (const long n : numbers) handOver(n, readBases(object, {n}, rootKey).front());
        return;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) handOver(numbers[i], bases[i]);
    bases.clear();
    keptRoom.bases = std::move(bases);
}

HRESULT CRtDataFactory::NewData(IFlgDataSetup* object)
{
    if (!object) return E_INVALIDARG;
    if (const HRESULT hr = ValidateDefinitions(object); FAILED(hr)) return hr;
    return qx::com::guarded([&] {
        const long count = definitionCount(object);
        std::vector<long> all(static_cast<std::size_t>(count));
        for (long n = 0; n < count; ++n) all[static_cast<std::size_t>(n)] = n;
        readDefinitions(object, all, -1);
        const auto root = workingRecordset(object, 0);
        root->addNew();
        root->fields()[definitionAt(object, 0).szKey].setValue(std::int32_t{-1});
        root->update();
        checkObject(object->SetNextTempKey(-2), "nie przyjął klucza tymczasowego");
        root->moveFirst();
    });
}

HRESULT CRtDataFactory::ReadData(IFlgDataSetup* object)
{
    if (!object) return E_INVALIDARG;
    if (const HRESULT hr = ValidateDefinitions(object); FAILED(hr)) return hr;
    return qx::com::guarded([&] {
        const std::int32_t key = keyOf(object);
        const long count = definitionCount(object);
        if (count == 0) return;
        std::vector<long> now = std::move(keptRoom.numbers);
        now.clear();
        for (long n = 0; n < count; ++n)
            if (n == 0 || definitionAt(object, n).bDeferred != 1) now.push_back(n);
        readDefinitions(object, now, key);
        keptRoom.numbers = std::move(now);
        // A key whose main row is gone (deleted by another user) fails here, as a move on an empty
        // recordset does, instead of opening as an empty record.
        workingRecordset(object, 0)->moveFirst();
    });
}

HRESULT CRtDataFactory::OpenRecordset(IFlgDataSetup* object, long n)
{
    if (!object) return E_INVALIDARG;
    return qx::com::guarded([&] {
        definitionAt(object, n); // an unknown number fails here, before anything is read
        // The main row is read with the record, never on demand: an object neither read nor made
        // new would ask for it again and again.
        if (!isLoaded(object, 0))
            throw qx::base::Error(E_UNEXPECTED, "Obiekt danych nie został wczytany ani utworzony.");
        const auto root = workingRecordset(object, 0);
        const std::int32_t key = root->fields()[definitionAt(object, 0).szKey].value().converted(VT_I4).get<VT_I4>();
        readDefinitions(object, {n}, key);
    });
}

// The base recordsets are read again by the object's key as it is now (-1 before its first save): a
// recordset read for a new object would otherwise go on selecting by -1 after the object was stored.
HRESULT CRtDataFactory::RequeryData(IFlgDataSetup* object)
{
    if (!object) return E_INVALIDARG;
    return qx::com::guarded([&] {
        const long count = definitionCount(object);
        qx::com::Variant key;
        checkObject(object->GetKey(&key), "brak klucza");
        const std::int32_t rootKey = key.isEmpty() || key.isNull() ? -1 : key.converted(VT_I4).get<VT_I4>();
        std::vector<long> loaded;
        for (long n = 0; n < count; ++n)
            if (isLoaded(object, n)) loaded.push_back(n);
        const auto bases = readBases(object, loaded, rootKey);
        for (std::size_t i = 0; i < loaded.size(); ++i)
            checkObject(object->SetSavedRecordset(loaded[i], qx::ado::wrapRecordset(bases[i]).get()),
                        "nie przyjął zestawu rekordów");
    });
}

} // namespace qx::app
