#pragma once
// The dialog templates of the login window: the wizard, its pages and the change of password, with
// the ids of their controls.

#include "platform/base/hresult.h"

namespace qx::login {

// Template keys, registered once by RegisterLoginTemplates.
inline constexpr const char* kWizardTemplate = "IDD_OSTREL_LOGINMAN";
inline constexpr const char* kInfoPageTemplate = "IDD_OSTREL_INFO";
inline constexpr const char* kServerPageTemplate = "IDD_OSTREL_SERVER";
inline constexpr const char* kServerExPageTemplate = "IDD_OSTREL_SERVER_EX";
inline constexpr const char* kDatabasePageTemplate = "IDD_OSTREL_DATABASE";
inline constexpr const char* kCommentsPageTemplate = "IDD_OSTREL_COMMENTS";
inline constexpr const char* kUserPageTemplate = "IDD_OSTREL_USER";
inline constexpr const char* kUpgradePageTemplate = "IDD_OSTREL_UPGRADE";
inline constexpr const char* kChangePasswordTemplate = "IDD_OSTREL_CHANGEPWD";

void RegisterLoginTemplates();

// The wizard.
inline constexpr int IDC_PAGE_PLACE = 1001;
inline constexpr int IDC_GIVE_UP = 1003;
inline constexpr int IDC_STEP_ICON = 11013;
inline constexpr int IDC_ANIMATION = 11001;
inline constexpr int IDC_SERVER_VALUE = 11092;
inline constexpr int IDC_COMPANY_VALUE = 11093;
inline constexpr int IDC_VERSION_VALUE = 11094;
inline constexpr int IDC_COMPANY_LABEL = 11097;
inline constexpr int IDC_SERVER_LABEL = 11102;
inline constexpr int IDC_VERSION_LABEL = 11103;

// The server pages.
inline constexpr int IDC_SERVER = 1002;
inline constexpr int IDC_WINDOWS_AUTH = 11016;
inline constexpr int IDC_SQL_LOGIN_LABEL = 1015;
inline constexpr int IDC_SQL_LOGIN = 1013;
inline constexpr int IDC_SQL_PASSWORD_LABEL = 1016;
inline constexpr int IDC_SQL_PASSWORD = 4002;

// The company-database page.
inline constexpr int IDC_DB_LIST = 4003;
inline constexpr int IDC_DB_NEW = 4007;
inline constexpr int IDC_DB_CHOOSE = 4008;
inline constexpr int IDC_DB_NEW_NAME = 4009;

// The operator page.
inline constexpr int IDC_OPERATOR = 1005;
inline constexpr int IDC_OPERATOR_PASSWORD = 1006;

// The upgrade page.
inline constexpr int IDC_UPGRADE_TICK = 11103;
inline constexpr int IDC_UPGRADE_QUESTION = 11104;
inline constexpr int IDC_HEAD_PASSWORD_LABEL = 11105;
inline constexpr int IDC_HEAD_PASSWORD = 11106;

// The information page.
inline constexpr int IDC_INFO_LINES = 11000;
inline constexpr int IDC_PROGRESS = 11002;
inline constexpr int IDC_PROGRESS_SECOND = 11062;

// The error page.
inline constexpr int IDC_ERROR_TITLE = 11003;
inline constexpr int IDC_ERROR_TEXT = 11004;

// The change of password.
inline constexpr int IDC_PWD_BAND = 11071;
inline constexpr int IDC_PWD_ICON = 11013;
inline constexpr int IDC_PWD_CAPTION = 11072;
inline constexpr int IDC_PWD_USER = 11000;
inline constexpr int IDC_PWD_OLD = 11001;
inline constexpr int IDC_PWD_NEW = 11002;
inline constexpr int IDC_PWD_CONFIRM = 11003;
// The longest password an operator can type.
inline constexpr int kMaxPassword = 100;

} // namespace qx::login
