/*
 * Turns the log-in data set on CAdminQX into COM objects that list, open, archive and restore
 * company databases on a PostgreSQL server. Each object gets its own copy of the log-in when it is
 * made, so later changes to CAdminQX do not reach it, and connections are opened per operation
 * rather than kept. Opening a company finds the stored database name, logs on to that database and
 * copies the company's row into a CFirmaQX. The helpers throw; the interface methods that use them
 * catch and return an HRESULT with error text.
 */
#include "sim/admin/admin.h"

#include "platform/ado/command.h"
#include "sim/admin/companydatabase.h"

#include "platform/ado/connection.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/error.h"
#include "platform/ado/recordset.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "interfaces/backup.h"

#include <vector>

namespace qx::sim {

using com::Bstr;
using com::Variant;
using entara::IFirmaQX;
using entara::IFirmyQX;
using entara::IListaFirmQX;

namespace {

// The query in get_ListaFirm spells this prefix out in its LIKE pattern, so the two must change
// together.
constexpr std::string_view kMarkerPrefix = "qx-program=";
// Seconds. A status refresh walks many servers and must not wait long on one that does not answer.
// The local server refuses at once when it is down, so a wait there is a busy server: it keeps the
// connection's own time-out, as a log-in does.
constexpr long kRemoteConnectTimeout = 5;

} // namespace

// An empty database name is passed by the callers that read only pg_database, which can be seen
// from whichever database the log-in lands in.
std::shared_ptr<ado::Connection> logOn(const CAdminQX::Login& login, const std::string& database)
{
    ado::ConnectionString descriptor;
    descriptor.provider = "SQLOLEDB.1";
    descriptor.dataSource = login.server;
    descriptor.catalog = database;
    descriptor.trusted = login.windowsAuth;
    // With Windows authentication the user and password are left out, even if they were set
    // before.
    if (!login.windowsAuth) {
        descriptor.userId = login.user;
        descriptor.password = login.password;
    }
    if (!descriptor.namesLocalServer())
        descriptor.connectTimeout = kRemoteConnectTimeout;
    auto connection = ado::Connection::create();
    connection->open(descriptor.format());
    return connection;
}

// Finds how the server spells a database name that was given in any letter case; PostgreSQL tells
// case apart when a client connects. If nothing matches, the name comes back as it was given, and
// a log-on with it then fails with the server's own message.
std::string storedName(const CAdminQX::Login& login, const std::string& database)
{
    auto command = ado::Command::create();
    command->setActiveConnection(logOn(login, ""));
    command->setCommandType(ado::adCmdText);
    // Names that differ only in case can exist side by side. The second comparison sorts true
    // first, so for "firma" an existing "firma" wins over "FIRMA"; only the first row is read.
    command->setCommandText("SELECT datname FROM pg_database WHERE upper(datname) = upper(?) ORDER BY datname = ? DESC");
    // The question marks are filled by position, so the same name is bound twice.
    for (const char* name : {"p1", "p2"})
        command->parameters().append(ado::Command::createParameter(name, ado::adVarWChar, ado::adParamInput,
                                                                   static_cast<long>(database.size()),
                                                                   com::Variant(database)));
    const auto rows = command->execute();
    return rows->eof() ? database : rows->fields()[0L].value().toText();
}

namespace {

com::ComPtr<IDbBackupMan> backupManager()
{
    com::ComPtr<IDbBackupMan> manager;
    com::check(com::createInstance(CLSID_CoDbBackupMan, nullptr, IDbBackupMan::iid, manager.putVoid()));
    return manager;
}

// The backup manager's failure with its own words.
void checkBackup(HRESULT hr, const char* what)
{
    // S_FALSE counts as success here, so a user who gave up is not reported as a failure; callers
    // tell it from S_OK themselves.
    if (SUCCEEDED(hr))
        return;
    // The error text belongs to the thread's last failed COM call, so it is fetched before
    // anything else can replace it.
    com::Bstr cause;
    if (const auto info = com::takeErrorInfo())
        info->GetDescription(&cause);
    // A Bstr without text may give a null pointer, from which a std::string must not be built.
    const std::string because = cause.c_str() ? cause.c_str() : "";
    throw base::Error(hr, std::string(what) + (because.empty() ? "" : " (" + because + ")"));
}

// The company's data, read once when the database is opened.
class CFirmaQX : public com::Implements<com::SupportsErrorInfo<IFirmaQX>, IFirmaQX> {
public:
    CFirmaQX(CAdminQX::Login login, std::string database, ado::Recordset& row, const Variant& archived)
        : m_login(std::move(login)), m_database(std::move(database))
    {
        // The order of this list is the contract with the getters, which read by index: fi_NIP is
        // third, so get_NIP asks for text(2). A new column belongs at the end, or the indexes
        // after it must move too.
        for (const char* column : {"fi_Nazwa", "fi_NazwaPelna", "fi_NIP", "fi_Adres", "fi_Miejscowosc", "fi_Kod",
                                   "fi_Wojewodztwo", "fi_Panstwo", "fi_UrzadSkarbowy", "fi_Telefon", "fi_EMail",
                                   "fi_Wersja"})
            m_texts.push_back(row.fields()[column].value().toText());
        m_bookkeeping = row.fields()["fi_FormaKsieg"].value().converted(VT_I4).get<VT_I4>();
        m_payroll = row.fields()["fi_FormaKdrPl"].value().converted(VT_I4).get<VT_I4>();
        // Without a stamp the member stays an empty Variant, and get_DataArchiwum hands that out.
        if (!archived.isNull() && !archived.isEmpty())
            m_archived = archived.converted(VT_DATE);
        m_office = row.fields()["fi_BiuroRachunkowe"].value().converted(VT_BOOL).get<VT_BOOL>() != VARIANT_FALSE;
    }

