/*
 * The page template moves a page's controls to and from its data, and the dialog template spreads
 * commands, read-only state, refresh and errors over the pages. An apply runs the dialog's own
 * exchange, then SavePage of each page that has a window; all of them record into one error array,
 * which ShowErrors then turns into marks on the controls. Commands take the opposite way, to the
 * active page first and to the dialog when the page declines. The page setup is recorded in the
 * constructor, while the tab control is bound in onInitDialog and released in onDestroy, so a
 * dialog can be created again with the same pages.
 */
#pragma once
// The members of the page and dialog templates of propertydlg.h, for the files that instantiate
// them (the plain and the record objects' tabbed dialogs).

#include "framework/plugin/object/propertydlg.h"

#include "framework/plugin/object/pagecolors.h"

#include "controls/core/errorinfo.h"
#include "controls/core/hooksupp.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/stock.h"
#include "platform/base/error.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>

namespace qx::flg {

namespace propertydlg_detail {

// The error record that stands for a page whose input could not be saved.
void RecordPageFailure(qx::controls::CObjErrorInfoArray* errors, QWidget* page, const std::string& cause);

} // namespace propertydlg_detail

// ---- pages

template <class Base>
void CFlgPageT<Base>::SavePage()
{
    // Only qx::base::Error becomes an entry in the error array; any other exception leaves
    // SavePage and ends the apply.
    try {
        SaveData();
    } catch (const qx::base::Error& e) {
        propertydlg_detail::RecordPageFailure(this->GetErrorsArray(), this, e.what());
    }
}

// Exceptions pass through to the caller here. The apply goes through SavePage, which turns a
// qx::base::Error into an entry, so a direct call needs its own handling.
template <class Base>
void CFlgPageT<Base>::SaveData()
{
    qx::controls::CFlgDataExchange dx = this->MakeExchange();
    this->OnSaveData(dx);
}

template <class Base>
void CFlgPageT<Base>::LoadData()
{
    // The previous value is put back rather than false, so that a load running inside another one
    // does not switch the flag off too early.
    const bool previous = this->m_bNoModifiedCheck;
    this->m_bNoModifiedCheck = true;
    try {
        qx::controls::CFlgDataExchange dx = this->MakeExchange();
        this->OnLoadData(dx);
    } catch (...) {
        // Without this a throwing exchange would leave the flag set for the rest of the page's
        // life.
        this->m_bNoModifiedCheck = previous;
        throw;
    }
    this->m_bNoModifiedCheck = previous;
}

template <class Base>
bool CFlgPageT<Base>::onInitDialog()
{
    Base::onInitDialog();
    TakePageColors(this);
    // The page never takes the focus when it is created.
    return false;
}

template <class Base>
bool CFlgPageT<Base>::AnswerNotification(qx::ui::CommandMessage& message)
{
    // The three answers are passed as calls on this page, so the overrides of a derived page
    // decide whether it may be shown or left and how it is saved.
    return AnswerPageNotification(this, message, {[this] { return OnSetActive(); }, [this] { return OnKillActive(); },
                                                  [this] { SavePage(); }});
}

template <class Base>
bool CFlgPageT<Base>::onCmdMsg(qx::ui::CommandMessage& message)
{
    // Handlers of the page itself come first. The upper 16 bits of the code carry the window
    // message, and only WM_NOTIFY codes are tried as page notifications.
    if (Base::onCmdMsg(message)) return true;
    return static_cast<UINT>(message.code >> 16) == WM_NOTIFY && AnswerNotification(message);
}

template <class Base>
void CFlgPageT<Base>::keyPressEvent(QKeyEvent* event)
{
    // An ignored key event travels on to the parent widget in Qt, which is how these three keys
    // get out of the page.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // OK and Cancel are the dialog's.
        event->ignore();
        return;
    default:
        Base::keyPressEvent(event);
    }
}

template <class Base>
void CFlgPageT<Base>::paintEvent(QPaintEvent* event)
{
    // The background goes first, since whatever the base paints must lie over it.
    PaintPageBackground(this);
    Base::paintEvent(event);
}

// ---- the dialog

template <class Base, class Page>
void CFlgPropertyDlgTempl<Base, Page>::InitPages(PageSetup setup)
{
    // This runs during construction, when the tab control has no window yet, so the index is only
    // remembered and takes effect in Subclass.
    m_wndTab.m_nPlaceholderId = setup.placeholderId;
    m_wndTab.SetActivePageIndex(setup.initialPage);
    // Both controls are exempt from disabling, so the tabs can still be used to move between pages
    // while other controls are disabled.
    this->AddCtrlNoDisable(qx::controls::ID_APPLY_NOW);
    this->AddCtrlNoDisable(kPropertyTabId);
    this->onMessage(WM_CTLCOLORSTATIC, [this](WPARAM dc, LPARAM control) -> LRESULT {
        return AnswerPageColors(this, dc, qx::ui::fromLParam<QWidget>(control));
    });
    // A page made now is laid out with the dialog from now on.
    this->onMessage(WM_FLG_PAGECREATED, [this](WPARAM page, LPARAM) -> LRESULT {
        auto* window = reinterpret_cast<QWidget*>(page);
        // The page's control number is the key of its layout constraint. The constraint is
        // initialised again because the page had no window when the dialog's layout was set up; a
        // page without a constraint is left alone.
        const auto id = static_cast<UINT>(qx::ui::controlId(window));
        if (this->m_FlexPlugin && window && this->m_FlexPlugin->GetConstraintList().GetConstraint(id))
            this->m_FlexPlugin->GetConstraintList().InitConstraint(id);
        return 0;
    });
}

