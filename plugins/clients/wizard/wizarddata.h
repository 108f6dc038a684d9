#pragma once
// What the new-client wizard's pages share, and its work on the company databases: testing the
// log-in to a server, listing the company databases of the sibling programs there that no client
// has yet, registering one as a client, and having a sibling program create a new one.

#include "interfaces/host.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_ptr.h"

#include <chrono>
#include <memory>
#include <string>

class QWidget;

namespace qx::entara {

class CCoPodmiot;
struct IStarterQX;
struct IProgramRunQX;

class CPodmiotWizData {
public:
    // Single mode: the client being added (its host is the wizard's); bulk mode: no client, the host given.
    CPodmiotWizData(CCoPodmiot* client, IFlgInstance* instance);

    // S_OK when the server takes the log-in; 0x80040E4D when it refuses it.
    HRESULT TestServerConnection();
    // Fills the databases list afresh; rows added before a failure stay.
    HRESULT ListUnregisteredDatabases();
    // 0 found and current, 1 the list is empty, E_FAIL no such row.
    HRESULT LocateDatabaseRow(long id);
    // Registers the row's database: single mode fills the client (saved unless its dialog follows),
    // bulk mode creates and saves a client of its own, unless its checks find something (the first
    // finding is the failure's cause).
    HRESULT RegisterSelectedDatabase(long id);
    HRESULT RegisterDatabaseAsNewClient();
    // The client's database, server and log-in, as the wizard has them.
    HRESULT SetClientDatabaseFields(ado::Recordset& client, const std::string& database);
    // Has the sibling program of the chosen forms create the company database (a payroll program adds
    // its part) and registers it; the window stays responsive meanwhile, with "Anuluj" and a time-out.
    // A failure carries its Polish cause as error information.
    HRESULT CreateCompanyDatabase();
    // The cause of an operation's failure, read right after it: its error information, else the text
    // of its result.
    static std::string FailureText(HRESULT hr);

    CCoPodmiot* m_pClient = nullptr;
    com::ComPtr<IFlgInstance> m_pInstance;
    bool m_bNewClient = true;
    bool m_bBulk = false;
    std::string m_strCompanyName;
    std::int32_t m_nBookkeeping = 0;
    std::int32_t m_nPayroll = 0;
    std::string m_strServer;
    std::string m_strUser;
    std::string m_strPassword;
    bool m_bWindowsAuth = false;
    // Id (1-based position in the administration object's list), FullName, Name, DBName (upper
    // case), TypKsieg, TypKadr.
    std::shared_ptr<ado::Recordset> m_pDatabases;
    bool m_bShowClientDialog = true;
    // How often a sibling program is asked whether it still runs, and how long it may run.
    std::chrono::milliseconds m_programPoll{1000};
    std::chrono::milliseconds m_programTimeout{std::chrono::minutes(10)};

private:
    // Fills a client object's main row with the database, synchronises and validates it, and saves
    // it unless its dialog follows. What the checks find stays in the client's list for the page that
    // shows it (S_FALSE); without such a page it does not hold the save back.
    HRESULT FillAndSave(IUnknown* client, const std::string& database, bool pageShowsErrors);
    std::string SelectedDatabaseName() const;
    // Starts the starter's program in the mode: the run, or base::Error with the cause.
    com::ComPtr<IProgramRunQX> StartSiblingProgram(IStarterQX& starter, long mode);
    // Waits for the run's end in a window over `parent`. A wait that times out or is cancelled, or a
    // run that cannot say whether it goes on, throws base::Error with the cause; the run's own result
    // does not.
    void WaitForSiblingProgram(IProgramRunQX& run, QWidget* parent);
    // The database of the company the run's program worked on, read through its automation.
    static std::string CreatedDatabaseName(IProgramRunQX& run);
};

} // namespace qx::entara
