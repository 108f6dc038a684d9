#pragma once
// The today panel: a scrolling window of collapsible sections ("columns"). A column has an
// optional title band (caption, a 15 × 15 picture, the expand toggle, a separator), an optional
// hosted window (a dialog created as the panel's child) and sub-columns laid out side by side in a
// given number of columns with balanced heights. A click on a title toggles its section; the panel
// shows scroll bars only when the content does not fit.

#include "controls/core/export.h"
#include "controls/dialogs/flgdialog.h"
#include "controls/views/sysinfo.h"

#include <QtCore/QRect>
#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractScrollArea>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace qx::controls {

class CTodayWnd;

class QV_EXPORT CTodayColumn {
public:
    CTodayColumn();
    CTodayColumn(const char* caption, ITodayWindow* window, unsigned columns = 1, int reserved = 0,
                 const QPixmap& bitmap = QPixmap(), COLORREF captionColour = CLR_DEFAULT,
                 std::optional<QFont> font = DefaultFont(), bool expanded = true);
    ~CTodayColumn();
    CTodayColumn(const CTodayColumn&) = delete;
    // The caption's font unless one is given; with none (nullopt) the caption takes the painter's.
    static QFont DefaultFont();
    CTodayColumn& operator=(const CTodayColumn&) = delete;

    // Takes ownership of the sub-column.
    void Add(CTodayColumn* sub);
    void SetTodayWindow(ITodayWindow* window) { m_pWindow = window; }

    void Create(CTodayWnd* panel);
    // The rectangle's left and right are the extent and its bottom the top of the column; on return
    // its bottom is where the next item starts.
    void RecalcLayout(QWidget* panel, QRect& rect);
    int GetMinWidth() const;
    void Offset(int dx, int dy);
    void MoveTo(int x, int y);
    void SetWindowPos(QWidget* panel, int hpos, int vpos);
    bool Toggle(bool expand);
    // The column whose title band holds the point (content coordinates); null for none.
    CTodayColumn* IsCursorOnTitle(QPoint point, QWidget* panel);
    void Draw(QPainter& painter, QWidget* panel, QRegion& remaining);

    const QRect& ColumnRect() const { return m_rcColumn; }
    const QRect& ClientRect() const { return m_rcClient; }
    const QRect& SubItemsRect() const { return m_rcSubItems; }
    bool IsColumnVisible() const { return m_bVisible; }
    bool IsExpanded() const { return m_bExpanded; }
    CTodayColumn* Sub(std::size_t index) const { return m_arrSubs[index].get(); }

    // The style of any window (0 for none) and its WS_VISIBLE bit.
    static DWORD GetStyle(QWidget* window);
    static bool IsVisible(QWidget* window);

protected:
    int GetTitleHeight() const;
    int GetClientHeight() const;
    int CalcClientHeight() const;
    int GetSubItemsHeight(QWidget* panel, const QRect& area);

private:
    void CommonInit();

    int m_nReserved = 0;
    QRect m_rcWindow;
    QRect m_rcClient;
    QRect m_rcSubItems;
    QRect m_rcColumn;
    std::vector<std::unique_ptr<CTodayColumn>> m_arrSubs;
    bool m_bVisible = true;
    CTodayWnd* m_pTodayWnd = nullptr;
    unsigned m_nColumns = 1;
    ITodayWindow* m_pWindow = nullptr;
    std::string m_strCaption;
    bool m_bExpanded = true;
    COLORREF m_clrCaption = CLR_DEFAULT;
    std::optional<QFont> m_font = DefaultFont();
    QPixmap m_bitmap;
};

class QV_EXPORT CTodayWnd : public QAbstractScrollArea {
public:
    explicit CTodayWnd(QWidget* parent = nullptr);
    ~CTodayWnd() override;

    // Sections are added before the window is shown, so that their windows are made with it.
    void Add(CTodayColumn* section);
    unsigned GetNextCtrlID() { return m_nNextCtrlID--; }
    void RecalcLayout();
    CTodayColumn& Root() { return m_root; }
    QWidget* HostWindow() const { return viewport(); }
    // The position a scroll code (SB_*) gives a bar of range 0 to `maximum` and page `page` standing
    // at `old`; `track` is the thumb's position for SB_THUMBTRACK.
    static int ScrollPosition(int code, int old, int maximum, int page, int track);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QPoint ContentPoint(QPoint viewportPoint) const;
    void FollowBar(class QScrollBar* bar);

    bool m_bInLayout = false;
    CTodayColumn m_root;
    unsigned m_nNextCtrlID = 0xFFFE;
};

} // namespace qx::controls
