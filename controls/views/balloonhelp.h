#pragma once
// Balloon tips: a borderless window with rounded corners and a tail whose tip touches an anchor
// point on the screen, with an optional icon, a bold title, a close button and a text that wraps
// at half the screen's width. It fades in and out where the desktop allows, closes after its
// timeout, on a click, a key press anywhere in the program or a mouse movement as its options say,
// and never takes the focus; Escape pressed in the control or window a balloon speaks of closes
// only the balloon. LaunchBalloon makes one that deletes itself when it closes.

#include "controls/core/export.h"
#include "controls/views/iconids.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/message.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QPolygon>
#include <QtWidgets/QWidget>

#include <string>
#include <vector>

namespace qx::controls {

constexpr UINT unCLOSE_ON_LBUTTON_UP = 0x001;
constexpr UINT unCLOSE_ON_RBUTTON_UP = 0x002;
constexpr UINT unCLOSE_ON_MOUSE_MOVE = 0x004;
constexpr UINT unCLOSE_ON_KEYPRESS = 0x008;
constexpr UINT unDELETE_THIS_ON_CLOSE = 0x010;
constexpr UINT unSHOW_CLOSE_BUTTON = 0x020;
constexpr UINT unSHOW_INNER_SHADOW = 0x040;
constexpr UINT unSHOW_TOPMOST = 0x080;
constexpr UINT unDISABLE_FADEIN = 0x100;
constexpr UINT unDISABLE_FADEOUT = 0x200;
constexpr UINT unDISABLE_FADE = 0x300;
constexpr UINT unCLOSE_ON_LBUTTON_DOWN = 0x400;
constexpr UINT unCLOSE_ON_RBUTTON_DOWN = 0x800;

// Where the anchor lies on the screen, and so where the balloon stands: 0 upper right quarter
// (below the anchor, tail to the right), 1 upper left (below, tail to the left), 2 lower right
// (above, tail to the right), 3 lower left (above, tail to the left).
enum BALLOON_QUADRANT : int { BQ_TOPRIGHT = 0, BQ_TOPLEFT = 1, BQ_BOTTOMRIGHT = 2, BQ_BOTTOMLEFT = 3 };

QV_EXPORT BALLOON_QUADRANT GetBalloonQuadrant(QPoint anchor, const QRect& desktop);

// The balloon's shape for a window of the size: the tail (its second point is the tip) and the
// body in window coordinates, and the window's top-left corner on the screen so that the tip
// touches the anchor, kept on the desktop.
struct BalloonPlacement {
    QPolygon tail;
    QRect body;
    QPoint topLeft;
    QPoint tip() const { return tail.point(1); }
};
QV_EXPORT BalloonPlacement PlaceBalloon(QSize windowSize, QPoint anchor, BALLOON_QUADRANT quadrant,
                                        const QRect& desktop);

class QV_EXPORT CBalloonHelp : public QWidget {
public:
    static constexpr int nTIP_MARGIN = 8;
    static constexpr int nTIP_TAIL = 20;

    // Shows a balloon that deletes itself when closed; returns it, or null when it could not be
    // made. The anchor is in screen coordinates; the focus window gets the focus back after a
    // left click on the balloon.
    static QWidget* LaunchBalloon(const std::string& title, const std::string& content, QPoint anchor,
                                  QWidget* focusWindow, UINT iconId, UINT options, QWidget* parent,
                                  const std::string& url, int timeoutMs, int fixedQuadrant, int quadrant);
    // The balloon behind a window handed out by LaunchBalloon; null when it is gone or another window.
    static CBalloonHelp* FromWindow(QWidget* window);
    // The balloons now alive, oldest first.
    static std::vector<CBalloonHelp*> OpenBalloons();
    // Whether the shared close-on-input watches are on (one each for all balloons).
    static bool KeyboardHookInstalled();
    static bool MouseHookInstalled();

    CBalloonHelp();
    ~CBalloonHelp() override;