template <class Base, class Page>
int CFlgPropertyDlgTempl<Base, Page>::AddPage(Page* page)
{
    page->SetErrorsArray(this->GetErrorsArray());
    return m_wndTab.AddPage(page);
}

template <class Base, class Page>
void CFlgPropertyDlgTempl<Base, Page>::SetReadOnly(bool readOnly)
{
    Base::SetReadOnly(readOnly);
    // Pages without a window receive the state too, so they must be able to keep it until they are
    // created.
    for (int i = 0; i < m_wndTab.GetPageCount(); ++i) m_wndTab.GetPage(i)->SetReadOnly(readOnly);
}

template <class Base, class Page>
void CFlgPropertyDlgTempl<Base, Page>::OnRefreshDlg()
{
    for (int i = 0; i < m_wndTab.GetPageCount(); ++i) m_wndTab.GetPage(i)->OnRefreshDlg();
}

template <class Base, class Page>
void CFlgPropertyDlgTempl<Base, Page>::SendErrorMsgToCtrl(qx::controls::FLG_OBJECT_ERROR_INFO& info)
{
    // Only an error of no control and no template is the dialog's own balloon.
    if (info.nCtrlID == 0 && info.lpszTemplate.empty()) {
        qx::controls::TipMsgBox(this, info.strCaption, info.strMessage, MB_ICONHAND);
        return;
    }
    // The holder is the window in which the control number is looked up. The recorded window
    // serves for errors of the dialog's own template; for another template it is replaced by the
    // page or by a descendant found by number.
    QWidget* holder = info.hDlg;
    if (!info.lpszTemplate.empty() && info.lpszTemplate != this->GetTemplateName()) {
        // A control of a page never shown is marked on the page's window, made for it now.
        if (const int page = m_wndTab.PageOfTemplate(info.lpszTemplate); page >= 0) {
            m_wndTab.CreatePageAt(page);
            holder = m_wndTab.GetPage(page);
        } else {
            // The template may belong to a child dialog that is not a page. A key that yields no
            // number, or a number not found, leaves the holder null and the search falls back to
            // the dialog.
            const UINT id = qx::controls::TemplateIdOf(info.lpszTemplate);
            holder = id ? qx::ui::findDescendant(this, static_cast<int>(id)) : nullptr;
        }
    }
    if (!holder) holder = this;
    QWidget* control = qx::ui::dialogItem(holder, static_cast<int>(info.nCtrlID));
    if (!control) return;
    qx::ui::sendMessage(control, qx::controls::WM_FLG_ERRORMARK, 1, 0);
    // The tip borrows the strings of `info` and lives only until this function returns, so the
    // receiver must copy what it wants to keep.
    qx::controls::FLG_ERROR_TIP tip{info.strCaption.c_str(), info.strMessage.c_str(), static_cast<int>(info.nIconID)};
    qx::ui::sendMessage(control, qx::controls::WM_FLG_ERRORTIPTEXT, 0, qx::ui::toLParam(&tip));
}

template <class Base, class Page>
void CFlgPropertyDlgTempl<Base, Page>::ActivatePageOf(const std::string& dialogKey)
{
    // An error of the dialog's own controls needs no page, so the current one stays.
    if (dialogKey.empty() || dialogKey == this->GetTemplateName()) return;
    int page = m_wndTab.PageOfTemplate(dialogKey);
    // The key may name a child dialog inside a page; then the page that contains that window is
    // the one to show.
    if (page < 0) {
        const UINT id = qx::controls::TemplateIdOf(dialogKey);
        if (QWidget* holder = id ? qx::ui::findDescendant(this, static_cast<int>(id)) : nullptr)
            page = m_wndTab.PageHolding(holder);
    }
    if (page >= 0) m_wndTab.SetActivePageIndex(page);
}

template <class Base, class Page>
void CFlgPropertyDlgTempl<Base, Page>::IndicateErrorControl(const std::string& dialogKey, QWidget* dialog,
                                                           UINT controlId)
{
    // The page must be current before the base looks for the control, as a control on a hidden
    // page cannot take the focus.
    ActivatePageOf(dialogKey);
    Base::IndicateErrorControl(dialogKey, dialog, controlId);
}

