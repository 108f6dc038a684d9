#pragma once
// Objects of the office's plug-ins that the main program calls by class: the working period the
// program keeps for the client services, the bulk operations over many clients, the archive-on-exit
// question and the complex backup that answers it.
//
// Conventions as in host.h: text goes in as `const char*` (UTF-8, nullptr the null string) and comes
// out through `qx::com::Bstr*`; windows are `QWidget*`.

#include "interfaces/host.h"

#include <string>
#include <utility>
#include <vector>

// The working period (year and month) of the main program. The same GUID marks the change event
// the program broadcasts to the services: kind 0 with the first day of the period as VT_DATE.
struct IQvOkres : IUnknown {
    static constexpr IID iid = qx::base::guid("{1DD9DEBF-7985-45DA-A985-3298FB35DE97}");

    virtual HRESULT GetRok(long* year) = 0;
    virtual HRESULT GetMiesiac(long* month) = 0;
};

// The bulk operations of the client plug-in: wizards over many clients, and the data updates.
struct IOperacjeQv : IUnknown {
    static constexpr IID iid = qx::base::guid("{998A7830-3F6A-4A08-991D-9AFA51578A44}");

    // `instance` is the host instance, which the object asks for IFlgInstance.
    virtual HRESULT DeklaracjeSkarbowe(IUnknown* instance, QWidget* parent) = 0;
    virtual HRESULT DeklaracjeZUS(IUnknown* instance, QWidget* parent) = 0;
    virtual HRESULT WydrukKPiR(IUnknown* instance, QWidget* parent) = 0;
    virtual HRESULT ParametrySlowniki(IUnknown* instance, QWidget* parent) = 0;
    virtual HRESULT ZbiorczaAktualizacjaDanych(IUnknown* instance, VARIANT_BOOL statuses, VARIANT_BOOL clientData,
                                               VARIANT_BOOL activeOnly) = 0;
    virtual HRESULT AktualizacjaDanychKlienta(IUnknown* instance, const qx::com::Variant& clientId) = 0;
};

inline constexpr CLSID CLSID_CoOperacjeQv = qx::base::guid("{DAD292F7-D6C3-4D75-A9AA-E3CF262C5986}");

// Whether the office database is to be archived when the program closes, and the question to ask.
struct IBackupOnExit : IDispatch {
    static constexpr IID iid = qx::base::guid("{0B2C8CA7-9670-448C-BBD1-4BF61862523A}");

    virtual HRESULT ReadParameters(IDispatch* connection) = 0;
    virtual HRESULT GetArchiveOnExit(BOOL* archive) = 0;
    virtual HRESULT GetConfirmArchive(qx::com::Bstr* message, BOOL* confirm) = 0;
};

inline constexpr CLSID CLSID_CoBackupOnExit = qx::base::guid("{E7600408-9833-4C74-8F2E-15BD0ACC1E2D}");

// Backup, restore and password check of many databases in the complex archive.
struct IComplexBackup : IUnknown {
    static constexpr IID iid = qx::base::guid("{62626A72-D9A2-4EBC-A1E2-C8C578707094}");

    virtual HRESULT Init(IUnknown* instance, BOOL reset) = 0;
    virtual HRESULT InitDirect(IDispatch* connection, long userId, const char* server, const char* sqlUser,
                               const char* sqlPassword, BOOL loginSecure, const char* database,
                               const char* companyName) = 0;
    virtual HRESULT Backup(IDispatch* databases, const char* workingFolder, const char* archiveFolder,
                           const char* archiveName, BOOL compress, BOOL overwrite, unsigned long maxSectorsPerVolume,
                           const char* password) = 0;
    virtual HRESULT Restore(const char* workingFolder, const char* archiveFolder, const char* archiveName,
                            const char* password) = 0;
    // S_OK when the wizard ended with Finish.
    virtual HRESULT BackupUI() = 0;
    virtual HRESULT RestoreUI() = 0;
    // From any thread: stops the run in hand; in a run with its dialogs only after the user said Yes
    // (asked once), S_FALSE on No.
    virtual HRESULT Abort() = 0;
    virtual HRESULT CheckPassword(const char* archive, const char* password, BOOL* correct) = 0;
    virtual HRESULT PutUserId(long id) = 0;
};

