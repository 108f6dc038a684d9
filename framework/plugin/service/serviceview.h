#pragma once
// The window of a plug-in service: a child of the frame holding the service's title band, filter band
// and main control (child 0xE900). It routes the frame's commands to its own handlers, the service,
// the focused child and its further command targets; keeps the user's view configuration in
// vw__Konfiguracja; builds the context menu and the standard keys; opens the entries of the
// service's "Parametr&y i słowniki" and "&Zestawienia" menus.

#include "interfaces/services.h"
#include "controls/core/errorinfo.h"
#include "framework/plugin/service/assocsvc.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/windowbase.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

struct IStream;

namespace qx::flg {

class CComFlgService;
class CFlgListAccess;
struct FLG_PARAM_ENTRY;
struct FLG_SUMMARY_ENTRY;
struct FLG_TOOL_BUTTON;

// Control ids of the view's children.
inline constexpr int kTitleBandId = 0xE801;
inline constexpr int kFilterBandId = 0xE802;
inline constexpr int kMainPaneId = 0xE900;

// The object commands, 16 of each.
inline constexpr UINT ID_OBJECT_ADD = 13312;
inline constexpr UINT ID_OBJECT_EDIT = 13328;
inline constexpr UINT ID_OBJECT_DELETE = 13344;
inline constexpr UINT ID_OBJECT_PRINT = 13360;
inline constexpr UINT ID_OBJECT_SHOW = 13376;
inline constexpr UINT ID_OBJECT_ADDCOPY = 13392;
inline constexpr UINT ID_PARAM_FIRST = 13408;
inline constexpr UINT ID_SUMMARY_FIRST = 13424;
inline constexpr UINT kObjectCommandRange = 16;

// The record commands, in the order of their ranges from ID_OBJECT_ADD on: command c has the ids
// ID_OBJECT_ADD + 16 * c to ID_OBJECT_ADD + 16 * c + 15.
enum class RecordCommand : unsigned { Add, Edit, Delete, Print, Show, AddCopy };
inline constexpr RecordCommand kRecordCommands[] = {RecordCommand::Add,   RecordCommand::Edit, RecordCommand::Delete,
                                                    RecordCommand::Print, RecordCommand::Show, RecordCommand::AddCopy};

constexpr UINT FirstIdOf(RecordCommand command) { return ID_OBJECT_ADD + kObjectCommandRange * static_cast<UINT>(command); }

// The record command whose range holds the id; none for any other id.
constexpr std::optional<RecordCommand> RecordCommandOf(UINT id)
{
    if (id < ID_OBJECT_ADD || id >= ID_PARAM_FIRST) return std::nullopt;
    return static_cast<RecordCommand>((id - ID_OBJECT_ADD) / kObjectCommandRange);
}

// The record commands a view answers. A view names them where it is defined, beside the list its
// own design gives; a command it does not name does nothing in it, is not offered in its menus,
// keys, tool buttons or title links, and no base class adds one.
class RecordCommandSet {
public:
    constexpr RecordCommandSet(std::initializer_list<RecordCommand> commands)
    {
        for (const RecordCommand command : commands) m_bits |= bit(command);
    }
    constexpr bool contains(RecordCommand command) const { return (m_bits & bit(command)) != 0; }
    // Whether the id is one of a named command's range.
    constexpr bool containsId(UINT id) const
    {
        const auto command = RecordCommandOf(id);
        return command && contains(*command);
    }

private:
    static constexpr unsigned bit(RecordCommand command) { return 1u << static_cast<unsigned>(command); }
    unsigned m_bits = 0;
};

// The whole set of the grid view's base: the view's design takes none away.
inline constexpr RecordCommandSet kAllRecordCommands = {RecordCommand::Add,   RecordCommand::Edit,
                                                        RecordCommand::Delete, RecordCommand::Print,
                                                        RecordCommand::Show,  RecordCommand::AddCopy};

// A child reports a change of its state (WPARAM the state, LPARAM its window).
inline constexpr UINT WM_FLG_CHILDMODIFIED = 0x8028;

// The host-context interface a host may answer: a selection of companies for the views.
struct IFlgHostContext : IUnknown {
    static constexpr IID iid = qx::base::guid("{D8B94573-254E-4AD9-9371-FE040FD3C5B2}");

    virtual HRESULT Reserved4() = 0;
    // A comma-separated list of company identifiers.
    virtual HRESULT GetSelection(qx::com::Bstr* list) = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT SetServiceContext(long context, IUnknown* service) = 0;
};

class CFlgServiceView : public qx::ui::WindowT<QWidget>, public CFlgAssocSvc {
public:
    // `commands`: the record commands the view answers; no other reaches its OnObject… handlers.
    CFlgServiceView(CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance, RecordCommandSet commands);
    ~CFlgServiceView() override;

    // Creates the window as the hidden child 0xE900 of `parent`; false when its creation failed
    // (the view then deletes itself).
    bool CreateView(QWidget* parent);
    // Saves the configuration and destroys the window (and this object).
    void DestroyView();
    // The service is going away: the view no longer asks it anything.
    void DetachService() { m_pService = nullptr; }

