#pragma once
// The main window's command-update object as the COM interface a service receives: a service cannot
// take the window framework's update object across the plug-in boundary, so the frame points this
// object at the current one for the length of one update request. The object lives as long as the
// window; its count never reaches zero.

#include "interfaces/services.h"

namespace qx::ui {
class CommandUpdate;
}

namespace qx::frame {

class CRtCmdUI final : public IFlgCmdUI {
public:
    CRtCmdUI() = default;
    CRtCmdUI(const CRtCmdUI&) = delete;
    CRtCmdUI& operator=(const CRtCmdUI&) = delete;

    // Valid only during the update request it stands for.
    void SetUpdate(qx::ui::CommandUpdate* update) { m_pUpdate = update; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_nCount; }
    ULONG Release() override { return --m_nCount; }

    HRESULT SetCheck(long check) override;
    HRESULT SetRadio(BOOL on) override;
    HRESULT Enable(BOOL on) override;
    HRESULT SetText(const char* text) override;
    HRESULT GetMenu(QMenu** menu) override;
    HRESULT GetSubMenu(QMenu** menu) override;
    HRESULT GetOther(QWidget** window) override;
    HRESULT GetID(UINT* id) override;
    HRESULT GetIndex(UINT* index) override;

private:
    qx::ui::CommandUpdate* m_pUpdate = nullptr;
    ULONG m_nCount = 1;
};

} // namespace qx::frame