    // Without a parent the balloon takes the main window; false when there is none either.
    bool Create(const std::string& title, const std::string& content, QPoint anchor, QWidget* focusWindow,
                UINT options, QWidget* parent, const std::string& url, int timeoutMs, const QPixmap& icon,
                int fixedQuadrant, int quadrant);

    void SetTitle(const std::string& title);
    void SetContent(const std::string& content);
    void SetAnchorPoint(QPoint anchor);
    void SetTitleFont(const QFont& font);
    void SetContentFont(const QFont& font);
    void SetIcon(const QPixmap& icon);
    void SetIcon(UINT systemIconId);
    // Image `index` of `images`; an index outside the list leaves the balloon without an icon.
    void SetIcon(const QList<QPixmap>& images, int index);
    void SetURL(const std::string& url) { m_strURL = url; }
    void SetTimeout(int timeoutMs);
    void SetBackgroundColor(const QColor& color);
    void SetForegroundColor(const QColor& color);
    void SetMouseMoveTolerance(int tolerance) { m_nMouseMoveTolerance = tolerance; }

    std::string Title() const { return m_strTitle; }
    std::string Content() const { return m_strContent; }
    QPoint Anchor() const { return m_ptAnchor; }
    UINT Options() const { return m_unOptions; }
    BALLOON_QUADRANT Quadrant() const;
    int Opacity() const { return m_nAlpha; }
    bool IsClosing() const { return m_bClosing; }
    // The window that gets the focus back after a click on the balloon: the control it speaks of.
    QWidget* FocusWindow() const { return m_focusWindow; }
    bool HasIcon() const { return !m_icon.isNull(); }
    // The system icon last set by number; 0 for none.
    UINT IconId() const { return m_nIconId; }
    const BalloonPlacement& Placement() const { return m_placement; }
    QRect CloseButtonRect() const;

    QSize CalcHeaderSize() const;
    QSize CalcContentSize() const;
    QSize CalcClientSize() const;
    QSize CalcWindowSize() const;

    // Starts the fade-out (or closes at once without fading); a second call during the fade-out
    // only restarts it.
    void HideBalloon();

protected:
    // The steps of the fade timers and the timeout; each of them runs from its timer.
    void OnFadeInTick();
    void OnFadeOutTick();
    void OnTimeoutElapsed();
    void OnMouseTrackTick();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

    // Measure the header and the content, and draw them when a painter is given.
    virtual QSize DrawHeader(QPainter* painter) const;
    virtual QSize DrawContent(QPainter* painter, int top) const;

private:
    QRect ContentArea(int top) const;
    QRect ClientRect() const;
    QRect DesktopRect() const;
    void PositionWindow();
    void ShowBalloon();
    void ApplyOpacity();
    void SetCloseState(int state);
    void OnMouseMove(QPoint pos);
    void Destroy();
    void ReleaseHooks();

    UINT m_unOptions = 0;
    int m_nTimeout = 0;
    std::string m_strTitle;
    std::string m_strContent;
    std::string m_strURL;
    QPoint m_ptAnchor;
    QPixmap m_icon;
    UINT m_nIconId = 0;
    QFont m_titleFont;
    QFont m_contentFont;
    bool m_bTitleFontSet = false;
    bool m_bContentFontSet = false;
    QColor m_crBackground;
    QColor m_crForeground;
    BalloonPlacement m_placement;
    QPainterPath m_region;
    int m_nAlpha = 255;
    QPoint m_ptMouseOrig;
    int m_uCloseState = 0;
    int m_nMouseMoveTolerance = 3;
    bool m_bClosing = false;
    bool m_bCreated = false;
    int m_nFixedQuadrant = 0;
    int m_nQuadrant = 0;
    QPointer<QWidget> m_focusWindow;
    QTimer m_fadeIn;
    QTimer m_fadeOut;
    QTimer m_timeout;
    QTimer m_mouseTrack;
};

} // namespace qx::controls
