#pragma once
// The frame's tool bar ("Pasek narzędzi"), drawn wholly from skin pictures: a row of buttons, each
// a background and a picture strip whose column follows the button's state (normal, hot, pressed,
// disabled, checked) and whose row the update handlers may choose. A split button is a main part
// and an arrow part with the same command: the arrow drops down a menu that the owner fills while it
// opens. Buttons after the frame's mark belong to the active service and go when services switch.

#include "frame/window/outlinebar.h"
#include "platform/ui/commandupdate.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>

#include <memory>
#include <vector>

namespace qx::frame {

class CRtToolBar : public CRtOutlineBar {
public:
    // Part states and styles.
    enum : unsigned { kHot = 1, kPressed = 2, kDisabled = 4, kChecked = 8, kFocused = 0x10 };
    enum : unsigned { kAttached = 1, kRightAligned = 2, kSpaceAfter = 4, kDropDown = 8 };
    static constexpr int kHeight = 45;

    struct Part {
        std::string text;    // the tip; its first line is the tool tip and the drop-down caption
        UINT id = 0;
        QRect rect;
        QPixmap image;       // cells of the background's size: columns by state, rows by choice
        QPixmap background;
        std::unique_ptr<QMenu> menu;
        unsigned state = 0;
        unsigned style = 0;
        int row = 0;
        int backgroundIndex = 0;
    };

    // The skin indexes of the bar's background tile and of a plain button's background; the group
    // bars of the shortcut bar use their own.
    explicit CRtToolBar(std::string section = "Pasek narzędzi", int barBackground = 0, int buttonBackground = 1);
    ~CRtToolBar() override;

    // The menu is copied; the owner's later changes to it do not reach the button.
    void AddButton(UINT id, const QPixmap& image, const QMenu* menu, const std::string& text, unsigned style);
    void AddSplitButton(UINT id, const QPixmap& image, const QMenu* menu, const std::string& text, unsigned style);
    // The buttons added so far are the frame's own.
    void SetFrameMark() { m_nFrameMark = static_cast<int>(m_parts.size()); }
    void RemoveServiceButtons();
    // Every button, the frame's too (the shortcut bar empties its group bars).
    void RemoveAllButtons();

    bool CalcLayout(QRect& remaining, QRect& own) override;
    void OnUpdateCmdUI(qx::ui::CommandTarget& target, bool disableIfNoHandler) override;

    // Lays the parts out in the client rectangle inside the margins, wrapping into rows.
    void LayoutParts();
    // The enabled part under the point; null for none.
    Part* PartAt(const QPoint& point);
    const std::vector<std::unique_ptr<Part>>& Parts() const { return m_parts; }
    // Runs the part: posts its command, or drops its menu down.
    void Execute(Part& part);
    // The cell of the part's picture its state shows.
    static QRect ImageCell(const Part& part);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    Part& Append(UINT id, const QPixmap& image, const QMenu* menu, const std::string& text, unsigned style,
                 int backgroundIndex);
    void Place(Part& part, QRect& cursor) const;
    void SetHovered(Part* part);
    void SetState(Part& part, unsigned bit, bool on);
    void ReloadSkin();
    QWidget* Owner() const;

    static constexpr int kColourOption = 1;
    static constexpr int kSplitBackground = 2;
    static constexpr int kArrowBackground = 3;
    static constexpr int kArrowImage = 4;
    static constexpr int kMarginLeft = 5;
    static constexpr int kMarginRight = 5;
    static constexpr int kGap = 5;

    int m_nBarBackground;
    int m_nButtonBackground;
    std::vector<std::unique_ptr<Part>> m_parts;
    Part* m_pHovered = nullptr;
    bool m_bCaptured = false;
    int m_nFrameMark = 0;
    QPixmap m_tile;
};

// The update object of one part: Enable, SetCheck (1 checks, 0 and 2 clear, 1000-1999 choose the
// picture's row), SetText.
class CRtToolCmdUI : public qx::ui::CommandUpdate {
public:
    CRtToolCmdUI(CRtToolBar& bar, CRtToolBar::Part& part);
    void enable(bool on) override;
    void setCheck(int state) override;
    void setText(const std::string& text) override;

private:
    void Change(unsigned bit, bool on);
    CRtToolBar& m_bar;
    CRtToolBar::Part& m_part;
};

} // namespace qx::frame
