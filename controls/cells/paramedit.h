#pragma once
// "vel_paramedit": a read-only edit that shows a parameter's value, with one button "Popraw"
// (also F4) at its right edge. The button tells the edit's parent, as a push button with the
// edit's id would (BN_CLICKED), that the user wants to change the value.

#include "controls/cells/editbtnsub.h"

namespace qx::controls {

class QV_EXPORT CParamEditSubclass : public CSubclassWnd {
public:
    CParamEditSubclass();
    ~CParamEditSubclass() override;
    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

private:
    CVelEditBtnSub m_btnEdit;
};

QV_EXPORT void ParameditSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
