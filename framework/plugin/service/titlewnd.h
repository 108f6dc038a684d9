#pragma once
// The title strip above a view's main control: a child dialog with the service's caption, link
// controls for the view's commands (add, edit, show …) and, under the caption, the drop-down menu of
// the services associated with the view. Each service derives its strip with its own template.

#include "controls/dialogs/flgdialog.h"

#include <initializer_list>
#include <vector>

namespace qx::flg {

class CFlgAssocSvc;

// What the library's caption link asks and tells its parent about its drop-down menu.
inline constexpr UINT WM_FLG_LINKSETMENU = 0x8001;  // wParam QMenu* (not owned), lParam the current command
inline constexpr UINT WM_FLG_LINKGETMENU = 0x8012;  // 0: a click may be carried out
inline constexpr UINT FLG_LINKN_COMMAND = notifyCode(-5061);
inline constexpr UINT FLG_LINKN_MENU = notifyCode(-5063);
inline constexpr UINT FLG_LINKN_ACTIVATE = notifyCode(-5071);

// The link's request for its menu (FLG_LINKN_MENU): the parent writes the menu to show.
struct NMFLGLINKMENU {
    NMHDR hdr;
    QMenu* hMenuOld = nullptr;
    QMenu* hMenu = nullptr;
    unsigned nSel = 0xFFFFFFFF;
};

// The command chosen in the link's menu (FLG_LINKN_COMMAND).
struct NMFLGLINKCOMMAND {
    NMHDR hdr;
    UINT nCommand = 0;
};

class CFlgTitleWnd : public qx::controls::CFlgDialog {
public:
    CFlgTitleWnd(UINT templateId, QWidget* parent);

    // The strip's height when docked: the template's.
    virtual int GetDockHeight(const QRect&) { return m_nHeight; }
    // The view's associated services; the caption offers their menu.
    void SetAssociations(CFlgAssocSvc* associations);
    // Links of the derived strip whose click is a command of the main window, as the object
    // commands' links (add, edit, show …) are.
    void AddCommandLinks(std::initializer_list<UINT> ids) { m_commandLinks.insert(m_commandLinks.end(), ids); }

    // The caption control's id; -1 for a strip without one.
    int m_nCaptionId = -1;
    CFlgAssocSvc* m_pAssoc = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;

protected:
    bool onInitDialog() override;
    bool onCmdMsg(qx::ui::CommandMessage& message) override;
    // A command of the view given by one of the strip's links: a click, or an item of its menu.
    void RunViewCommand(UINT command, QWidget* link);

private:
    void AttachMenu();
    bool OnCaptionNotify(qx::ui::CommandMessage& message);
    LRESULT OnCtlColor(WPARAM dc, QWidget* control);

    QBrush m_brBackground;
    std::vector<UINT> m_commandLinks;
};

} // namespace qx::flg