template <class Base, class Page>
void CFlgPropertyDlgTempl<Base, Page>::ShowErrors()
{
    auto* errors = this->GetErrorsArray();
    if (!errors || errors->empty()) return;
    // Marking is a pass of its own so that every error is sent before the focus moves. With errors
    // for controls 0, 105 and 200, all three are sent and 105 gets the focus.
    for (qx::controls::FLG_OBJECT_ERROR_INFO& info : *errors) SendErrorMsgToCtrl(info);
    for (const qx::controls::FLG_OBJECT_ERROR_INFO& info : *errors)
        if (info.nCtrlID != 0) {
            IndicateErrorControl(info.lpszTemplate, info.hDlg, info.nCtrlID);
            return;
        }
}

template <class Base, class Page>
bool CFlgPropertyDlgTempl<Base, Page>::onInitDialog()
{
    Base::onInitDialog();
    // AddPage has already shared the array, but the dialog may have been given another one since;
    // the pages must record into the one the apply examines.
    for (int i = 0; i < m_wndTab.GetPageCount(); ++i) m_wndTab.GetPage(i)->SetErrorsArray(this->GetErrorsArray());
    // A tab control already bound is not bound twice. onDestroy clears the binding, so the next
    // creation comes through here again.
    if (!m_wndTab.HasWindow())
        if (auto* tabs = qobject_cast<QTabBar*>(this->item(static_cast<int>(kPropertyTabId)))) m_wndTab.Subclass(tabs);
    return true;
}

template <class Base, class Page>
void CFlgPropertyDlgTempl<Base, Page>::onDestroy()
{
    Base::onDestroy();
    // The pages' windows go with the dialog's controls (a page shown again is made again).
    m_wndTab.Unsubclass();
}

template <class Base, class Page>
bool CFlgPropertyDlgTempl<Base, Page>::onCmdMsg(qx::ui::CommandMessage& message)
{
    if (message.id == kPropertyTabId && message.notify) {
        if (message.code != qx::ui::notifyCommandCode(TCN_SELCHANGE)) return Base::onCmdMsg(message);
        // A probe only asks whether the command has a handler, so it is answered without changing
        // the page.
        if (message.probeOnly) return true;
        // Qt's tab bar has already moved: a page that may not be left takes its tab back.
        if (!CanLeavePage(m_wndTab.GetCurPage()))
            m_wndTab.RestoreSelection();
        else
            m_wndTab.OnTabSelChange();
        if (message.notifyResult) *message.notifyResult = 0;
        return true;
    }
    // The dialog's buttons 1 to 9, help, apply and refresh stay with the dialog.
    const UINT id = message.id;
    // Command 105, say, is offered to the active page and reaches the dialog only if the page
    // declines, while command 1 goes straight to the dialog. A page without a window is passed
    // over.
    if (id > 9 && id != qx::controls::ID_HELP && id != qx::controls::ID_APPLY_NOW &&
        id != qx::controls::ID_REFRESH_APP)
        if (CFlgDialog* page = m_wndTab.GetActivePage(); page && page->isCreated())
            if (static_cast<qx::ui::CommandTarget*>(page)->onCmdMsg(message)) return true;
    return Base::onCmdMsg(message);
}

template <class Base, class Page>
bool CFlgPropertyDlgTempl<Base, Page>::preTranslateMessage(QEvent* event)
{
    // The page keys are tried before the base, which could otherwise consume Ctrl+Tab or Alt with
    // a digit as ordinary dialog keys.
    if (m_wndTab.PreTranslateKeys(event)) return true;
    return Base::preTranslateMessage(event);
}

template <class Base, class Page>
bool CFlgPropertyDlgTempl<Base, Page>::ApplyWithPages(const std::function<HRESULT()>& validate,
                                                     const std::function<void(HRESULT)>& saveFailed)
{
    // The dialog's exchange must come before the pages': theirs leave the shared array as it is,
    // so their errors add to those found here.
    this->SaveData();
    for (int i = 0; i < m_wndTab.GetPageCount(); ++i)
        if (Page* page = GetPage(i); page->isCreated()) page->SavePage();
    const auto showErrors = [this] {
        ShowErrors();
        this->AddErrorsToToolWnd();
    };
    // In this mode the apply ends after the exchange, and neither the validation nor the save is
    // called.
    if (this->m_bNoUpdate) {
        if (!this->HasErrors()) return true;
        showErrors();
        return false;
    }
    // The result is held back until the errors have been dealt with, so recorded errors are shown
    // even when the validation also fails.
    const HRESULT validated = validate();
    this->RemoveErrors();
    if (this->HasErrors()) {
        showErrors();
        return false;
    }
    // BeforeUpdate is asked only after a successful validation. Neither refusal reaches
    // `saveFailed`, which hears of a failing OnUpdate alone.
    if (FAILED(validated) || !this->BeforeUpdate()) return false;
    const HRESULT saved = this->OnUpdate();
    if (SUCCEEDED(saved)) return true;
    saveFailed(saved);
    return false;
}

} // namespace qx::flg
