#include "platform/ado/catalog_cache.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace qx::ado {

const ColumnFacts* CatalogCache::find(Oid table, int column) const
{
    const auto described = tables_.find(table);
    if (described == tables_.end())
        return nullptr;
    const auto facts = described->second.find(column);
    return facts == described->second.end() ? nullptr : &facts->second;
}

std::set<Oid> CatalogCache::missing(const PGresult* result) const
{
    std::set<Oid> tables;
    for (int i = 0; i < PQnfields(result); ++i)
        if (const Oid table = PQftable(result, i); table != InvalidOid && !find(table, PQftablecol(result, i)))
            tables.insert(table);
    return tables;
}

void CatalogCache::store(Oid table, std::map<int, ColumnFacts> columns)
{
    tables_[table] = std::move(columns);
    described_.clear();
}

void CatalogCache::storeDescribed(std::size_t shapeKey, const FieldList& fields)
{
    // A connection runs a program's few hundred statements: the bound only stops texts made on the
    // fly piling up.
    constexpr std::size_t kDescribedResults = 512;
    if (described_.size() >= kDescribedResults)
        described_.clear();
    described_.emplace(shapeKey, fields);
}

const std::string* CatalogCache::typeName(Oid type) const
{
    const auto found = typeNames_.find(type);
    return found == typeNames_.end() ? nullptr : &found->second;
}

void CatalogCache::storeTypeName(Oid type, std::string name) { typeNames_[type] = std::move(name); }


namespace {

// Workers own connections of their own, so the table of connections is shared between threads;
// each connection's facts are its own thread's.
std::mutex tableGuard;
std::map<const Connection*, CatalogCache> caches;

} // namespace

CatalogCache& catalogCacheOf(const Connection& connection)
{
    const std::lock_guard lock(tableGuard);
    return caches[&connection];
}

void forgetCatalog(const Connection& connection)
{
    const std::lock_guard lock(tableGuard);
    caches.erase(&connection);
}

bool CatalogCache::changesCatalog(std::string_view commandTag)
{
    // DO and CALL run code that may hold any statement; a rollback may undo a definition.
    static constexpr std::array<std::string_view, 6> kChanging{"CREATE", "ALTER", "DROP", "DO", "CALL", "ROLLBACK"};
    // Every statement's answer passes here: its first word is compared whole, mostly by its length alone.
    const std::string_view command = commandTag.substr(0, commandTag.find(' '));
    return std::find(kChanging.begin(), kChanging.end(), command) != kChanging.end();
}

} // namespace qx::ado
