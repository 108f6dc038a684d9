#pragma once
// The bars around the main window's view pane (tool bar, status bar, module bar, shortcut bar,
// program bar, space fill). When the frame lays itself out, each visible bar takes its strip of the
// rectangle still free, in the order the frame created them; a hidden bar takes none. A bar keeps
// its visibility in the application profile ("Widoczny" of its section) and updates the states of
// its commands when the program is idle.

#include "platform/ui/windowbase.h"

#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <string>

namespace qx::frame {

// The window the bars live in: it lays them out again when one changes its size.
class CRtBarHost {
public:
    virtual ~CRtBarHost() = default;
    virtual void RecalcLayout() = 0;
};

class CRtOutlineBar : public qx::ui::WindowT<QWidget> {
public:
    // An empty section keeps no visibility (the space fill).
    explicit CRtOutlineBar(std::string section = {});
    ~CRtOutlineBar() override;

    // Makes the bar a child of the frame; visible when its flag is set and it is not suppressed.
    void CreateBar(QWidget* parent, int id);

    virtual void Show();
    virtual void Hide();
    virtual bool IsSuppressed() const { return false; }
    // Before creation the flag; afterwards whether the window is shown.
    bool IsVisible() const;

    // Takes the bar's strip of `remaining` (which shrinks) into `own`; false when it takes none.
    virtual bool CalcLayout(QRect& remaining, QRect& own) = 0;
    // Positions the bar for the frame's layout: hidden bars get an empty rectangle.
    void PlaceIn(QRect& remaining);

    // The bar's commands get their states from the target.
    virtual void OnUpdateCmdUI(qx::ui::CommandTarget&, bool) {}

protected:
    // Asks the skin of the running application.
    static QPixmap SkinBitmap(unsigned index, int option);
    // The frame's layout, run again at once (a bar that slides or is resized).
    void RecalcParentLayout();

    int m_nVisible = 1;
    std::string m_strSection;
};

// The strip that stands in the module bar's place while that bar is hidden.
class CRtFrameSpaceFill : public CRtOutlineBar {
public:
    static constexpr int kWidth = 19;

    CRtFrameSpaceFill();
    bool CalcLayout(QRect& remaining, QRect& own) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadSkin();
    QPixmap m_top;
    QPixmap m_fill;
    QPixmap m_bottom;
};

// Draws the picture again and again from (x, y) to the rectangle's right (horizontal) or bottom.
void TileHorizontally(class QPainter& painter, const QPixmap& tile, int x, int y, int right);
void TileVertically(class QPainter& painter, const QPixmap& tile, int x, int y, int bottom);

} // namespace qx::frame
