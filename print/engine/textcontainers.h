#pragma once
// Lines of a plain-text printout that a text table offers to a report one line a row: a string
// collection, and collections that fill themselves from what a list or a tree model shows.

#include "print/engine/pressan_export.h"

#include <QtCore/QModelIndex>

#include <string>
#include <string_view>
#include <vector>

class QAbstractItemModel;

namespace qx::print {

class PRESSAN_EXPORT CVelRpTextContainer {
public:
    virtual ~CVelRpTextContainer() = default;
    // A copy of line i; empty outside the lines.
    virtual std::string GetAt(int i) const = 0;
    // True when GetRawAt gives the lines without copying them.
    virtual bool RawData() const { return false; }
    virtual const char* GetRawAt(int) const { return nullptr; }
    virtual int Size() const = 0;
};

class PRESSAN_EXPORT CVelRpTextCollection : public CVelRpTextContainer {
public:
    // Before line i; i is clamped to the lines, so Size() appends.
    virtual void InsertAt(int i, std::string_view text) = 0;
    virtual void Add(std::string_view text) { InsertAt(Size(), text); }
    // Lines outside the collection are left alone.
    virtual void SetAt(int i, std::string_view text) = 0;
    virtual void RemoveAt(int i) = 0;
    virtual void RemoveAll() = 0;
};

class PRESSAN_EXPORT CVelRpStringCollection : public CVelRpTextCollection {
public:
    std::string GetAt(int i) const override;
    bool RawData() const override { return true; }
    const char* GetRawAt(int i) const override;
    int Size() const override { return static_cast<int>(m_lines.size()); }
    void InsertAt(int i, std::string_view text) override;
    void SetAt(int i, std::string_view text) override;
    void RemoveAt(int i) override;
    void RemoveAll() override { m_lines.clear(); }

    // Appends the text cut at line feeds (a final line feed adds no line); the number of lines added.
    int AddText(std::string_view text);

private:
    bool Valid(int i) const { return i >= 0 && i < Size(); }
    std::vector<std::string> m_lines;
};

// One line per row of a list model: the first `columns` columns, each followed by the separator.
class PRESSAN_EXPORT CVelRpListCtrlContainer : public CVelRpStringCollection {
public:
    CVelRpListCtrlContainer(const QAbstractItemModel* model, std::string separator)
        : m_model(model), m_separator(std::move(separator))
    {
    }
    // Appends a line for every row; returns 0.
    int LoadItems(int columns);

protected:
    std::string ItemText(int row) const;

private:
    const QAbstractItemModel* m_model; // not owned
    int m_columns = 0;
    std::string m_separator;
};

// One line per item of a tree model, indented by its level, with blank lines before the items of
// the first three levels; loaded whole when constructed, collapsed branches included.
class PRESSAN_EXPORT CVelRpTreeCtrlContainer : public CVelRpStringCollection {
public:
    static constexpr std::string_view m_strIndentSubstNotLast = "       ";
    static constexpr std::string_view m_strIndentSubstLast = "   -   ";
    static constexpr int kMaxLevels = 256;

    CVelRpTreeCtrlContainer(const QAbstractItemModel* model, int blankBeforeLevel0, int blankBeforeLevel1,
                            int blankBeforeLevel2);

protected:
    // The item at `row` under `parent`, its following siblings and their descendants; their count.
    int LoadItems(const QModelIndex& parent, int row, int level);
    static std::string ItemText(std::string_view text, int level);

private:
    const QAbstractItemModel* m_model; // not owned
    int m_blankLines[3];
};

} // namespace qx::print
