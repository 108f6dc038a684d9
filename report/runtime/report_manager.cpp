/*
 * Runs a report from file to printed pages and lets an editor change its groups, cells and
 * variables. In PrintReport, CCustomReportManager hands the loaded report, interpreter, database
 * and paper to a CReportGenerator, then prints the pages the paper has kept. CExtReportManager
 * edits by index: cells and variables are flat lists in which a cell names its group by key and a
 * table's fields follow the table. Inserting or deleting shifts the later indexes, so a caller
 * must find those anew. RealPosition turns relative offsets into places, and the methods that
 * measure or move cells build on it.
 */
#include "report/runtime/report_manager.h"

#include "platform/com/locale.h"
#include "report/core/exeption.h"
#include "report/runtime/page_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace qx::report {

namespace {

// The id by which cells name a group: its index, or for a page group of an old report its id.
std::int32_t GroupKey(const CReport& report, int group)
{
    const std::int32_t id = report.groups.Element(group).id;
    return id >= CReport::kSpecialGroupIds ? id : group;
}

bool ValidGroup(const CReport& report, int group)
{
    return group >= report.groups.GetFirstIndex() && group <= report.groups.GetLastIndex();
}

bool ValidCell(const CReport& report, int cell)
{
    return cell >= report.cells.GetFirstIndex() && cell <= report.cells.GetLastIndex();
}

// A cell that continues the line of the one before it in a chain.
bool ChainContinuation(const CXTextCell& cell)
{
    return cell.GetXTab() == xTabAfter && cell.GetYTab() == yTabSameLine;
}

// The indexes of the group's cells, in the order of the cells.
std::vector<int> CellsOfGroup(const CReport& report, int group)
{
    std::vector<int> cells;
    const std::int32_t key = GroupKey(report, group);
    for (int i = report.cells.GetFirstIndex(); i <= report.cells.GetLastIndex(); ++i)
        if (report.cells.Element(i).GetGroupId() == key)
            cells.push_back(i);
    return cells;
}

const rVariable* Variable(const CReport& report, int variable)
{
    const var_array& variables = report.variables;
    return variable >= variables.GetFirstIndex() && variable <= variables.GetLastIndex() ? &variables.Element(variable)
                                                                                          : nullptr;
}

// A null alias compares the variable's own name, otherwise the database member it points to; the
// first match wins.
int FindTable(const CReport& report, const ov_string& name, ov_string rDBInfo::*alias)
{
    const var_array& variables = report.variables;
    for (int i = variables.GetFirstIndex(); i <= variables.GetLastIndex(); ++i) {
        const rVariable& variable = variables.Element(i);
        if (variable.StartsTable() && (alias ? variable.database.*alias : variable.name) == name)
            return i;
    }
    return -1;
}

} // namespace

CCustomReportManager::CCustomReportManager() = default;
CCustomReportManager::~CCustomReportManager() = default;
CReportManager::CReportManager() = default;
CReportManager::~CReportManager() = default;

std::int32_t CCustomReportManager::GetPageWidth()
{
    std::int32_t width = m_report.page.width, height = m_report.page.height;
    if (m_paper)
        m_paper->GetPageSize(width, height);
    return width;
}

std::int32_t CCustomReportManager::GetPageHeight()
{
    std::int32_t width = m_report.page.width, height = m_report.page.height;
    if (m_paper)
        m_paper->GetPageSize(width, height);
    return height;
}

int CCustomReportManager::GetCurrentPage()
{
    return m_currentPage;
}

int CCustomReportManager::PrintCurrentPage()
{
    return PrintPage(m_currentPage);
}

int CCustomReportManager::PrintNextPage()
{
    return PrintPage(m_currentPage + 1);
}

int CCustomReportManager::PrintPrevPage()
{
    return PrintPage(m_currentPage - 1);
}

int CCustomReportManager::PrintPage(int page)
{
    CDC* device = m_paper ? m_paper->GetOutputDevice() : nullptr;
    // m_currentPage moves just when the page was printed, so PrintNextPage past the last page
    // returns 0 and the position stays.
    if (!device || !PrintPage(device, page))
        return 0;
    m_currentPage = page;
    return 1;
}

