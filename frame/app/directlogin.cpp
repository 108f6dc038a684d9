/*
 * Logs the session in directly: it opens the office database, finds the program user and writes
 * him and his missing rights into the host's login information. Login runs these steps in that
 * order and keeps the connection only when all of them succeed; ChangeOperator repeats the user
 * step on the kept connection, and GetConnection hands it out. The window made by Create shows
 * progress or the cause of a failure, with a button that asks the main window for another login.
 * The helpers report failures by exceptions, which the interface methods turn into result codes.
 */
#include "frame/app/directlogin.h"

#include "frame/config/commandids.h"
#include "framework/app/info.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/connection_string.h"
#include "platform/base/error.h"
#include "platform/base/format.h"
#include "platform/base/machine.h"
#include "platform/com/com_error.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "sql/schema.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quillon {

namespace {

// The rights of this program that the user has not been granted, with their names.
constexpr const char* kMissingRights =
    "SELECT qupr_Id, qupr_Nazwa FROM qpd_Uprawnienie WHERE qupr_Id NOT IN "
    "(SELECT quup_IdUprawnienie FROM qpd_UzytkUpraw WHERE quup_IdUzytkownik = ?)";
constexpr const char* kUser =
    "SELECT quz_Id, quz_Identyfikator, quz_Haslo FROM qpd_Uzytkownik WHERE quz_Identyfikator = ? AND quz_Status";
// Yields the same columns as the query by identifier, so identifyUser reads either result in the
// same way.
constexpr const char* kHeadUser =
    "SELECT quz_Id, quz_Identyfikator, quz_Haslo FROM qpd_Uzytkownik WHERE quz_Id = ? AND quz_Status";
constexpr std::int32_t kHeadUserId = 1;

// Runs a statement with exactly one question mark. The value travels as a parameter and not as
// part of the SQL text, so quotes in a user name need no escaping; its type must fit the given
// data type.
std::shared_ptr<qx::ado::Recordset> query(const std::shared_ptr<qx::ado::Connection>& connection, const char* sql,
                                          qx::ado::DataTypeEnum type, qx::com::Variant value)
{
    auto command = qx::ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText(sql);
    command->parameters().append(qx::ado::Command::createParameter("value", type, qx::ado::adParamInput, 0,
                                                                   std::move(value)));
    return command->execute();
}

std::string withCause(const std::string& text, const std::exception& cause)
{
    return text + "\n" + cause.what();
}

} // namespace

std::shared_ptr<qx::ado::Connection> openOfficeDatabase(const qx::app::CRtInfo& session)
{
    qx::ado::ConnectionString target;
    target.dataSource = session.ServerName();
    target.catalog = session.m_strDatabase.empty() ? kDefaultOfficeDatabase : session.m_strDatabase;
    target.applicationName = kApplicationName;
    target.workstation = qx::base::computerName();
    // Judged from the data source, which must therefore be set before this.
    const bool local = target.namesLocalServer();
    // On the local server the operating-system user logs in even if the session carries an SQL
    // login.
    target.trusted = local || session.m_bWindowsAuth;
    if (!target.trusted) {
        target.userId = session.m_strSqlLogin;
        target.password = session.m_strSqlPassword;
    }
    try {
        // Only a local database is created when missing; on another server a missing one ends in
        // the error below.
        if (local) {
            qx::ado::ConnectionString server = target;
            qx::sql::createDatabaseIfMissing(server.format(), target.catalog);
        }
        auto connection = qx::ado::Connection::create();
        connection->open(target.format());
        // Runs at every opening, so the scripts must bear being applied to a schema that is
        // already up to date.
        qx::sql::applyScripts(*connection, qx::sql::officeScripts());
        return connection;
    } catch (const std::exception& e) {
        // Whatever failed, the caller gets E_FAIL, with the database's name in the first line of
        // the text and the cause after it.
        throw qx::base::Error(E_FAIL, withCause("Nie można otworzyć bazy danych biura " +
                                                    qx::base::inQuotes(target.catalog) + ".", e));
    }
}

// Nothing is written to the host until the user has been found and accepted, so a refused user
// leaves the login information as it was.
void identifyUser(IUnknown* host, const std::shared_ptr<qx::ado::Connection>& connection)
{
    qx::com::ComPtr<IUnknown> hostPointer(host);
    const auto login = hostPointer.as<IFlgLoginInfo>();
    qx::com::Bstr userName;
    qx::com::check(login->get_UserName(&userName));
    // A session that names no user is the head user's, the owner of the office.
    const auto user = userName.empty() ? query(connection, kHeadUser, qx::ado::adInteger, kHeadUserId)
                                       : query(connection, kUser, qx::ado::adVarChar, userName.str());
    // An unknown user and an inactive one end here alike, since both queries ask for active users
    // only.
    if (user->eof())
        throw qx::base::Error(E_ACCESSDENIED,
                              "Nie ma aktywnego użytkownika programu " + qx::base::inQuotes(userName.str()) + ".");
    // Stored passwords are scrambled by the users manager, which the login manager brings; until
    // then only a user without a password logs in directly.
    if (!user->fields()["quz_Haslo"].value().toText().empty())
        throw qx::base::Error(E_ACCESSDENIED, "Użytkownik " + qx::base::inQuotes(userName.str()) +
                                                  " ma hasło, a logowanie z hasłem wymaga modułu logowania.");
    // Converted to a 32-bit integer whatever type the column came back with, as the host and the
    // rights query both take that.
    const auto userId = user->fields()["quz_Id"].value().converted(VT_I4).get<VT_I4>();
    qx::com::check(login->put_UserId(userId));
    // The identifier comes from the database, so a session that named no user now carries the head
    // user's.
    qx::com::check(login->put_UserName(user->fields()["quz_Identyfikator"].value().toText().c_str()));
    qx::com::check(login->put_Database(connection->defaultDatabase().c_str()));
    qx::com::check(login->put_CompanyName(connection->defaultDatabase().c_str()));
    // These are the rights not granted: a user with every right gives an empty set, one without
    // grants the whole list.
    const auto rights = query(connection, kMissingRights, qx::ado::adInteger, userId);
    qx::com::check(login->LoadRights(qx::ado::wrapRecordset(rights).get()));
}

