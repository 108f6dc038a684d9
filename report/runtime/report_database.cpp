/*
 * Finds, opens and reads the tables of one report, and parses the declarations that describe them.
 * A declaration goes from TableDeclaration::Parse through Declare into a map; Table looks first
 * among bound tables, then among opened ones, and opens a declared table when it is first asked
 * for. FieldValue reads through Table and remembers the last table in m_last, which has to be
 * reset before tables or declarations change, as it holds pointers to them. Close ends the tables
 * and declarations of a run but keeps bound tables, the connection and the default driver.
 */
#include "report/runtime/report_database.h"

#include "platform/base/error.h"
#include "platform/base/textcase.h"
#include "report/core/exeption.h"
#include "report/data/ado_data_table.h"
#include "report/runtime/script_values.h"

#include <cctype>
#include <mutex>

namespace qx::report {

namespace {

struct DriverRegistry {
    // Guards the map, which the CReportDatabase objects share; its keys are library names in lower
    // case.
    std::mutex lock;
    std::map<std::string, DataDriver> drivers;
};

DriverRegistry& Drivers()
{
    // Built on the first call, so a driver may register while other globals are still being set
    // up.
    static DriverRegistry registry;
    return registry;
}

class DeclarationReader {
public:
    explicit DeclarationReader(std::string_view text) : m_text(text) {}