    HRESULT get_Nazwa(Bstr* value) override { return text(0, value); }
    HRESULT get_NazwaPelna(Bstr* value) override { return text(1, value); }
    HRESULT get_NIP(Bstr* value) override { return text(2, value); }
    HRESULT get_Adres(Bstr* value) override { return text(3, value); }
    HRESULT get_Miejscowosc(Bstr* value) override { return text(4, value); }
    HRESULT get_Kod(Bstr* value) override { return text(5, value); }
    HRESULT get_Wojewodztwo(Bstr* value) override { return text(6, value); }
    HRESULT get_Panstwo(Bstr* value) override { return text(7, value); }
    HRESULT get_UrzadSkarbowy(Bstr* value) override { return text(8, value); }
    HRESULT get_Telefon(Bstr* value) override { return text(9, value); }
    HRESULT get_EMail(Bstr* value) override { return text(10, value); }
    HRESULT get_Wersja(Bstr* value) override { return text(11, value); }
    HRESULT get_FormaKsieg(long* value) override { return number(m_bookkeeping, value); }
    HRESULT get_FormaKdrPl(long* value) override { return number(m_payroll, value); }
    HRESULT get_NazwaBazy(Bstr* value) override
    {
        if (!value)
            return E_POINTER;
        *value = Bstr(m_database);
        return S_OK;
    }
    // The date is the one read when the company was opened. An archive made through this object
    // does not change it; open the company again to see the new one.
    HRESULT get_DataArchiwum(Variant* value) override
    {
        if (!value)
            return E_POINTER;
        *value = m_archived;
        return S_OK;
    }
    HRESULT get_BiuroRachunkowe(VARIANT_BOOL* value) override
    {
        if (!value)
            return E_POINTER;
        *value = m_office ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // The archive where the user chooses, in the backup manager's dialogs, then the stamp of the last
    // archive with the user's name, written by the backup manager as after every archive. S_FALSE when
    // the user gave up.
    HRESULT Archiwizuj(const char* user) override
    {
        try {
            const auto manager = backupManager();
            // The log-in goes along with the call because the backup manager makes its own
            // connection; m_texts[0] is the company's name from fi_Nazwa.
            const HRESULT made =
                manager->BackupUI(nullptr, m_login.server.c_str(), m_login.user.c_str(), m_login.password.c_str(),
                                  m_login.windowsAuth ? 1 : 0, m_database.c_str(), m_texts[0].c_str());
            checkBackup(made, "Nie można zarchiwizować bazy danych");
            // Only a finished archive gets a stamp; after S_FALSE there is nothing to date. If the
            // stamp fails, the method returns an error although the archive exists, and the
            // message says so.
            if (made == S_OK)
                checkBackup(manager->UpdateBackupInfo(m_login.server.c_str(), m_login.user.c_str(),
                                                      m_login.password.c_str(), m_database.c_str(),
                                                      m_login.windowsAuth ? 1 : 0, user ? user : ""),
                            "Archiwum zapisano, lecz nie zapisano daty archiwizacji");
            return made;
        } catch (const std::exception& e) {
            return com::reportError(E_FAIL, std::string("Archiwizacja bazy danych ") + m_database + ": " + e.what(),
                                    IFirmaQX::iid);
        }
    }

private:
    // The index is not checked: the getters pass fixed numbers from 0 to 11, one for each column
    // read in the constructor.
    HRESULT text(std::size_t index, Bstr* value) const
    {
        if (!value)
            return E_POINTER;
        *value = Bstr(m_texts[index]);
        return S_OK;
    }
    static HRESULT number(long source, long* value)
    {
        if (!value)
            return E_POINTER;
        *value = source;
        return S_OK;
    }

    CAdminQX::Login m_login;
    std::string m_database;
    std::vector<std::string> m_texts;
    long m_bookkeeping = 0;
    long m_payroll = 0;
    Variant m_archived;
    bool m_office = false;
};

// Logs on twice: first to find the stored name, then to the database itself. The object returned
// holds copied values and no recordset, so the connection can end with this function.
com::ComPtr<IFirmaQX> openCompany(const CAdminQX::Login& login, const std::string& requested)
{
    const std::string database = storedName(login, requested);
    const auto connection = logOn(login, database);
    // to_regclass gives null for a table that does not exist instead of failing, so one query
    // reads the company and tells whether the stamp's table is there. The name is in small letters
    // because PostgreSQL folds unquoted names, so it is the same table as pd_Parametr below.
    const auto row = connection->execute("SELECT to_regclass('pd_parametr') IS NOT NULL AS stamped, * FROM pd_Firma LIMIT 1");
    if (row->eof())
        throw base::Error(E_FAIL, "Baza danych " + database + " nie zawiera danych firmy.");
    // The stamp of the last archive, which a database not yet converted does not keep.
    Variant archived;
    // Asking for the stamp without its table would be an error and would keep the whole company
    // from opening.
    if (row->fields()["stamped"].value().converted(VT_BOOL).get<VT_BOOL>() != VARIANT_FALSE) {
        const auto stamp = connection->execute("SELECT pdp_ArchDataOst FROM pd_Parametr LIMIT 1");
        if (!stamp->eof())
            archived = stamp->fields()[0L].value();
    }
    return com::makeObject<CFirmaQX>(login, database, *row, archived);
}

// Reaches companies by database name. Making the object does not touch the server, so a wrong
// log-in shows only when a method first connects.
class CFirmyQX : public com::Implements<com::SupportsErrorInfo<IFirmyQX, entara::IBazyQX>, IFirmyQX, entara::IBazyQX> {
public:
    explicit CFirmyQX(CAdminQX::Login login) : m_login(std::move(login)) {}

