/*
 * Keeps the table of structure versions beside the scripts that build them, and answers which
 * scripts a version includes. Version texts are compared only through compareVersions, so "1.0"
 * and "1" find the same record. The office schema and the program version are each built on first
 * use, the latter taking its structure version from the newest record.
 */
#include "dbman/core/schema_versions.h"

#include "platform/base/error.h"

#include <charconv>

namespace qx::dbman {

namespace {

// The one structure version so far. A release that changes the structure adds a record and gives
// the one before it its last script.
const std::vector<VersionRecord> kOfficeVersions = {
    {"1.0.0", "1.0", ""},
};

std::string_view nextPart(std::string_view& text)
{
    const auto dot = text.find('.');
    const auto part = text.substr(0, dot);
    // Without a dot the rest becomes empty, which is what ends the loop in compareVersions.
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    return part;
}

unsigned long long numberOf(std::string_view part)
{
    // from_chars leaves the value alone when it finds no number, so an empty part counts as 0;
    // "10b" gives 10.
    unsigned long long value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    return value;
}

} // namespace

VersionedSchema::VersionedSchema(std::vector<sql::SchemaScript> scripts, std::vector<VersionRecord> versions)
    : scripts_(std::move(scripts)), versions_(std::move(versions))
{
    if (versions_.empty())
        throw base::Error(E_INVALIDARG, "Tabela wersji programu jest pusta.");
}

std::optional<std::size_t> VersionedSchema::indexOf(std::string_view dbVersion) const
{
    for (std::size_t i = 0; i < versions_.size(); ++i)
        if (compareVersions(versions_[i].dbVersion, dbVersion) == 0)
            return i;
    return std::nullopt;
}

std::vector<sql::SchemaScript> VersionedSchema::scriptsThrough(std::size_t version) const
{
    const std::string& last = versions_.at(version).lastScript;
    std::vector<sql::SchemaScript> result;
    for (const auto& script : scripts_)
        if (last.empty() || script.name <= last)
            result.push_back(script);
    return result;
}

const VersionedSchema& officeSchema()
{
    static const VersionedSchema schema(sql::officeScripts(), kOfficeVersions);
    return schema;
}

int compareVersions(std::string_view a, std::string_view b)
{
    while (!a.empty() || !b.empty()) {
        const auto x = numberOf(nextPart(a));
        const auto y = numberOf(nextPart(b));
        // The first differing part decides: for "1.10" and "1.9" the ones match, then 10 against 9
        // gives 1.
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

const ProgramVersion& programVersion()
{
    static const ProgramVersion version{{1, 0, 0, 1}, "1.0.0", officeSchema().newest().dbVersion, 0, "1.0"};
    return version;
}

} // namespace qx::dbman
