#pragma once
// Dialogs whose controls stand on pages under a tab control. The tab control keeps the pages,
// creates a page's window when it is first shown and lets the page it leaves refuse; the dialog
// template puts the tab control (control 12320) into a framework dialog and lets the dialog's
// commands, keys, read-only state, refresh and validation errors reach the pages. The pages are
// child dialogs that share the dialog's error array; pages never shown are never saved.

#include "controls/dialogs/flgdialog.h"
#include "framework/plugin/object/objectdlg.h"
#include "framework/plugin/object/pagenotify.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTabBar>

#include <functional>
#include <vector>


namespace qx::flg {

using qx::controls::CFlgDialog;

// The tab control of a property dialog.
inline constexpr UINT kPropertyTabId = 12320;
// Sent to the dialog when a page's window was created (wParam the page).
inline constexpr UINT WM_FLG_PAGECREATED = 0x8013;

// Puts `window` just over its sibling: painted after it, under whatever was painted over it.
void StackJustAbove(QWidget* window, QWidget* sibling);

class CFlgPropertyTab {
public:
    CFlgPropertyTab() = default;
    ~CFlgPropertyTab();
    CFlgPropertyTab(const CFlgPropertyTab&) = delete;
    CFlgPropertyTab& operator=(const CFlgPropertyTab&) = delete;

    // The pages stay their owner's: a dialog that goes before its pages leaves them whole.
    // The index of the new page.
    int AddPage(CFlgDialog* page);
    // Null outside 0 .. count - 1.
    CFlgDialog* GetPage(int index) const;
    int GetPageCount() const { return static_cast<int>(m_arrPages.size()); }
    // The page of the current tab; before the tab control has its window, the page to be shown first.
    CFlgDialog* GetActivePage() const;
    // The page shown last; -1 before any.
    int GetCurPage() const { return m_nCurPage; }
    // Before the tab control has its window: the page shown first; afterwards it is shown at once.
    void SetActivePageIndex(int index);
    // Leaves `oldIndex` (-1: the page shown last) for `newIndex`; false when the same, when the
    // page left refuses or when the new page has no window. The tab selection follows.
    bool SelectPage(int newIndex, int oldIndex = -1);
    // One page on, from the last to the first; one back, from the first to the last.
    bool SelectNextPage();
    bool SelectPrevPage();
    // The user chose a tab.
    void OnTabSelChange();
    // The tab of the page shown last is selected again.
    void RestoreSelection() { SetCurSel(m_nCurPage); }
    void CreatePageAt(int index);
    // Ctrl+Page Down/Up and Ctrl+(Shift+)Tab step through the pages, Alt+1 … Alt+9 choose one; true
    // when the key was consumed.
    bool PreTranslateKeys(QEvent* event);
    // Binds the dialog's tab control: the tabs in page order, then the first page shown.
    void Subclass(QTabBar* tabs);
    // The dialog's controls go: the tab control no longer has a window.
    void Unsubclass();
    bool HasWindow() const { return m_tabs != nullptr; }
    QTabBar* Tabs() const { return m_tabs.data(); }
    // The page whose template has the key; -1 for none.
    int PageOfTemplate(const std::string& templateKey) const;
    // The page that holds the window; -1 when none does.
    int PageHolding(const QWidget* window) const;

    // The control whose place the pages take; -1: the tab control's display area.
    int m_nPlaceholderId = -1;

private:
    friend class PropertyTabResizeWatch;
    bool ActivatePage(int newIndex, int oldIndex);
    bool CreatePage(CFlgDialog* page);
    void ShowPage(CFlgDialog* page, QWidget* old);
    QRect PageRect() const;
    QRect DisplayArea() const;
    void PlaceActivePage();
    // The last window of `page` in the focus chain, and the window before `window` that lies in no page.
    QWidget* LastInTabOrder(QWidget* page) const;
    QWidget* OutsidePagesBefore(QWidget* window) const;
    void SetCurSel(int index);
    int CurSel() const;
    QWidget* Dialog() const;

