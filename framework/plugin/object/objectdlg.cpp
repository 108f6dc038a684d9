/*
 * Binds a dialog to one record object and carries its data from the controls to Save. SetObject
 * takes over the object's error array, read-only state and skin; onInitDialog then adds the
 * object's menu and registers the dialog with the object, and onDestroy takes that registration
 * back. HandleApply is the main path: SaveData, validation through ValidateForApply, BeforeUpdate,
 * then OnUpdate, stopping at the first step that fails. Commands and events are offered to the
 * object before the base dialog sees them.
 */
#include "framework/plugin/object/objectdlg.h"

#include "controls/core/errorinfo.h"
#include "controls/core/objtestsource.h"
#include "controls/dialogs/objdetails.h"
#include "framework/plugin/object/comflgobject.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace qx::flg {

using qx::com::ComPtr;

namespace {

// The host's instance of the object's data factory; E_NOINTERFACE gives none, other failures raise.
ComPtr<IFlgInstance> instanceOf(CComFlgObject& object)
{
    // An object without a data factory gives an empty pointer too, so callers test the result
    // before using it.
    ComPtr<IFlgInstance> instance;
    if (IFlgDataFactory* factory = object.DataFactory()) {
        const HRESULT hr = factory->QueryInterface(IFlgInstance::iid, instance.putVoid());
        if (FAILED(hr) && hr != E_NOINTERFACE) qx::com::throwComError(hr);
    }
    return instance;
}

} // namespace

CFlgObjectDlg::CFlgObjectDlg(CComFlgObject* object, UINT templateId, QWidget* parent) : CFlgDialog(templateId, parent)
{
    // A virtual call made in a constructor runs this class's SetObject, not an override in a
    // derived dialog.
    SetObject(object);
}

CFlgObjectDlg::~CFlgObjectDlg() = default;

void CFlgObjectDlg::SetObject(CComFlgObject* object)
{
    m_pObject = object;
    if (!object) {
        SetDefErrorsArray();
        return;
    }
    SetErrorsArray(object->Errors());
    const long state = object->State();
    // HandleApply here and in CFlgObjectPropertyDlg tests the same two states, so the three places
    // must change together.
    SetReadOnly(state == FLG_STATE_NONE || state == FLG_STATE_LOADED);
    ComPtr<IFlgSkin> skin;
    if (const auto instance = instanceOf(*object)) {
        const HRESULT hr = instance->QueryInterface(IFlgSkin::iid, skin.putVoid());
        if (FAILED(hr) && hr != E_NOINTERFACE) qx::com::throwComError(hr);
    }
    // The skin is empty here when there is no host instance or it answers E_NOINTERFACE; the call
    // is made all the same.
    SetSkin(skin);
}

HRESULT CFlgObjectDlg::ValidateObject()
{
    return m_pObject ? static_cast<IFlgItem*>(m_pObject)->Validate() : S_OK;
}

HRESULT CFlgObjectDlg::ValidateForApply()
{
    qx::com::setErrorInfo(nullptr); // what is left from earlier calls is not this validation's
    const HRESULT validated = ValidateObject();
    // A validation that failed without marking a field leaves the dialog open without a word; its
    // cause goes to the log.
    if (FAILED(validated) && !HasErrors()) {
        const qx::controls::CGetErrorInfo error(validated, static_cast<IFlgItem*>(m_pObject), IFlgItem::iid);
        qWarning("Sprawdzenie danych obiektu przed zapisem nie powiodło się: %s", error.Description().c_str());
    }
    // Callers need this result and HasErrors() together: marked fields get shown, a bare failure
    // just refuses the apply.
    return validated;
}

void CFlgObjectDlg::ShowObjectError(HRESULT hr)
{
    if (!m_pObject) return;
    // The error is built before instanceOf, whose COM call could replace the thread's error
    // information.
    const qx::controls::CGetErrorInfo error(hr, static_cast<IFlgItem*>(m_pObject), IFlgItem::iid);
    const auto instance = instanceOf(*m_pObject);
    if (!instance) qx::com::throwComError(E_POINTER);
    instance->ShowTip("Błąd", error.Description().c_str(), this);
}

void CFlgObjectDlg::ShowObjectDetails()
{
    if (!m_pObject) return;
    ComPtr<IFlgDataSetup> setup;
    const HRESULT hr = static_cast<IFlgItem*>(m_pObject)->QueryInterface(IFlgDataSetup::iid, setup.putVoid());
    // An object without IFlgDataSetup still gets the details dialog, over a source with an empty
    // setup.
    if (FAILED(hr) && hr != E_NOINTERFACE) qx::com::throwComError(hr);
    // The dialog reads the object through the source, which must outlive it.
    qx::controls::CObjTestRsSource source(setup);
    qx::controls::CObjDetailsDlg details(instanceOf(*m_pObject), &source, this);
    details.DoModal();
}

