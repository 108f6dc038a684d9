#include "framework/app/datadefs.h"

#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/base/textcase.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace qx::app {

namespace {

// The statements were composed in buffers of 1024 characters; longer ones are refused, not cut.
constexpr std::size_t kStatementLimit = 1023;

struct TypeName {
    const char* name;
    qx::ado::DataTypeEnum type;
};

constexpr std::array<TypeName, 15> kTypeNames{{
    {"adBigInt", qx::ado::adBigInt},
    {"adBinary", qx::ado::adBinary},
    {"adBoolean", qx::ado::adBoolean},
    {"adChar", qx::ado::adChar},
    {"adDate", qx::ado::adDate},
    {"adNumeric", qx::ado::adNumeric},
    {"adDouble", qx::ado::adDouble},
    {"adInteger", qx::ado::adInteger},
    {"adCurrency", qx::ado::adCurrency},
    {"adWChar", qx::ado::adWChar},
    {"adSingle", qx::ado::adSingle},
    {"adSmallInt", qx::ado::adSmallInt},
    {"adVariant", qx::ado::adVariant},
    {"adGUID", qx::ado::adGUID},
    {"adVarChar", qx::ado::adVarChar},
}};

bool empty(const char* text)
{
    return !text || !*text;
}

std::size_t characters(std::string_view utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// "AND (condition)" for a record with a condition.
std::string condition(const FLG_DATA_DEF& record)
{
    return empty(record.szWhere) ? std::string() : qx::base::format("AND (%s)", record.szWhere);
}

// A generated text split where the root key goes.
struct SelectPieces {
    std::string before;
    std::string after;
    std::size_t fromWhereCharacters = 0; // of the FROM and WHERE part, without the key
    // The text with the key as it stands in it (a number, or a parameter marker); throws
    // qx::base::Error when the FROM and WHERE part grows too long with it.
    std::string with(std::string_view key) const;
};

// The root key as the parameter of a SELECT statement.
constexpr std::string_view kKeyParameter = "$1";

// The FROM and WHERE part around the root key, which the caller puts between the two pieces as it
// stands in the text: a number, or a parameter marker.
SelectPieces fromWhere(const FLG_DATA_DEF& r, const FLG_DATA_DEF& p, const FLG_DATA_DEF& g, const FLG_DATA_DEF& root)
{
    using qx::base::format;
    constexpr const char* nested = "FROM %s WHERE (%s IN (SELECT %s FROM %s WHERE %s = ";
    const auto fail = [] { return qx::base::Error(E_FAIL, "Definicja danych nie opisuje obsługiwanego powiązania."); };
    const auto afterNested = [&] { return format(" %s))", condition(p).c_str()); };
    switch (r.nKind) {
    case 0: return {format("FROM %s WHERE (%s = ", r.szTable, r.szKey), ")"};
    case 1:
        if (r.bLinkInChild == 1) return {format("FROM %s WHERE (%s = ", r.szTable, r.szLink), ")"};
        return {format("FROM %s WHERE (%s IN (SELECT %s FROM %s WHERE %s = ", r.szTable, r.szKey, r.szLink, p.szTable,
                       p.szKey),
                "))"};
    case 2:
        if (r.bLinkInChild == 1 && p.bLinkInChild == 1)
            return {format(nested, r.szTable, r.szLink, p.szKey, p.szTable, p.szLink), afterNested()};
        if (r.bLinkInChild == 1)
            return {format(nested, r.szTable, r.szLink, p.szLink, root.szTable, root.szKey), afterNested()};
        if (p.bLinkInChild != 0)
            return {format(nested, r.szTable, r.szKey, r.szLink, p.szTable, p.szLink), afterNested()};
        throw fail();
    case 3:
        if (r.bLinkInChild == 1 && p.bLinkInChild == 1 && g.bLinkInChild == 1)
            return {format("FROM %s WHERE (%s IN (SELECT %s FROM %s INNER JOIN %s ON %s=%s WHERE %s = ", r.szTable,
                           r.szLink, p.szKey, p.szTable, g.szTable, p.szLink, g.szKey, g.szLink),
                    format(" %s %s))", condition(p).c_str(), condition(g).c_str())};
        throw fail();
    default: throw fail();
    }
}

template <class Build>
HRESULT build(std::string& text, Build&& make)
{
    try {
        text = make();
        return S_OK;
    } catch (const qx::base::Error& error) {
        return error.hr();
    }
}

} // namespace

long definitionCount(IFlgDataSetup* object)
{
    long count = 0;
    const HRESULT hr = object->GetDataDefCount(&count);
    if (FAILED(hr)) throw qx::base::Error(hr, "Obiekt danych nie podał liczby swoich definicji.");
    return count;
}

const FLG_DATA_DEF& definitionAt(IFlgDataSetup* object, long n)
{
    const FLG_DATA_DEF* record = nullptr;
    const HRESULT hr = object->GetDataDef(n, &record);
    if (FAILED(hr) || !record)
        throw qx::base::Error(FAILED(hr) ? hr : E_POINTER,
                              qx::base::format("Obiekt danych nie podał definicji numer %ld.", n));
    return *record;
}

HRESULT ValidateDefinitions(IFlgDataSetup* object)
{
    long count = 0;
    if (FAILED(object->GetDataDefCount(&count))) return E_FAIL;
    if (count == 0) return S_OK;
    // An object has a few definitions: their records are gathered without a heap block.
    constexpr long kUsualCount = 16;
    std::array<const FLG_DATA_DEF*, kUsualCount> few{};
    std::vector<const FLG_DATA_DEF*> many(static_cast<std::size_t>(count > kUsualCount ? count : 0));
    const FLG_DATA_DEF** records = count > kUsualCount ? many.data() : few.data();
    for (long n = 0; n < count; ++n) {
        const FLG_DATA_DEF* record = nullptr;
        const HRESULT hr = object->GetDataDef(n, &record);
        if (FAILED(hr)) return n == 0 ? hr : E_FAIL;
        if (!record) return E_FAIL;
        records[n] = record;
    }
    const auto at = [&](long n) -> const FLG_DATA_DEF& { return *records[n]; };
    const auto parentOf = [&](long n) -> const FLG_DATA_DEF& { return at(at(n).nParent); };
    // Checked at every read and save of an object, whose definitions are a few: each name is compared
    // with the ones before it.
    const auto nameTaken = [&](long n) {
        for (long m = 0; m < n; ++m)
            if (std::strcmp(at(m).szName, at(n).szName) == 0) return true;
        return false;
    };
    for (long n = 0; n < count; ++n) {
        const FLG_DATA_DEF& r = at(n);
        if (r.nIndex != n) return E_FAIL;
        if (r.nKind > 0 && !(r.nParent >= 0 && r.nParent < n)) return E_FAIL;
        if ((r.nKind == 0 || r.nKind == 1) && r.nParent != 0) return E_FAIL;
        if (r.nKind == 2 && parentOf(n).nKind != 1) return E_FAIL;
        if (empty(r.szName) || nameTaken(n)) return E_FAIL;
        if (empty(r.szKey)) return E_FAIL;
        if (n > 0 && empty(r.szLink)) return E_FAIL;
        if (r.nKind > 3 || r.nKind < 0 || (n > 0 && r.nKind < 1)) return E_FAIL;
    }
    if (at(0).nParent != 0 || at(0).nKind != 0) return E_FAIL;
    for (long n = 1; n < count; ++n) {
        const FLG_DATA_DEF& r = at(n);
        const FLG_DATA_DEF& p = parentOf(n);
        if (r.nKind == 2 && !r.bLinkInChild && !p.bLinkInChild) return E_FAIL;
        if (r.nKind == 3 && r.bLinkInChild != 1 && p.bLinkInChild != 1 && at(p.nParent).bLinkInChild != 1)
            return E_FAIL;
    }
    return S_OK;
}

std::string StripExtraFields(std::string_view columns)
{
    std::string text(columns);
    for (;;) {
        const auto open = text.find('{');
        const auto close = text.find('}');
        if (open == std::string::npos || close == std::string::npos || close < open) return text;
        auto first = open;
        auto last = close + 1;
        if (open > 0) --first;                       // the comma before the group
        else if (last < text.size()) ++last;         // the comma after a leading group
        text.erase(first, last - first);
    }
}

HRESULT ParseExtraFields(std::string_view columns, std::vector<FLG_EXTRA_FIELD>& fields)
{
    fields.clear();
    if (columns.find('{') == std::string_view::npos) return S_OK; // the usual list, of table columns alone
    bool star = false;
    std::int32_t ordinal = 0;
    while (!columns.empty()) {
        const auto comma = columns.find(',');
        const std::string_view token = columns.substr(0, comma);
        columns = comma == std::string_view::npos ? std::string_view() : columns.substr(comma + 1);
        if (token.empty()) continue;
        const std::int32_t position = ordinal++;
        if (token == "*") {
            star = true;
            continue;
        }
        if (token.size() < 2 || token.front() != '{' || token.back() != '}') continue;
        const std::string_view body = token.substr(1, token.size() - 2);
        const auto firstHash = body.find('#');
        const std::string_view name = body.substr(0, firstHash);
        std::string_view typeName = firstHash == std::string_view::npos ? std::string_view() : body.substr(firstHash + 1);
        const auto secondHash = typeName.find('#');
        const std::string_view sizeText = secondHash == std::string_view::npos ? std::string_view()
                                                                              : typeName.substr(secondHash + 1);
        typeName = typeName.substr(0, secondHash);
        const auto type = std::find_if(kTypeNames.begin(), kTypeNames.end(),
                                       [&](const TypeName& t) { return qx::base::equalNoCase(t.name, typeName); });
        if (type == kTypeNames.end()) return E_FAIL;
        std::int32_t size = -1;
        if (!sizeText.empty()) {
            try {
                size = std::stoi(std::string(sizeText));
            } catch (const std::exception&) {
                size = -1;
            }
        }
        fields.push_back({std::string(name), type->type, size, star ? -1 : position});
    }
    return S_OK;
}

namespace {

SelectPieces fromWhereOf(IFlgDataSetup* object, long n)
{
    const FLG_DATA_DEF& r = definitionAt(object, n);
    const FLG_DATA_DEF& p = definitionAt(object, r.nParent);
    const FLG_DATA_DEF& g = definitionAt(object, p.nParent);
    const FLG_DATA_DEF& root = definitionAt(object, 0);
    SelectPieces result = fromWhere(r, p, g, root);
    if (!empty(r.szWhere)) result.after += qx::base::format("AND (%s)", r.szWhere);
    result.fromWhereCharacters = characters(result.before) + characters(result.after);
    return result;
}

SelectPieces selectOf(IFlgDataSetup* object, long n)
{
    const FLG_DATA_DEF& r = definitionAt(object, n);
    SelectPieces result = fromWhereOf(object, n);
    result.before.insert(0, "SELECT " + StripExtraFields(r.szColumns ? r.szColumns : "") + " ");
    return result;
}

// A record as it was when a text was built from it: the text holds while every field is the same.
class RecordCopy {
public:
    explicit RecordCopy(const FLG_DATA_DEF& record) : numbers_(numbersOf(record))
    {
        const auto texts = textsOf(record);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            isNull_[i] = texts[i] == nullptr;
            texts_[i] = texts[i] ? texts[i] : "";
        }
    }
    bool same(const FLG_DATA_DEF& record) const
    {
        if (numbers_ != numbersOf(record)) return false;
        const auto texts = textsOf(record);
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] ? isNull_[i] || std::strcmp(texts_[i].c_str(), texts[i]) != 0 : !isNull_[i]) return false;
        return true;
    }

