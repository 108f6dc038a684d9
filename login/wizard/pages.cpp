#include "login/wizard/pages.h"

#include "controls/dialogs/ddx.h"
#include "login/manager/loginengine.h"
#include "login/manager/loginsettings.h"
#include "login/wizard/controlstate.h"
#include "login/wizard/loginmandlg.h"
#include "login/wizard/wizardtemplates.h"
#include "platform/base/textcase.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>

namespace qx::login {

namespace {

constexpr int kMaxCompanyName = 50;

std::string textOfField(ado::Recordset& list, const char* field)
{
    const auto value = list.fields()[field].value();
    return value.isNull() ? std::string() : value.toText();
}

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

void setBold(QWidget* control)
{
    if (!control)
        return;
    QFont font = control->font();
    font.setWeight(QFont::Bold);
    control->setFont(font);
}

} // namespace

CLoginPage::CLoginPage(const char* templateName, CLoginManDlg& wizard)
    : CFlgDialog(templateName, nullptr), m_wizard(wizard)
{
    RegisterLoginTemplates();
}

void CLoginPage::HandleOK()
{
    m_wizard.OnNext();
}

// ---- the server pages

CServerPage::CServerPage(CLoginManDlg& wizard, bool withCredentials)
    : CLoginPage(withCredentials ? kServerExPageTemplate : kServerPageTemplate, wizard), m_bCredentials(withCredentials)
{
    onCommand(IDC_WINDOWS_AUTH, [this] { UpdateFields(); });
}

bool CServerPage::onInitDialog()
{
    CLoginPage::onInitDialog();
    auto* box = qobject_cast<QComboBox*>(item(IDC_SERVER));
    // The box completes nothing as it is typed into: its selected text is no completion, and Enter
    // on it goes to the wizard's OK.
    if (box)
        box->setCompleter(nullptr);
    if (box && m_pServerList) {
        try {
            // The list's order: the local server first.
            for (m_pServerList->moveFirst(); !m_pServerList->eof(); m_pServerList->moveNext())
                box->addItem(qt(m_pServerList->fields()[0].value().toText()));
        } catch (const std::exception&) {
            // a list that cannot be read leaves the box to typing
        }
    }
    if (m_strServer.empty())
        m_strServer = m_wizard.Settings().ReadLastUsed(kLastServer);
    if (box)
        box->setEditText(qt(m_strServer));
    if (m_bCredentials) {
        if (m_strSqlLogin.empty())
            m_strSqlLogin = m_wizard.Settings().ReadLastUsed(kLastSqlLogin);
        ui::setWindowText(item(IDC_SQL_LOGIN), m_strSqlLogin);
        ui::setWindowText(item(IDC_SQL_PASSWORD), m_strSqlPassword);
    }
    setChecked(item(IDC_WINDOWS_AUTH), m_bWindowsAuth);
    UpdateFields();
    return false;
}

void CServerPage::UpdateFields()
{
    const bool windows = checked(item(IDC_WINDOWS_AUTH));
    QWidget* login = item(IDC_SQL_LOGIN);
    QWidget* password = item(IDC_SQL_PASSWORD);
    enable(login, !windows);
    enable(password, !windows);
    QWidget* focus = item(IDC_SERVER);
    // By the login given to the page, not by what has been typed since.
    if (m_bCredentials && !windows)
        focus = m_strSqlLogin.empty() ? login : password;
    if (focus) {
        focus->setFocus();
        // The field that takes the focus has its text selected, the server box's edit too.
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            edit->selectAll();
        else if (auto* box = qobject_cast<QComboBox*>(focus); box && box->lineEdit())
            box->lineEdit()->selectAll();
    }
}

void CServerPage::TakeAnswers()
{
    m_strServer = ui::windowText(item(IDC_SERVER));
    m_bWindowsAuth = checked(item(IDC_WINDOWS_AUTH));
    if (m_bCredentials) {
        m_strSqlLogin = ui::windowText(item(IDC_SQL_LOGIN));
        m_strSqlPassword = ui::windowText(item(IDC_SQL_PASSWORD));
    }
}

// ---- the company-database page

namespace {

// The grid of the company databases: the identifier and the database name are read but not shown,
// the company's name is the one column, sorted.
constexpr controls::CVelListInfo kCompanyList{0, 0, nullptr, 0, 1, 1, 1, 0, 1, 3, 1, 16, 16, 0, "Podmioty",
                                              controls::kDefaultColor, controls::kDefaultColor, nullptr, nullptr, 1,
                                              nullptr, 0};
constexpr controls::CVelTableInfo kCompanyTable{0, 0, 0, "Pdm", nullptr, "id", nullptr, nullptr, 0, 0};

constexpr controls::CVelColInfo companyColumn(const char* field, const char* caption, std::int32_t width, bool shown)
{
    controls::CVelColInfo column{};
    column.bForceInSQL = shown ? 0 : 1;
    column.bAllowShow = shown ? 1 : 0;
    column.bAllowSort = shown ? 1 : 0;
    column.szField = field;
    column.szCaption = caption;
    column.nWidth = width;
    column.nHeaderAlign = controls::vaCenter;
    column.bVisible = shown ? 1 : 0;
    column.szHeaderFont = column.szCellFont = "Arial,8,0,0,0,0";
    column.clrCellBack = column.clrCellText = column.clrHeaderBack = column.clrHeaderText = column.clrSumBack =
        column.clrSumText = controls::kDefaultColor;
    return column;
}

constexpr controls::CVelColInfo kCompanyColumns[] = {companyColumn("Id", "id (1)", 0, false),
                                                     companyColumn("Name", "Nazwa skrócona", 0, false),
                                                     companyColumn("FullName", "Nazwa", 145, true)};

std::string textOf(const com::Variant& value)
{
    return value.isNull() || value.isEmpty() ? std::string() : value.toText();
}

} // namespace

CDatabasePage::CDatabasePage(CLoginManDlg& wizard, CLoginEngine* loginManager)
    : CLoginPage(kDatabasePageTemplate, wizard), m_pLoginManager(loginManager)
{
    onCommand(IDC_DB_CHOOSE, [this] { EnterChooseMode(); });
    onCommand(IDC_DB_NEW, [this] { EnterNewMode(); });
    // The grid's default action (Enter, a double click) is Next with its row. It arrives posted: once
    // the step has ended it belongs to no page and must not press Next on the one shown then.
    onCommand(IDC_DB_LIST, [this] {
        if (m_wizard.CurrentPage() == this && isVisible())
            m_wizard.OnNext();
    });
}

void CDatabasePage::CreateList()
{
    m_pListCnt = new controls::CListCnt(this);
    m_pListCnt->SetConfig(&kCompanyList, kCompanyColumns, static_cast<int>(std::size(kCompanyColumns)),
                          &kCompanyTable, 1, m_wizard.HostInstance(), nullptr);
    m_pListCnt->SetIDDefaultAction(IDC_DB_LIST);
    m_pListCnt->SetUseExactParent(true);
    if (m_pList)
        m_pListCnt->SetMainRecordset(m_pList);
    m_pListCnt->GetCfg()->SetRowHeaderVisible(0);
    m_pListCnt->Init(item(IDC_DB_LIST));
}

bool CDatabasePage::onInitDialog()
{
    CLoginPage::onInitDialog();
    if (auto* name = qobject_cast<QLineEdit*>(item(IDC_DB_NEW_NAME)))
        name->setMaxLength(kMaxCompanyName);
    CreateList();
    // A server without company databases gives an empty list: the page offers to make the first.
    const bool rows = m_pList && !(m_pList->bof() && m_pList->eof());
    if (!m_bCreationAllowed) {
        for (const int id : {IDC_DB_NEW, IDC_DB_NEW_NAME}) {
            enable(item(id), false);
            if (QWidget* control = item(id))
                control->hide();
        }
    }
    if (m_bNewMode && m_bCreationAllowed) {
        setChecked(item(IDC_DB_NEW), true);
        EnterNewMode();
        if (!rows)
            enable(item(IDC_DB_CHOOSE), false);
        ui::setWindowText(item(IDC_DB_NEW_NAME), m_strCompanyName);
    } else if (rows) {
        setChecked(item(IDC_DB_CHOOSE), true);
        EnterChooseMode();
    } else if (m_bCreationAllowed) {
        enable(item(IDC_DB_CHOOSE), false);
        setChecked(item(IDC_DB_NEW), true);
        EnterNewMode();
        ui::setWindowText(item(IDC_DB_NEW_NAME), m_strCompanyName);
    }
    return false;
}

void CDatabasePage::EnterNewMode()
{
    enable(m_pListCnt, false);
    enable(item(IDC_DB_NEW_NAME), true);
    if (QWidget* name = item(IDC_DB_NEW_NAME))
        name->setFocus();
}

void CDatabasePage::EnterChooseMode()
{
    enable(m_pListCnt, true);
    enable(item(IDC_DB_NEW_NAME), false);
    if (!m_pListCnt || !m_pListCnt->Grid())
        return;
    m_pListCnt->Grid()->setFocus();
    PreselectCompany();
}

// The company chosen last time, else the first row. A company the engine names (the one in use when
// the company is changed) leaves the grid as it stands.
void CDatabasePage::PreselectCompany()
{
    if (!m_strCompanyName.empty())
        return;
    controls::CBaseGrid* grid = m_pListCnt->Grid();
    const std::string wanted = m_wizard.Settings().ReadLastUsed(kLastCompany);
    if (m_pList && !(m_pList->bof() && m_pList->eof())) {
        const auto copy = m_pList->clone();
        for (copy->moveFirst(); !copy->eof(); copy->moveNext())
            if (textOfField(*copy, "FullName") == wanted) {
                grid->PostEdit(copy->fields()["Id"].value());
                return;
            }
    }
    grid->SelFirstRow();
}

void CDatabasePage::GetResult(std::string& dbName, std::string& companyName)
{
    m_bNewMode = checked(item(IDC_DB_NEW));
    if (m_bNewMode) {
        companyName = ui::windowText(item(IDC_DB_NEW_NAME));
        if (const auto manager = m_pLoginManager ? m_pLoginManager->DatabaseManager() : nullptr) {
            com::Bstr converted;
            com::check(manager->ConvertPdm2DbName(companyName.c_str(), &converted));
            dbName = converted.str();
        }
        return;
    }
    com::Variant name;
    com::Variant fullName;
    if (!m_pListCnt || FAILED(m_pListCnt->GetValueFromCurrentRow(com::Variant("Name"), name)) ||
        FAILED(m_pListCnt->GetValueFromCurrentRow(com::Variant("FullName"), fullName)))
        return;
    dbName = textOf(name);
    companyName = textOf(fullName);
}

// ---- the operator page

CUserPage::CUserPage(CLoginManDlg& wizard) : CLoginPage(kUserPageTemplate, wizard) {}

bool CUserPage::onInitDialog()
{
    CLoginPage::onInitDialog();
    if (auto* password = qobject_cast<QLineEdit*>(item(IDC_OPERATOR_PASSWORD))) {
        password->setMaxLength(kMaxPassword);
        password->setText(qt(m_strPassword));
    }
    auto* box = qobject_cast<QComboBox*>(item(IDC_OPERATOR));
    if (box && m_pList && m_pList->recordCount() > 0) {
        box->clear();
        try {
            for (m_pList->moveFirst(); !m_pList->eof(); m_pList->moveNext())
                box->addItem(qt(textOfField(*m_pList, "Nazwa")));
        } catch (const std::exception&) {
            // a list that cannot be read leaves what is there
        }
    }
    if (m_strOperator.empty())
        m_strOperator = m_wizard.Settings().ReadLastUsed(kLastOperator);
    if (box) {
        // The first operator whose name begins with the one given, whatever its case.
        int found = 0;
        for (int row = 0; row < box->count(); ++row)
            if (base::toLower(box->itemText(row).toStdString()).rfind(base::toLower(m_strOperator), 0) == 0) {
                found = row;
                break;
            }
        box->setCurrentIndex(box->count() > 0 ? found : -1);
    }
    if (QWidget* focus = item(m_bFocusOnList ? IDC_OPERATOR : IDC_OPERATOR_PASSWORD))
        focus->setFocus();
    return false;
}

void CUserPage::TakeAnswers()
{
    m_strOperator = ui::windowText(item(IDC_OPERATOR));
    m_strPassword = ui::windowText(item(IDC_OPERATOR_PASSWORD));
}

// ---- the upgrade page

CUpgradePage::CUpgradePage(CLoginManDlg& wizard) : CLoginPage(kUpgradePageTemplate, wizard)
{
    onCommand(IDC_UPGRADE_TICK, [this] { UpdatePasswordFields(); });
}

void CUpgradePage::OnLoadData(controls::CFlgDataExchange& dx)
{
    controls::DLX_Text(dx, IDC_UPGRADE_QUESTION, m_strQuestion);
    setBold(item(IDC_UPGRADE_QUESTION));
    UpdatePasswordFields();
}

void CUpgradePage::UpdatePasswordFields()
{
    const bool on = checked(item(IDC_UPGRADE_TICK));
    enable(item(IDC_HEAD_PASSWORD_LABEL), on);
    enable(item(IDC_HEAD_PASSWORD), on);
}

bool CUpgradePage::Confirmed() const
{
    return checked(item(IDC_UPGRADE_TICK));
}

std::string CUpgradePage::GetPassword() const
{
    return ui::windowText(item(IDC_HEAD_PASSWORD));
}

// ---- the information page

CInfoPage::CInfoPage(CLoginManDlg& wizard) : CLoginPage(kInfoPageTemplate, wizard) {}

bool CInfoPage::onInitDialog()
{
    CLoginPage::onInitDialog();
    if (QWidget* animation = m_wizard.Animation())
        animation->show();
    for (QProgressBar* bar : {First(), Second()})
        if (bar) {
            bar->setTextVisible(false);
            bar->hide();
        }
    // The login works on this thread from here on: the page is drawn now.
    m_wizard.repaint();
    return false;
}

void CInfoPage::onDestroy()
{
    CLoginPage::onDestroy();
    if (QWidget* animation = m_wizard.Animation())
        animation->hide();
}

QProgressBar* CInfoPage::First() const
{
    return qobject_cast<QProgressBar*>(item(IDC_PROGRESS));
}

QProgressBar* CInfoPage::Second() const
{
    return qobject_cast<QProgressBar*>(item(IDC_PROGRESS_SECOND));
}

// ---- the error page

CCommentsPage::CCommentsPage(CLoginManDlg& wizard) : CLoginPage(kCommentsPageTemplate, wizard) {}

bool CCommentsPage::onInitDialog()
{
    CLoginPage::onInitDialog();
    setBold(item(IDC_ERROR_TITLE));
    return false;
}

} // namespace qx::login
