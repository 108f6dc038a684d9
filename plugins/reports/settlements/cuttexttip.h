#pragma once
// A column of a list whose texts, where its width cuts them, show whole in a tip while the mouse
// rests on them; the tip goes when the mouse leaves the cell or a button or the wheel is used. A
// settlement's status names the cause of a database out of reach, longer than any width the
// column is given. Other cells keep the list's own tips.

#include <QtCore/QObject>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include <optional>
#include <string>

namespace qx::controls {
class CBaseGrid;
class CVelTextCellTipWnd;
}

namespace qx::vantel {

class CutTextTip : public QObject {
public:
    // Watches the grid's cells of the column showing `field`, wherever the user moved it; the tip
    // lives as long as the cells.
    static CutTextTip* Install(controls::CBaseGrid& grid, std::string field);

    // The whole text of the cell at `pos` (in the grid's cells) when it is the field's and cut.
    std::optional<QString> TipAt(QPoint pos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CutTextTip(controls::CBaseGrid& grid, std::string field);

    controls::CBaseGrid& m_grid;
    std::string m_field;
    controls::CVelTextCellTipWnd* m_tip = nullptr;
    QPersistentModelIndex m_shownAt;  // the cell whose text the tip shows
};

} // namespace qx::vantel
