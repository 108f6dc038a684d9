/*
 * Builds, copies and searches a report held in memory. A cell belongs to a group through groupId,
 * which is an index into the group list, and neighbouring cells with the same id form a run.
 * MarkGroupRuns keeps the run flags in step with the cell order, while the searches work from the
 * ids and names themselves and do not need those flags.
 */
#include "report/core/report.h"

#include <cstring>

namespace qx::report {

// Sizes are in hundredths of a millimetre: 21000 by 29700 is 210 by 297 mm, with margins of 10 mm.
rPage rPage::A4()
{
    rPage page;
    page.width = 21000;
    page.height = 29700;
    page.sideMargin1 = page.sideMargin2 = 1000;
    page.topMargin = page.bottomMargin = 1000;
    page.word9 = 1;
    page.word11 = 1;
    page.word14 = page.word15 = 1000;
    return page;
}

void SControlCodeInfo::SetCode(const void* data, std::int32_t length)
{
    if (!data || length < 1) {
        m_code.clear();
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_code.assign(bytes, bytes + length);
}

// The pointer leads into the bytes held here, so it is good only until the next SetCode or the end
// of this object. No code gives null and length 0.
const std::uint8_t* SControlCodeInfo::GetCode(std::int32_t& length) const
{
    length = static_cast<std::int32_t>(m_code.size());
    return m_code.empty() ? nullptr : m_code.data();
}

CReport::CReport(const ov_string&, std::int32_t, void*)
{
    // The member's own initialiser has already put an A4 page here; this replaces it.
    page = rPage();
    for (int i = 0; i < 3; ++i)
        databases.Insert(rDBInfo(), -1);
}

CReport& CReport::operator=(const CReport& other)
{
    if (this != &other) {
        CReportData::operator=(other);
        MarkGroupRuns();
    }
    return *this;
}

// Visibility plays no part here, unlike in CheckReport. Group ids 1, 1, 2, 1 give first marks on
// cells 0, 2 and 3 and last marks on cells 1, 2 and 3, counted from 0; a run of one cell carries
// both.
void CReport::MarkGroupRuns()
{
    std::int32_t previous = -100;
    for (int i = cells.GetFirstIndex(); i <= cells.GetLastIndex(); ++i) {
        CXTextCell& cell = cells.Element(i);
        cell.logic &= ~rCell::kOldLineFlags;
        cell.tab &= ~(rCell::kFirstOfRun | rCell::kLastOfRun);
        if (cell.groupId != previous) {
            cell.tab |= rCell::kFirstOfRun;
            if (i > cells.GetFirstIndex())
                cells.Element(i - 1).tab |= rCell::kLastOfRun;
            previous = cell.groupId;
        }
    }
    // No later cell closes the final run, so its end is marked after the loop.
    if (cells.GetElementsNo() > 0)
        cells.Element(cells.GetLastIndex()).tab |= rCell::kLastOfRun;
}

int CReport::FindGroup(int kind, const ov_string& name) const
{
    if (kind != 1)
        return -1;
    for (int i = groups.GetFirstIndex(); i <= groups.GetLastIndex(); ++i)
        if (groups.Element(i).name == name)
            return i;
    return -1;
}

bool CReport::GroupNamed(int groupId, const ov_string& name) const
{
    // Ids outside the group list (the special groups of old reports among them) name no group.
    if (groupId < groups.GetFirstIndex() || groupId > groups.GetLastIndex())
        return false;
    return groups.Element(groupId).name == name;
}

namespace {

// A cell that continues the printed line of the cell before it.
bool IsContinuation(const CXTextCell& cell)
{
    return (cell.GetXTab() == 0 && cell.GetYTab() == 256) || (cell.GetXTab() == 1 && cell.GetYTab() == 0);
}

} // namespace

// The index changes its meaning with the kind: a group id for 1 and 2, unused for 3 and 4, a cell
// index for 10 and 11, and the cell to start from for 12.
int CReport::FindCell(int kind, const ov_string& name, int index) const
{
    const int first = cells.GetFirstIndex();
    const int last = cells.GetLastIndex();
    const auto inGroup = [&](int i) {
        return kind <= 2 ? cells.Element(i).groupId == index : GroupNamed(cells.Element(i).groupId, name);
    };
    switch (kind) {
    case 1:
    case 3:
        for (int i = first; i <= last; ++i)
            if (inGroup(i))
                return i;
        return -1;
    // Gives the end of the first matching run, not the last cell of the group: with ids 1, 1, 2, 1
    // and index 1 the answer is cell 1, counted from 0. By name, neighbouring groups of equal name
    // count as one run.
    case 2:
    case 4:
        for (int i = first; i <= last; ++i) {
            if (!inGroup(i))
                continue;
            while (i < last && inGroup(i + 1))
                ++i;
            return i;
        }
        return -1;
    case 10: {
        if (index < first || index > last)
            return -1;
        int i = index;
        while (i >= first && IsContinuation(cells.Element(i)))
            --i;
        return i < first ? first : i;
    }
    case 11: {
        if (index < first || index > last)
            return -1;
        int i = index;
        while (i <= last && IsContinuation(cells.Element(i)))
            ++i;
        return i > last ? last : i - 1;
    }
    case 12:
        // Passing the index after a hit finds the next cell with the same alias.
        for (int i = index == 0 ? first : index; i <= last; ++i)
            if (i >= first && cells.Element(i).alias == name)
                return i;
        return -1;
    default:
        return -1;
    }
}

} // namespace qx::report
