#pragma once
// "vel_addbtn", "vel_editbtn", "vel_listbtn", "vel_deletebtn": a small square button beside an
// edit, combo box or list box (its buddy) that runs one operation on a data object of the
// plug-ins: add, edit, choose from a lookup or delete. The dialog configures it with the buddy, the
// object's class and the host; the button drives the object's dialogs and writes the result into
// the buddy: the caption into an edit, an entry with the object's key into a combo or list box.

#include "controls/cells/dictionaryops.h"
#include "controls/core/subclasswnd.h"
#include "platform/com/variant.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>

#include <string>

namespace qx::controls {

constexpr UINT WM_VEL_BUDDYCONFIG = 0x8014; // lParam VEL_BUDDY_INFO*
constexpr UINT WM_VEL_BUDDYKEY = 0x8015;    // lParam Variant* receives the key

struct VEL_BUDDY_INFO {
    QWidget* hwndBuddy = nullptr;
    CLSID clsid{};
    const qx::com::Variant* pContext = nullptr;
    IUnknown* pHost = nullptr;
    IUnknown* pOwner = nullptr;
};

class CVelBuddyBtn;

// On the buddy: its keys reach the button's shortcut after the buddy had them.
class QV_EXPORT CVelBuddyBtnKbd : public CSubclassWnd {
public:
    explicit CVelBuddyBtnKbd(CVelBuddyBtn& button) : CSubclassWnd(false), m_button(button) {}
    bool windowProc(QEvent* event) override;

private:
    CVelBuddyBtn& m_button;
};

class QV_EXPORT CVelBuddyBtn : public CSubclassWnd {
public:
    enum Kind { addKind = 0, editKind = 1, listKind = 2, deleteKind = 3 };
    enum BuddyType { noBuddy = 0, editBuddy = 1, comboBuddy = 2, listBuddy = 3, otherBuddy = 4 };

    // The kind by the window class name.
    explicit CVelBuddyBtn(const std::string& className);
    ~CVelBuddyBtn() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    Kind GetKind() const { return m_nKind; }
    BuddyType GetBuddyType() const { return m_nBuddyType; }
    const qx::com::Variant& Key() const { return m_vKey; }
    // The kind's operation, the focus to the buddy and BN_CLICKED to the parent.
    void Click();
    // The kind's key: the operation alone.
    bool OnShortcut(int qtKey);

private:
    void Configure(const VEL_BUDDY_INFO& info);
    void Paint();
    void RunAction();
    void AddAction();
    void EditAction(bool remove);
    void ListAction();
    HRESULT Tip(HRESULT hr, IUnknown* object);
    // The data object of the class and its interface (null without it); a class that cannot be
    // made is shown as a tip.
    template <class Interface>
    qx::com::ComPtr<Interface> Create(qx::com::ComPtr<IUnknown>& object);
    // Puts the caption (and the key) into the buddy as the kind of buddy takes it.
    void FillBuddy(const std::string& caption, const qx::com::Variant& key);
    // The selected entry's item data; false without one.
    bool SelectedId(int& row, std::int32_t& id) const;
    void ReplaceSelected(int row, const std::string& caption, std::int32_t id);
    void RemoveSelected(int row);
    void RenewTooltip();

    Kind m_nKind;
    QPixmap m_bitmap;
    QPointer<QWidget> m_hBuddy;
    CLSID m_clsid{};
    qx::com::Variant m_vContext;
    DictionaryHost m_host;
    qx::com::ComPtr<IFlgWnd> m_pOwner;
    BuddyType m_nBuddyType = noBuddy;
    std::string m_strTip;
    CVelBuddyBtnKbd m_kbd;
    qx::com::Variant m_vKey;
    bool m_bPressed = false;
    bool m_bInside = false;
};

QV_EXPORT void BuddybtnSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
