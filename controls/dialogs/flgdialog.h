#pragma once
// The base of every dialog of the library and of the plug-ins' object, filter, lookup and wizard
// dialogs. On top of the UI layer's dialog it adds the load and save cycle of the dialog's data
// through an exchange context, with validation errors shown on the controls and in a docked errors
// window; OK, Apply and Cancel with the question about unsaved changes; read-only mode and
// modified tracking; a per-user layout record in the database; a coloured band behind the upper
// controls; help; an initial information tip; and use as a child window of another window.

#include "controls/core/export.h"
#include "controls/dialogs/dataexchange.h"
#include "controls/dialogs/errorswnd.h"
#include "controls/views/flexlayout.h"
#include "controls/views/menuxp.h"
#include "interfaces/host.h"
#include "platform/com/com_ptr.h"
#include "platform/com/stream.h"
#include "platform/ui/dialog.h"

#include <QtCore/QPointer>

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qx::ado {
class Connection;
}

namespace qx::controls {

constexpr UINT ID_HELP = 57670;
constexpr UINT ID_APPLY_NOW = 12321;
constexpr UINT ID_REFRESH_APP = 24587;
constexpr UINT WM_COMMANDHELP = 0x0365;
// A control's error mark (wParam 1 on, 0 off), its tip (wParam 1 show, 0 hide) and the tip's
// text (lParam FLG_ERROR_TIP*), answered by the information buttons of the library's controls.
constexpr UINT WM_FLG_ERRORMARK = 0x8006;
constexpr UINT WM_FLG_ERRORTIP = 0x8007;
constexpr UINT WM_FLG_ERRORTIPTEXT = 0x8008;
constexpr UINT WM_FLG_DOCKERRORSWND = 0x8023;
constexpr UINT WM_FLG_ERRORSELECTED = 0x8024;
constexpr UINT WM_FLG_SETMODIFIED = 0x8028;
constexpr UINT WM_FLG_SHOWINFOTIP = 0x802A;
constexpr UINT WM_FLG_SETREADONLY = 0x8030;
// The number of decimals of an amount field (wParam), sent by the dialogs that change it.
constexpr UINT WM_VEL_SETDECIMALS = WM_APP + 3;

struct FLG_ERROR_TIP {
    const char* caption;
    const char* text;
    int icon;
};

// A dialog shown as a child window inside another window.
class QV_EXPORT ITodayWindow {
public:
    virtual ~ITodayWindow() = default;
    // Creates the dialog modeless from its template as a child of the window.
    virtual bool Create(QWidget* parent) = 0;
    // The dialog's window; null before creation.
    virtual QWidget* GetHWND() = 0;
};

class QV_EXPORT CFlgDialog : public qx::ui::Dialog, public ITodayWindow {
public:
    enum DockEdge { DE_NONE = 0, DE_BOTTOM = 1, DE_LEFT = 2, DE_TOP = 3, DE_RIGHT = 4 };

    // A control and one notification code of it that marks the dialog modified.
    struct CTRL_ID_TO_CMD {
        UINT nCtrlID;
        UINT nCmd;
    };
    using CVelUIntArray = std::vector<UINT>;
    using CMapUintToUintArr = std::map<UINT, CVelUIntArray>;

    CFlgDialog(UINT templateId, QWidget* parent);
    CFlgDialog(const char* templateName, QWidget* parent);
    CFlgDialog();
    ~CFlgDialog() override;

    // Runs the dialog modally from its template; -1 at once when the template is missing or names
    // a window class that does not exist.
    int doModal() override;
    int DoModal() { return doModal(); }

    void SetIDTemplate(UINT id);
    // 0 when the template is given by name.
    UINT GetTemplateID() const;
    // The template's key: its name, or "#<id>".
    const std::string& GetTemplateName() const { return m_strTemplate; }
    void SetParentWnd(QWidget* parent);
    void SetSkin(qx::com::ComPtr<IFlgSkin> skin) { m_pSkin = std::move(skin); }
    // 0 none, -1 the whole client area, else the id of the control whose bottom ends the band.
    void SetColorWindowBkgnd(UINT mode) { m_nColorWindowBkgnd = mode; }
    void SetBold(UINT id);
    void SetBold(const UINT* ids, UINT count);
    void SetNormalFont(UINT id);
    void SetNormalFont(const UINT* ids, UINT count);