bool CFlgObjectDlg::HandleApply()
{
    if (!m_pObject) return CFlgDialog::HandleApply();
    const long state = m_pObject->State();
    if (state == FLG_STATE_NONE || state == FLG_STATE_LOADED) return true;
    try {
        // The controls go into the object first, because validation and Save work on the object
        // and not on the controls.
        SaveData();
        // With m_bNoUpdate the values stay in the object: neither validation nor Save runs, and
        // just the errors present after SaveData can refuse the apply.
        if (m_bNoUpdate) {
            if (!HasErrors()) return true;
            ShowErrors();
            AddErrorsToToolWnd();
            return false;
        }
        const HRESULT validated = ValidateForApply();
        // Marked fields are tested before the result code, so they are shown even if validation
        // returned success.
        if (HasErrors()) {
            ShowErrors();
            AddErrorsToToolWnd();
            return false;
        }
        // Both refusals leave without a message here; ValidateForApply has already logged a
        // failure that marked no field.
        if (FAILED(validated) || !BeforeUpdate()) return false;
        const HRESULT saved = OnUpdate();
        if (SUCCEEDED(saved)) return true;
        ShowObjectError(saved);
        return false;
    } catch (const qx::base::Error&) {
        return false;
    }
}

HRESULT CFlgObjectDlg::OnUpdate()
{
    if (!m_pObject) return S_OK;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const HRESULT hr = static_cast<IFlgItem*>(m_pObject)->Save();
    QApplication::restoreOverrideCursor();
    return hr;
}

// The pointer leads into the object's own string, so it holds only until that string changes or
// the object goes. GetInfoText works the same way.
const char* CFlgObjectDlg::GetInfoTitle() { return m_pObject ? m_pObject->m_strInfoTitle.c_str() : ""; }

const char* CFlgObjectDlg::GetInfoText() { return m_pObject ? m_pObject->m_strInfoText.c_str() : ""; }

UINT CFlgObjectDlg::GetInfoType()
{
    return m_pObject ? static_cast<UINT>(m_pObject->m_nInfoIcon) : MB_ICONINFORMATION;
}

bool CFlgObjectDlg::onInitDialog()
{
    if (m_pObject && !m_bIsPage) {
        // The dialog takes ownership of the returned menu, and contextMenuEvent uses it again
        // later.
        m_pMenu.reset(m_pObject->GetDialogMenu());
        if (m_pMenu) {
            // The object's menu becomes the dialog's menu bar; the controls keep their room below it.
            auto* bar = new QMenuBar(this);
            // The bar shares the menu's QActions instead of copying them, so m_pMenu has to be
            // kept as long as the bar is in use.
            bar->addActions(m_pMenu->actions());
            qx::ui::bindCommands(bar, this);
            // With a bar 22 high, a control at y = 10 moves to 32 and a dialog 300 high grows to
            // 322.
            const int height = bar->sizeHint().height();
            for (QWidget* child : qx::ui::childWindows(this))
                if (child != bar) child->move(child->x(), child->y() + height);
            bar->setGeometry(0, 0, width(), height);
            resize(width(), this->height() + height);
        }
        // The object learns its window before the base initialisation runs, and also when it has
        // no menu.
        m_pObject->SetDialogWindow(this);
    }
    CFlgDialog::onInitDialog();
    return true;
}

void CFlgObjectDlg::onDestroy()
{
    // The condition matches onInitDialog, so a page that goes away leaves the holding dialog's
    // registration alone.
    if (m_pObject && !m_bIsPage) m_pObject->SetDialogWindow(nullptr);
    CFlgDialog::onDestroy();
}

bool CFlgObjectDlg::onCmdMsg(qx::ui::CommandMessage& message)
{
    if (m_pObject && m_pObject->OnDialogCmdMsg(message)) return true;
    return CFlgDialog::onCmdMsg(message);
}

bool CFlgObjectDlg::preTranslateMessage(QEvent* event)
{
    // The wrapper lives on the stack, so the object may use it only during the call.
    MSG message{this, event};
    if (m_pObject && m_pObject->PreTranslateDialogMessage(&message)) return true;
    return CFlgDialog::preTranslateMessage(event);
}

void CFlgObjectDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_pMenu) return;
    // The popup is the submenu of the menu's first entry; if that entry is missing or has no
    // submenu, nothing opens.
    QAction* first = qx::ui::menuItemAt(m_pMenu.get(), 0);
    QMenu* popup = first ? first->menu() : nullptr;
    if (!popup) return;
    qx::ui::bindCommands(popup, this);
    popup->exec(event->globalPos());
}

} // namespace qx::flg
