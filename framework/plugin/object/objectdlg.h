#pragma once
// The dialog of one record object: it shares the object's validation errors, is read-only while the
// object is only shown, saves through the object's IFlgItem and lets the object answer its menu,
// commands and keys first.

#include "controls/dialogs/flgdialog.h"

#include <memory>

class QMenu;

namespace qx::flg {

class CComFlgObject;

class CFlgObjectDlg : public qx::controls::CFlgDialog {
public:
    CFlgObjectDlg(CComFlgObject* object, UINT templateId, QWidget* parent);
    ~CFlgObjectDlg() override;

    // Binds the dialog to the object: its error array, its read-only state, the host's skin.
    virtual void SetObject(CComFlgObject* object);
    virtual HRESULT ValidateObject();
    // The object's description of a failed call, as a balloon titled "Błąd" at the dialog.
    virtual void ShowObjectError(HRESULT hr);
    virtual void ShowObjectDetails();

    // Nothing to save for a record only shown; otherwise the controls into the object, its
    // validation, then its Save. False keeps the dialog open.
    bool HandleApply() override;
    HRESULT OnUpdate() override;
    const char* GetInfoTitle() override;
    const char* GetInfoText() override;
    UINT GetInfoType() override;

    CComFlgObject* Object() const { return m_pObject; }

protected:
    // The object's validation for an apply. One that failed on an error rather than on marked fields
    // (the connection lost, say) logs the error's cause.
    HRESULT ValidateForApply();
    bool onInitDialog() override;
    void onDestroy() override;
    bool onCmdMsg(qx::ui::CommandMessage& message) override;
    bool preTranslateMessage(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    CComFlgObject* m_pObject = nullptr;
    // A page of a tabbed record dialog: the dialog that holds it is the object's window and carries
    // its menu bar.
    bool m_bIsPage = false;

private:
    // The object's menu, the dialog's as a window's menu is: it goes with the dialog.
    std::unique_ptr<QMenu> m_pMenu;
};

} // namespace qx::flg
