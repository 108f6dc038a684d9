#pragma once
// The versions of the program and of the company database's structure, compiled in. A structure
// version is reached when a database has run every script up to the version's last one; an
// upgrade goes from version to version, running the scripts of each step that the database has
// not run yet.

#include "sql/schema.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::dbman {

struct VersionRecord {
    std::string programVersion; // "wer"
    std::string dbVersion;      // "dbver"
    std::string lastScript;     // the newest version leaves it empty: every script
};

class VersionedSchema {
public:
    // Versions oldest first; at least one.
    VersionedSchema(std::vector<sql::SchemaScript> scripts, std::vector<VersionRecord> versions);

    const std::vector<sql::SchemaScript>& scripts() const { return scripts_; }
    const std::vector<VersionRecord>& versions() const { return versions_; }
    const VersionRecord& newest() const { return versions_.back(); }
    // The record of a structure version, compared part by part as numbers; nothing for one the
    // program does not know.
    std::optional<std::size_t> indexOf(std::string_view dbVersion) const;
    // What a database of the version has run: every script up to the version's last one.
    std::vector<sql::SchemaScript> scriptsThrough(std::size_t version) const;

private:
    std::vector<sql::SchemaScript> scripts_;
    std::vector<VersionRecord> versions_;
};

// The office database's scripts and versions.
const VersionedSchema& officeSchema();

// Negative, 0 or positive: dotted versions compared part by part as numbers ("1.10" after "1.9");
// missing parts count as 0.
int compareVersions(std::string_view a, std::string_view b);

struct ProgramVersion {
    std::array<long, 4> numbers;
    std::string text;      // the first three numbers
    std::string dbVersion; // the structure version this program makes
    long flag;
    std::string name;
};
const ProgramVersion& programVersion();

} // namespace qx::dbman
