#pragma once
// The main window with all its parts: around the view pane the tool bar, the shortcut bar, the
// program bar, the status bar, the module bar with the module tree and the strip that stands in its
// place; the flat menus with the configuration's pictures; the timers of the online services; the
// module tree's expansion kept in the profile; the commands that show and hide the bars; and the
// frame interfaces IFlgFrameTools (a new login for a plug-in) and IFlgContextMenuModifier.

#include "controls/views/menuxp.h"
#include "frame/window/instancebar.h"
#include "frame/window/servicebar.h"
#include "frame/window/shortcutbar.h"
#include "frame/window/statusbar.h"
#include "frame/window/stkframewnd.h"
#include "frame/window/toolbar.h"

#include <array>
#include <cstdint>

namespace qx::frame {

// The flat menus, with the pictures of the configured View items.
class CRtMenuXP : public qx::controls::CMenuXP {
public:
    void SetItemImage(UINT commandId, QWidget* window) override;

private:
    std::vector<QPixmap> m_images;
    bool m_bImagesLoaded = false;
};

class CRtFrameWnd : public CStkFrameWnd {
public:
    static constexpr UINT kFeedTimer = 12340;
    static constexpr UINT kInfoTimer = 12341;
    static constexpr int kFeedInterval = 15000;
    static constexpr int kInfoInterval = 60000;

    CRtFrameWnd();
    ~CRtFrameWnd() override;

    CRtService*& GetLoginSlot() override { return m_pOwnLoginRecord; }
    void ReloadMenus() override;
    void ShowFrameParts() override;
    void HideFrameParts() override;
    void ResetServiceParts() override;
    std::string GetNewsHelpFile() override { return "Pomoc\\InfoQX.chm"; }
    CLSID GetNewsClsid() override;
    HRESULT QueryFrameInterface(REFIID iid, void** object) override;

    HRESULT AddToolButton(UINT command, const QPixmap* bitmap, const QMenu* menu, const std::string& text,
                          long flags) override;
    HRESULT AddStatusText(UINT id, const std::string& text, long width) override;
    // IFlgFrameTools::Relogin.
    HRESULT Relogin();

    CRtToolBar& ToolBar() { return *m_pToolBar; }
    CRtStatusBar& StatusBar() { return *m_pStatusBar; }
    CRtServiceBar& ModuleBar() { return *m_pModuleBar; }
    CRtShortcutBar& ShortcutBar() { return *m_pShortcutBar; }
    CRtInstanceBar& ProgramBar() { return *m_pProgramBar; }
    CRtFrameSpaceFill& SpaceFill() { return *m_pSpaceFill; }
    bool TimersRunning() const { return m_bTimers; }
    std::uint64_t TreeExpansion() const { return m_nTreeExpansion; }

    // The mask of the expanded root items of the module tree (bit i for the i-th, up to 64).
    std::uint64_t ExpandedRoots() const;
    void ToggleModuleBar();

protected:
    bool OnCreate() override;
    void OnDestroy() override;
    std::vector<CRtOutlineBar*> Bars() const override;
    // The service's shortcut, when the shortcut bar shows one for it.
    std::optional<QPoint> PlaceOfService(REFCLSID clsid, const qx::com::Variant& context) const override;
    void onTimer(UINT id) override;
    void onInitMenuPopup(QMenu* menu, int position) override;
    // The frame's own tool buttons and status fields, added by the creation step; the product
    // replaces them.
    virtual void AddFrameButtons();
    virtual void AddFramePanes();
    // The notification panes of the online services.
    void AddNetPanes();

private:
    class XFrameTools final : public CRtFrameInterface<IFlgFrameTools, CRtFrameWnd> {
    public:
        using CRtFrameInterface::CRtFrameInterface;
        HRESULT Relogin() override
        {
            return OnWindow([](CRtFrameWnd& window) { return window.Relogin(); });
        }
    };
    class XContextMenuModifier final : public CRtFrameInterface<IFlgContextMenuModifier, CRtFrameWnd> {
    public:
        using CRtFrameInterface::CRtFrameInterface;
        HRESULT ModifyContextMenu(QMenu*) override { return E_NOTIMPL; }
    };

    void RegisterBarCommands();
    void ToggleBar(CRtOutlineBar& bar);
    void ApplyTreeExpansion();
    void SaveTreeExpansion();
    void StopTimers();

    CRtService* m_pOwnLoginRecord = nullptr;
    // Module, shortcut, status, program, tool bar, space fill: visible before a login.
    std::array<bool, 6> m_savedVisibility{};
    CRtServiceBar* m_pModuleBar = nullptr;
    CRtShortcutBar* m_pShortcutBar = nullptr;
    CRtStatusBar* m_pStatusBar = nullptr;
    CRtInstanceBar* m_pProgramBar = nullptr;
    CRtToolBar* m_pToolBar = nullptr;
    CRtFrameSpaceFill* m_pSpaceFill = nullptr;
    std::vector<CRtOutlineBar*> m_bars;
    bool m_bTimers = false;
    std::uint64_t m_nTreeExpansion = ~std::uint64_t(0);
    CRtFrameInterfaceHold<XFrameTools> m_xFrameTools{*this};
    CRtFrameInterfaceHold<XContextMenuModifier> m_xContextMenuModifier{*this};
    CRtMenuXP m_menuXP;
};

} // namespace qx::frame
