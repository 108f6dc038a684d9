#pragma once
// The information button part of a control: keeps the texts of the control's error or
// information tip, shows an error mark on the control and opens the tip as a balloon at it.

#include "controls/core/subclasswnd.h"

#include <QtCore/QPointer>

namespace qx::controls {

constexpr UINT WM_VEL_ERRORMARK = 0x8006;   // wParam 1 show, 0 hide; lParam non-zero opens the tip
constexpr UINT WM_VEL_SHOWTIP = 0x8007;     // wParam 1 show, 0 hide the tip
constexpr UINT WM_VEL_SETTIPTEXT = 0x8008;  // lParam VEL_TIP_TEXT*
constexpr UINT WM_VEL_DIALOGMOVED = 0x800B;
constexpr UINT WM_VEL_INFOVALUES = 0x8025;  // wParam, lParam int* exchanged
constexpr UINT WM_VEL_INFOVALUE = 0x8027;
constexpr UINT WM_VEL_BLOCKHIDE = 0x8031;

struct VEL_TIP_TEXT {
    const char* title;
    const char* text;
    UINT icon;
};

class QV_EXPORT CInfoBtnImpl : public CSubclassWnd {
public:
    CInfoBtnImpl() : CSubclassWnd(true) {}
    ~CInfoBtnImpl() override;

    bool windowProc(QEvent* event) override;

    bool IsMarked() const { return m_bMarked; }
    QWidget* Balloon() const { return m_pBalloon; }

private:
    void ShowTip(bool show);
    void PaintMark();

    bool m_bMarked = false;
    std::string m_strTitle;
    std::string m_strText;
    UINT m_nIcon = 0;
    std::uint32_t m_nValue = 0;
    int m_nValues[2] = {0, 0};
    WPARAM m_nBlockHide = 0;
    QPointer<QWidget> m_pBalloon;
};

} // namespace qx::controls
