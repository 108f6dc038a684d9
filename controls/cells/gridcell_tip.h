#pragma once
// The tip window of a grid cell: the text in the tool-tip colours with a black border, 6 pixels
// wider and 2 higher than the text, kept on the screen. A header shows the column's defined caption;
// an image cell its caption and the description of its code.

#include "controls/core/export.h"
#include "controls/grid/gridinfo.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <string>

namespace qx::controls {

// The tip of a cell: heading row 0 gives the defined caption; a data cell of an image column its
// caption, ": " and the description (trimmed); nothing for other cells or an empty description.
QV_EXPORT std::optional<std::string> CellTipText(unsigned long row, const CVelColInfoCustImpl* column,
                                                 const std::string& description);

class QV_EXPORT CVelTextCellTipWnd : public QWidget {
public:
    explicit CVelTextCellTipWnd(QWidget* owner);
    // Shows the text at a screen point, in the font given; hides for an empty text.
    void ShowTip(const QString& text, QPoint place, const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace qx::controls
