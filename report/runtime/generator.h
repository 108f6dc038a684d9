#pragma once
// One run of a report: its modules, declarations and programs, then its groups laid out as bands
// into pages. Groups print in their order; a run of groups reading one table prints once per row
// of it; page header and footer groups print on every page; a group marked as repeated prints
// again after each page break while the table after it runs. Cells are placed by their tab
// codes, get their text from the interpreter and are laid out by the text cells themselves; a
// page wider than its sheet is cut into sheets across.

#include "report/core/report.h"
#include "report/runtime/interpreter.h"
#include "report/runtime/papers.h"
#include "report/runtime/report_database.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::report {

using ProgressCallback = void (*)(long code, unsigned page, unsigned extra, long user, unsigned user2, long* cont);

// The engine code of a run the progress callback stopped.
constexpr unsigned kCancelCode = 20000;

struct GeneratorSettings {
    ProgressCallback callback = nullptr;
    long user = 0;
    unsigned user2 = 0;
    // The generation ends after this page (0-based); -1 runs to the end.
    int lastPage = -1;
};

class CReportGenerator : public CScriptHost {
public:
    CReportGenerator(CReport& report, CBasicInterpreter& interpreter, CReportDatabase& database, CCustomPaper& paper,
                     GeneratorSettings settings);
    // Throws basic_exeption: the engine's errors with their places, 20000 when stopped.
    void Run();

    bool FieldValue(std::string_view table, std::string_view field, ov_variant& value) override;
    void DeclareTable(std::string_view declaration) override;
    int PageNumber() const override { return m_pageNumber; }

private:
    struct Band {
        std::vector<PlacedCell> cells;
        std::vector<bool> onPage; // the cell's top is a place on the page, not in the band
        std::int32_t height = 0;
    };
    struct Section {
        std::string table; // empty: the groups print once
        std::vector<int> groups;
    };
    struct Relation {
        std::string master;
        std::string key;     // an expression on the master's row
        std::string seekExpr; // the linked table's key field, "{Table.Field}"
        ov_variant lastKey;
    };
    struct Stop {};

    // `what` the program is, and of which group when `group` is not -1: named only for an error.
    void RunProgram(const ov_string& program, std::string_view what, int group = -1);
    bool Printable(int group);
    Band Layout(int group);
    std::string CellText(const CXTextCell& cell, const ov_variant& value) const;
    void Emit(Band& band, std::int32_t top);
    void PlaceBody(int group);
    void PlaceFixed(int group, std::int32_t& top);
    void StartPage();
    void FinishPage();
    void Output();
    void RunSection(const Section& section, const std::vector<int>& repeated);
    std::vector<Section> Sections() const;
    void Link(std::string_view table);
    std::string GroupName(int group) const;

    CReport& m_report;
    CBasicInterpreter& m_interpreter;
    CReportDatabase& m_database;
    CCustomPaper& m_paper;
    GeneratorSettings m_settings;

    std::map<int, std::vector<int>> m_cellsOfGroup;
    std::map<std::string, Relation> m_relations; // by the linked table's name in lower case
    std::vector<int> m_headers, m_footers, m_repeated;
    std::int32_t m_left = 0, m_right = 0, m_top = 0, m_bodyBottom = 0, m_footerTop = 0;
    std::int32_t m_y = 0;
    bool m_bodyOnPage = false;
    int m_pageNumber = 0;
    int m_sheetsOut = 0;
    std::vector<PlacedCell> m_page;
    std::optional<long> m_rangeFirst, m_rangeLast;
};

} // namespace qx::report
