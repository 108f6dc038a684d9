#pragma once
// The item delegate for plain lists of Polish text: the style makes each line as tall as the font,
// which cuts off the accents of capitals (Ś, Ż, Ć) rising above the font's ascent; these lines are
// that much taller at the top and the bottom, the text centred as before.

#include "controls/core/export.h"

#include <QtWidgets/QStyledItemDelegate>

namespace qx::controls {

class QV_EXPORT CTextItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace qx::controls
