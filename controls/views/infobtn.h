#pragma once
// The information a control carries (a validation error, a warning or a hint) and how it shows:
// a 10 × 10 icon window of class "vel_infoframe" just left of the control's top-left corner, and a
// balloon that opens when the control gets the focus, when the icon is clicked or when asked.
// CInfoBtnImpl sits on the control and keeps the information; CInfoFrameImpl sits on the icon
// window and draws it. Both are driven by the private messages below.

#include "controls/core/subclasswnd.h"
#include "controls/core/themedsubclass.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <string>

namespace qx::controls {

constexpr UINT IFM_SHOW = 0x8006;          // wParam: on/off; lParam: also open the balloon now
constexpr UINT IFM_SHOWBALLOON = 0x8007;   // wParam: open (or move) / close the balloon
constexpr UINT IFM_SETTEXT = 0x8008;       // lParam: INFOICONTEXT* (null: ignored)
constexpr UINT IFM_SWAPFLAGS = 0x8025;     // wParam, lParam: int* exchanged with balloon-on-focus, hide-on-kill-focus
constexpr UINT IFM_SETKIND = 0x8027;       // wParam: IFK_ kind
constexpr UINT IFM_SETSTICKY = 0x8031;     // wParam: exactly 1 refuses switching the information off

enum IFK_KIND : int { IFK_ERROR = 0, IFK_WARNING = 1, IFK_INFORMATION = 2 };

struct INFOICONTEXT {
    const char* pszCaption = nullptr;
    const char* pszMessage = nullptr;
    int nIcon = 0;
};

// The control id of icon windows.
constexpr int INFO_FRAME_ID = 0xFFFE;

class QV_EXPORT CInfoBtnImpl : public CSubclassWnd {
public:
    CInfoBtnImpl() : CSubclassWnd(true) {}
    ~CInfoBtnImpl() override;

    bool windowProc(QEvent* event) override;

    bool IsShown() const { return m_bShown; }
    QWidget* FrameWindow() const { return m_hFrame; }
    // The control's own balloon (when it has no icon window).
    QWidget* Balloon() const { return m_hBalloon; }
    int Kind() const { return m_nKind; }
    const std::string& Caption() const { return m_strCaption; }
    const std::string& Message() const { return m_strMessage; }

private:
    bool OnMessage(qx::ui::MessageEvent& m);
    void ShowIcon(bool show);
    void ShowBalloon(bool open);
    void CloseOwnBalloon();
    void Reposition();

    QPointer<QWidget> m_hBalloon;
    QPointer<QWidget> m_hFrame;
    int m_nIcon = 32513;
    std::string m_strMessage;
    std::string m_strCaption;
    bool m_bShown = false;
    int m_bBalloonOnFocus = 1;
    int m_bHideOnKillFocus = 1;
    WPARAM m_bSticky = 0;
    int m_nKind = IFK_ERROR;
};

class QV_EXPORT CInfoFrameImpl : public CSubclassWnd {
public:
    // The control the icon belongs to, its visual style and the kind.
    CInfoFrameImpl(QWidget* control = nullptr, VEL_VISUAL_STYLE style = 0, int kind = IFK_ERROR);
    ~CInfoFrameImpl() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;
    void SetVisualStyle(VEL_VISUAL_STYLE style) override;

    QWidget* Control() const { return m_hCtrl; }
    QWidget* Balloon() const { return m_hBalloon; }
    int Kind() const { return m_nKind; }
    const QRect& IconRect() const { return m_rcIcon; }
    // Puts the icon window on the square left of the control's top-left corner.
    void Place();

private:
    bool OnMessage(qx::ui::MessageEvent& m);
    void ShowBalloon(bool open);
    void Paint();
    void OnClick(QPoint pos);

    int m_nIcon = 32513;
    std::string m_strMessage;
    std::string m_strCaption;
    QPointer<QWidget> m_hBalloon;
    QRect m_rcIcon{0, 0, 10, 10};
    QPointer<QWidget> m_hCtrl;
    int m_nKind = IFK_ERROR;
    VEL_VISUAL_STYLE m_initialStyle = 0;
    bool m_bPlacing = false;
};

// The class procedure of "vel_infoframe": an icon window made elsewhere than by a control's
// information gets its object here.
QV_EXPORT void InfoframeSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