    void Skip()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    bool Word(std::string_view word)
    {
        Skip();
        if (!base::equalNoCase(m_text.substr(m_pos, word.size()), word))
            return false;
        const std::size_t end = m_pos + word.size();
        // The match must end at a word boundary: in "tables" the word "table" is refused because
        // an s follows. A refusal moves past blanks alone, so the caller can try another word from
        // there.
        if (end < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[end])) || m_text[end] == '_'))
            return false;
        m_pos = end;
        return true;
    }
    void Expect(std::string_view word)
    {
        if (!Word(word))
            Fail(word);
    }
    bool Char(char c)
    {
        Skip();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::string Name()
    {
        Skip();
        if (Char('"')) {
            // Between quotes anything goes up to the next quote, blanks included; a quote itself
            // cannot be part of the name.
            const std::size_t end = m_text.find('"', m_pos);
            if (end == std::string_view::npos)
                Fail("\"");
            std::string name(m_text.substr(m_pos, end - m_pos));
            m_pos = end + 1;
            return name;
        }
        const std::size_t start = m_pos;
        // Bytes with the high bit set count as letters, so unquoted names may hold UTF-8 letters
        // such as ż.
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_' ||
                (static_cast<unsigned char>(m_text[m_pos]) & 0x80)))
            ++m_pos;
        if (m_pos == start)
            Fail("nazwa");
        return std::string(m_text.substr(start, m_pos - start));
    }
    std::vector<TableDeclaration::Field> Fields()
    {
        std::vector<TableDeclaration::Field> fields;
        if (!Char('('))
            Fail("(");
        if (Char(')'))
            return fields;
        // A name must follow each comma, so a list ending in a comma fails; ("f" as long, g as
        // text) gives two fields, f and g.
        do {
            TableDeclaration::Field field;
            field.name = Name();
            Expect("as");
            field.type = Name();
            fields.push_back(std::move(field));
        } while (Char(','));
        if (!Char(')'))
            Fail(")");
        return fields;
    }
    std::string Rest()
    {
        Skip();
        std::string rest(m_text.substr(m_pos));
        // With nothing left to read, find_last_not_of gives npos and npos + 1 wraps to 0, which
        // erase accepts on an empty string.
        rest.erase(rest.find_last_not_of(" \t\r\n") + 1);
        return rest;
    }
    [[noreturn]] void Fail(std::string_view expected) const
    {
        throw_basic_exeption(ovErrExpectedLexeme, ov_string(std::string_view("'" + std::string(expected) + "' w deklaracji: " +
                                                                         std::string(m_text.substr(0, 80)))));
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

TableDeclaration TableDeclaration::Parse(std::string_view text)
{
    DeclarationReader reader(text);
    TableDeclaration declaration;
    reader.Expect("declare");
    reader.Expect("table");
    declaration.name = reader.Name();
    declaration.fields = reader.Fields();
    if (reader.Word("parameters"))
        declaration.parameters = reader.Fields();
    // The source takes all the remaining text, whatever words it holds, so it has to come last.
    reader.Expect("source");
    declaration.source = reader.Rest();
    return declaration;
}

void RegisterDataDriver(const std::string& library, DataDriver driver)
{
    DriverRegistry& registry = Drivers();
    std::lock_guard guard(registry.lock);
    registry.drivers[base::toLower(library)] = driver;
}

CReportDatabase::CReportDatabase() = default;

CReportDatabase::~CReportDatabase()
{
    Close();
}

void CReportDatabase::Close()
{
    Changed();
    for (auto& [name, opened] : m_opened) {
        // An owned table is closed here and destroyed by the clear below; a driver's table is just
        // closed, since it deletes itself and must not be touched afterwards.
        if (opened.owned)
            opened.owned->CloseTable(1);
        else if (opened.fromDriver && opened.table)
            opened.table->CloseTable(0);
    }
    m_opened.clear();
    m_declarations.clear();
}

unsigned long CReportDatabase::SetExtTable(CCustomDataTable* table, unsigned long, ov_string, ov_string name, int,
                                           ov_string, unsigned)
{
    Changed();
    m_external[std::string(name.View())] = table;
    return 1;
}

void CReportDatabase::RemoveExtTables()
{
    Changed();
    m_external.clear();
}

void CReportDatabase::RemoveExtTable(std::string_view name)
{
    Changed();
    m_external.erase(std::string(name));
}

void CReportDatabase::Declare(TableDeclaration declaration)
{
    Changed();
    if (declaration.driver.empty())
        declaration.driver = m_defaultDriver;
    // The key is taken before the declaration is moved away. Names that differ just in case share
    // it, so the later declaration replaces the earlier.
    const std::string key = base::toLower(declaration.name);
    m_declarations[key] = std::move(declaration);
}

const TableDeclaration* CReportDatabase::Declaration(std::string_view name) const
{
    auto found = m_declarations.find(base::toLower(name));
    return found == m_declarations.end() ? nullptr : &found->second;
}

bool CReportDatabase::IsTable(std::string_view name) const
{
    return m_external.count(std::string(name)) || Declaration(name);
}

CCustomDataTable* CReportDatabase::Open(const TableDeclaration& declaration)
{
    const auto fail = [&](const std::string& cause) -> CCustomDataTable* {
        throw_basic_exeption(ovErrTableOpen, ov_string(std::string_view(declaration.name + ": " + cause)));
    };
    Opened opened;
    DataDriver driver;
    bool haveDriver = false;
    if (!declaration.driver.empty()) {
        DriverRegistry& registry = Drivers();
        // The lock is held for the lookup alone: the driver is copied and called after the
        // release, so a slow driver does not block other threads, and one may register further
        // drivers.
        std::lock_guard guard(registry.lock);
        auto found = registry.drivers.find(base::toLower(declaration.driver));
        if (found != registry.drivers.end()) {
            driver = found->second;
            haveDriver = true;
        }
    }
    // A driver that is named but not registered is no error by itself: the table is then opened
    // from its source.
    if (haveDriver) {
        const unsigned long handle = 1;
        driver.dbInit(handle, ov_string(""), 0, ov_string(""));
        opened.table = driver.dbOpen(handle, ov_string(declaration.name.c_str()), 0, ov_string(""));
        opened.fromDriver = true;
        if (!opened.table)
            return fail("sterownik " + declaration.driver + " nie zna tej tabeli");
        opened.table->OpenTable(0, ov_string(declaration.name.c_str()), 0, ov_string(declaration.source.c_str()), 0,
                                nullptr, nullptr);
    } else {
        if (declaration.source.empty())
            return fail("nikt nie podał tabeli raportowi, a deklaracja nie ma źródła");
        if (!m_connection)
            return fail("nikt nie podał tabeli raportowi, a raport nie ma połączenia z bazą danych");
        // Opened here on the report's own connection and handed over, as a caller binds a row source.
        auto table = std::make_unique<CAdoDataTable>();
        // A failed open is reported as a table error like the other causes. The table enters
        // m_opened just at the end, so a later request tries again.
        try {
            auto recordset = ado::Recordset::create();
            recordset->open(declaration.source, m_connection, ado::adOpenKeyset, ado::adLockOptimistic);
            table->SetRecordset(std::move(recordset));
        } catch (const base::Error& error) {
            return fail(error.what());
        }
        table->SetDatabase(m_connection);
        opened.table = table.get();
        opened.owned = std::move(table);
    }
    CCustomDataTable* table = opened.table;
    m_opened.emplace(base::toLower(declaration.name), std::move(opened));
    return table;
}

CCustomDataTable* CReportDatabase::Table(std::string_view name)
{
    // A bound table wins over a declared one of the same name. Its name must match by case, while
    // the lookups below ignore case: a table bound as Orders is not found here under orders.
    if (auto external = m_external.find(std::string(name)); external != m_external.end())
        return external->second;
    if (auto opened = m_opened.find(base::toLower(name)); opened != m_opened.end())
        return opened->second.table;
    const TableDeclaration* declaration = Declaration(name);
    return declaration ? Open(*declaration) : nullptr;
}

bool CReportDatabase::FieldValue(std::string_view tableName, std::string_view field, ov_variant& value)
{
    if (!m_last || m_last->name != tableName) {
        CCustomDataTable* table = Table(tableName);
        if (!table)
            return false;
        // The declaration is looked up for a bound table too, so its values are converted as well
        // when the report declares the name.
        m_last = LastTable{std::string(tableName), table, Declaration(tableName)};
    }
    script::Replace(value, m_last->table->GetFieldValue(ov_string(field)));
    const TableDeclaration* declaration = m_last->declaration;
    if (!declaration || value.GetType() == ov_variant::vtEmpty)
        return true;
    for (const TableDeclaration::Field& declared : declaration->fields) {
        if (!base::equalNoCase(declared.name, field))
            continue;
        const unsigned short type = script::FieldType(declared.type);
        if (type == ov_variant::vtEmpty || type == value.GetType())
            break;
        // A table may give a declared number as text (a grid gives what it shows): it is read as
        // the declared type, and kept as it came when it is no such value.
        try {
            script::Replace(value, script::Converted(value, type, type == ov_variant::vtCurrency));
        } catch (const basic_exeption&) {
        }
        break;
    }
    return true;
}

} // namespace qx::report
