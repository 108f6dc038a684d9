/*
 * Copies the frame object's menu, id and index data into the base class once, at construction,
 * then forwards each setter to that object and passes the resulting HRESULT to check.
 */
#include "framework/plugin/service/cmdui.h"

#include "platform/com/com_error.h"

namespace qx::flg {

CFlgCmdUI::CFlgCmdUI(IFlgCmdUI* frameUpdate) : m_pCmdUI(frameUpdate)
{
    if (!m_pCmdUI) return;
    m_pCmdUI->GetMenu(&menu);
    m_pCmdUI->GetSubMenu(&subMenu);
    m_pCmdUI->GetOther(&other);
    m_pCmdUI->GetID(&id);
    m_pCmdUI->GetIndex(&index);
}

void CFlgCmdUI::enable(bool on)
{
    // Set before the frame is called, so it stays set even if Enable fails.
    enableChanged = true;
    qx::com::check(m_pCmdUI->Enable(on ? TRUE : FALSE));
}

void CFlgCmdUI::setCheck(int state) { qx::com::check(m_pCmdUI->SetCheck(state)); }

void CFlgCmdUI::setRadio(bool on) { qx::com::check(m_pCmdUI->SetRadio(on ? TRUE : FALSE)); }

void CFlgCmdUI::setText(const std::string& text) { qx::com::check(m_pCmdUI->SetText(text.c_str())); }

} // namespace qx::flg
