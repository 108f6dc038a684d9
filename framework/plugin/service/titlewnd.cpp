#include "framework/plugin/service/titlewnd.h"

#include "controls/core/ctlcolor.h"
#include "controls/core/errorinfo.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "framework/plugin/service/assocsvc.h"
#include "framework/plugin/service/barlayout.h"
#include "framework/plugin/service/serviceview.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <array>

namespace qx::flg {

namespace {

// The view's command links; a click on one is a command of the frame's active service.
constexpr std::array<UINT, 7> kCommandLinks{ID_OBJECT_ADD,  ID_OBJECT_EDIT,  ID_OBJECT_EDIT + 1, ID_OBJECT_EDIT + 2,
                                            ID_OBJECT_SHOW, ID_OBJECT_PRINT, ID_OBJECT_ADDCOPY};

// The caption's colour: the buttons' text colour lightened by a third toward white.
constexpr int kCaptionBlend = 35;

} // namespace

CFlgTitleWnd::CFlgTitleWnd(UINT templateId, QWidget* parent) : CFlgDialog(templateId, parent)
{
    onMessage(WM_SIZEPARENT, [this](WPARAM, LPARAM params) -> LRESULT {
        const auto* layout = reinterpret_cast<SizeParentParams*>(params);
        return layout ? dockAtTop(this, GetDockHeight(layout->rect), params) : 0;
    });
    for (const UINT kind : {WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX})
        onMessage(kind, [this](WPARAM dc, LPARAM control) { return OnCtlColor(dc, qx::ui::fromLParam<QWidget>(control)); });
}

LRESULT CFlgTitleWnd::OnCtlColor(WPARAM dc, QWidget* control)
{
    using namespace qx::controls;
    const QColor window = GetSysColor(COLOR_WINDOW);
    const QColor text = GetSysColor(COLOR_BTNTEXT);
    // The first control of the strip is its caption.
    const std::vector<QWidget*> children = qx::ui::childWindows(this);
    const bool caption = !control || control == this || (!children.empty() && children.front() == control);
    // The answer points at the brush, so it must outlive the call.
    m_brBackground = QBrush(window);
    return CtlColorAnswer(dc, m_brBackground, window, caption ? BlendColor(text, QColor(Qt::white), kCaptionBlend) : text);
}

void CFlgTitleWnd::AttachMenu()
{
    if (m_nCaptionId == -1) return;
    QWidget* caption = item(m_nCaptionId);
    if (!caption) return;
    QMenu* menu = m_pAssoc ? m_pAssoc->AssociationMenu() : nullptr;
    qx::ui::sendMessage(caption, WM_FLG_LINKSETMENU, reinterpret_cast<WPARAM>(menu), -1);
}

void CFlgTitleWnd::SetAssociations(CFlgAssocSvc* associations)
{
    m_pAssoc = associations;
    if (isCreated()) AttachMenu();
}

bool CFlgTitleWnd::onInitDialog()
{
    m_nWidth = width();
    m_nHeight = height();
    freeBandSize(this);
    if (m_nCaptionId != -1)
        if (QWidget* caption = item(m_nCaptionId)) {
            caption->setFont(qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_ARIAL16));
            AttachMenu();
        }
    return CFlgDialog::onInitDialog();
}

bool CFlgTitleWnd::OnCaptionNotify(qx::ui::CommandMessage& message)
{
    LRESULT& result = *message.notifyResult;
    switch (message.notify->code) {
    case FLG_LINKN_MENU:
        result = -1;
        if (m_pAssoc && !m_pAssoc->m_bFrozen && SUCCEEDED(m_pAssoc->PrepareAssociations())) {
            reinterpret_cast<NMFLGLINKMENU*>(message.notify)->hMenu = m_pAssoc->AssociationMenu();
            result = 1;
        }
        return true;
    case FLG_LINKN_COMMAND:
        result = -1;
        if (m_pAssoc)
            m_pAssoc->OpenAssociationAt(static_cast<int>(reinterpret_cast<NMFLGLINKCOMMAND*>(message.notify)->nCommand) - 1);
        return true;
    default:
        return false;
    }
}

bool CFlgTitleWnd::onCmdMsg(qx::ui::CommandMessage& message)
{
    if (message.notify && message.notifyResult && !message.probeOnly) {
        const UINT id = message.id;
        if (m_nCaptionId != -1 && id == static_cast<UINT>(m_nCaptionId) && OnCaptionNotify(message)) return true;
        const bool commandLink = std::find(kCommandLinks.begin(), kCommandLinks.end(), id) != kCommandLinks.end() ||
                                 std::find(m_commandLinks.begin(), m_commandLinks.end(), id) != m_commandLinks.end();
        if (message.notify->code == FLG_LINKN_ACTIVATE && commandLink) {
            // A link with a menu opens it; any other click is a command of the view.
            const bool hasMenu = message.control && qx::ui::sendMessage(message.control, WM_FLG_LINKGETMENU) != 0;
            if (!hasMenu) RunViewCommand(id, message.control);
            *message.notifyResult = hasMenu ? 0 : 1;
            return true;
        }
        if (message.notify->code == FLG_LINKN_COMMAND) {
            if (CFlgDialog::onCmdMsg(message)) return true;
            // An item of a link's drop-down menu (the sibling programs, the process states) that
            // the derived strip does not take is a command of the view, as the same item of the
            // view's menu is; the link keeps no choice of it. A choice of a drop-down list is not.
            const bool hasMenu = message.control && qx::ui::sendMessage(message.control, WM_FLG_LINKGETMENU) != 0;
            if (hasMenu) {
                RunViewCommand(reinterpret_cast<NMFLGLINKCOMMAND*>(message.notify)->nCommand, message.control);
                *message.notifyResult = 1;
            }
            return hasMenu;
        }
    }
    return CFlgDialog::onCmdMsg(message);
}

void CFlgTitleWnd::RunViewCommand(UINT command, QWidget* link)
{
    // The program's main window, the frame, hands it to its active service and so to this view.
    auto* app = qx::ui::Application::instance();
    QWidget* frame = app && app->mainWindow() ? app->mainWindow() : window();
    // What the command says (a refused right, a failure) points at the link used.
    const qx::controls::TipSourceScope source(link);
    qx::ui::sendMessage(frame, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

} // namespace qx::flg