void CCustomReportManager::ClearPage(unsigned long page)
{
    // The test comes before the cast, as a larger number would turn into some other page number,
    // perhaps a negative one.
    if (m_paper && page <= static_cast<unsigned long>(INT_MAX))
        m_paper->ClearPage(static_cast<int>(page));
}

int CCustomReportManager::GetPagesNo()
{
    return m_paper ? m_paper->GetPagesNo() : 0;
}

int CCustomReportManager::PrintPage(CDC* device, int page)
{
    return m_paper && device ? m_paper->PrintStoredPage(*device, page) : 0;
}

void CCustomReportManager::ReadWindowsFormats()
{
    // These settings belong to ov_date and ov_number, not to this report, and PrintReport writes
    // them again on each run, so formats a caller set earlier do not last.
    const com::Locale& polish = com::Locale::polish();
    for (int i = 0; i < 12; ++i) {
        // A Polish day and month need the genitive, as in 5 maja, which the long format below
        // writes.
        ov_date::SetMonthName(i, ov_string(polish.names.monthsGenitive[static_cast<std::size_t>(i)]));
        ov_date::SetAbbrevMonthName(i, ov_string(polish.names.monthsShort[static_cast<std::size_t>(i)]));
    }
    for (int i = 0; i < 7; ++i) {
        ov_date::SetDayName(i, ov_string(polish.names.days[static_cast<std::size_t>(i)]));
        ov_date::SetAbbrevDayName(i, ov_string(polish.names.daysShort[static_cast<std::size_t>(i)]));
    }
    ov_date::SetShortDateFormat("dd.MM.yyyy");
    ov_date::SetLongDateFormat("d MMMM yyyy");
    ov_number::SetCurrencyFormatChars(' ', ',', 3, polish.currencyDigits);
    ov_number::SetNumberFormatChars(' ', ',', 3, 2);
}

void CCustomReportManager::InitControlCodes()
{
    m_controlCodes.SetCode(nullptr, 0);
}

int CCustomReportManager::SetCellFont(CXTextCell& cell, const char* font)
{
    std::vector<std::string> fields;
    std::stringstream text(font ? font : "");
    for (std::string field; std::getline(text, field, ';');)
        fields.push_back(field);
    // Fields follow the order of a LOGFONT: 0 is the height, 4 the weight, 5 to 7 italic,
    // underline and strikeout, and 13 the face name. With fewer than 14 the cell is left
    // unchanged.
    if (fields.size() < 14)
        return 0;
    // A logical font's height is in screen pixels at 96 per inch.
    const int height = std::abs(std::atoi(fields[0].c_str()));
    // A height of -16 gives 16 * 72 / 96 = 12 points; a height of 0 keeps the cell's size.
    if (height > 0)
        cell.SetFontSize(std::max(1, static_cast<int>(std::lround(height * 72.0 / 96.0))));
    cell.SetFontAttrFlag(1, std::atoi(fields[4].c_str()) >= 600);
    cell.SetFontAttrFlag(2, std::atoi(fields[5].c_str()) != 0);
    cell.SetFontAttrFlag(4, std::atoi(fields[6].c_str()) != 0);
    cell.SetFontAttrFlag(8, std::atoi(fields[7].c_str()) != 0);
    if (!fields[13].empty())
        cell.SetFontName(ov_string(fields[13].c_str()));
    return 1;
}

int CCustomReportManager::SetCellFont(int cell, const char* font)
{
    return ValidCell(m_report, cell) ? SetCellFont(m_report.cells.Element(cell), font) : 0;
}

int CCustomReportManager::LoadReport(const ov_string& file)
{
    m_loadError.clear();
    try {
        if (m_report.LoadReport(file, 0, nullptr) != 0)
            return 1;
        m_loadError = "plik nie istnieje, jest pusty albo nie jest plikiem raportu";
    } catch (const basic_exeption& error) {
        ov_string text;
        error.GetError(&text);
        m_loadError = std::string(text.View()) + std::string(error.GetErrComment().View());
    }
    return 0;
}

