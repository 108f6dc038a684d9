#pragma once
// The main window of Quillon QX: the frame's window with the product's own tool buttons (back,
// forward, help) and status fields (date, program user), the working-period panel in its program
// bar, no news page, and the start of the restore program on a plug-in's request (0x80D4).

#include "frame/window/rtframewnd.h"

namespace quillon {

class CQuillonFrameWnd : public qx::frame::CRtFrameWnd {
public:
    CQuillonFrameWnd();

    bool GetNewsContext(qx::com::Variant&) override { return false; }

protected:
    void AddFrameButtons() override;
    void AddFramePanes() override;
};

} // namespace quillon