// The progress of a complex run, fired synchronously to every connected sink on the thread of the
// call that reports.
struct IComplexTaskEvents : IUnknown {
    static constexpr IID iid = qx::base::guid("{49695028-D1BC-4C07-A139-441E87EA680C}");

    virtual HRESULT Message(const char* msg) = 0;
    virtual HRESULT PercentComplete(long percent) = 0;
    virtual HRESULT PercentComplete2(long percent) = 0;
    virtual HRESULT ProcessStarted(const char* task) = 0;
    virtual HRESULT ProcessCompleted(const char* description) = 0;
};

// Conversion of many client company databases to the current version of their programs, each
// through the administration object of its server. Its progress goes to IComplexTaskEvents sinks.
struct IComplexUpgrade : IUnknown {
    static constexpr IID iid = qx::base::guid("{5E5D56D7-21BA-4D27-A2CC-69EB57A5C621}");

    // The host instance; E_INVALIDARG without one, E_FAIL for an object that is none.
    virtual HRESULT Init(IUnknown* instance) = 0;
    // Converts every database of the recordset ("Id", "Server", "SQLUser", "SQLPass", "DbName",
    // "PdmFullName", "LoginSecure"). kComplexTaskAborted after Abort; S_OK once the list was gone
    // through, also when some conversions failed (the events and the log name those).
    virtual HRESULT Upgrade(IDispatch* databases) = 0;
    // The conversion wizard; S_OK when it ended with a run, S_FALSE otherwise.
    virtual HRESULT UpgradeUI() = 0;
    // From any thread: stops the conversion in hand and the run after it; E_POINTER when no database
    // is being converted (the run still stops before the next one).
    virtual HRESULT Abort() = 0;
};

inline constexpr CLSID CLSID_CoComplexUpgrade = qx::base::guid("{780B8172-27C3-4C39-B7F8-6AFA28E10AD2}");
// A complex run the user stopped.
inline constexpr HRESULT kComplexTaskAborted = static_cast<HRESULT>(0x80041322u);
// Some databases of a complex run failed; the others were done.
inline constexpr HRESULT kSomeDatabasesFailed = static_cast<HRESULT>(0x80041340u);

// Switches the operation log of a complex run on.
struct IReportCreator : IUnknown {
    static constexpr IID iid = qx::base::guid("{4DB52727-2571-41D0-A2A3-CFEB2C2D0A8F}");

    virtual HRESULT EnableReport(BOOL on) = 0;
};

// The operation log: one operation per bulk run, one row per database it touched. Init binds the
// object to the host (its main connection and user); a caller without a host puts the connection
// and the user instead. Every value reaches the database bound.
struct IRaport : IUnknown {
    static constexpr IID iid = qx::base::guid("{49EDC95A-D38E-467E-8420-6DCD138EB662}");

    virtual HRESULT Init(IUnknown* instance) = 0;
    // Opens an operation dated now (or at the date put_Data fixed) and answers its key; open log
    // views are told of it.
    virtual HRESULT NowaOperacja(const char* name, const char* period, long* id) = 0;
    // The row of one database: a client's key, or kOfficeDatabaseClient.
    virtual HRESULT DodajSzczegol(long operation, long client, const char* status) = 0;
    // Every row of the operation gets the status.
    virtual HRESULT UstawStatusy(long operation, const char* status) = 0;
    virtual HRESULT put_Connection(IDispatch* connection) = 0;
    // kNoLogUser (0x80000000): no user; the operation is stored without one (NULL).
    virtual HRESULT put_IdUzytkownik(long user) = 0;
    // Fixes the date of every later operation of this object.
    virtual HRESULT put_Data(DATE date) = 0;
};

