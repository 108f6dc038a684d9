#pragma once
// The dictionary type-ahead edit: the user picks an entry of a dictionary (clients, communes, ...)
// by typing part of its name. After a pause in typing the edit asks the dictionary's type-ahead
// search object for the matching rows and lists them under the edit, sorted; a choice puts the
// row's name into the edit and its identifier into the edit's value and tells the parent (code
// 9). Buttons open the dictionary's lookup window, add an entry, edit or show the chosen one. The
// edit reads no table itself: everything comes from COM objects created by class identifier.

#include "controls/cells/btnedit.h"
#include "controls/cells/dictionaryops.h"
#include "interfaces/data.h"
#include "interfaces/host.h"
#include "interfaces/services.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <atomic>
#include <memory>
#include <string>

class QKeyEvent;
class QPainter;

namespace qx::controls {

// The code of WM_COMMAND by which an edit that holds an identifier tells its parent that the
// identifier changed (also when it became null).
constexpr UINT EN_IDCHANGED = 9;
constexpr UINT SENSE_TIMER_ID = 1;

// Answers IOleWindow for a window held elsewhere: always the current window.
class QV_EXPORT CUtOleWindow {
public:
    explicit CUtOleWindow(const QPointer<QWidget>& window) : m_rhWnd(window) {}
    virtual ~CUtOleWindow() = default;
    HRESULT GetWindow(QWidget** window) const;
    HRESULT ContextSensitiveHelp(BOOL) const { return E_NOTIMPL; }

private:
    const QPointer<QWidget>& m_rhWnd;
};

// The COM face of an edit that opens dictionary windows: their owner window. Its references are
// counted but never end the edit, which belongs to its user.
class QV_EXPORT CVelFlgWndPart : public IFlgWnd {
public:
    explicit CVelFlgWndPart(const QPointer<QWidget>& window) : m_window(window) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++m_nRefCount; }
    ULONG Release() override { return --m_nRefCount; }
    HRESULT GetWindow(QWidget** window) override { return m_window.GetWindow(window); }
    HRESULT ContextSensitiveHelp(BOOL enter) override { return m_window.ContextSensitiveHelp(enter); }
    long RefCount() const { return m_nRefCount; }

private:
    CUtOleWindow m_window;
    std::atomic<long> m_nRefCount{0};
};

class QV_EXPORT CVelSenseSub : public CVelBtnEditWithList {
public:
    CVelSenseSub();
    ~CVelSenseSub() override;

    // The host's data factory, the type-ahead object's class, the largest number of rows a search
    // asks for and the search's context. False, and nothing changes, without a factory.
    virtual bool Init(IFlgDataFactory* factory, const CLSID& sense, long maxRows, const qx::com::Variant& context);
    // The dictionary's record class, and the classes and contexts of the buttons; a null GUID
    // leaves the button out.
    virtual void Init(const CLSID& object, const GUID& add, const qx::com::Variant& addParam, const GUID& list,
                      const qx::com::Variant& listParam, const GUID& edit, const GUID& show);
    virtual bool Install(QWidget* edit);
    void UnInstall() override;
    // Gives up the search's context and the owner window.
    virtual bool Done();

    void HideAddBtn() { HideButton(add, m_guidAdd, m_bHideAddBtn); }
    void HideListBtn() { HideButton(list, m_guidList, m_bHideListBtn); }
    void HideEditBtn() { HideButton(edit, m_guidEdit, m_bHideEditBtn); }
    void HideShowBtn() { HideButton(show, m_guidShow, m_bHideShowBtn); }
    void SetMinWidth(int width);
    void SetFlgWnd(IFlgWnd* window);

    // The chosen identifier: VT_I4, or VT_NULL when nothing is chosen.
    const qx::com::Variant& GetID() const { return m_vID; }
    bool IsIDNull() const { return m_vID.isNull(); }
    // The identifier when chosen; VT_NULL for typed text that is no entry; VT_I4 0x80000000 for an
    // empty field or without a dictionary.
    qx::com::Variant GetIDEx() const;
    // Sets the identifier alone: no text, no notification.
    void SetID(const qx::com::Variant& id) { m_vID = id; }
    // Shows the entry of the identifier, without notification.
    void SetText(const qx::com::Variant& id);
    bool IsTimer() const { return m_nTimer != 0; }
    bool IsDroppedWndVisible() const { return m_listDropWnd.IsWindowVisible(); }
    CVelListDropWnd& DropWnd() { return m_listDropWnd; }
    IFlgWnd* FlgWnd() { return &m_flgWnd; }