ov_string CCustomReportManager::ParseEndString(const std::string& codes)
{
    std::string text;
    std::stringstream list(codes);
    for (std::string code; std::getline(list, code, ',');) {
        char* end = nullptr;
        const long value = std::strtol(code.c_str(), &end, 10);
        // The text 13,10 gives a carriage return and a line feed. An entry that starts with no
        // number, or is below 1 or above 255, is skipped: 13,0,300,10 gives the same two bytes.
        if (end != code.c_str() && value > 0 && value < 256)
            text += static_cast<char>(value);
    }
    return ov_string(std::string_view(text));
}

void CCustomReportManager::SetCallbackFn(ProgressCallback callback, long user, unsigned user2)
{
    m_callback = callback;
    m_callbackUser = user;
    m_callbackUser2 = user2;
}

void CCustomReportManager::GetCallbackUserParams(long& user, unsigned& user2) const
{
    user = m_callbackUser;
    user2 = m_callbackUser2;
}

// Page numbers count from 0. A negative first means from the start, a negative last means to the
// end, and INT_MAX as first asks PrintReport to count pages without keeping them.
void CCustomReportManager::SetPreviewRange(int first, int last)
{
    m_previewFirst = first;
    m_previewLast = last;
}

void CCustomReportManager::GetPreviewRange(int& first, int& last) const
{
    first = m_previewFirst;
    last = m_previewLast;
}

int CCustomReportManager::PrintReport(const ov_string&, const ov_string&)
{
    if (!m_paper)
        throw_basic_exeption(ovErrUnknown, "raport nie ma papieru");
    ReadWindowsFormats();
    m_paper->PrepareReportForPrinting(&m_report);
    const bool countOnly = m_previewFirst == INT_MAX;
    // With INT_MAX as the lower limit no page number falls in the window, so nothing is stored.
    // For a range of 2 to 4 the paper keeps those three pages and the generator is given 4 as its
    // last page.
    m_paper->KeepPages(m_previewFirst < 0 ? 0 : m_previewFirst, countOnly ? INT_MAX : m_previewLast);
    GeneratorSettings settings{m_callback, m_callbackUser, m_callbackUser2,
                               countOnly || m_previewLast < 0 ? -1 : m_previewLast};
    CReportGenerator(m_report, m_interpreter, m_database, *m_paper, settings).Run();
    m_database.Close();
    // Points at the first page of the range, so PrintCurrentPage can follow the run directly.
    m_currentPage = std::max(m_previewFirst, 0);
    return 1;
}

void CCustomReportManager::CloseReport()
{
    m_database.Close();
}

// --- editing ---

int CExtReportManager::FindTableByName(const ov_string& name) const
{
    return FindTable(m_report, name, nullptr);
}

int CExtReportManager::FindTableByAlias(const ov_string& alias) const
{
    return FindTable(m_report, alias, &rDBInfo::tableName);
}

int CExtReportManager::FindFieldInTableByName(int table, const ov_string& name) const
{
    const rVariable* start = Variable(m_report, table);
    if (!start || !start->StartsTable())
        return -1;
    // A table's fields are the variables after it, up to the next table start. Variables of other
    // kinds in between are skipped, not taken as the end.
    for (int i = table + 1; i <= m_report.variables.GetLastIndex(); ++i) {
        const rVariable& variable = m_report.variables.Element(i);
        if (variable.StartsTable())
            break;
        if (variable.IsField() && variable.name == name)
            return i;
    }
    return -1;
}

bool CExtReportManager::IsTable(int variable) const
{
    // Each method asks for one entry of kTables: 0 here, 1 in IsQuery, 2 in IsUserQuery. An index
    // outside the list gives false.
    const rVariable* found = Variable(m_report, variable);
    return found && found->HoldsKind(rVariable::kTables[0]);
}

bool CExtReportManager::IsQuery(int variable) const
{
    const rVariable* found = Variable(m_report, variable);
    return found && found->HoldsKind(rVariable::kTables[1]);
}

bool CExtReportManager::IsUserQuery(int variable) const
{
    const rVariable* found = Variable(m_report, variable);
    return found && found->HoldsKind(rVariable::kTables[2]);
}