// An operation as a log holds it, with its rows in order (client, status), to be carried into a
// copy of the log made while it was running.
struct LoggedOperation {
    long id = 0;
    std::string name; // with its mark, if any
    DATE date = 0;
    long user = 0; // kNoLogUser: nobody
    std::vector<std::pair<long, std::string>> rows;
};

// An operation of a run that writes its rows as it goes. It bears the running mark until its run
// closes it, and a lock of the log's session holds it meanwhile, so that one whose run was killed is
// told apart: the sweep of killed runs' leftovers, the next run that opens an operation and the log
// view mark it interrupted.
struct IRaport2 : IUnknown {
    static constexpr IID iid = qx::base::guid("{EB012C17-558D-4EDC-81E5-95CBEE4CE9A3}");

    // As NowaOperacja, the operation marked running; those of runs that ended without closing theirs
    // are marked interrupted first.
    virtual HRESULT OtworzOperacje(const char* name, const char* period, long* id) = 0;
    // The run is over: the operation loses its mark and its lock.
    virtual HRESULT ZamknijOperacje(long operation) = 0;
    // The run stopped before its end (the user stopped it, or it failed): the operation bears the
    // interrupted mark, as a killed run's does, and loses its lock.
    virtual HRESULT PrzerwijOperacje(long operation) = 0;
    // The operation with its rows; S_FALSE when the log holds none of that key.
    virtual HRESULT PodajOperacje(long operation, LoggedOperation* entry) = 0;
    // The operation of the entry's key, date (to the second) and user takes the entry's name and rows,
    // all at once; S_FALSE when the log holds no such operation.
    virtual HRESULT PrzeniesOperacje(const LoggedOperation& entry) = 0;
    // The operations of runs that ended without closing theirs are marked interrupted: the sweep of
    // what killed runs left does it at once.
    virtual HRESULT OznaczPrzerwane() = 0;
    // A killed run's operation whose work stands whole: closed as its run closes it, whether it bears
    // the running mark still or was marked interrupted since.
    virtual HRESULT DokonczOperacje(long operation) = 0;
};

inline constexpr CLSID CLSID_CoRaport = qx::base::guid("{475FA4B1-B106-447F-9CAF-F0EFD4CD0C2A}");
inline constexpr long kOfficeDatabaseClient = -1;
inline constexpr long kNoLogUser = static_cast<long>(static_cast<std::int32_t>(0x80000000u));
// The status of a database whose part of a run failed.
inline constexpr const char* kOperationFailedStatus = "OPERACJA NIEUDANA";

// The scheduled complex backup: a task of the system's scheduler that starts the backup runner with
// a parameter file, found, edited and deleted by its name.
struct IComplexBackupTaskManager : IUnknown {
    static constexpr IID iid = qx::base::guid("{BC5851A9-016A-4B94-BCE4-F12685EA3469}");

    // S_OK when the scheduler runs; a failure with its cause when tasks would never start.
    virtual HRESULT StartTaskManager() = 0;
    virtual HRESULT AddTask(const char* taskName) = 0;
    // The task's dialog; S_OK when confirmed, S_FALSE when cancelled.
    virtual HRESULT EditTask(IUnknown* instance, QWidget* parent, const char* taskName) = 0;
    // S_FALSE when there was no such task.
    virtual HRESULT DeleteTask(const char* taskName) = 0;
    // S_OK when the task exists and starts the backup runner, else S_FALSE.
    virtual HRESULT FindTask(const char* taskName) = 0;
    // Writes a task's parameter file: the office's connection string (its password in the stored
    // form), the folders, the switches, the databases of the list (a recordset of "Id", "Server",
    // "SQLUser", "SQLPass", "DbName", "LoginSecure", "PdmFullName", the office's own first; only that
    // one is kept with all databases) and the program user. S_OK when written; S_FALSE when not, the
    // cause in the error information.
    virtual HRESULT SaveParameters(const char* filePath, const char* connectionString, const char* workingFolder,
                                   const char* archiveFolder, long compress, long allDatabases, long overwrite,
                                   IDispatch* databases, long userId) = 0;
    // Reads a task's parameter file: the office's connection string (as written), the folders, the
    // switches, the program user and the databases to back up in a recordset of the same fields,
    // standing on the office's own row first, each with the credentials the office keeps for it now
    // (with all databases every client database the office knows, by full name). S_OK when read;
    // S_FALSE when not, the cause in the error information, the string and recordset outputs untouched;
    // E_INVALIDARG when an output is missing.
    virtual HRESULT ReadParameters(const char* filePath, qx::com::Bstr* connectionString, qx::com::Bstr* workingFolder,
                                   qx::com::Bstr* archiveFolder, long* compress, long* overwrite, IDispatch** databases,
                                   long* userId) = 0;
};