    HRESULT Otworz(const char* database, IFirmaQX** company) override
    {
        if (!company || !database)
            return E_POINTER;
        *company = nullptr;
        // Built ahead of the try block because both handlers below need it.
        const std::string failure = std::string("Nie można otworzyć bazy danych podmiotu ") + database + ": ";
        try {
            *company = openCompany(m_login, database).detach();
            // The reference was detached into the caller's pointer, so the caller must release it.
            // After a failure the pointer stays null, as set above.
            return S_OK;
        } catch (const ado::DbException& e) {
            // The handler for database errors has to come before the general one: it alone can
            // turn the error into a result that tells the caller why access failed.
            return com::reportError(companyAccessResult(e), failure + e.what(), IFirmyQX::iid);
        } catch (const std::exception& e) {
            return com::reportError(E_FAIL, failure + e.what(), IFirmyQX::iid);
        }
    }
    // The database as the archive the user chooses in the backup manager's dialog holds it, replacing
    // what it holds now once the user agreed. The manager's answer: S_FALSE when the user gave up,
    // kRestoreFailedInDialog when its dialog was closed after a failed restore.
    HRESULT Odtworz(const char* database) override
    {
        if (!database)
            return E_POINTER;
        try {
            // A database that is not on the server keeps the name as given, so a lost one can be
            // restored under that name.
            const std::string stored = storedName(m_login, database);
            // The manager and the company name are temporaries that live until the whole call has
            // returned, so the text pointers passed in stay valid during the dialog.
            const HRESULT restored =
                backupManager()->RestoreUI(nullptr, m_login.server.c_str(), m_login.user.c_str(),
                                           m_login.password.c_str(), m_login.windowsAuth ? 1 : 0, stored.c_str(),
                                           companyName(stored).c_str());
            checkBackup(restored, "Nie można odtworzyć bazy danych");
            return restored;
        } catch (const std::exception& e) {
            return com::reportError(E_FAIL, std::string("Odtwarzanie bazy danych ") + database + ": " + e.what(),
                                    IFirmyQX::iid);
        }
    }
    HRESULT get_Item(const char* database, entara::IBazaQX** item) override
    {
        return openCompanyDatabase(m_login, database, item);
    }

private:
    // The name of the company whose database is restored; empty, and the dialogs name the database,
    // when the database cannot be read: a damaged or missing one is what a restore is for.
    std::string companyName(const std::string& database) const
    {
        try {
            const auto row = logOn(m_login, database)->execute("SELECT fi_Nazwa FROM pd_Firma LIMIT 1");
            return row->eof() ? std::string() : row->fields()[0L].value().toText();
        } catch (const std::exception&) {
            return {};
        }
    }