bool CExtReportManager::IsField(int variable) const
{
    const rVariable* found = Variable(m_report, variable);
    return found && found->IsField();
}

bool CExtReportManager::IsParam(int variable) const
{
    const rVariable* found = Variable(m_report, variable);
    return found && found->IsParameter();
}

int CExtReportManager::AddGroup(const rGroup& group)
{
    return m_report.groups.Insert(group, -1);
}

int CExtReportManager::GetGroupBoundingRect(int group, rect& bounds)
{
    if (!ValidGroup(m_report, group))
        return 0;
    const std::vector<int> cells = CellsOfGroup(m_report, group);
    if (cells.empty())
        return 0;
    RealPosition(cells.front(), bounds);
    for (int cell : cells) {
        rect place;
        RealPosition(cell, place);
        bounds.UnionRect(place);
    }
    return 1;
}

// first and count are positions within the group, not cell indexes. For cells 4, 5 and 9, first 1
// and count 5 delete 9 and then 5, and return 2.
int CExtReportManager::DeleteCellsInGroup(int group, int first, int count)
{
    if (!ValidGroup(m_report, group) || first < 0 || count <= 0)
        return 0;
    const std::vector<int> cells = CellsOfGroup(m_report, group);
    if (first >= static_cast<int>(cells.size()))
        return 0;
    // The sum is formed in size_t, since an int would overflow with a count of INT_MAX and a first
    // above 0.
    const int end = static_cast<int>(std::min<std::size_t>(cells.size(), static_cast<std::size_t>(first) + count));
    // Deletes from the back, because each deletion shifts the indexes after it while the earlier
    // ones in the list stay right.
    for (int i = end - 1; i >= first; --i)
        m_report.cells.Delete(cells[static_cast<std::size_t>(i)], 1);
    return end - first;
}

void CExtReportManager::RemoveAllCellsFromGroup(int group)
{
    DeleteCellsInGroup(group, 0, INT_MAX);
}

int CExtReportManager::ApplyStyleToCell(CXTextCell& cell, const char* style)
{
    const ov_string name(style);
    for (int i = m_report.styles.GetFirstIndex(); i <= m_report.styles.GetLastIndex(); ++i) {
        const CXTextCell& source = m_report.styles.Element(i);
        // A style is found by its name or its alias; whichever was asked for becomes the cell's
        // styleName.
        if (!(source.styleName == name) && !(source.alias == name))
            continue;
        // SetData overwrites the cell, so what belongs to the cell and not to its look is saved
        // first and put back: place, expression, alias, group, tab and visibility.
        const CXTextCell kept = cell;
        cell.SetData(source);
        cell.SetPos(kept.left, kept.top, kept.width, kept.height);
        cell.expression = kept.expression;
        cell.alias = kept.alias;
        cell.groupId = kept.groupId;
        cell.tab = kept.tab;
        cell.visible = kept.visible;
        cell.styleName = name;
        return 1;
    }
    return 0;
}

int CExtReportManager::AddCellToGroup(int group, const CXTextCell& cell, int)
{
    if (!ValidGroup(m_report, group))
        return -1;
    CXTextCell copy = cell;
    copy.SetGroupId(GroupKey(m_report, group));
    // FindLastCellInGroup gives -1 for an empty group, so 0 here means that no cell was found.
    // Otherwise the new cell goes right after the last one.
    int at = FindLastCellInGroup(group) + 1;
    if (at == 0) {
        // A group's first cell goes before the cells of the groups after it: cells keep group order.
        at = m_report.cells.GetLastIndex() + 1;
        for (int i = m_report.cells.GetFirstIndex(); i <= m_report.cells.GetLastIndex(); ++i) {
            const std::int32_t id = m_report.cells.Element(i).GetGroupId();
            // With cells of group 0 at 0 and 1 and of group 2 at 2 and 3, a first cell for group 1
            // goes in at 2. Special ids are not group indexes and cannot be compared with one, so
            // they are passed over.
            if (id < CReport::kSpecialGroupIds && id > group) {
                at = i;
                break;
            }
        }
    }
    m_report.cells.Insert(copy, at);
    return at;
}

