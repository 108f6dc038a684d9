#pragma once
// The frame's command-update object seen as the window framework's own, so that the service views'
// ordinary update handlers answer the frame unchanged.

#include "interfaces/services.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/commandupdate.h"

namespace qx::flg {

class CFlgCmdUI : public qx::ui::CommandUpdate {
public:
    // Takes menu, sub-menu, other window, id and index from the frame's object. A null object raises
    // E_POINTER on the first call.
    explicit CFlgCmdUI(IFlgCmdUI* frameUpdate);

    void enable(bool on = true) override;
    void setCheck(int state = 1) override;
    void setRadio(bool on = true) override;
    void setText(const std::string& text) override;

private:
    qx::com::ComPtr<IFlgCmdUI> m_pCmdUI;
};

} // namespace qx::flg
