#include "controls/views/textitemdelegate.h"

#include "controls/core/drawing.h"

namespace qx::controls {

QSize CTextItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics(font.canConvert<QFont>() ? font.value<QFont>() : option.font);
    // The style's text layout sets the line a pixel higher in the item than a painter's baseline
    // puts it, so the accents need a pixel more than their rise at the top (and, centred, below).
    const int rise = AccentRise(metrics);
    if (rise > 0)
        size.rheight() += 2 * (rise + 1);
    return size;
}

} // namespace qx::controls