int CExtReportManager::AddCellToDomino(int previous, const CXTextCell& cell)
{
    if (!ValidCell(m_report, previous))
        return -1;
    int end = previous;
    // Walks to the end of the chain that previous stands in, so the new cell comes last even when
    // previous is in the middle. The group test keeps the walk out of the next group's cells.
    while (end + 1 <= m_report.cells.GetLastIndex() && ChainContinuation(m_report.cells.Element(end + 1)) &&
           m_report.cells.Element(end + 1).GetGroupId() == m_report.cells.Element(previous).GetGroupId())
        ++end;
    CXTextCell copy = cell;
    copy.SetGroupId(m_report.cells.Element(previous).GetGroupId());
    // The new cell's tabs stay as given: it continues the chain just when they are xTabAfter and
    // yTabSameLine.
    m_report.cells.Insert(copy, end + 1);
    return end + 1;
}

// A place may depend on the cell before, so places are worked out in turn from the group's first
// cell up to index. The index is not checked here: callers pass one they have checked or taken
// from the group.
void CExtReportManager::RealPosition(int index, rect& place)
{
    const CXTextCell& target = m_report.cells.Element(index);
    int first = index;
    while (first > m_report.cells.GetFirstIndex() &&
           m_report.cells.Element(first - 1).GetGroupId() == target.GetGroupId())
        --first;
    rect previous;
    bool any = false;
    const std::int32_t left = PageLeftMargin(m_report.page);
    for (int i = first; i <= index; ++i) {
        const CXTextCell& cell = m_report.cells.Element(i);
        // Without a cell before it, a relative tab falls back to the left margin. With a margin of
        // 1000 and a first cell 2000 wide at offset 0, a second cell with xTabAfter and offset 100
        // stands at 1000 + 2000 + 100 = 3100.
        std::int32_t x = left + cell.left;
        if (cell.GetXTab() == xTabAfter && any)
            x = previous.GetRight() + cell.left;
        else if (cell.GetXTab() == xTabUnder && any)
            x = previous.GetLeft() + cell.left;
        else if (cell.GetXTab() == xTabPage)
            x = cell.left;
        else if (cell.GetXTab() == xTabFromRight)
            x = m_report.page.width - PageRightMargin(m_report.page) - cell.left - cell.width;
        std::int32_t y = cell.top;
        if (cell.GetYTab() == yTabSameLine && any)
            y = previous.GetTop() + cell.top;
        else if (cell.GetYTab() == yTabBelow && any)
            y = previous.GetBottom() + cell.top;
        previous.SetRect(x, y, x + cell.width, y + cell.height);
        any = true;
    }
    place = previous;
}

int CExtReportManager::GetDominoBoundingRect(int cell, rect& bounds)
{
    if (!ValidCell(m_report, cell))
        return 0;
    int first = cell;
    while (first > m_report.cells.GetFirstIndex() && ChainContinuation(m_report.cells.Element(first)))
        --first;
    int last = cell;
    while (last < m_report.cells.GetLastIndex() && ChainContinuation(m_report.cells.Element(last + 1)))
        ++last;
    RealPosition(first, bounds);
    for (int i = first + 1; i <= last; ++i) {
        rect place;
        RealPosition(i, place);
        bounds.UnionRect(place);
    }
    return 1;
}

int CExtReportManager::GetCellRealPos(int cell, std::int32_t& left, std::int32_t& top, std::int32_t& width,
                                   std::int32_t& height)
{
    if (!ValidCell(m_report, cell))
        return 0;
    rect place;
    RealPosition(cell, place);
    left = place.GetLeft();
    top = place.GetTop();
    width = place.GetWidth();
    height = place.GetHeight();
    return 1;
}

