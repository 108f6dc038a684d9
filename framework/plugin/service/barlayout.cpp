/*
 * Divides a client rectangle among child windows by passing one SizeParentParams block from band
 * to band. Each band that answers through dockAtTop cuts its strip off the block's rectangle, so
 * the next one sees only what is still free.
 */
#include "framework/plugin/service/barlayout.h"

#include "platform/ui/window.h"

#include <QtWidgets/QWidget>

namespace qx::flg {

QRect repositionBars(QWidget* parent, int firstId, int lastId, int leftOverId, const QRect& client, bool queryOnly)
{
    SizeParentParams params;
    params.rect = client;
    params.reposition = !queryOnly;
    QWidget* leftOver = nullptr;
    for (QWidget* child : qx::ui::childWindows(parent)) {
        const int id = qx::ui::controlId(child);
        if (id == leftOverId) {
            leftOver = child;
            // Held back until the loop ends, even if its id lies in the range, because the rest is
            // known only after the last band has answered.
            continue;
        }
        if (id < firstId || id > lastId) continue;
        qx::ui::sendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&params));
    }
    if (!queryOnly && leftOver) leftOver->setGeometry(params.rect);
    return params.rect;
}

void freeBandSize(QWidget* band)
{
    band->setMinimumSize(0, 0);
    band->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

LRESULT dockAtTop(QWidget* band, int height, LPARAM params)
{
    auto* layout = reinterpret_cast<SizeParentParams*>(params);
    if (!layout) return 0;
    const QRect strip(layout->rect.left(), layout->rect.top(), layout->rect.width(), height);
    if (layout->reposition) band->setGeometry(strip);
    // Moving the top keeps the bottom edge: a free height of 100 with a band of 30 leaves 70. This
    // also happens when only measuring, so both modes answer the same rest.
    layout->rect.setTop(layout->rect.top() + height);
    layout->total.setWidth(0);
    layout->total.setHeight(layout->total.height() + height);
    return 0;
}

} // namespace qx::flg
