#pragma once
// One list or combo box as the exchange functions and fillers see it: items with texts and 32-bit
// item data, a selection, and insertion that keeps a sorted box sorted. A combo-box form never
// acts on a list box and the other way round, as their window messages would not reach it.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QStringList>

#include <cstdint>
#include <optional>
#include <string>

class QComboBox;
class QListWidget;
class QTableWidget;
class QWidget;

namespace qx::controls {

enum class ListKind { combo, list };

class QV_EXPORT ListControl {
public:
    // Empty (`valid()` false) when the widget is not a box of the kind.
    ListControl(QWidget* widget, ListKind kind);
    static ListControl combo(QWidget* widget) { return ListControl(widget, ListKind::combo); }
    static ListControl list(QWidget* widget) { return ListControl(widget, ListKind::list); }

    bool valid() const { return combo_ || list_; }
    QWidget* widget() const;

    int count() const;
    // -1 for none.
    int currentIndex() const;
    // -1 clears the selection; false for an index out of range.
    bool setCurrentIndex(int index);
    std::string text(int index) const;
    // 0 for an item without data or out of range.
    std::uint32_t itemData(int index) const;
    bool setItemData(int index, std::uint32_t data);
    // Index of the new item: at the end, or at its place in a sorted box; -1 on failure.
    int addString(const std::string& text);
    // At the index (-1 appends); -1 on failure.
    int insertString(int index, const std::string& text);
    void reset();
    // First item, from the top, whose text begins with / equals the text in any case; -1 for none.
    int findString(const std::string& prefix) const;
    int findStringExact(const std::string& text) const;
    // Check lists: 0 unchecked, 1 checked, 2 indeterminate.
    int checkState(int index) const;
    void setCheckState(int index, int state);
    bool sorted() const;

private:
    QComboBox* combo_ = nullptr;
    QListWidget* list_ = nullptr;
};

// A read-only list of rows with column headers in the place (and with the id) of a dialog's
// placeholder control, which goes; null without the placeholder. The last column takes the width
// left over; Tab stops at the list once, in the placeholder's turn.
QV_EXPORT QTableWidget* RowListInPlaceOf(QWidget* dialog, int id, const QStringList& headers);

} // namespace qx::controls
