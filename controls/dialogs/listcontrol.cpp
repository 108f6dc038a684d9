/*
 * Gives combo boxes and list boxes one index-based interface over Qt's two widget classes. The
 * constructor sets at most one of two pointers and the methods branch on it; with neither set the
 * count is 0, which makes the range checks refuse any item index. addString only works out a
 * position and leaves the insertion to insertString, and the searches run over text() and count().
 */
#include "controls/dialogs/listcontrol.h"

#include "platform/ui/window.h"

#include <QtCore/QCollator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableWidget>

namespace qx::controls {

namespace {

// Reading and writing must use the same role, otherwise itemData() finds no value and answers 0.
constexpr int itemDataRole = Qt::UserRole;


bool startsWithNoCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

ListControl::ListControl(QWidget* widget, ListKind kind)
{
    // qobject_cast gives null for a null widget and for one of another class, so a list box passed
    // as a combo leaves both pointers null.
    if (kind == ListKind::combo)
        combo_ = qobject_cast<QComboBox*>(widget);
    else
        list_ = qobject_cast<QListWidget*>(widget);
}

QWidget* ListControl::widget() const
{
    return combo_ ? static_cast<QWidget*>(combo_) : list_;
}

int ListControl::count() const
{
    return combo_ ? combo_->count() : list_ ? list_->count() : 0;
}

int ListControl::currentIndex() const
{
    if (combo_)
        return combo_->currentIndex();
    if (list_) {
        // A list box without a selected item has no selection, whatever item has the caret.
        QListWidgetItem* item = list_->currentItem();
        return item && item->isSelected() ? list_->row(item) : -1;
    }
    return -1;
}

bool ListControl::setCurrentIndex(int index)
{
    // -1 is let through because it means no selection: with 3 items, -1 to 2 are accepted and 3 is
    // refused.
    if (!valid() || index < -1 || index >= count())
        return false;
    if (combo_) {
        combo_->setCurrentIndex(index);
    } else if (index < 0) {
        list_->clearSelection();
        list_->setCurrentRow(-1);
    } else {
        // currentIndex() counts the current item only while it is selected, so the row has to be
        // selected as well as made current.
        list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    return true;
}

std::string ListControl::text(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return (combo_ ? combo_->itemText(index) : list_->item(index)->text()).toStdString();
}

std::uint32_t ListControl::itemData(int index) const
{
    if (index < 0 || index >= count())
        return 0;
    const QVariant data = combo_ ? combo_->itemData(index, itemDataRole) : list_->item(index)->data(itemDataRole);
    return data.isValid() ? data.toUInt() : 0;
}

bool ListControl::setItemData(int index, std::uint32_t data)
{
    if (index < 0 || index >= count())
        return false;
    if (combo_)
        combo_->setItemData(index, QVariant::fromValue(data), itemDataRole);
    else
        list_->item(index)->setData(itemDataRole, QVariant::fromValue(data));
    return true;
}

bool ListControl::sorted() const
{
    // A combo shows its order by style alone. A list counts as sorted by its style or by Qt's own
    // sorting, because insertString replaces the second by the first.
    if (combo_)
        return qx::ui::windowStyle(combo_) & CBS_SORT;
    return list_ && ((qx::ui::windowStyle(list_) & LBS_SORT) || list_->isSortingEnabled());
}

int ListControl::addString(const std::string& text)
{
    if (!valid())
        return -1;
    const QString value = QString::fromStdString(text);
    int index = count();
    // Steps over the items that sort before or equal to the new text, so a duplicate lands after
    // its equals: adding "b" to "a", "b", "b", "c" gives index 3. The search relies on the items
    // being in order already.
    if (sorted()) {
        index = 0;
        const int n = count();
        while (index < n && qx::ui::sortedBoxOrder().compare(QString::fromStdString(this->text(index)), value) <= 0)
            ++index;
    }
    return insertString(index, text);
}

int ListControl::insertString(int index, const std::string& text)
{
    // An index equal to the count is valid and appends, the same as -1.
    if (!valid() || index < -1 || index > count())
        return -1;
    if (index < 0)
        index = count();
    const QString value = QString::fromStdString(text);
    if (combo_) {
        // Adding an item is no choice of the user: nothing is notified, and a box that had no
        // item still has no selection.
        const QSignalBlocker block(combo_);
        // QComboBox makes the first item put into an empty box current by itself. The state has to
        // be read before the insertion, as the box is no longer empty after it.
        const bool wasEmpty = combo_->count() == 0;
        combo_->insertItem(index, value);
        if (wasEmpty)
            combo_->setCurrentIndex(-1);
    } else {
        // The box keeps its order itself (the user's collation), so Qt must not sort it again.
        if (list_->isSortingEnabled()) {
            // The style takes over from Qt's sorting flag, so sorted() still answers true and the
            // next addString searches for its place again.
            list_->setSortingEnabled(false);
            qx::ui::setWindowStyle(list_, qx::ui::windowStyle(list_) | LBS_SORT);
        }
        // The item is created without a parent so that it goes in at the index; the list owns it
        // from then on.
        list_->insertItem(index, new QListWidgetItem(value));
    }
    return index;
}

void ListControl::reset()
{
    if (combo_) {
        combo_->clear();
        if (combo_->isEditable())
            combo_->setEditText({});
    } else if (list_) {
        list_->clear();
    }
}

int ListControl::findString(const std::string& prefix) const
{
    // An empty prefix matches the first item, so the answer is then 0 unless the box is empty.
    const QString value = QString::fromStdString(prefix);
    for (int i = 0; i < count(); ++i)
        if (startsWithNoCase(QString::fromStdString(text(i)), value))
            return i;
    return -1;
}

int ListControl::findStringExact(const std::string& text) const
{
    const QString value = QString::fromStdString(text);
    for (int i = 0; i < count(); ++i)
        if (QString::fromStdString(this->text(i)).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ListControl::checkState(int index) const
{
    // Only list boxes have check states; a combo or a bad index reads as 0, the same as an
    // unchecked item.
    if (!list_ || index < 0 || index >= count())
        return 0;
    switch (list_->item(index)->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void ListControl::setCheckState(int index, int state)
{
    if (!list_ || index < 0 || index >= count())
        return;
    QListWidgetItem* item = list_->item(index);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Any state other than 1 and 2 unchecks the item.
    item->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QTableWidget* RowListInPlaceOf(QWidget* dialog, int id, const QStringList& headers)
{
    QWidget* placeholder = qx::ui::dialogItem(dialog, id);
    if (!placeholder)
        return nullptr;
    // The table becomes a child of the placeholder's parent, which deletes it, so the caller must
    // not.
    auto* rows = new QTableWidget(0, static_cast<int>(headers.size()), placeholder->parentWidget());
    rows->setHorizontalHeaderLabels(headers);
    rows->horizontalHeader()->setStretchLastSection(true);
    rows->verticalHeader()->setDefaultSectionSize(rows->fontMetrics().height() + 6);
    rows->verticalHeader()->hide();
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    // One stop for Tab, as a list view is: Tab leaves the list instead of walking its rows; an open
    // cell editor still goes on to the next cell.
    rows->setTabKeyNavigation(false);
    qx::ui::setControlId(rows, id);
    qx::ui::setWindowClass(rows, "SysListView32");
    // The placeholder must still exist here, as the table takes over its place; it is deleted only
    // afterwards, and pointers to it held elsewhere are then invalid.
    qx::ui::takePlaceOf(rows, placeholder);
    // A child added to a dialog that is already visible stays hidden until it is shown explicitly.
    rows->show();
    delete placeholder;
    return rows;
}

} // namespace qx::controls