namespace {

// The session as the host's login information holds it.
qx::app::CRtInfo sessionOf(IFlgLoginInfo& login)
{
    // A value the host fails to give keeps its default. An empty database name is then replaced
    // when the database is opened.
    qx::app::CRtInfo session;
    qx::com::Bstr text;
    if (SUCCEEDED(login.get_Server(&text))) session.m_strServer = text.str();
    if (SUCCEEDED(login.get_Database(&text))) session.m_strDatabase = text.str();
    if (SUCCEEDED(login.get_SqlLogin(&text))) session.m_strSqlLogin = text.str();
    if (SUCCEEDED(login.get_SqlPassword(&text))) session.m_strSqlPassword = text.str();
    long windows = 0;
    if (SUCCEEDED(login.get_WindowsAuth(&windows))) session.m_bWindowsAuth = windows != 0;
    return session;
}

} // namespace

CDirectLogin::~CDirectLogin()
{
    // The pointer clears itself if the parent window has already deleted this one, and deleting
    // null does nothing.
    delete m_pWindow.data();
}

HRESULT CDirectLogin::Login(IUnknown* loginInfo)
{
    if (!loginInfo) return E_INVALIDARG;
    try {
        qx::com::ComPtr<IUnknown> host(loginInfo);
        const auto login = host.as<IFlgLoginInfo>();
        ShowState("Logowanie do bazy danych biura…", false);
        // Held locally until the user is accepted: if either step throws, a connection from an
        // earlier login stays in use.
        auto connection = openOfficeDatabase(sessionOf(*login));
        identifyUser(loginInfo, connection);
        m_pConnection = std::move(connection);
        return S_OK;
    } catch (const std::exception& e) {
        // Without a window there is nowhere to show the cause, so the current exception is thrown
        // again inside the guard, which makes a result code of it. This works only within the
        // catch block.
        if (!m_pWindow) return qx::com::guarded([&] { throw; });
        ShowState(e.what(), true);
        return S_FALSE;
    }
}

HRESULT CDirectLogin::ChangeOperator(IUnknown* loginInfo)
{
    // Needs an earlier successful login, as only that sets the connection.
    if (!loginInfo || !m_pConnection) return E_INVALIDARG;
    return qx::com::guarded([&] { identifyUser(loginInfo, m_pConnection); });
}

HRESULT CDirectLogin::GetConnection(IDispatch** connection)
{
    if (!connection) return E_POINTER;
    *connection = nullptr;
    // Before a login this is a success with a null connection, so callers must check the pointer
    // as well as the code.
    if (!m_pConnection) return S_OK;
    return qx::ado::wrapConnection(m_pConnection)->QueryInterface(IDispatch::iid, reinterpret_cast<void**>(connection));
}

HRESULT CDirectLogin::GetWindow(QWidget** window)
{
    if (!window) return E_POINTER;
    *window = m_pWindow;
    return S_OK;
}

HRESULT CDirectLogin::Create(IFlgFrame* frame, IFlgInstance*)
{
    if (!frame) return E_INVALIDARG;
    QWidget* parent = nullptr;
    frame->GetWindow(&parent);
    auto* window = new QWidget(parent);
    window->hide();
    auto* layout = new QVBoxLayout(window);
    layout->addStretch();
    m_pState = new QLabel(window);
    m_pState->setAlignment(Qt::AlignCenter);
    m_pState->setWordWrap(true);
    layout->addWidget(m_pState);
    auto* retry = new QPushButton(QString::fromUtf8("Połącz ponownie"), window);
    retry->hide();
    // The click only posts the command to the top-level window, so the login starts from the
    // message loop after the click has been handled. With the window as context, the connection
    // ends when the window does.
    QObject::connect(retry, &QPushButton::clicked, window, [window] {
        qx::ui::postMessage(window->window(), WM_COMMAND, qx::frame::ID_LOGIN, 0);
    });
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_pRetry = retry;
    m_pWindow = window;
    return S_OK;
}

HRESULT CDirectLogin::Destroy()
{
    // Takes the label and the button along as children. All three pointers become null, so a
    // second call does nothing and later states are not shown.
    delete m_pWindow.data();
    return S_OK;
}

HRESULT CDirectLogin::GetText(long id, qx::com::Bstr* text)
{
    if (!text) return E_POINTER;
    *text = qx::com::Bstr(id == 0 ? "Logowanie" : "");
    return S_OK;
}

void CDirectLogin::ShowState(const std::string& text, bool canRetry)
{
    // No window has been created, or it is gone already: the state is dropped silently.
    if (!m_pState) return;
    m_pState->setText(QString::fromStdString(text));
    if (m_pRetry) m_pRetry->setVisible(canRetry);
    // Painted at once, because the login that follows holds this thread and an ordinary update
    // would wait until it is over.
    m_pState->repaint();
}

} // namespace quillon
