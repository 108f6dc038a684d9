/*
 * Holds what the wizard's pages enter and does the work behind them: tries the server login, lists
 * the server's company databases that no client uses, and ties a chosen or newly created database
 * to a client record. Listing fills m_pDatabases; registering moves its cursor to the chosen row
 * and reads the name there, so the list has to come first. Both the chosen and the created
 * database end in FillAndSave. Failures inside the operations come back as results, and
 * FailureText turns them into words for the user.
 */
#include "plugins/clients/wizard/wizarddata.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/connection.h"
#include "platform/ado/connection_string.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "interfaces/adminqx.h"
#include "plugins/clients/bulk/outsidecalls.h"
#include "plugins/clients/common/classes.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/interfaces.h"
#include "plugins/clients/common/programwait.h"
#include "plugins/clients/records/podmiot.h"

#include <QtCore/QString>
#include <QtWidgets/QApplication>

#include <set>

namespace qx::entara {

using com::Bstr;
using com::ComPtr;
using com::Variant;

namespace {

// A null string becomes an empty one, since std::string cannot be built from a null pointer.
std::string text(const Bstr& value) { return value.c_str() ? value.c_str() : ""; }

// Goes through QString so that letters outside ASCII are raised too; database names are compared
// in this form, without regard to case.
std::string upper(const std::string& value) { return QString::fromStdString(value).toUpper().toStdString(); }

// The statement's outcome as a result: a COM or database failure becomes its HRESULT, its cause the
// thread's error information (which the wizard's pages show).
template <class Work>
HRESULT guardedResult(Work&& work)
{
    return com::guarded(std::forward<Work>(work));
}

} // namespace

// The client pointer decides the mode: with a client the host comes from it, and the client dialog
// is to follow; without one the given instance is the host and the mode is bulk. The host's own
// login then prefills the server page, and a value that cannot be read is left as it was.
CPodmiotWizData::CPodmiotWizData(CCoPodmiot* client, IFlgInstance* instance)
    : m_pClient(client), m_pInstance(client ? client->HostInstance() : ComPtr<IFlgInstance>(instance)),
      m_bNewClient(client != nullptr), m_bBulk(client == nullptr), m_bShowClientDialog(client != nullptr)
{
    // Created but not opened, so LocateDatabaseRow can test its state even before a list has been
    // made.
    m_pDatabases = ado::Recordset::create();
    const auto login = m_pInstance ? m_pInstance.tryAs<IFlgLoginInfo>() : ComPtr<IFlgLoginInfo>();
    if (!login)
        return;
    Bstr value;
    if (SUCCEEDED(login->get_Server(&value)))
        m_strServer = text(value);
    long windowsAuth = 0;
    // Only a successful answer of exactly 1 means Windows authentication; a failed call counts as
    // an SQL login, and the name and password are then asked for.
    m_bWindowsAuth = SUCCEEDED(login->get_WindowsAuth(&windowsAuth)) && windowsAuth == 1;
    if (m_bWindowsAuth)
        return;
    if (SUCCEEDED(login->get_SqlLogin(&value)))
        m_strUser = text(value);
    if (SUCCEEDED(login->get_SqlPassword(&value)))
        m_strPassword = text(value);
}

// Opens a connection and drops it at once: only the outcome counts. It uses master, a database
// that every SQL Server has, because no company database has been chosen yet.
HRESULT CPodmiotWizData::TestServerConnection()
{
    flg::FlgWaitCursor wait;
    return guardedResult([&] {
        // The values travel in the descriptor, never spliced into the connection string's text.
        ado::ConnectionString descriptor;
        descriptor.provider = "SQLOLEDB.1";
        descriptor.dataSource = m_strServer;
        descriptor.catalog = "master";
        descriptor.trusted = m_bWindowsAuth;
        if (!m_bWindowsAuth) {
            descriptor.userId = m_strUser;
            descriptor.password = m_strPassword;
        }
        ado::Connection::create()->open(descriptor.format());
        return S_OK;
    });
}

// Builds the list in memory: collects the databases already held by clients on this server, then
// adds each company the administration object reports that is not among them. A failure part-way
// returns its error and leaves the rows added so far.
HRESULT CPodmiotWizData::ListUnregisteredDatabases()
{
    flg::FlgWaitCursor wait;
    return guardedResult([&] {
        // A new recordset drops the earlier list. ADO lets fields be appended only while the
        // recordset is closed, so all of them come before open().
        m_pDatabases = ado::Recordset::create();
        auto& fields = m_pDatabases->fields();
        fields.append("Id", ado::adInteger);
        fields.append("FullName", ado::adVarWChar, 128);
        fields.append("Name", ado::adVarWChar, 128);
        fields.append("DBName", ado::adVarWChar, 128);
        fields.append("TypKsieg", ado::adInteger);
        fields.append("TypKadr", ado::adInteger);
        m_pDatabases->open();

        // Normalized in a copy: the administration object below and the client record get the
        // server as it was entered.
        std::string server = m_strServer;
        NormalizeServerName(server);
        // A client stored under "(local)" is on this computer's server too.
        std::set<std::string> registered;
        // The rows come from the host's own office connection, not from the server chosen in the
        // wizard, and are filtered here because server names match only after normalizing.
        const auto rows = flg::boundCommand(interfaces::RequireOfficeConnection(m_pInstance.get()),
                                            "SELECT DISTINCT qkh_Serwer, qkh_BazaPodmiotu FROM qkh__Kontrahent", {})
                              ->execute();
        for (; !rows->eof(); rows->moveNext()) {
            // A null server is treated as an empty name and normalized like the others; a row with
            // a null database registers nothing.
            std::string clientServer = rows->fields()[0L].value().isNull() ? "" : rows->fields()[0L].value().toText();
            NormalizeServerName(clientServer);
            if (clientServer == server && !rows->fields()[1L].value().isNull())
                registered.insert(upper(rows->fields()[1L].value().toText()));
        }

        const auto admin = ComPtr<IAdminQX>::create(CLSID_AdminQX);
        com::check(admin->put_Serwer(m_strServer.c_str()), admin.get(), IAdminQX::iid);
        com::check(admin->put_AutWindows(m_bWindowsAuth ? 1 : 0), admin.get(), IAdminQX::iid);
        // Name and password are handed over only for an SQL login.
        if (!m_bWindowsAuth) {
            com::check(admin->put_Uzytkownik(m_strUser.c_str()), admin.get(), IAdminQX::iid);
            com::check(admin->put_Haslo(m_strPassword.c_str()), admin.get(), IAdminQX::iid);
        }
        ComPtr<IListaFirmQX> list;
        com::check(admin->get_ListaFirm(list.put()), admin.get(), IAdminQX::iid);
        long count = 0;
        com::check(list->get_Count(&count), list.get(), IListaFirmQX::iid);
        // The list counts from 1, and this position becomes the row's Id. Skipped companies leave
        // gaps: with three companies of which the second is registered, the rows have Ids 1 and 3.
        // An Id is therefore good only for the list it came from.
        for (long i = 1; i <= count; ++i) {
            ComPtr<IFirmaQX> company;
            // A company that cannot be fetched is passed over, whereas a property that cannot be
            // read (below) ends the whole listing with an error.
            if (FAILED(list->get_Item(i, company.put())) || !company)
                continue;
            Bstr fullName, name, database;
            long bookkeeping = 0, payroll = 0;
            const auto read = [&company](HRESULT hr) { com::check(hr, company.get(), IFirmaQX::iid); };
            read(company->get_NazwaPelna(&fullName));
            read(company->get_Nazwa(&name));
            read(company->get_NazwaBazy(&database));
            read(company->get_FormaKsieg(&bookkeeping));
            read(company->get_FormaKdrPl(&payroll));
            // The upper-case form serves the comparison and is also what the row keeps, so it is
            // the name that later reaches the client's record.
            const std::string databaseName = upper(text(database));
            if (registered.contains(databaseName))
                continue;
            m_pDatabases->addNew();
            fields["Id"].setValue(Variant(std::int32_t(i)));
            fields["FullName"].setValue(Variant(text(fullName)));
            fields["Name"].setValue(Variant(text(name)));
            fields["DBName"].setValue(Variant(databaseName));
            fields["TypKsieg"].setValue(Variant(std::int32_t(bookkeeping)));
            fields["TypKadr"].setValue(Variant(std::int32_t(payroll)));
            m_pDatabases->update();
        }
        return S_OK;
    });
}

// Moves the cursor to the row with this Id. S_OK means found, E_FAIL not found, and 1 that there
// is no open list or it is empty. As 1 also passes SUCCEEDED, callers have to compare with S_OK.
HRESULT CPodmiotWizData::LocateDatabaseRow(long id)
{
    return guardedResult([&]() -> HRESULT {
        if (m_pDatabases->state() != ado::adStateOpen || m_pDatabases->recordCount() <= 0)
            return 1;
        auto& fields = m_pDatabases->fields();
        // The row may be the current one already; then the cursor is not moved. Otherwise the
        // search starts from the first row, and a failed one leaves the cursor past the end.
        if (!m_pDatabases->eof() && !m_pDatabases->bof() && fields["Id"].value().converted(VT_I4).get<VT_I4>() == id)
            return S_OK;
        for (m_pDatabases->moveFirst(); !m_pDatabases->eof(); m_pDatabases->moveNext())
            if (fields["Id"].value().converted(VT_I4).get<VT_I4>() == id)
                return S_OK;
        return E_FAIL;
    });
}

// Only sets the values in the client's current row; storing them is left to FillAndSave or the
// client dialog.
HRESULT CPodmiotWizData::SetClientDatabaseFields(ado::Recordset& client, const std::string& database)
{
    return guardedResult([&] {
        auto& fields = client.fields();
        fields["qkh_BazaPodmiotu"].setValue(Variant(database));
        fields["qkh_Serwer"].setValue(Variant(m_strServer));
        fields["qkh_SQLAutWindows"].setValue(Variant(m_bWindowsAuth));
        fields["qkh_SQLUzytkownik"].setValue(Variant(m_strUser));
        fields["qkh_SQLHaslo"].setValue(Variant(m_strPassword));
        return S_OK;
    });
}

// Writes the database into the client, then runs Synchronizuj and Validate, each step only if the
// one before it succeeded. S_FALSE means the checks left errors for the page to show. S_OK does
// not prove that the client was saved: with m_bShowClientDialog set the record is left unsaved for
// the dialog.
HRESULT CPodmiotWizData::FillAndSave(IUnknown* client, const std::string& database, bool pageShowsErrors)
{
    return guardedResult([&]() -> HRESULT {
        const auto item = ComPtr<IUnknown>(client).as<IFlgItem>();
        ComPtr<IDispatch> rows;
        com::check(ComPtr<IUnknown>(client).as<IFlgDataSet>()->GetRecordset(kDefKontrahent, rows.put()));
        auto main = ado::recordsetOf(rows.get());
        if (!main)
            return E_POINTER;
        // The fields are written to the current row, so a cursor standing before or after the rows
        // is first put on one; an empty recordset is left alone.
        if ((main->eof() || main->bof()) && main->recordCount() > 0)
            main->moveFirst();
        // The database fields must be in place before the two calls below, so that they work on
        // the record with its new database.
        if (const HRESULT hr = SetClientDatabaseFields(*main, database); FAILED(hr))
            return hr;
        if (const HRESULT hr = ComPtr<IUnknown>(client).as<IPodmiot>()->Synchronizuj(); FAILED(hr))
            return hr;
        if (const HRESULT hr = item->Validate(); FAILED(hr))
            return hr;
        // The single mode's page shares the client's error list and shows what its checks found;
        // the bulk registration does not look at them.
        long errors = 0;
        if (pageShowsErrors && SUCCEEDED(item->GetErrorCount(&errors)) && errors > 0)
            return S_FALSE;
        return m_bShowClientDialog ? S_OK : item->Save();
    });
}

// Reads the cursor's row, so LocateDatabaseRow must have returned S_OK just before.
std::string CPodmiotWizData::SelectedDatabaseName() const
{
    return m_pDatabases->fields()["DBName"].value().toText();
}

HRESULT CPodmiotWizData::RegisterSelectedDatabase(long id)
{
    // Compared with S_OK and not tested by FAILED, because the result 1 for an empty list must
    // stop here too.
    if (const HRESULT hr = LocateDatabaseRow(id); hr != S_OK)
        return hr;
    // Without a client of its own, as in bulk mode, each call makes a new one.
    if (!m_pClient)
        return RegisterDatabaseAsNewClient();
    return FillAndSave(static_cast<IFlgItem*>(m_pClient), SelectedDatabaseName(), true);
}

// Creates an empty client through the host's data factory and gives it the database of the current
// row. Errors its checks list do not stop it; only a failed call does.
HRESULT CPodmiotWizData::RegisterDatabaseAsNewClient()
{
    return guardedResult([&] {
        ComPtr<IFlgItem> item;
        com::check(com::createInstance(kPodmiot.clsid, nullptr, IFlgItem::iid, item.putVoid()));
        const auto factory = ComPtr<IFlgInstance>(m_pInstance).as<IFlgDataFactory>();
        if (const HRESULT hr = item->New(factory.get(), Variant()); FAILED(hr))
            return hr;
        return FillAndSave(item.get(), SelectedDatabaseName(), false);
    });
}

// Has a sibling program create the database, waits for it, lets a payroll program add its part
// when one is needed, and then fills the client. Works on m_pClient, so it belongs to the single
// mode.
HRESULT CPodmiotWizData::CreateCompanyDatabase()
{
    flg::FlgWaitCursor wait;
    return guardedResult([&]() -> HRESULT {
        const ComPtr<IStarterQX> starter = CreateStarter();
        if (!starter)
            return E_POINTER;
        IStarterQX* object = starter.get();
        com::check(object->put_Serwer(m_strServer.c_str()), object, IStarterQX::iid);
        com::check(object->put_Baza(m_strCompanyName.c_str()), object, IStarterQX::iid);
        com::check(object->put_AutWindows(m_bWindowsAuth ? 1 : 0), object, IStarterQX::iid);
        com::check(object->put_SQLUzytkownik(m_bWindowsAuth ? "" : m_strUser.c_str()), object, IStarterQX::iid);
        com::check(object->put_SQLHaslo(m_bWindowsAuth ? "" : m_strPassword.c_str()), object, IStarterQX::iid);
        const unsigned flags = GetClientKindFlags(m_nBookkeeping, m_nPayroll);
        // One program creates the database, chosen in the order full ledger, simple books, full
        // payroll. Simple books with full payroll start kCodeTammer first and kCodeSolvane after
        // it; full payroll alone starts kCodeSolvane only. Small payroll without any of the three
        // gives 0 and so E_FAIL.
        const long first = flags & ckFullLedger    ? long(kCodeKelvex)
                           : flags & ckSimpleBooks ? long(kCodeTammer)
                           : flags & ckFullPayroll ? long(kCodeSolvane)
                                                   : 0L;
        if (!first)
            return E_FAIL;
        com::check(object->put_Program(first), object, IStarterQX::iid);
        std::string database;
        {
            // Covers both program runs and ends with this scope, before the client is filled.
            const ProgramRunBlock block(QApplication::activeWindow());
            const auto created = StartSiblingProgram(*object, kStartToCreateCompany);
            WaitForSiblingProgram(*created, block.wizard());
            // The name is asked for only after the wait, when the program has ended, and through
            // the same run object.
            database = CreatedDatabaseName(*created);

            // A payroll program of its own adds its part, unless the starter's program was that one;
            // one that cannot be started leaves the client without payroll.
            long current = 0;
            // Read back from the starter and not taken from `first`, so the test below goes by the
            // program the starter holds now.
            com::check(object->get_Program(&current), object, IStarterQX::iid);
            const long payroll = (flags & ckFullPayroll) && current != kCodeSolvane  ? long(kCodeSolvane)
                                 : (flags & ckSmallPayroll) && current != kCodeBrisel ? long(kCodeBrisel)
                                                                                      : 0L;
            if (payroll) {
                com::check(object->put_Program(payroll), object, IStarterQX::iid);
                ComPtr<IProgramRunQX> added;
                // Only the start is guarded. A wait that fails, is cancelled or times out still
                // ends the whole operation, before the client is filled.
                try {
                    added = StartSiblingProgram(*object, kStartToAddPayroll);
                } catch (const base::Error& e) {
                    qWarning("Program płacowy nie dopisał się do bazy danych %s: %s", database.c_str(), e.what());
                    m_nPayroll = 0;
                }
                if (added)
                    WaitForSiblingProgram(*added, block.wizard());
            }
        }
        return FillAndSave(static_cast<IFlgItem*>(m_pClient), database, true);
    });
}

// Prefers the description in the thread's error information to the general text for the result.
// Taking the information also clears it, so this is to be called once, on the same thread and
// before other COM calls can replace it.
std::string CPodmiotWizData::FailureText(HRESULT hr)
{
    if (const auto info = com::takeErrorInfo()) {
        Bstr description;
        if (SUCCEEDED(info->GetDescription(&description)) && !text(description).empty())
            return text(description);
    }
    return GetResultText(hr);
}

// Throws both when the start fails and when it succeeds without giving a run object, so callers
// never get a null one.
ComPtr<IProgramRunQX> CPodmiotWizData::StartSiblingProgram(IStarterQX& starter, long mode)
{
    ComPtr<IProgramRunQX> run;
    com::check(starter.Start(0, mode, run.put()), &starter, IStarterQX::iid);
    if (!run)
        throw base::Error(E_FAIL, "Program nie został uruchomiony.");
    return run;
}

void CPodmiotWizData::WaitForSiblingProgram(IProgramRunQX& run, QWidget* parent)
{
    // A program that cannot say whether it runs ends the wait, and the operation with its error.
    HRESULT asked = S_OK;
    // The poll keeps its last result in `asked`. A failed call reads as "not running", which ends
    // the wait as if the program had finished.
    const ProgramWaitResult waited = waitForProgram(parent,
                                                    {[&] {
                                                         VARIANT_BOOL running = VARIANT_FALSE;
                                                         asked = run.get_Dziala(&running);
                                                         return SUCCEEDED(asked) && running != VARIANT_FALSE;
                                                     },
                                                     QString::fromUtf8("Trwa zakładanie bazy danych podmiotu "
                                                                       "„%1”…")
                                                         .arg(QString::fromStdString(m_strCompanyName)),
                                                     m_programPoll, m_programTimeout});
    // Checked before the outcome of the wait, since a failed poll also looks like an ordinary end.
    com::check(asked, &run, IProgramRunQX::iid);
    // Cancelled or out of time: the program is told to close, its answer is ignored, and the
    // exception carries E_ABORT for the user's cancel and E_FAIL for the timeout.
    if (waited != ProgramWaitResult::ended) {
        long ignored = 0;
        com::ComPtr<IProgramRunQX>(&run).as<IProgramQX>()->Zamknij(&ignored);
        throw base::Error(waited == ProgramWaitResult::cancelled ? E_ABORT : E_FAIL,
                          waited == ProgramWaitResult::cancelled
                              ? "Zakładanie bazy danych podmiotu przerwano."
                              : "Program nie zakończył zakładania bazy danych podmiotu w wyznaczonym czasie.");
    }
    // The program tells its user itself how its run ended; its result is read, not judged.
    long result = 0;
    com::check(run.get_Wynik(&result), &run, IProgramRunQX::iid);
}

// Goes from the run to its automation object, from there to the program's company and to that
// company's database name. The name is returned as the program gives it, not raised to upper case
// as in the list.
std::string CPodmiotWizData::CreatedDatabaseName(IProgramRunQX& run)
{
    ComPtr<IAutomatyzacjaQX> automation;
    com::check(run.get_Automatyzacja(automation.put()), &run, IProgramRunQX::iid);
    ComPtr<IUnknown> object;
    com::check(automation->PodajObiekt(kFirmaProgramuQX, object.put()), automation.get(), IAutomatyzacjaQX::iid);
    const auto company = object.as<IFirmaProgramuQX>();
    Bstr database;
    com::check(company->get_NazwaBazy(&database), company.get(), IFirmaProgramuQX::iid);
    return text(database);
}

} // namespace qx::entara