    bool IsModified() const { return m_bModified; }
    bool Modified() const { return m_bModified; }
    void SetModified(bool modified);
    void SetModifiedNoCheck(bool noCheck) { m_bNoModifiedCheck = noCheck; }
    void AddCtrlNoDisable(UINT id);
    void AddCtrlNoDisable(const UINT* ids, int count);
    void SetCtrlIdsForModified(const CTRL_ID_TO_CMD* records, int count);
    void AddCtrlIdForModified(const CTRL_ID_TO_CMD& record);
    void RemoveCtrlIdForModified(const CTRL_ID_TO_CMD& record);
    // Whether the pair is registered (the modified table as it stands).
    bool IsCtrlIdForModified(UINT id, UINT code) const;

    bool HasErrors() const { return m_pErrors && !m_pErrors->empty(); }
    void SetErrorsArray(CObjErrorInfoArray* errors) { m_pErrors = errors; }
    void SetDefErrorsArray() { m_pErrors = &m_DefErrors; }
    CObjErrorInfoArray* GetErrorsArray() const { return m_pErrors; }
    void AddErrorsToToolWnd();
    void RemoveErrorsFromToolWnd();
    void RemoveErrorsFromWnd(QWidget* window);
    bool CanShowErrorsWnd() const;
    // The edge at which the errors window docks for the cursor position; point receives the
    // window's place for that edge.
    DockEdge GetErrorsWndDockEdge(QPoint& point) const;
    // The edge whose 50-pixel band across the dialog's frame holds the cursor, and the errors
    // window's place beside that edge.
    static DockEdge DockEdgeFor(const QPoint& cursor, const QRect& dialog, const QSize& errors, QPoint& place);
    // The errors window's place beside the edge.
    static QPoint DockedPlace(DockEdge edge, const QRect& dialog, const QSize& errors);
    DockEdge GetDockEdge() const { return m_nDockEdge; }
    CErrorsWnd* GetErrorsWnd() const { return m_ErrorsWnd.data(); }
    // Ctrl+Shift+R: create, destroy or show the errors window.
    void ToggleErrorsWnd();

    // Prepares the per-user layout record: the factory's default connection, the login's user.
    void SetDataForCfgSave(qx::com::ComPtr<IFlgDataFactory> factory, const char* section);
    // The same with the connection and the user given directly.
    void SetDataForCfgSave(std::shared_ptr<qx::ado::Connection> connection, long user, const char* section);
    const char* GetSection() const { return m_strSection.c_str(); }
    long GetUser() const { return m_nUser; }

    const std::string& GetFlxProfileSection() const { return m_strFlxProfileSection; }
    // The profile section under which the flexible layout keeps the window's place and size.
    void SetFlxProfileSection(const char* section) { m_strFlxProfileSection = section ? section : ""; }

    // Replaces the placeholder control of the other dialog by this dialog, as a child with the
    // placeholder's id and place.
    bool CreateOnDialogItem(QWidget* otherDialog, UINT placeholderId);

    // Creates the dialog modeless as the template has it (a pop-up owned by `owner`) and shows it.
    bool CreateModeless(QWidget* owner = nullptr);
    // Destroys a modeless dialog's window (the layout record is written first).
    void DestroyWindow() { destroyWindow(); }

    // ITodayWindow
    bool Create(QWidget* parent) override;
    QWidget* GetHWND() override { return isCreated() ? this : nullptr; }

