/*
 * Stores printable text as a vector of lines and fills it from plain text, a list model or a tree
 * model. Loading goes through Add, which inserts at Size(), so lines keep the order in which they
 * are produced. The list collection stays empty until its LoadItems is called, while the tree
 * collection loads in its constructor. Both copy the model's text into strings, so later changes
 * to the model do not reach the stored lines.
 */
#include "print/engine/textcontainers.h"

#include <QtCore/QAbstractItemModel>

#include <algorithm>

namespace qx::print {

std::string CVelRpStringCollection::GetAt(int i) const
{
    return Valid(i) ? m_lines[static_cast<std::size_t>(i)] : std::string();
}

const char* CVelRpStringCollection::GetRawAt(int i) const
{
    // The pointer leads into the stored string, so it holds only until that line is changed or the
    // vector moves its strings.
    return Valid(i) ? m_lines[static_cast<std::size_t>(i)].c_str() : nullptr;
}

void CVelRpStringCollection::InsertAt(int i, std::string_view text)
{
    // With three lines, -2 becomes 0 and 10 becomes 3, which keeps the iterator below within
    // begin() to end().
    const int at = std::clamp(i, 0, Size());
    m_lines.insert(m_lines.begin() + at, std::string(text));
}

void CVelRpStringCollection::SetAt(int i, std::string_view text)
{
    if (Valid(i))
        m_lines[static_cast<std::size_t>(i)] = std::string(text);
}

void CVelRpStringCollection::RemoveAt(int i)
{
    if (Valid(i))
        m_lines.erase(m_lines.begin() + i);
}

int CVelRpStringCollection::AddText(std::string_view text)
{
    const int before = Size();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        Add(text.substr(0, end));
        // "a\n\nb\n" gives "a", an empty line and "b", so 3 is returned; the empty rest after the
        // last line feed ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return Size() - before;
}

int CVelRpListCtrlContainer::LoadItems(int columns)
{
    if (!m_model || m_model->rowCount() == 0)
        return 0;
    // Must be set before the loop, because ItemText reads the column count from this member.
    m_columns = columns;
    for (int row = 0; row < m_model->rowCount(); ++row)
        Add(ItemText(row));
    return 0;
}

std::string CVelRpListCtrlContainer::ItemText(int row) const
{
    std::string line;
    for (int column = 0; column < m_columns; ++column) {
        line += m_model->index(row, column).data().toString().toStdString();
        line += m_separator;
    }
    return line;
}

CVelRpTreeCtrlContainer::CVelRpTreeCtrlContainer(const QAbstractItemModel* model, int blankBeforeLevel0,
                                                 int blankBeforeLevel1, int blankBeforeLevel2)
    : m_model(model), m_blankLines{blankBeforeLevel0, blankBeforeLevel1, blankBeforeLevel2}
{
    if (m_model && m_model->rowCount() > 0)
        LoadItems(QModelIndex(), 0, 0);
}

int CVelRpTreeCtrlContainer::LoadItems(const QModelIndex& parent, int row, int level)
{
    // Bounds the recursion: items at level 256 and deeper are left out and count as 0.
    if (level >= kMaxLevels)
        return 0;
    int count = 0;
    for (; row < m_model->rowCount(parent); ++row) {
        const QModelIndex item = m_model->index(row, 0, parent);
        // m_blankLines has three entries, so deeper levels must not index it. The blank lines add
        // to Size() but not to the returned count.
        if (level < 3)
            for (int i = 0; i < m_blankLines[level]; ++i)
                Add("");
        Add(ItemText(item.data().toString().toStdString(), level));
        if (m_model->rowCount(item) > 0)
            count += LoadItems(item, 0, level + 1);
        ++count;
    }
    return count;
}

std::string CVelRpTreeCtrlContainer::ItemText(std::string_view text, int level)
{
    std::string line;
    // Starts at 1 because the last indent is the one with the dash: level 2 gets one blank indent,
    // then the dashed one, and level 0 gets neither.
    for (int i = 1; i < level; ++i)
        line += m_strIndentSubstNotLast;
    if (level > 0)
        line += m_strIndentSubstLast;
    line += text;
    return line;
}

} // namespace qx::print