int CExtReportManager::SetCellRealPos(int index, std::int32_t left, std::int32_t top, std::int32_t width,
                                   std::int32_t height)
{
    if (!ValidCell(m_report, index))
        return 0;
    CXTextCell& cell = m_report.cells.Element(index);
    // The offsets are cleared before measuring, so the difference to the wanted place is the new
    // offset. The width is set at the same time because a cell placed from the right edge gets its
    // left side from it.
    cell.SetPos(0, 0, width, height);
    rect base;
    RealPosition(index, base); // where the cell stands with no offsets of its own
    // A cell placed from the page's right edge counts its offset leftwards.
    const std::int32_t dx = left - base.GetLeft();
    // With a base left of 17000 and 16500 wanted, dx is -500: a cell with xTabFromRight stores
    // 500, any other stores -500.
    cell.SetPos(cell.GetXTab() == xTabFromRight ? -dx : dx, top - base.GetTop(), width, height);
    return 1;
}

int CExtReportManager::AddFieldToTableAtEnd(int tableVariable, const rVariable& field)
{
    var_array& variables = m_report.variables;
    if (tableVariable < variables.GetFirstIndex() || tableVariable > variables.GetLastIndex())
        return -1;
    int end = tableVariable;
    // The run ends before a variable without the kField bits, and also before one with both bits
    // of 40 set; the new field goes in there.
    while (end + 1 <= variables.GetLastIndex() && (variables.Element(end + 1).kind & rVariable::kField) == rVariable::kField &&
           (variables.Element(end + 1).kind & 40) != 40)
        ++end;
    rVariable copy = field;
    copy.kind = rVariable::kField;
    variables.Insert(copy, end + 1);
    return end + 1;
}

void CExtReportManager::SetGroupHeight(int group, std::int32_t height)
{
    // A negative height becomes 0 before the cast; -1 would otherwise turn into 4294967295.
    if (ValidGroup(m_report, group))
        m_report.groups.Element(group).height = static_cast<std::uint32_t>(std::max(height, 0));
}

int CExtReportManager::FindFirstCellInGroup(int group) const
{
    if (!ValidGroup(m_report, group))
        return -1;
    const std::vector<int> cells = CellsOfGroup(m_report, group);
    return cells.empty() ? -1 : cells.front();
}

int CExtReportManager::FindLastCellInGroup(int group) const
{
    if (!ValidGroup(m_report, group))
        return -1;
    const std::vector<int> cells = CellsOfGroup(m_report, group);
    return cells.empty() ? -1 : cells.back();
}

int CExtReportManager::MoveDominosInGroup(int group, std::int32_t dx, std::int32_t dy)
{
    if (!ValidGroup(m_report, group))
        return 0;
    // Each chain moves by its first cell, the rest follow it. Places are taken before any moves:
    // a chain may stand relative to the one before it.
    std::vector<std::pair<int, rect>> heads;
    for (int cell : CellsOfGroup(m_report, group))
        if (!ChainContinuation(m_report.cells.Element(cell))) {
            rect place;
            RealPosition(cell, place);
            heads.push_back({cell, place});
        }
    // A head that hangs on an earlier chain has already moved along when its turn comes.
    // SetCellRealPos measures from there and aims at the place saved before, so the chain ends dx
    // and dy away once, not twice.
    for (const auto& [cell, place] : heads)
        SetCellRealPos(cell, place.GetLeft() + dx, place.GetTop() + dy, place.GetWidth(), place.GetHeight());
    return static_cast<int>(heads.size());
}

int CExtReportManager::CopyCellsBetweenGroups(int sourceGroup, int targetGroup)
{
    return CopyCellsBetweenGroups(this, this, sourceGroup, targetGroup);
}

int CExtReportManager::CopyCellsBetweenGroups(CExtReportManager* source, CExtReportManager* target, int sourceGroup,
                                              int targetGroup)
{
    if (!source || !target || !ValidGroup(source->m_report, sourceGroup) || !ValidGroup(target->m_report, targetGroup))
        return 0;
    // The cells are copied out before the target is emptied, as source and target may be the same
    // group; copying a group onto itself thus brings its cells back in their order.
    std::vector<CXTextCell> cells;
    for (int i : CellsOfGroup(source->m_report, sourceGroup))
        cells.push_back(source->m_report.cells.Element(i));
    target->RemoveAllCellsFromGroup(targetGroup);
    for (const CXTextCell& cell : cells)
        target->AddCellToGroup(targetGroup, cell, 0);
    return static_cast<int>(cells.size());
}

} // namespace qx::report