    virtual void Start();
    // The dictionary's windows (their failures show as tips at the edit); each returns the result
    // of its decisive step.
    virtual long ShowDictWndWithFilter();
    virtual long ShowDictWnd(const qx::com::Variant& context, const char* filter);
    virtual long ShowDictWnd() { return ShowDictWnd(m_vListParam, nullptr); }
    virtual long AddDictItem(const qx::com::Variant& context);
    virtual long AddDictItem() { return AddDictItem(m_vAddParam); }
    virtual void OnAddDictItem(IUnknown* object);
    virtual long EditDictItem();
    virtual long ShowDictItem();
    // Called with every lookup object before it shows.
    virtual long InitLookup(IUnknown*) { return S_OK; }
    // Receives the fields of the row chosen in the lookup window.
    virtual void SetExtraData(qx::ado::Fields&) {}
    // A hook for derived classes to see a message before it is dispatched; false here.
    virtual bool PreTranslateMessage(QEvent*) { return false; }

    bool windowProc(QEvent* event) override;
    void OnCommand(UINT code, UINT id, QWidget* sender) override;
    void OnBtnList() override;
    void OnBtnAdd() override;
    void OnBtnCombo() override;
    void OnBtnEdit() override;
    void OnBtnShow() override;
    DWORD GetDropWndStyle() const override;

protected:
    virtual void SetTextInternal(const std::string& text);
    virtual void SetIDInternal(const qx::com::Variant& id);
    void SetIDNull() { SetIDInternal(qx::com::Variant::null()); }
    void SetWindowTextFromID();
    void SetText(const std::string& text) { SetTextInternal(text); }
    // For derived classes; nothing here calls it.
    virtual bool CreateDictWnd() { return false; }
    // The list's selection moved (code 1 of the drop-down); nothing to do here.
    virtual void SelChanged() {}
    virtual void SelEndOK();
    virtual bool KeyPressed(QKeyEvent* key);
    // Which keys of the dialog around are the field's (WM_GETDLGCODE, wParam the virtual key).
    virtual bool GetDlgCode(qx::ui::MessageEvent& m);
    virtual void Clear();
    virtual void FillList();
    virtual void Search(bool locateSingle);
    virtual void Locate(int index, long id);
    virtual bool GetText(long id, std::string& text);
    // The columns DrawLine splits a row into, and their widths.
    virtual int GetColCount() const { return 2; }
    virtual int GetColWidth(int) const { return 200; }
    // Draws the text's line-feed separated parts side by side in GetColCount cells from the left
    // of `rect`, the last reaching its right edge less a pixel, each on one line, vertically
    // centred, a pixel inside its cell; `rect` then starts at the last cell's right edge. For
    // derived classes that paint their rows themselves.
    void DrawLine(QPainter& painter, const std::string& text, QRect& rect) const;

    void SetTimer();
    void KillTimer();

private:
    void HideButton(Button button, const GUID& guid, bool& flag);
    HRESULT Tip(HRESULT hr, IUnknown* object, REFIID iid, const std::string& title)
    {
        return m_host.Tip(GetHwnd(), hr, object, iid, title);
    }

    QPointer<QWidget> m_hEdit;
    CVelFlgWndPart m_flgWnd;
    qx::com::ComPtr<IFlgWnd> m_pFlgWnd;
    std::shared_ptr<qx::ado::Recordset> m_pSenseRs;
    qx::com::Variant m_vSenseParam;
    CVelListDropWnd m_listDropWnd;
    std::string m_strText;
    qx::com::Variant m_vID = qx::com::Variant::null();
    qx::com::Variant m_vAddParam;
    qx::com::Variant m_vListParam;
    bool m_bLocateSingle = false;
    bool m_bHideAddBtn = false;
    bool m_bHideListBtn = false;
    bool m_bHideEditBtn = false;
    bool m_bHideShowBtn = false;
    DictionaryHost m_host;
    long m_nMaxRows = 0;
    CLSID m_clsidSense{};
    CLSID m_clsidObject{};
    UINT m_nTimer = 0;
    int m_nTimerDelay = 350;
};

// Lines of a dictionary's text: every carriage-return and line-feed pair becomes one space.
QV_EXPORT std::string OneLine(const std::string& text);

} // namespace qx::controls