    CAdminQX::Login m_login;
};

// Holds the database names as they were when the list was read. A company is opened only when its
// item is asked for, so a database that cannot be opened spoils its own item and not the list.
class CListaFirmQX : public com::Implements<com::SupportsErrorInfo<IListaFirmQX>, IListaFirmQX> {
public:
    CListaFirmQX(CAdminQX::Login login, std::vector<std::string> databases)
        : m_login(std::move(login)), m_databases(std::move(databases))
    {
    }
    HRESULT get_Count(long* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<long>(m_databases.size());
        return S_OK;
    }
    HRESULT get_Item(long index, IFirmaQX** company) override
    {
        if (!company)
            return E_POINTER;
        *company = nullptr;
        // Items count from 1: in a list of three, 1 to 3 are valid and 0 and 4 are refused. The
        // check is made on the signed value, before the cast could turn a negative index into a
        // huge one.
        if (index < 1 || index > static_cast<long>(m_databases.size()))
            return E_INVALIDARG;
        try {
            *company = openCompany(m_login, m_databases[static_cast<std::size_t>(index - 1)]).detach();
            return S_OK;
        } catch (const std::exception& e) {
            return com::reportError(E_FAIL, e.what(), IListaFirmQX::iid);
        }
    }

private:
    CAdminQX::Login m_login;
    std::vector<std::string> m_databases;
};

// Copies the text, so the caller's buffer may go afterwards; a null pointer clears the setting.
HRESULT storeText(std::string& target, const char* value)
{
    target = value ? value : "";
    return S_OK;
}

} // namespace

// The mark that get_ListaFirm looks for in a database's comment: kind 3 gives "qx-program=3". The
// listing accepts whatever follows the equals sign, so it finds databases of every kind.
std::string companyMarker(long programKind) { return std::string(kMarkerPrefix) + std::to_string(programKind); }

HRESULT CAdminQX::put_Serwer(const char* server) { return storeText(m_login.server, server); }
HRESULT CAdminQX::put_Uzytkownik(const char* user) { return storeText(m_login.user, user); }
HRESULT CAdminQX::put_Haslo(const char* password) { return storeText(m_login.password, password); }

HRESULT CAdminQX::put_AutWindows(long windowsAuth)
{
    m_login.windowsAuth = windowsAuth != 0;
    return S_OK;
}

// The object takes the log-in as it stands now, so the server, user and password must be set
// before this call.
HRESULT CAdminQX::get_Firmy(IFirmyQX** companies)
{
    if (!companies)
        return E_POINTER;
    *companies = com::makeObject<CFirmyQX>(m_login).detach();
    return S_OK;
}

HRESULT CAdminQX::get_Wersja(com::Bstr* version)
{
    if (!version)
        return E_POINTER;
    *version = com::Bstr(kPlatformVersion);
    return S_OK;
}

HRESULT CAdminQX::get_ListaFirm(IListaFirmQX** list)
{
    if (!list)
        return E_POINTER;
    *list = nullptr;
    try {
        const auto connection = logOn(m_login, "");
        // shobj_description reads the comment kept on the database. One without a comment gives
        // null, which LIKE does not match, so unmarked databases stay off the list.
        const auto rows = connection->execute(
            "SELECT datname FROM pg_database WHERE shobj_description(oid, 'pg_database') LIKE 'qx-program=%' "
            "ORDER BY datname");
        // The names are collected before the list object is made, so it needs neither the
        // recordset nor the connection later.
        std::vector<std::string> databases;
        for (; !rows->eof(); rows->moveNext())
            databases.push_back(rows->fields()[0L].value().toText());
        *list = com::makeObject<CListaFirmQX>(m_login, std::move(databases)).detach();
        return S_OK;
    } catch (const std::exception& e) {
        return com::reportError(E_FAIL, std::string("Nie można odczytać listy baz danych podmiotów: ") + e.what(),
                                IAdminQX::iid);
    }
}

} // namespace qx::sim