private:
    static std::array<std::int32_t, 5> numbersOf(const FLG_DATA_DEF& r)
    {
        return {r.nIndex, r.nKind, r.nParent, r.bDeferred, r.bLinkInChild};
    }
    static std::array<const char*, 6> textsOf(const FLG_DATA_DEF& r)
    {
        return {r.szName, r.szTable, r.szKey, r.szLink, r.szColumns, r.szWhere};
    }
    std::array<std::int32_t, 5> numbers_;
    std::array<std::string, 6> texts_;
    std::array<bool, 6> isNull_;
};

// The pieces of a definition's SELECT and its statement with the key as a parameter.
struct SelectTexts {
    SelectPieces pieces;
    std::string statement;
};

// Objects read the same definitions again and again: the SELECT texts of a definition are kept with
// copies of the records they were built from (the definition, its parent, grandparent and root), so
// that a record changed in place, or another object's record at the same address, is built anew.
const SelectTexts& cachedSelectOf(IFlgDataSetup* object, long n)
{
    // A record often stands in several places (the root is its own parent): each place names the
    // first place of its record, whose copy alone is compared.
    using Places = std::array<std::size_t, 4>;
    struct Built {
        Places places;
        std::array<RecordCopy, 4> records;
        SelectTexts texts;
    };
    // Definitions are a program's fixed data: the bound only stops records made on the fly piling up.
    constexpr std::size_t kCachedTexts = 1024;
    thread_local std::unordered_map<const FLG_DATA_DEF*, Built> cache;
    // Each number is asked of the object once: the root is often the parent and the grandparent.
    const FLG_DATA_DEF& r = definitionAt(object, n);
    const FLG_DATA_DEF& p = r.nParent == n ? r : definitionAt(object, r.nParent);
    const FLG_DATA_DEF& g = p.nParent == r.nParent ? p : p.nParent == n ? r : definitionAt(object, p.nParent);
    const FLG_DATA_DEF& root = n == 0 ? r : r.nParent == 0 ? p : p.nParent == 0 ? g : definitionAt(object, 0);
    const std::array<const FLG_DATA_DEF*, 4> records{&r, &p, &g, &root};
    Places places;
    for (std::size_t i = 0; i < records.size(); ++i)
        places[i] = static_cast<std::size_t>(std::find(records.begin(), records.end(), records[i]) - records.begin());
    const auto found = cache.find(&r);
    if (found != cache.end()) {
        const Built& built = found->second;
        bool same = built.places == places;
        for (std::size_t i = 0; same && i < records.size(); ++i)
            same = places[i] != i || built.records[i].same(*records[i]);
        if (same) return built.texts;
        cache.erase(found);
    }
    SelectPieces pieces = selectOf(object, n);
    std::string statement = pieces.with(kKeyParameter);
    if (cache.size() >= kCachedTexts) cache.clear();
    Built built{places, {RecordCopy(r), RecordCopy(p), RecordCopy(g), RecordCopy(root)},
                {std::move(pieces), std::move(statement)}};
    return cache.emplace(&r, std::move(built)).first->second.texts;
}

