#pragma once
// The tables of one report: those the caller binds by name (external tables, which the runtime
// only reads) and those the report declares and opens itself, through a registered data driver
// or from their source on the report's connection. Field values come converted to the type the
// declaration gives the field.

#include "platform/ado/connection.h"
#include "report/core/ov_string.h"
#include "report/core/ov_variant.h"
#include "report/data/data_table.h"
#include "report/runtime/runtime_export.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::report {

struct RUNTIME_EXPORT TableDeclaration {
    struct Field {
        std::string name;
        std::string type;
    };
    std::string name;
    std::string source;
    std::string driver;
    std::vector<Field> fields;
    std::vector<Field> parameters;

    // "declare table T ("f" as long, ...) [parameters (...)] source S"; throws basic_exeption
    // (20 expected lexeme) with what is missing.
    static TableDeclaration Parse(std::string_view text);
};

// A data driver: the functions by which a library opens the tables a report declares with it.
struct RUNTIME_EXPORT DataDriver {
    int (*dbInit)(unsigned long handle, ov_string, int, ov_string) = nullptr;
    CCustomDataTable* (*dbOpen)(unsigned long handle, ov_string table, int, ov_string) = nullptr;
    int (*dbClose)() = nullptr;
};
// Drivers are found by the library name a report gives, without case.
RUNTIME_EXPORT void RegisterDataDriver(const std::string& library, DataDriver driver);

class RUNTIME_EXPORT CReportDatabase {
public:
    CReportDatabase();
    virtual ~CReportDatabase();
    CReportDatabase(const CReportDatabase&) = delete;
    CReportDatabase& operator=(const CReportDatabase&) = delete;

    // Closes the tables the last run opened; bound tables stay with their owners.
    virtual void Close();

    // Binds a table under a name (a new binding of the name replaces the old); 1.
    unsigned long SetExtTable(CCustomDataTable* table, unsigned long handle, ov_string, ov_string name, int, ov_string,
                              unsigned flags);
    void RemoveExtTables();
    // Unbinds the name: its table may be about to go.
    void RemoveExtTable(std::string_view name);
    void SetDatabaseHandle(std::shared_ptr<ado::Connection> connection) { m_connection = std::move(connection); }
    std::shared_ptr<ado::Connection> GetDatabaseHandle() const { return m_connection; }
    void SetDefaultDriver(std::string library) { m_defaultDriver = std::move(library); }

    // A declaration of the run; the driver comes from the report when the text names none.
    void Declare(TableDeclaration declaration);
    bool IsTable(std::string_view name) const;
    // The table of that name, opened when first asked for; nullptr for a name the report neither
    // declares nor binds. A declared table that cannot be opened throws error 25 with the cause.
    CCustomDataTable* Table(std::string_view name);
    // False when no table has that name; the value converted to its declared type.
    bool FieldValue(std::string_view table, std::string_view field, ov_variant& value);

private:
    struct Opened {
        CCustomDataTable* table = nullptr;
        std::unique_ptr<CCustomDataTable> owned; // opened from a source
        bool fromDriver = false;                 // the driver's table deletes itself when closed
    };
    const TableDeclaration* Declaration(std::string_view name) const;
    CCustomDataTable* Open(const TableDeclaration& declaration);
    // Every change of the tables or declarations forgets the last table asked for.
    void Changed() { m_last.reset(); }

    // The table last asked for a value, by the name it was asked by: a report asks for the values
    // of the same few tables row after row.
    struct LastTable {
        std::string name;
        CCustomDataTable* table = nullptr;
        const TableDeclaration* declaration = nullptr;
    };
    std::optional<LastTable> m_last;

    std::shared_ptr<ado::Connection> m_connection;
    std::string m_defaultDriver;
    std::map<std::string, CCustomDataTable*> m_external; // by their exact names
    std::map<std::string, TableDeclaration> m_declarations;
    std::map<std::string, Opened> m_opened;
};

} // namespace qx::report