    QPointer<QTabBar> m_tabs;
    // A page that dies before its dialog leaves a null here, never a dangling pointer.
    std::vector<QPointer<CFlgDialog>> m_arrPages;
    int m_nCurPage = -1;
    int m_nPendingPage = -1;
};

// A page of a tabbed dialog: a child dialog built on its template whose data exchange runs when the
// dialog applies, its errors gathering in the array it shares with the dialog. Enter and Escape,
// the dialog keys and the colours of the page's statics belong to the dialog that holds it.
template <class Base>
class CFlgPageT : public Base {
public:
    using Base::Base;

    // Saves the page's controls into its data. A failure that escapes the exchange is recorded as
    // an error of the dialog, so that the apply stops and says why rather than losing the input.
    virtual void SavePage();
    // The page is about to be left; false keeps it.
    virtual bool OnKillActive() { return true; }
    // The page is about to be shown; false refuses.
    virtual bool OnSetActive() { return true; }

    // Unlike a dialog's, they leave the shared error array as it is.
    void SaveData() override;
    void LoadData() override;
    void HandleOK() override {}
    void HandleCancel() override {}

protected:
    bool onInitDialog() override;
    bool onCmdMsg(qx::ui::CommandMessage& message) override;
    bool preTranslateMessage(QEvent*) override { return false; }
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool AnswerNotification(qx::ui::CommandMessage& message);
};

// The page of the plain tabbed dialog.
class CFlgPropertyPage : public CFlgPageT<CFlgDialog> {
public:
    explicit CFlgPropertyPage(UINT templateId, QWidget* parent = nullptr) : CFlgPageT(templateId, parent) {}
    CFlgPropertyPage(const char* templateName, QWidget* parent) : CFlgPageT(templateName, parent) {}
};

// A framework dialog with the tab control 12320 and its pages.
template <class Base, class Page>
class CFlgPropertyDlgTempl : public Base {
public:
    // Which page shows first, and the control whose place the pages take (-1: the tab control's
    // display area).
    struct PageSetup {
        int initialPage = 0;
        int placeholderId = -1;
    };

    template <class... BaseArgs>
    explicit CFlgPropertyDlgTempl(PageSetup setup, BaseArgs&&... baseArgs) : Base(std::forward<BaseArgs>(baseArgs)...)
    {
        InitPages(setup);
    }

    int AddPage(Page* page);
    Page* GetPage(int index) const { return static_cast<Page*>(m_wndTab.GetPage(index)); }
    int GetPageCount() const { return m_wndTab.GetPageCount(); }
    Page* GetActivePage() const { return static_cast<Page*>(m_wndTab.GetActivePage()); }

    // Whether the page the user is leaving by a tab may be left.
    virtual bool CanLeavePage(int) { return true; }

    void SetReadOnly(bool readOnly) override;
    void OnRefreshDlg() override;
    void SendErrorMsgToCtrl(qx::controls::FLG_OBJECT_ERROR_INFO& info) override;
    void IndicateErrorControl(const std::string& dialogKey, QWidget* dialog, UINT controlId) override;
    // Marks every error and focuses the control of the first, on its page; the marks of earlier
    // attempts are taken off by the apply, not here.
    void ShowErrors() override;

    CFlgPropertyTab m_wndTab;

protected:
    bool onInitDialog() override;
    void onDestroy() override;
    bool onCmdMsg(qx::ui::CommandMessage& message) override;
    bool preTranslateMessage(QEvent* event) override;

    // The apply of a tabbed dialog: the dialog's controls, then every page shown; then, unless the
    // dialog only exchanges, the validation and the save. False keeps the dialog open.
    bool ApplyWithPages(const std::function<HRESULT()>& validate, const std::function<void(HRESULT)>& saveFailed);

private:
    void InitPages(PageSetup setup);
    // Makes the page of the template (or the page holding a window of that number) current.
    void ActivatePageOf(const std::string& dialogKey);
};

// The plain tabbed dialog.
class CFlgPropertyDlg : public CFlgPropertyDlgTempl<CFlgDialog, CFlgPropertyPage> {
public:
    CFlgPropertyDlg(UINT templateId, QWidget* parent, int initialPage = 0, int placeholderId = -1);

    // Negative stops the save.
    virtual int ValidateDlg() { return 0; }
    bool HandleApply() override;
};

extern template class CFlgPageT<CFlgDialog>;
extern template class CFlgPageT<CFlgObjectDlg>;
extern template class CFlgPropertyDlgTempl<CFlgDialog, CFlgPropertyPage>;

} // namespace qx::flg