std::string keyText(std::int32_t rootKey) { return std::to_string(rootKey); }

std::string SelectPieces::with(std::string_view key) const
{
    if (fromWhereCharacters + characters(key) > kStatementLimit)
        throw qx::base::Error(E_FAIL, "Zapytanie definicji danych jest dłuższe niż 1023 znaki.");
    std::string text;
    text.reserve(before.size() + key.size() + after.size());
    text.append(before).append(key).append(after);
    return text;
}

} // namespace

HRESULT MakeFromWhere(IFlgDataSetup* object, long n, std::int32_t rootKey, std::string& text)
{
    if (!object) return E_INVALIDARG;
    return build(text, [&] { return fromWhereOf(object, n).with(keyText(rootKey)); });
}

HRESULT MakeSelectSql(IFlgDataSetup* object, long n, std::int32_t rootKey, std::string& text)
{
    if (!object) return E_INVALIDARG;
    return build(text, [&] { return selectOf(object, n).with(keyText(rootKey)); });
}

HRESULT MakeSelectTexts(IFlgDataSetup* object, long n, std::int32_t rootKey, std::string& statement,
                        std::string& source)
{
    if (!object) return E_INVALIDARG;
    return build(source, [&] {
        const SelectTexts& texts = cachedSelectOf(object, n);
        statement = texts.statement;
        return texts.pieces.with(keyText(rootKey));
    });
}

HRESULT MakeDeleteSql(IFlgDataSetup* object, long n, std::int32_t rootKey, std::string& text)
{
    if (!object) return E_INVALIDARG;
    std::string where;
    const HRESULT hr = MakeFromWhere(object, n, rootKey, where);
    if (SUCCEEDED(hr)) text = "DELETE " + where;
    return hr;
}

HRESULT MakeSelectByKeysSql(IFlgDataSetup* object, long n, std::string& text)
{
    if (!object) return E_INVALIDARG;
    return build(text, [&] {
        const FLG_DATA_DEF& r = definitionAt(object, n);
        std::string sql = qx::base::format("SELECT %s FROM %s WHERE (%s = ANY($1::integer[]))",
                                           StripExtraFields(r.szColumns ? r.szColumns : "").c_str(), r.szTable, r.szKey);
        if (!empty(r.szWhere)) sql += qx::base::format(" AND (%s)", r.szWhere);
        return sql;
    });
}

} // namespace qx::app
