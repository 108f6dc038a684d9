/*
 * Adapts the frame window to the product: the constructor registers the message that starts the
 * restore program, and the two overrides, called from the base class's OnCreate, fill the tool bar
 * and the status bar.
 */
#include "frame/window/quillonframewnd.h"

#include "frame/app/quillonapp.h"
#include "frame/config/commandids.h"
#include "framework/app/windowhelpers.h"

namespace quillon {

using namespace qx::frame;

CQuillonFrameWnd::CQuillonFrameWnd()
{
    onMessage(WM_START_RESTORE, [this](WPARAM, LPARAM) {
        CQuillonApp::GetQuillonApp()->LaunchRestore(ViewPane());
        return LRESULT(0);
    });
}

void CQuillonFrameWnd::AddFrameButtons()
{
    using qx::app::RtGetSkinBitmap;
    // The base version is not called, so the frame adds no ID_HOME button to this tool bar.
    ToolBar().AddSplitButton(ID_BACK_LIST, RtGetSkinBitmap(5, -1), nullptr, "Wstecz (Alt+Lewo)", 1);
    ToolBar().AddSplitButton(ID_FORWARD_LIST, RtGetSkinBitmap(6, -1), nullptr, "Dalej (Alt+Prawo)", 5);
    ToolBar().AddButton(ID_HELP, RtGetSkinBitmap(8, -1), nullptr, "Pomoc", 6);
}

// The date and the program user; the product has none of the online services' panes.
void CQuillonFrameWnd::AddFramePanes()
{
    StatusBar().AddText(ID_PANE_DATE, "Bieżąca data", "", 0);
    StatusBar().AddText(ID_PANE_USER, "Użytkownik programu", "", 0);
}

} // namespace quillon