    virtual HRESULT OnActivate();
    virtual HRESULT OnDeactivate() { return S_OK; }
    // S_OK: may be left or closed.
    virtual HRESULT CanClose() { return S_OK; }
    virtual HRESULT OnFrameEvent(REFGUID id, long kind, const qx::com::Variant& data);
    virtual std::string GetTitle(long) { return {}; }
    virtual QWidget* GetTitleWnd() { return nullptr; }
    virtual QWidget* GetFilterWnd() { return nullptr; }
    // The stored configuration after its version; null when the user has none.
    virtual bool LoadViewConfig(IStream* stream, long version);
    virtual bool LoadViewSettings();
    // False: nothing to store.
    virtual bool SaveViewConfig(IStream* stream);
    virtual void SaveViewSettings();
    virtual void SaveContextSettings();
    virtual bool LoadContextSettings();
    virtual bool HasContextSupport();
    virtual void AppendContextCondition(std::string& where, const char* column = nullptr);
    virtual long GetContext();
    virtual void SetContext(long context);
    virtual void RefreshData() {}
    virtual void Refresh();
    // Handles changes the frame reported: `handle` passes each to OnFrameEvent. A change reaches
    // the view, its filter and its list, and each would read the data again; what they ask for is
    // read once, after all are handled: the view's data (RefreshData), else the list asked for.
    void HandleFrameChanges(const std::function<void()>& handle);
    // A change held back while the view was hidden keeps its first identifier only; `several` says
    // that the same kind of change of the class came since for others, so the view reads the change
    // for the whole class.
    void ReadHeldBackChange(bool several, const std::function<void()>& read);
    bool ChangeStandsForSeveral() const { return m_bSeveralChanged; }
    // RefreshData now, or once the frame's changes are handled.
    void RequestRefreshData();
    // The whole list read again now, or once the frame's changes are handled, unless RefreshData
    // is asked for as well and reads it.
    void RequestListRefresh(CFlgListAccess& list);
    // Owned by the caller.
    virtual QMenu* GetServiceMenu() { return nullptr; }
    virtual const FLG_TOOL_BUTTON* GetToolButtons(int* count);
    virtual const FLG_PARAM_ENTRY* GetParamEntries(int* count, int* position);
    virtual const FLG_SUMMARY_ENTRY* GetSummaryEntries(int* count, int* position);
    virtual void OpenParamObject(REFCLSID clsid, const qx::com::Variant& id);
    virtual void OpenDictionary(REFCLSID clsid, const qx::com::Variant& number);
    virtual bool CreateBars();
    virtual void RecalcLayout();
    virtual bool TranslateAccel(QEvent* event);
    // The menu whose sub-menu at `position` is the context menu; owned by the caller.
    virtual QMenu* GetContextMenu(int* position);
    virtual void OnObjectAdd(UINT) {}
    virtual void OnObjectAddCopy(UINT) {}
    virtual void OnObjectDelete(UINT) {}
    virtual void OnObjectEdit(UINT) {}
    virtual void OnObjectShow(UINT) {}
    virtual void OnObjectPrint(UINT) {}
    // Two slots without a caller in the framework, left to derived views.
    virtual long OnViewHook1(long) { return 0; }
    virtual void OnViewHook2(long) {}
    virtual bool OnCreate();

    bool onCmdMsg(qx::ui::CommandMessage& message) override;
    bool preTranslateMessage(QEvent* event) override;

    void AddCommandTarget(qx::ui::CommandTarget* target) { m_targets.push_back(target); }
    // The context menu at a screen point; (-1, -1) places it at the view's top-left corner.
    void ShowContextMenu(QPoint screenPoint);
    // Opens the entry of the parameter or summary menu that command `id` stands for.
    void OnParamCommand(UINT id);
    void OnSummaryCommand(UINT id);

    RecordCommandSet RecordCommands() const { return m_recordCommands; }
    // Where what a command says points: the control of this view it came from while it runs (a link
    // of the title), else `fallback`.
    QWidget* MessageAnchor(QWidget* fallback) const
    {
        QWidget* source = qx::controls::TipSourceScope::SourceIn(this);
        return source ? source : fallback;
    }
    bool Answers(RecordCommand command) const { return m_recordCommands.contains(command); }

    IFlgFrame* Frame() const { return m_pFrame.get(); }
    IFlgInstance* Instance() const { return m_pInstance.get(); }
    CComFlgService* Service() const { return m_pService; }
    const qx::ui::AcceleratorTable& StandardAccelerators() const { return m_stdAccel; }

    std::string m_strSection;
    bool m_bNoStandardAccelerators = false;
    bool m_bNoAddKeys = false;
    qx::ui::AcceleratorTable m_ownAccel;
    int m_nBorder = 3;
    long m_nConfigVersion = 1;
    std::string m_strHelpTopic;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void BuildStandardAccelerators();
    void DockBand(QWidget* band, int id);
    // The title's links of record commands the view does not answer are shown disabled.
    void DisableUnansweredLinks(QWidget* title);
    long UserId() const;
    // Checks the right the host kind names in `table`; false (with the host's message) when refused.
    bool CheckKindRight(const long (&rights)[7]);

    qx::ui::AcceleratorTable m_stdAccel;
    std::vector<qx::ui::CommandTarget*> m_targets;
    qx::com::ComPtr<IFlgFrame> m_pFrame;
    qx::com::ComPtr<IFlgInstance> m_pInstance;
    CComFlgService* m_pService;
    const RecordCommandSet m_recordCommands;
    long m_nContext = -1;
    // What the handling of the frame's changes asked to be read again; empty outside it.
    struct PendingReads {
        bool data = false;
        CFlgListAccess* list = nullptr;
    };
    std::optional<PendingReads> m_pendingReads;
    bool m_bSeveralChanged = false;
    QRect m_rcLastClient;
};

} // namespace qx::flg
