#pragma once
// A page of a tabbed property dialog: a child dialog whose data exchange runs when the dialog is
// confirmed, its validation errors gathering in the array the dialog shares with all its pages.

#include "controls/dialogs/flgdialog.h"

namespace qx::login {

class CFlgPropertyPage : public controls::CFlgDialog {
public:
    CFlgPropertyPage(const char* templateName, QWidget* parent);

    // The dialog asks the page to take its data back; its errors join the shared array.
    virtual void OnPageApply();
    // The page is about to be left; false keeps it.
    virtual bool OnPageKillActive() { return true; }
    // The page is about to be shown; false refuses.
    virtual bool OnPageSetActive() { return true; }

    // Unlike a dialog's, they leave the shared array as it is.
    void SaveData() override;
    void LoadData() override;

protected:
    // The sheet's set-active, kill-active, apply and help notifications reach the steps above.
    bool onCmdMsg(ui::CommandMessage& message) override;
    // The page's background, statics and group boxes take the control library's page colours.
    bool onInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    // Enter and Escape belong to the dialog that holds the page.
    void HandleOK() override;
    void HandleCancel() override;
};

} // namespace qx::login
