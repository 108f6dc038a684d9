/*
 * Fits the print dialog to the options it offers: controls of an option that is off are hidden,
 * what lies below them moves up, and the window height follows. PrepareDialog marks the table rows
 * from the flags, ArrangeControls passes the rows that are off to RemoveControls, and that one
 * lets MoveControlsUp close the gap. Rows run in table order and measure the geometry that earlier
 * rows left. The caption for a single print target comes after the moves, because it takes over a
 * button's final position.
 */
#include "platform/ui/window.h"
#include "print/engine/printdlg.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <map>

namespace qx::print {

namespace {

constexpr std::uint32_t kAreaEdge = ~0u;   // -1: the area's own edge
constexpr std::uint32_t kAnchorEdge = ~1u; // -2: the anchor control's edge

QWidget* ControlOf(QWidget* window, std::uint32_t id)
{
    return id == 0 ? nullptr : ui::dialogItem(window, static_cast<int>(id));
}

// A point lies inside when left <= x < right and top <= y < bottom.
bool Inside(const QRect& area, int x, int y)
{
    return area.left() <= x && x < area.left() + area.width() && area.top() <= y && y < area.top() + area.height();
}

} // namespace

// A row holds the option's bits in column 0, the result for this dialog in 1, the band's left and
// right edges in 2 and 3, the number of controls in 4, the anchor's id in 5 and up to four control
// ids from 6 on. An option of several bits stays when one of them is set.
void CVelRpPrintDlg::PrepareDialog(ControlTable table)
{
    QWidget* print = item(idPrint);
    if (!print)
        return;
    const QRect area(0, 0, print->geometry().left(), INT_MAX / 2);
    for (ControlRow& row : table)
        row[1] = row[0] & m_nFlags;
    ArrangeControls(this, table, static_cast<int>(table.size()), 6, 4, area);
    ArrangeWydrukDo();
    // The left column may end above the buttons: a window shrunk so far that it would cut a control
    // off ("Pomoc" the first) keeps it whole, with the template's margin below it.
    int lowest = 0;
    // isVisibleTo also counts controls that will show once the dialog does; isVisible is false for
    // them while the dialog is hidden. bottom() is the last pixel row inside: top 180 and height
    // 20 give 199, so lowest is 200.
    for (QWidget* control : ui::childWindows(this))
        if (control->isVisibleTo(this))
            lowest = std::max(lowest, control->geometry().bottom() + 1);
    const int margin = units().toPixelsY(7);
    if (height() < lowest) {
        if (minimumHeight() == maximumHeight())
            setFixedHeight(lowest + margin);
        else
            resize(width(), lowest + margin);
    }
}

void CVelRpPrintDlg::ArrangeControls(QWidget* window, ControlTable& table, int rows, int firstControl,
                                     int maxControls, const QRect& area)
{
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    // An anchor that an earlier row took away stands for that row's own anchor: rows removed
    // next to each other then close their whole gap, not only the first one's.
    std::map<std::uint32_t, std::uint32_t> anchorOfRemoved;
    for (int i = 0; i < rows; ++i) {
        const ControlRow& row = table[at(i)];
        if (row[at(firstControl - 5)] != 0)
            continue;
        ControlRow measured = row;
        std::uint32_t& anchor = measured[at(firstControl - 1)];
        // Say 11 hangs on anchor 10 and 12 on anchor 11, and both rows go. The hidden 11 keeps its
        // old place, where 12 has just moved up to, so measuring 12 from it would close nothing;
        // 12 is measured from 10 instead.
        if (const auto found = anchorOfRemoved.find(anchor); found != anchorOfRemoved.end())
            anchor = found->second;
        RemoveControls(window, measured, maxControls, firstControl, area);
        // The anchor stored is the one already replaced above, so a chain of removed rows needs
        // one lookup.
        for (int c = 0; c < static_cast<int>(row[at(firstControl - 2)]) && c < maxControls; ++c)
            anchorOfRemoved[row[at(firstControl + c)]] = anchor;
    }
}

void CVelRpPrintDlg::RemoveControls(QWidget* window, ControlRow& row, int maxControls, int firstControl,
                                    const QRect& area)
{
    const auto column = [&](int offset) { return row[static_cast<std::size_t>(firstControl + offset)]; };
    QRect removed;
    QWidget* first = nullptr;
    for (int i = 0; i < static_cast<int>(column(-2)) && i < maxControls; ++i) {
        QWidget* control = ControlOf(window, column(i));
        if (!control)
            continue;
        if (!first)
            first = control;
        control->hide();
        removed = removed.united(control->geometry());
    }
    // Ids that are 0 or have no control are skipped. A row with none left changes nothing, and
    // past this point first is set.
    if (removed.isEmpty())
        return;
    QRect reference = first->geometry();
    if (column(-1) != 0) {
        if (QWidget* anchor = ControlOf(window, column(-1))) {
            reference = anchor->geometry();
            // The space above the controls goes too. With the anchor's bottom at 19 and the
            // controls at 24 to 33, the removed strip is 20 to 33, 14 high, and a control at 38
            // lands at 24.
            removed.setTop(reference.bottom() + 1);
        }
    }
    QRect band = area;
    if (column(-4) != kAreaEdge)
        band.setLeft(column(-4) == kAnchorEdge ? reference.left() : static_cast<int>(column(-4)));
    if (column(-3) != kAreaEdge)
        band.setRight(column(-3) == kAnchorEdge ? reference.right() + 1 : static_cast<int>(column(-3)));
    MoveControlsUp(window, removed, &band);
    // Only a row that spans the whole area lowers the window; beside a narrower band other
    // controls still need the height.
    if (column(-4) == kAreaEdge && column(-3) == kAreaEdge) {
        const int height = window->height() - removed.height();
        if (window->minimumHeight() == window->maximumHeight())
            window->setFixedHeight(height);
        else
            window->resize(window->width(), height);
    }
}

void CVelRpPrintDlg::MoveControlsUp(QWidget* window, const QRect& removed, const QRect* area)
{
    for (QWidget* widget : ui::childWindows(window)) {
        if (widget->isWindow())
            continue;
        const QRect r = widget->geometry();
        if (r.top() <= removed.bottom())
            continue;
        // Both corners must lie in the band, so a control that reaches across its edge stays put.
        // Hidden controls move as well.
        if (area && !(Inside(*area, r.left(), r.top()) && Inside(*area, r.right(), r.bottom())))
            continue;
        widget->move(r.left(), r.top() - removed.height());
    }
}

void CVelRpPrintDlg::ArrangeWydrukDo()
{
    if ((m_nFlags & flagPrinter) && (m_nFlags & flagFile))
        return;
    int radio = idToPrinter;
    if (!(m_nFlags & flagPrinter)) {
        if (QWidget* text = item(idTextPrintout))
            text->setEnabled(false);
        radio = idToFile;
    }
    auto* button = qobject_cast<QAbstractButton*>(item(radio));
    auto* label = qobject_cast<QLabel*>(item(idSingleTarget));
    if (!button || !label)
        return;
    button->hide();
    // The caption keeps its letter: it takes the user to the target's own field.
    label->setText(button->text());
    label->setBuddy(item(radio == idToPrinter ? idPrinters : idFile));
    label->move(button->geometry().topLeft());
    label->raise();
    label->show();
}

} // namespace qx::print
