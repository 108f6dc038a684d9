#pragma once
// The colour picker ("vel_colorpicker"): a sample of the chosen colour, or the word
// "Automatyczny", with a drop button that opens the colour palette ("vel_colorpopup") under it.
// The palette offers an automatic colour, forty named colours and "Więcej kolorów..." (the colour
// dialog); it works as a drop-down of a picker or embedded in a dialog. Both report the choice to
// their owner (set with 0x8002, else the parent) by WM_NOTIFY.

#include "controls/core/subclasswnd.h"
#include "controls/views/sysinfo.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QFont>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qx::controls {

constexpr UINT CPM_SETCOLOR = 0x8004;  // wParam automatic flag, lParam COLORREF
constexpr UINT CPM_GETCOLOR = 0x8005;  // wParam int* automatic flag, lParam COLORREF*

constexpr UINT CPN_SELCHANGE = notifyCode(-5041);  // NMCOLORCHANGE
constexpr UINT CPN_CLOSEUP = notifyCode(-5042);    // closed after a choice
constexpr UINT CPN_CANCEL = notifyCode(-5043);     // closed without one, or the colour dialog cancelled

struct NMCOLORCHANGE {
    NMHDR hdr;
    COLORREF clr = 0;
    int bAutomatic = 0;
};

// The choice the system colour dialog stands in for; tests and programs may put their own.
using ColorDialogFunction = std::function<std::optional<QColor>(const QColor& initial)>;
QV_EXPORT void SetColorDialogFunction(ColorDialogFunction function);

class QV_EXPORT CVelColorPopup : public CSubclassWnd {
public:
    static constexpr int CellCount = 42;
    static constexpr int AutomaticCell = 0;
    static constexpr int MoreColorsCell = 41;
    static constexpr int Margin = 2;

    struct Cell {
        COLORREF colour = 0;
        std::string name;
        std::string tip;
        bool selected = false;
        bool swatch = false;
        QRect rect;
    };

    CVelColorPopup();
    ~CVelColorPopup() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    // The cell the keyboard reaches from the index with an arrow key (Qt::Key_Left ... Key_Down).
    static int NextKeyboardIndex(int index, int key);
    // The cell that shows the colour: 0 when automatic, else the first swatch of exactly that
    // colour; −1 for none.
    static int CellOfColor(bool automatic, COLORREF colour);
    static const std::array<Cell, CellCount>& DefaultCells();
    static QSize ClientSize();
    // The frame on each side: a border line, or the client edge and the dialog frame together.
    QPoint FrameSize() const;

    bool IsDropDown() const { return m_bDropDown; }
    int SelectedCell() const { return m_nSelected; }
    int HotCell() const { return m_nHot; }
    int KeyboardIndex() const { return m_nKeyIndex; }
    bool IsAutomatic() const { return m_bAutomatic; }
    COLORREF Color() const { return m_clrCurrent; }
    const Cell& CellAt(int index) const { return m_cells[index]; }

private:
    bool OnMessage(qx::ui::MessageEvent& m);
    void OnKey(QEvent::Type type, int key);
    void OnMouse(QEvent* event);
    void SetColor(bool automatic, COLORREF colour);
    // Chooses the cell: false when the colour dialog was cancelled.
    bool Choose(int index);
    void ChooseAndNotify(int index);
    void Notify(UINT code, COLORREF colour = 0, bool automatic = false);
    void HideDropDown(UINT code);
    void SetHot(int index);
    int HitTest(QPoint pos);
    void Paint();
    void DrawCell(class QPainter& p, int index, int state) const;
    void OnShow(bool shown);
    bool ForwardMouse(int code, WPARAM message, LPARAM event, LRESULT* result);

    std::array<Cell, CellCount> m_cells;
    int m_nHot = -1;
    int m_nSelected = AutomaticCell;
    bool m_bTracking = false;
    bool m_bPressed = false;
    int m_nKeyIndex = 0;
    bool m_bAutomatic = true;
    COLORREF m_clrCurrent;
    bool m_bDropDown = false;
    QFont m_font;
    class MouseClient;
    std::unique_ptr<MouseClient> m_mouseClient;
    QMetaObject::Connection m_appState;
};

class QV_EXPORT CVelColorPicker : public CSubclassWnd {
public:
    CVelColorPicker();
    ~CVelColorPicker() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    bool IsAutomatic() const { return m_bAutomatic; }
    COLORREF Color() const { return m_clrCurrent; }
    QWidget* Popup() const { return m_hPopup; }
    QRect DropButtonRect() const { return m_rcButton; }
    void OpenPopup();
    void ClosePopup();
    bool IsPopupVisible() const;

private:
    bool OnMessage(qx::ui::MessageEvent& m);
    void OnResize();
    void Paint();

    COLORREF m_clrCurrent;
    bool m_bAutomatic = true;
    QPointer<QWidget> m_hPopup;
    QRect m_rcButton;
};

QV_EXPORT void ColorpickerSubclassProc(QWidget* window, void* createStruct);
QV_EXPORT void ColorpopupSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
