#pragma once
// Dialog units: a quarter of the dialog font's average character width horizontally, an eighth
// of its height vertically, so templates keep their proportions with any font.

#include <QtCore/QRect>
#include <QtGui/QFont>

namespace qx::ui {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    QRect toPixels(const QRect& units) const;

private:
    int baseX_;
    int baseY_;
};

} // namespace qx::ui
