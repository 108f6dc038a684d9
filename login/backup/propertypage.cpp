#include "login/backup/propertypage.h"

#include "framework/plugin/object/pagecolors.h"
#include "framework/plugin/object/pagenotify.h"

#include "platform/com/com_error.h"
#include "platform/ui/message.h"
#include "platform/ui/styles.h"

#include <QtCore/QScopeGuard>

namespace qx::login {

CFlgPropertyPage::CFlgPropertyPage(const char* templateName, QWidget* parent) : CFlgDialog(templateName, parent) {}

bool CFlgPropertyPage::onInitDialog()
{
    CFlgDialog::onInitDialog();
    flg::TakePageColors(this);
    // The page leaves the focus where the dialog put it.
    return false;
}

void CFlgPropertyPage::paintEvent(QPaintEvent* event)
{
    flg::PaintPageBackground(this);
    CFlgDialog::paintEvent(event);
}

bool CFlgPropertyPage::onCmdMsg(ui::CommandMessage& message)
{
    if (CFlgDialog::onCmdMsg(message))
        return true;
    return static_cast<UINT>(message.code >> 16) == WM_NOTIFY &&
           flg::AnswerPageNotification(this, message, {[this] { return OnPageSetActive(); },
                                                       [this] { return OnPageKillActive(); }, [this] { OnPageApply(); }});
}

void CFlgPropertyPage::OnPageApply()
{
    SaveData();
}

void CFlgPropertyPage::SaveData()
{
    try {
        controls::CFlgDataExchange dx = MakeExchange();
        OnSaveData(dx);
    } catch (const com::ComError&) {
        // what the exchange recorded before it stays in the shared array
    }
}

void CFlgPropertyPage::LoadData()
{
    // The loading flag is put back however the load ends.
    const auto restore = qScopeGuard([this, before = m_bNoModifiedCheck] { m_bNoModifiedCheck = before; });
    m_bNoModifiedCheck = true;
    try {
        controls::CFlgDataExchange dx = MakeExchange();
        OnLoadData(dx);
    } catch (const com::ComError&) {
        // a page that cannot show a value shows the rest
    }
}

void CFlgPropertyPage::HandleOK()
{
    if (QWidget* sheet = parentWidget())
        ui::sendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

void CFlgPropertyPage::HandleCancel()
{
    if (QWidget* sheet = parentWidget())
        ui::sendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

} // namespace qx::login
