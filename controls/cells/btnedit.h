#pragma once
// An edit with up to seven buttons inside its right edge: list, add, more, combo, delete, edit and
// show. A button exists when its command GUID is not null; its click or shortcut reaches the edit
// as a command that becomes one virtual call per button, which by default tells the parent. The
// variant with a list owns a drop-down list that the combo button opens and closes and whose
// items it draws.

#include "controls/cells/dropwnd.h"
#include "controls/cells/editbtnsub.h"
#include "platform/base/guid.h"

#include <array>

namespace qx::controls {

// The buttons' command codes, which the parent also receives.
constexpr UINT BTN_MORE = 0;
constexpr UINT BTN_ADD = 1;
constexpr UINT BTN_COMBO = 2;
constexpr UINT BTN_DELETE = 3;
constexpr UINT BTN_LIST = 4;
constexpr UINT BTN_EDIT = 5;
constexpr UINT BTN_SHOW = 6;

class QV_EXPORT CVelBtnEdit : public CSubclassWnd {
public:
    CVelBtnEdit();
    ~CVelBtnEdit() override;

    virtual void UnInstall();
    // Stores the GUIDs, installs a button for each that is not null and hooks the edit object in
    // front of them.
    virtual bool Install(QWidget* edit, const GUID& add, const GUID& list, const GUID& more, const GUID& combo,
                         const GUID& editItem, const GUID& show, const GUID& remove);
    virtual void OnCommand(UINT code, UINT id, QWidget* sender);
    virtual void OnBtnList() { SendNotification(BTN_LIST); }
    virtual void OnBtnAdd() { SendNotification(BTN_ADD); }
    virtual void OnBtnMore() { SendNotification(BTN_MORE); }
    virtual void OnBtnCombo() { SendNotification(BTN_COMBO); }
    virtual void OnBtnEdit() { SendNotification(BTN_EDIT); }
    virtual void OnBtnShow() { SendNotification(BTN_SHOW); }
    virtual void OnBtnDel() { SendNotification(BTN_DELETE); }

    bool windowProc(QEvent* event) override;

protected:
    enum Button { add, list, more, combo, edit, show, remove, buttonCount };
    // Tells the edit's parent: WM_COMMAND with the edit's id and the code, sent at once.
    void SendNotification(UINT code);
    CVelEditBtnSub& ButtonOf(Button button) { return *Buttons()[button]; }

    CVelEditBtnSub m_btnAdd;
    CVelEditBtnSub m_btnList;
    CVelEditBtnSub m_btnMore;
    CVelEditBtnSub m_btnCombo;
    CVelEditBtnSub m_btnEdit;
    CVelEditBtnSub m_btnShow;
    CVelEditBtnSub m_btnDelete;
    GUID m_guidAdd{};
    GUID m_guidList{};
    GUID m_guidMore{};
    GUID m_guidCombo{};
    GUID m_guidEdit{};
    GUID m_guidShow{};
    GUID m_guidDelete{};

private:
    // The buttons in the order of `Button`.
    std::array<CVelEditBtnSub*, buttonCount> Buttons()
    {
        return {&m_btnAdd, &m_btnList, &m_btnMore, &m_btnCombo, &m_btnEdit, &m_btnShow, &m_btnDelete};
    }
};

class QV_EXPORT CVelBtnEditWithList : public CVelBtnEdit {
public:
    explicit CVelBtnEditWithList(CVelListDropWnd& dropWnd) : m_dropWnd(dropWnd) {}

    void UnInstall() override;
    void OnBtnCombo() override;
    bool windowProc(QEvent* event) override;

    // The style of the drop-down's list: a border, a scroll bar, notifications and items the edit
    // draws.
    virtual DWORD GetDropWndStyle() const;
    virtual void SwitchDropDown();
    virtual void OnDrawItem(DRAWITEMSTRUCT* item);
    virtual void OnMeasureItem(MEASUREITEMSTRUCT* item);
    // The list keeps its items in the order they were added: nothing to free, nothing to compare.
    virtual void OnDeleteItem(DELETEITEMSTRUCT*) {}
    virtual int OnCompareItem(COMPAREITEMSTRUCT*) { return 0; }

protected:
    CVelListDropWnd& m_dropWnd;
};

} // namespace qx::controls