inline constexpr CLSID CLSID_CoComplexBackupTaskManager = qx::base::guid("{166A1989-5B37-4508-BFAB-F5100C5DE59B}");

inline constexpr CLSID CLSID_CoComplexBackup = qx::base::guid("{0DAB86AB-F193-473B-B4EF-A6462E3530DC}");

// The office's own company data: its getters, and its telephones and faxes edited through the phone
// dialog. Results of the getters: S_FALSE when there is no such value (the text untouched).
struct IQvDanePodmiotu : IDispatch {
    static constexpr IID iid = qx::base::guid("{F814F629-3338-469D-8B8A-1E987142F771}");

    virtual HRESULT DodajTelefonUI(long* id) = 0;
    virtual HRESULT EdytujTelefonUI(long id) = 0;
    virtual HRESULT UsunTelefon(long id) = 0;
    virtual HRESULT NazwaPelna(qx::com::Bstr* value) = 0;
    virtual HRESULT Adres(qx::com::Bstr* value) = 0;
    virtual HRESULT Kod(qx::com::Bstr* value) = 0;
    virtual HRESULT Miejscowosc(qx::com::Bstr* value) = 0;
    virtual HRESULT Wojewodztwo(qx::com::Bstr* value) = 0;
    virtual HRESULT NIP(qx::com::Bstr* value) = 0;
    virtual HRESULT Telefon(qx::com::Bstr* value) = 0;
    virtual HRESULT Faks(qx::com::Bstr* value) = 0;
    virtual HRESULT Email(qx::com::Bstr* value) = 0;
    virtual HRESULT UstawWymagane(long required) = 0;
};

inline constexpr CLSID CLSID_CoQvDanePodmiotu = qx::base::guid("{1368BB9C-1DA6-4F0C-91EF-2AF368310AB5}");

// The dictionary hub of the dictionaries plug-in: IdSlownik chooses the dictionary (1001 client
// groups, 1002 client features, 1003 process groups, 1004 processes, 1005 personnel), IFlgView's
// Create shows its list dialog (S_OK when closed with "Zamknij").
struct IAdministracja : IUnknown {
    static constexpr IID iid = qx::base::guid("{D5D9FF79-3B10-4823-96E4-1C540859DFBC}");

    virtual HRESULT put_IdSlownik(long dictionary) = 0;
};

inline constexpr CLSID CLSID_CoAdministracja = qx::base::guid("{8AE2CD88-3B64-4CC8-9C15-9364FBEFB41A}");

// Record classes of the dictionaries whose changes other services follow.
inline constexpr CLSID CLSID_CoQvSlGrupyKh = qx::base::guid("{42BE2DE6-58F2-43BD-8FA1-A4FCA82E1BB9}");
inline constexpr CLSID CLSID_CoQvSlCechyKh = qx::base::guid("{87469810-1BB9-45D7-B1B6-C3091AF1D03C}");
inline constexpr CLSID CLSID_CoQvSlAtrybuty = qx::base::guid("{2EA72FB0-F7D7-4B21-822D-7B6E9435CB03}");
