/*
 * Runs a report: loads its modules, runs its programs, walks its tables row by row and lays its
 * groups out on pages for the paper. Run prepares the interpreter and the page limits; RunSection
 * then passes groups to PlaceBody, which has Layout compute a band of cells and Emit move it onto
 * the current page. When a band does not fit, FinishPage adds the footers and hands the page over
 * through Output, and StartPage begins the next one with the headers. Group programs run around
 * each layout, so the order of placing decides what later expressions see.
 */
#include "report/runtime/generator.h"

#include "platform/base/textcase.h"
#include "report/core/exeption.h"
#include "report/runtime/page_settings.h"
#include "report/runtime/script_values.h"

#include <algorithm>
#include <type_traits>

namespace qx::report {

namespace {

// The fitting flags that Layout sets to 0 on its copy of a cell: the box is already measured, and
// fitting it again at drawing time could change it.
constexpr std::int32_t kLogicDone = rCell::kWrapMask | rCell::kGrow | rCell::kWiden | rCell::kCutToHeight;

// Runs `work`; an engine error leaves with the place added to its comment. The place is a text, or
// what makes the text when an error needs it: cells and rows are many, errors few.
template <class Where, class Work> void In(const Where& where, Work work)
{
    try {
        work();
    } catch (const basic_exeption& error) {
        std::string comment(error.GetErrComment().View());
        // A comment that already names a place is left as it is, so with nested calls the
        // innermost place, the most exact one, is what the user reads.
        if (comment.find(" — ") == std::string::npos) {
            if constexpr (std::is_invocable_v<const Where&>)
                comment += " — " + where();
            else
                comment += " — " + std::string(where);
        }
        throw basic_exeption(error.GetError(nullptr), ov_string(std::string_view(comment)));
    }
}

std::string Quoted(std::string_view text)
{
    return "„" + std::string(text) + "”";
}

} // namespace

CReportGenerator::CReportGenerator(CReport& report, CBasicInterpreter& interpreter, CReportDatabase& database,
                                   CCustomPaper& paper, GeneratorSettings settings)
    : m_report(report), m_interpreter(interpreter), m_database(database), m_paper(paper), m_settings(settings)
{
}

std::string CReportGenerator::GroupName(int group) const
{
    return "grupy " + Quoted(m_report.groups.Element(group).name.View());
}

bool CReportGenerator::FieldValue(std::string_view table, std::string_view field, ov_variant& value)
{
    // The related row must be found before the read, otherwise the value would come from the row
    // of an earlier key.
    Link(table);
    return m_database.FieldValue(table, field, value);
}

void CReportGenerator::DeclareTable(std::string_view declaration)
{
    TableDeclaration table = TableDeclaration::Parse(declaration);
    for (int i = m_report.variables.GetFirstIndex(); i <= m_report.variables.GetLastIndex(); ++i) {
        const rVariable& variable = m_report.variables.Element(i);
        // Both bits of 40, 8 and 32, must be set. A variable for the same table that names a
        // driver overrides the one in the declaration, and with several such variables the last
        // wins.
        if ((variable.kind & 40) == 40 && base::equalNoCase(variable.database.tableName.View(), table.name) &&
            !variable.database.driver.IsEmpty())
            table.driver = std::string(variable.database.driver.View());
    }
    m_database.Declare(std::move(table));
}

// A table related to a master one finds the row of the master's key before it is read.
void CReportGenerator::Link(std::string_view table)
{
    if (m_relations.empty())
        return;
    auto found = m_relations.find(base::toLower(table));
    if (found == m_relations.end())
        return;
    Relation& relation = found->second;
    const ov_variant key = m_interpreter.Evaluate(relation.key);
    // The search is skipped only for a key of the same type and value as the last one. An empty
    // key is searched for each time, and as lastKey starts empty, the first read always searches.
    if (key.GetType() == relation.lastKey.GetType() && key.GetType() != ov_variant::vtEmpty && key == relation.lastKey)
        return;
    script::Replace(relation.lastKey, key);
    CCustomDataTable* linked = m_database.Table(table);
    if (!linked)
        return;
    // The answer of Seek is not looked at: whether a row was found shows in where the table then
    // stands.
    variant_array keys;
    keys.Insert(key, -1);
    linked->SetSeekExpr(ov_string(relation.seekExpr.c_str()));
    linked->Seek(&keys, 0);
}

void CReportGenerator::RunProgram(const ov_string& program, std::string_view what, int group)
{
    if (program.IsEmpty())
        return;
    // The place is built only when an error needs it. A negative group marks a program of the
    // report itself, whose place is then the bare text.
    In([&] { return group < 0 ? std::string(what) : std::string(what) + " " + GroupName(group); },
       [&] { m_interpreter.RunProgram(program.View()); });
}

// Joins neighbouring groups of the same table, compared without case, into one section, so that
// each row prints all of them before the next row. A group without a table gets a section of its
// own. Tables A, a, none, none, B make four sections. A table that comes back after another one
// starts a new section and is walked again. No section is without groups, which RunSection relies
// on when it takes the first.
std::vector<CReportGenerator::Section> CReportGenerator::Sections() const
{
    std::vector<Section> sections;
    for (int g = m_report.groups.GetFirstIndex(); g <= m_report.groups.GetLastIndex(); ++g) {
        const rGroup& group = m_report.groups.Element(g);
        if (group.flags & (groupPageHeader | groupPageFooter))
            continue;
        const std::string table(group.text7.View());
        if (sections.empty() || table.empty() || !base::equalNoCase(sections.back().table, table))
            sections.push_back({table, {}});
        sections.back().groups.push_back(g);
    }
    return sections;
}

void CReportGenerator::Run()
{
    // The order of the steps below matters: the host is set before any program can call back,
    // modules are loaded before the programs that may use them, and the range is evaluated last,
    // so its expressions see what the init and start programs did.
    m_paper.BeginReport();
    m_interpreter.Reset();
    m_interpreter.SetHost(this);
    m_database.SetDefaultDriver(std::string(m_report.defaultDriver.View()));

    for (int i = m_report.moduleNames.GetFirstIndex(); i <= m_report.moduleNames.GetLastIndex(); ++i) {
        const ov_string name = m_report.moduleNames.Element(i);
        // The list of texts may be shorter than the list of names; a module without a text loads
        // as an empty one.
        const ov_string text = i <= m_report.moduleTexts.GetLastIndex() ? m_report.moduleTexts.Element(i) : ov_string();
        In([&] { return "moduł " + Quoted(name.View()); },
           [&] { m_interpreter.LoadModule(name.View(), text.View()); });
    }
    for (int i = m_report.declarations.GetFirstIndex(); i <= m_report.declarations.GetLastIndex(); ++i)
        RunProgram(m_report.declarations.Element(i), "deklaracja tabel");
    for (int i = m_report.databases.GetFirstIndex(); i <= m_report.databases.GetLastIndex(); ++i) {
        const rDBInfo& table = m_report.databases.Element(i);
        // A relation needs the master table and both keys; with one of them empty the table is
        // read without any link. The name is stored in lower case, as Link looks it up.
        if (!table.masterTable.IsEmpty() && !table.key1.IsEmpty() && !table.key2.IsEmpty())
            m_relations[base::toLower(table.tableName.View())] = {std::string(table.masterTable.View()),
                                                        std::string(table.key1.View()),
                                                        std::string(table.key2.View()), ov_variant()};
    }
    RunProgram(m_report.initProgram, "program inicjujący raportu");
    RunProgram(m_report.startScript, "program startowy raportu");

    // An empty expression means no limit on that side, which is not the same as a limit of 0.
    const auto limit = [&](const ov_string& expression, const char* which) -> std::optional<long> {
        if (expression.IsEmpty())
            return std::nullopt;
        std::optional<long> value;
        In(which, [&] { value = script::ToLong(m_interpreter.Evaluate(expression.View()), true); });
        return value;
    };
    m_rangeFirst = limit(m_report.range.strings[2], "początek zakresu raportu");
    m_rangeLast = limit(m_report.range.strings[3], "koniec zakresu raportu");

    // Cells are sorted by group once, so Layout need not go through all cells for each row. The
    // lists here and below are only added to and are expected to start empty.
    for (int c = m_report.cells.GetFirstIndex(); c <= m_report.cells.GetLastIndex(); ++c)
        m_cellsOfGroup[m_report.cells.Element(c).GetGroupId()].push_back(c);
    std::int32_t footerHeight = 0;
    for (int g = m_report.groups.GetFirstIndex(); g <= m_report.groups.GetLastIndex(); ++g) {
        const rGroup& group = m_report.groups.Element(g);
        if (group.flags & groupPageHeader)
            m_headers.push_back(g);
        else if (group.flags & groupPageFooter) {
            m_footers.push_back(g);
            // Hidden footers take no room. A footer with a condition counts with its designed
            // height even on pages where it will not print, because the body limit is fixed once
            // for the whole report.
            if (!(group.flags & groupHidden))
                footerHeight += static_cast<std::int32_t>(group.height);
        }
    }
    rPage& page = m_report.page;
    m_left = PageLeftMargin(page);
    m_right = PageRightMargin(page);
    m_top = page.topMargin;
    // The larger of the outline and the footers is reserved. With a height of 29700, a bottom
    // margin of 1000, an outline of 500 and footers of 1500 the body ends at 27200, and the
    // footers start there.
    m_footerTop = page.height - page.bottomMargin - std::max(OutlineBottom(page), footerHeight);
    m_bodyBottom = m_footerTop;

    try {
        // The first page is opened before any group and the last one closed after all of them, so
        // a report over empty tables still gives a page.
        StartPage();
        std::vector<int> repeated;
        for (const Section& section : Sections()) {
            RunSection(section, repeated);
            // Groups marked repeated just before a table print again on its later pages.
            repeated.clear();
            if (section.table.empty()) {
                for (int g : section.groups) {
                    if (m_report.groups.Element(g).flags & groupRepeated)
                        repeated.push_back(g);
                    else
                        repeated.clear();
                }
            }
        }
        FinishPage();
    } catch (const Stop&) {
    }
    m_interpreter.SetHost(nullptr);
}

void CReportGenerator::RunSection(const Section& section, const std::vector<int>& repeated)
{
    if (section.table.empty()) {
        for (int g : section.groups)
            PlaceBody(g);
        return;
    }
    CCustomDataTable* table = nullptr;
    In([&] { return GroupName(section.groups.front()); }, [&] { table = m_database.Table(section.table); });
    if (!table)
        throw_basic_exeption(ovErrTableOpen,
                             ov_string(std::string_view(section.table + ": raport jej nie deklaruje i nikt jej nie podał — " +
                                                        GroupName(section.groups.front()))));
    // Set only while this table is walked, so StartPage repeats these groups on pages that begin
    // inside it and not on later ones.
    m_repeated = repeated;
    long ordinal = 0;
    // Moves are never trusted: the table says where it stands.
    table->GoTop();
    // Rows count from 1 and both limits are included: with a range of 3 to 5, rows 1 and 2 are
    // stepped over without running any group program, and the walk ends at row 6.
    while (!table->IsEOF()) {
        ++ordinal;
        if (m_rangeLast && ordinal > *m_rangeLast)
            break;
        if (!m_rangeFirst || ordinal >= *m_rangeFirst)
            for (int g : section.groups)
                PlaceBody(g);
        table->Skip(1);
    }
    m_repeated.clear();
}

// Decides before anything else of the group runs: when it answers false, neither its programs nor
// its cells are evaluated. The condition of a hidden group is not evaluated either, and a group
// marked as conditional but without a condition text prints.
bool CReportGenerator::Printable(int g)
{
    rGroup& group = m_report.groups.Element(g);
    if (group.flags & groupHidden)
        return false;
    if (!(group.flags & groupHasCondition) || GroupCondition(group).IsEmpty())
        return true;
    bool print = true;
    In([&] { return "warunek " + GroupName(g); },
       [&] { print = script::ToBool(m_interpreter.Evaluate(GroupCondition(group).View())); });
    return print;
}

std::string CReportGenerator::CellText(const CXTextCell& cell, const ov_variant& value) const
{
    switch (value.GetType()) {
    case ov_variant::vtNumber:
    case ov_variant::vtCurrency: {
        const ov_string format = cell.numberFormat.IsEmpty() ? m_report.numberFormat : cell.numberFormat;
        const ov_string separators = cell.numberSeparators.Len() >= 2 ? cell.numberSeparators : m_report.numberSeparators;
        // The format is shared by all ov_number values, so it is set anew for each text; otherwise
        // the cell would print in the format of whichever cell came before. Separators of fewer
        // than two characters fall back to those of the report.
        ov_number::SetFormatString(format, separators);
        // The system is not asked: the flag gives a space between groups, a comma, groups of 3
        // digits and 2 decimals on any machine.
        if (cell.curFormatFromSystem)
            ov_number::SetCurrencyFormatChars(' ', ',', 3, 2);
        else
            ov_number::SetCurrencyFormatChars(cell.curGroupSymbol, cell.curCommaSymbol, cell.curGroupDigits,
                                              cell.curFractDigits);
        return std::string(static_cast<ov_string>(value).View());
    }
    case ov_variant::vtDate: {
        const ov_string format = cell.dateFormat.IsEmpty() ? m_report.dateFormat : cell.dateFormat;
        const ov_string separators = cell.dateSeparators.Len() >= 2 ? cell.dateSeparators : m_report.dateSeparators;
        ov_date::SetFormatString(format, separators);
        // The pointer belongs to a temporary date, but the returned string is built from it before
        // that date goes away.
        return static_cast<const char*>(static_cast<ov_date>(value));
    }
    default: return PlainText(value);
    }
}

// Evaluates and measures the cells of a group without placing them. Horizontal positions are
// final, vertical ones count from the top of the band, except for cells tied to the page, which
// already have their page position. The cells, onPage flags and nominal bottoms are filled side by
// side for visible cells only and must keep the same indexes.
CReportGenerator::Band CReportGenerator::Layout(int g)
{
    Band band;
    band.height = static_cast<std::int32_t>(m_report.groups.Element(g).height);
    // Cells name an ordinary group by its index and a page group of an old report by its id.
    const std::int32_t id = m_report.groups.Element(g).id;
    auto cells = m_cellsOfGroup.find(id >= CReport::kSpecialGroupIds ? id : g);
    if (cells == m_cellsOfGroup.end())
        return band;
    CPaper& measure = m_paper.MeasuringPaper();
    const std::int32_t pageWidth = m_report.page.width;
    const std::int32_t nominal = band.height;
    struct Previous {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
    } previous;
    std::vector<std::int32_t> nominalBottoms;
    band.cells.reserve(cells->second.size());
    nominalBottoms.reserve(cells->second.size());
    for (int index : cells->second) {
        const CXTextCell& source = m_report.cells.Element(index);
        // After a cell reaching from 1000 to 4000, an own left of 200 means 4200 for "after" and
        // 1200 for "under". From the right, on a page 21000 wide with a margin of 1000, a left of
        // 500 and a width of 3000 give 16500. The first cell has no previous one and starts from
        // the left margin.
        const std::int32_t left = [&] {
            switch (source.GetXTab()) {
            case xTabAfter: return (previous.any ? previous.right : m_left) + source.left;
            case xTabUnder: return previous.any ? previous.left + source.left : m_left + source.left;
            case xTabPage: return source.left;
            case xTabFromRight: return pageWidth - m_right - source.left - source.width;
            default: return m_left + source.left;
            }
        }();
        const std::uint32_t yTab = source.GetYTab();
        const bool onPage = yTab >= yTabPageFirst && yTab <= yTabPageLast;
        const std::int32_t top = [&] {
            if (onPage)
                return source.top;
            switch (yTab) {
            case yTabSameLine: return (previous.any ? previous.top : 0) + source.top;
            case yTabBelow: return (previous.any ? previous.bottom : 0) + source.top;
            default: return source.top;
            }
        }();
        rect box(left, top, left + source.width, top + source.height);
        ov_string text;
        const auto where = [&] {
            const std::string name = source.alias.IsEmpty() ? std::to_string(index) : std::string(source.alias.View());
            return "komórka " + Quoted(name) + " " + GroupName(g);
        };
        // The expression is evaluated even for an invisible cell, so whatever it does besides
        // giving a text still happens.
        In(where, [&] {
            text = ov_string(std::string_view(m_interpreter.EvaluateCell(
                source.expression.View(), [&](const ov_variant& value) { return CellText(source, value); })));
        });
        // An invisible cell is not kept in the band, but the next cell may still be placed
        // relative to its designed box.
        if (!source.visible) {
            previous = {box.GetLeft(), box.GetTop(), box.GetRight(), box.GetBottom(), true};
            continue;
        }
        // The band's copy of the cell is made where the band keeps it.
        CXTextCell& cell = band.cells.emplace_back(source, ov_string()).cell;
        cell.PrepareTextBox(&measure, text, box, 100, 100, 100, 1);
        // Fitting may enlarge the box, but it never ends up lower than designed; a short text does
        // not shrink its frame.
        if (box.GetHeight() < source.height)
            box.SetRect(box.GetLeft(), box.GetTop(), box.GetRight(), box.GetTop() + source.height);
        // The measured box is remembered, so the cells that follow move along when this one has
        // grown.
        previous = {box.GetLeft(), box.GetTop(), box.GetRight(), box.GetBottom(), true};
        cell.SetPos(box.GetLeft(), box.GetTop(), box.GetWidth(), box.GetHeight());
        cell.SetCellLogic(kLogicDone, 0);
        // Cells tied to the page never stretch the band, since their position has nothing to do
        // with its top.
        if (!onPage && (source.logic & rCell::kPushesGroupBottom))
            band.height = std::max(band.height, box.GetBottom());
        band.cells.back().text = std::move(text);
        band.onPage.push_back(onPage);
        // The -1 keeps cells tied to the page out of the stretching below, as no band has that
        // height.
        nominalBottoms.push_back(onPage ? -1 : top + source.height);
    }
    // A band that grew takes the cells that reached its bottom along, so frames of a row stay even.
    if (band.height > nominal)
        for (std::size_t i = 0; i < band.cells.size(); ++i)
            if (nominalBottoms[i] == nominal) {
                // With a band designed at 500 that grew to 900, a cell from 100 to 500 becomes 800
                // high, while one that ended at 400 stays as it is.
                CXTextCell& cell = band.cells[i].cell;
                cell.SetHeight(band.height - cell.GetTop());
            }
    return band;
}

// Moves the cells out of the band; afterwards only its height may still be used, as both callers
// do.
void CReportGenerator::Emit(Band& band, std::int32_t top)
{
    for (std::size_t i = 0; i < band.cells.size(); ++i) {
        PlacedCell& placed = band.cells[i];
        if (!band.onPage[i])
            placed.cell.SetTop(placed.cell.GetTop() + top);
        m_page.push_back(std::move(placed));
    }
}

// Places headers, repeated groups and footers, which never cause a page break, and moves top below
// the band for the next one.
void CReportGenerator::PlaceFixed(int g, std::int32_t& top)
{
    if (!Printable(g))
        return;
    rGroup& group = m_report.groups.Element(g);
    // Runs before Layout so that the cells see what it sets; the end program runs once the band
    // stands on the page.
    RunProgram(GroupStartProgram(group), "program początkowy", g);
    Band band = Layout(g);
    Emit(band, top);
    top += band.height;
    RunProgram(GroupEndProgram(group), "program końcowy", g);
}

void CReportGenerator::PlaceBody(int g)
{
    if (!Printable(g))
        return;
    rGroup& group = m_report.groups.Element(g);
    RunProgram(GroupStartProgram(group), "program początkowy", g);
    Band band = Layout(g);
    // A band that ends exactly at the limit still fits. The test of m_bodyOnPage puts a band
    // taller than the page on a fresh page and goes on, where breaking again could never help. The
    // band is already laid out here, so its texts are not evaluated a second time after the break.
    if (m_bodyOnPage && m_y + band.height > m_bodyBottom) {
        FinishPage();
        StartPage();
    }
    Emit(band, m_y);
    m_y += band.height;
    m_bodyOnPage = true;
    RunProgram(GroupEndProgram(group), "program końcowy", g);
}

void CReportGenerator::StartPage()
{
    ++m_pageNumber;
    m_page.clear();
    // Headers and repeated groups do not count as body, so the first band after them is placed
    // without asking for another page.
    m_bodyOnPage = false;
    m_y = m_top;
    for (int g : m_headers)
        PlaceFixed(g, m_y);
    for (int g : m_repeated)
        PlaceFixed(g, m_y);
}

void CReportGenerator::FinishPage()
{
    std::int32_t y = m_footerTop;
    for (int g : m_footers)
        PlaceFixed(g, y);
    Output();
    if (m_settings.callback) {
        // The callback may set go to 0 to cancel. By then the page has already been handed to the
        // paper, and the error carries its number.
        long go = 1;
        m_settings.callback(0, static_cast<unsigned>(m_pageNumber), 0, m_settings.user, m_settings.user2, &go);
        if (go == 0)
            throw basic_exeption(kCancelCode, ov_string("wydruk przerwany na stronie ") + static_cast<long>(m_pageNumber));
    }
    // Sheets are counted, not pages, and lastPage counts from 0: with 0 the run stops once the
    // first page is out. Stop ends the run quietly, as Run catches it, while a cancel leaves as an
    // error.
    if (m_settings.lastPage >= 0 && m_sheetsOut > m_settings.lastPage)
        throw Stop{};
}

// Cuts a page wider than its break into sheets standing side by side. A page of 40000 with a break
// at 21000 and margins of 1000 has 38000 to print at 19000 a sheet, so it takes 2 sheets. A break
// of 0, or one not inside the page, leaves a single sheet.
void CReportGenerator::Output()
{
    rPage& page = m_report.page;
    const std::int32_t sheetWidth = PageBreak(page) > 0 && PageBreak(page) < page.width ? PageBreak(page) : page.width;
    // At least 1, since it is divided by below and wide margins could leave nothing.
    const std::int32_t sheetPrintable = std::max<std::int32_t>(1, sheetWidth - m_left - m_right);
    const std::int32_t printable = std::max<std::int32_t>(1, page.width - m_left - m_right);
    const int sheets = std::max(1, (printable + sheetPrintable - 1) / sheetPrintable);
    std::vector<StoredPage> out(static_cast<std::size_t>(sheets));
    for (int k = 0; k < sheets; ++k) {
        out[static_cast<std::size_t>(k)].width = sheetWidth;
        out[static_cast<std::size_t>(k)].height = page.height;
        out[static_cast<std::size_t>(k)].number = m_pageNumber;
        out[static_cast<std::size_t>(k)].sheet = k;
    }
    if (sheets == 1) {
        // One sheet takes the page's cells as they are, and the page keeps room for as many.
        out.front().cells.reserve(m_page.size());
        // The swap empties m_page, so the loop below has nothing to do for a single sheet.
        out.front().cells.swap(m_page);
    }
    for (PlacedCell& placed : m_page) {
        // The left edge alone picks the sheet, and a cell is never split. With the numbers above,
        // a cell at 25000 has an offset of 24000, goes to sheet 1 and stands there at 6000. Cells
        // left of the margin go to sheet 0.
        const std::int32_t offset = placed.cell.GetLeft() - m_left;
        const int k = std::clamp(offset < 0 ? 0 : offset / sheetPrintable, 0, sheets - 1);
        placed.cell.SetLeft(placed.cell.GetLeft() - k * sheetPrintable);
        out[static_cast<std::size_t>(k)].cells.push_back(std::move(placed));
    }
    m_page.clear();
    for (StoredPage& sheet : out) {
        m_paper.AcceptPage(std::move(sheet));
        ++m_sheetsOut;
    }
}

} // namespace qx::report