    // Own virtual operations, in their order.
    // Derived dialogs register their controls with m_FlexPlugin here.
    virtual void AddFlexConstraints() {}
    virtual void SetCtrlsReadOnly(bool readOnly);
    virtual bool OnSetCtrlsReadOnly(QWidget* control);
    virtual void SendErrorMsgToCtrl(FLG_OBJECT_ERROR_INFO& info);
    virtual void IndicateErrorControl(const std::string& dialogKey, QWidget* dialog, UINT controlId);
    virtual void SubclassControls() {}
    virtual void OnLoadData(CFlgDataExchange&) {}
    virtual void OnSaveData(CFlgDataExchange&) {}
    virtual void OnApply();
    virtual void HandleOK();
    virtual void HandleCancel();
    virtual bool HandleApply();
    virtual bool BeforeUpdate() { return true; }
    virtual HRESULT OnUpdate() { return S_OK; }
    virtual bool LoadDlgCfg(qx::com::ComPtr<IStream> stream, long version);
    virtual bool LoadDlgCfg();
    virtual bool SaveDlgCfg(qx::com::ComPtr<IStream> stream);
    virtual void SaveDlgCfg();
    virtual const char* GetInfoTitle() { return nullptr; }
    virtual const char* GetInfoText() { return nullptr; }
    virtual UINT GetInfoType() { return MB_ICONINFORMATION; }
    virtual void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    virtual void ShowErrors();
    virtual void RemoveErrors();
    virtual std::string GetCaption() { return {}; }
    virtual void OnRefreshDlg() {}
    virtual void SaveData();
    virtual void LoadData();
    virtual void UndoData() {}
    virtual void EndDialog(int result) { endDialog(result); }

    // Tells the user why a save failed while the dialog stays open; tests replace it. The default
    // shows the cause in a message box over the dialog.
    using FailureReporter = std::function<void(QWidget* parent, const std::string& text)>;
    static void SetFailureReporter(FailureReporter reporter);

protected:
    // The colours of a control on the dialog's band: its text colour, and the band's background.
    LRESULT OnCtlColor(UINT message, WPARAM dc, QWidget* control);
    bool onInitDialog() override;
    void onOK() override { HandleOK(); }
    void onCancel() override { HandleCancel(); }
    void onDestroy() override;
    // The pop-up's commands are updated through the dialog, then it takes the flat look.
    void onInitMenuPopup(QMenu* menu, int position) override;
    bool onCmdMsg(qx::ui::CommandMessage& message) override;
    bool preTranslateMessage(QEvent* event) override;
    int modalResultForException(std::exception_ptr error) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    // The context of this dialog's exchange over its error array.
    CFlgDataExchange MakeExchange();
    // The band's rectangle in client coordinates; empty when there is none.
    QRect BandRect() const;
    // Sets the modified flag for a registered notification while changes are counted.
    void CheckIfModified(UINT controlId, UINT code);

    CObjErrorInfoArray m_DefErrors;
    bool m_bModified = false;
    CMapUintToUintArr m_mapModifiedCmds;
    long m_nUser = 0;
    std::string m_strSection;
    std::shared_ptr<qx::ado::Connection> m_pCfgConnection;
    std::string m_strFlxProfileSection;
    // The flexible layout of one run: made anew when the window is created, installed at the end
    // of its initialisation.
    std::unique_ptr<CVelFlexPlugin> m_FlexPlugin;
    qx::com::ComPtr<IFlgSkin> m_pSkin;
    bool m_bNoModifiedCheck = true;
    bool m_bNoUpdate = false;
    UINT m_nColorWindowBkgnd = 0;
    int m_nLastCy = 0;
    int m_nLastCx = 0;
    int m_nBandBottom = 0;
    bool m_bSizeGrip = false;
    std::string m_strHelpTopic;
    UINT m_nIconIndex = 65;
    bool m_bDisableOK = false;
    bool m_bDisableCancel = false;
    bool m_bNoErrorsWnd = false;
    bool m_bReadOnly = false;
    // F1 and the help commands: WM_COMMANDHELP to the dialog itself.
    virtual void HandleHelpCommand();
    CObjErrorInfoArray* m_pErrors = &m_DefErrors;
    QPointer<CErrorsWnd> m_ErrorsWnd;
    DockEdge m_nDockEdge = DE_BOTTOM;
    long m_nCfgVersion = 0;
    std::vector<UINT> m_arrNoDisable;
    CMenuXP m_MenuXP;

private:
    void Init();
    bool ResolveTemplate();
    void OnDockErrorsWnd();
    void OnErrorSelected(WPARAM index);
    void PlaceErrorsWnd();
    void ShowInitialInfoTip();
    LRESULT OnToolTipText(NMHDR* header);
    // The dialog itself, or its descendant whose id is the template's number.
    QWidget* TargetDialogOf(const std::string& key, QWidget* fallback);

    std::string m_strTemplate;
    std::string m_strTipText;
};

} // namespace qx::controls
