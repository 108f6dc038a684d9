#pragma once
// A tabbed band of details at the bottom of a view, under its list: the pages show the list's
// current record and follow it as the current row changes (message 0x8011 of the list). Above the
// band a narrow head with a caption ("Dodatkowe informacje" by default) works as a button with
// which the view shows or hides the band. The band, the head and an empty foot dock at the bottom
// of the view's layout; a view too low for them gives them no height.

#include "controls/grid/gridcommands.h"
#include "framework/plugin/object/propertydlg.h"
#include "platform/com/variant.h"
#include "platform/ui/windowbase.h"

#include <QtCore/QPointer>

namespace qx::flg {

// A list tells its parent that its current row changed: wParam the list's id, lParam a Variant*
// with the new row's identifier.
inline constexpr UINT WM_FLG_ROWCHANGED = qx::controls::WM_VEL_ROWCHANGED;

inline constexpr int kPropGridHeadId = 0xFFFE;
inline constexpr int kPropGridFootId = 0xFFFF;

// A page of the band: it shows the record of m_varId; a page hidden when the row changed keeps
// the identifier and its pending flag, and reloads when it likes (its own OnSetActive, say).
class CFlgPropGridPage : public CFlgPropertyPage {
public:
    using CFlgPropertyPage::CFlgPropertyPage;

    virtual void ReloadPage() {}

    bool m_bReloadPending = false;
    qx::com::Variant m_varId;
};

// The caption over the band, a button of the keyboard and the mouse.
class CFlgPropGridHeadWnd : public qx::ui::WindowT<QWidget> {
public:
    CFlgPropGridHeadWnd();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Clicked();
};

// The empty strip under the band.
class CFlgPropGridFootWnd : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override;
};

class CFlgPropGridDlg : public CFlgPropertyDlg {
public:
    CFlgPropGridDlg(UINT templateId, QWidget* parent, int initialPage = 0, int placeholderId = -1);
    ~CFlgPropGridDlg() override;

    const std::string& Title() const { return m_strTitle; }
    CFlgPropGridHeadWnd* Head() { return m_wndHead; }

    int m_cxInit = 0;
    int m_cyInit = 0;

protected:
    bool onInitDialog() override;
    void onDestroy() override;

private:
    LRESULT OnSizeParent(LPARAM params);
    void OnRowChanged(const qx::com::Variant& id);

    // Children of the view, made with the band's window and destroyed with it (or with the view).
    QPointer<CFlgPropGridHeadWnd> m_wndHead;
    QPointer<CFlgPropGridFootWnd> m_wndFoot;
    std::string m_strTitle;
    QBrush m_brBackground;
};

} // namespace qx::flg
