/*
 * Runs complex backups and restores for COM callers and turns the errors it catches into HRESULTs
 * with error information. Init or InitDirect comes first and fills office_, from which
 * OfficeConnection opens a connection when none was given. Backup takes its databases from the
 * caller's recordset; Restore takes the records of list_ whose "Restore" field is true, the list
 * LoadArchiveList fills. Both sweep leftovers, make the log and then start an engine, whose
 * progress reaches the sinks through Fired. Abort shares the current engine with them under
 * engineLock_.
 */
#include "plugins/complex/com/cocomplexbackup.h"

#include <QtCore/QDebug>

#include "dbman/core/properties.h"
#include "interfaces/officeconnection.h"
#include "login/backup/leftovers.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/connection_string.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/textcase.h"
#include "platform/com/bstr.h"
#include "platform/com/com_error.h"
#include "platform/com/variant.h"
#include "plugins/complex/archive/passwordverifier.h"
#include "plugins/complex/backup/databaserows.h"
#include "plugins/complex/com/backupentry.h"
#include "plugins/complex/com/comtext.h"
#include "plugins/complex/com/journaledbackup.h"
#include "plugins/complex/com/runlog.h"
#include "plugins/complex/dialogs/complexdialogs.h"
#include "plugins/complex/schedule/taskparameters.h"


namespace qx::complex {

namespace {

// Reads the id as a 32-bit number, whatever numeric type the field holds.
std::int32_t fieldId(ado::Recordset& rs, const char* name)
{
    return rs.fields()[name].value().converted(VT_I4).get<VT_I4>();
}

} // namespace

// The engine's progress as IComplexTaskEvents to every connected sink.
class CoComplexBackup::Fired : public TaskEvents {
public:
    explicit Fired(com::ConnectionPoint<IComplexTaskEvents>& point) : point_(point) {}
    void PercentComplete(long percent) override
    {
        point_.fire([&](IComplexTaskEvents* sink) { return sink->PercentComplete(percent); });
    }
    void PercentComplete2(long percent) override
    {
        point_.fire([&](IComplexTaskEvents* sink) { return sink->PercentComplete2(percent); });
    }
    void ProcessStarted(const std::string& task) override
    {
        point_.fire([&](IComplexTaskEvents* sink) { return sink->ProcessStarted(task.c_str()); });
    }
    void ProcessCompleted(const std::string& description) override
    {
        point_.fire([&](IComplexTaskEvents* sink) { return sink->ProcessCompleted(description.c_str()); });
    }

private:
    // A reference to the point_ of the owning object. That member is declared before events_, so
    // it is built earlier and destroyed later than this object.
    com::ConnectionPoint<IComplexTaskEvents>& point_;
};

CoComplexBackup::CoComplexBackup() : events_(std::make_unique<Fired>(point_)) {}

// Defined here because the header only declares Fired, and unique_ptr needs the complete type to
// delete it.
CoComplexBackup::~CoComplexBackup() = default;

// Every run starts with backup managers of its own, so there is nothing to reset.
HRESULT CoComplexBackup::Init(IUnknown* instance, BOOL /*reset*/)
{
    // Cleared first, so that a null argument or an object without IFlgInstance leaves no earlier
    // host behind. Init then answers S_OK, and office_, userId_ and connection_ stay as an earlier
    // call set them.
    instance_ = {};
    if (instance)
        instance->QueryInterface(IFlgInstance::iid, instance_.putVoid());
    if (!instance_)
        return S_OK;
    try {
        const auto info = instance_.as<IFlgLoginInfo>();
        com::Bstr text;
        long windows = 0;
        // Asked before the log-in, because with Windows authentication the SQL user and password
        // are not read and stay empty.
        com::check(info->get_WindowsAuth(&windows));
        // The whole row is replaced, so no credentials of a previously set office survive. The
        // order is id, server, SQL user, password, database, full name, loginSecure.
        office_ = {kOfficeGroupId, {}, {}, {}, {}, {}, windows != 0};
        com::check(info->get_Server(&text));
        office_.server = text.str();
        if (!office_.loginSecure) {
            com::check(info->get_SqlLogin(&text));
            office_.sqlUser = text.str();
            com::check(info->get_SqlPassword(&text));
            office_.sqlPassword = text.str();
        }
        com::check(info->get_Database(&text));
        office_.database = text.str();
        com::check(info->get_CompanyName(&text));
        office_.fullName = text.str();
        com::check(info->get_UserId(&userId_));
        com::check(info->get_UserName(&text));
        userName_ = text.str();
        connection_ = interfaces::OfficeConnection(instance_.get());
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackup::iid);
    }
    return S_OK;
}

HRESULT CoComplexBackup::InitDirect(IDispatch* connection, long userId, const char* server, const char* sqlUser,
                                    const char* sqlPassword, BOOL loginSecure, const char* database,
                                    const char* companyName)
{
    // With no connection given, the old one is dropped and OfficeConnection opens a new one from
    // the log-in stored below when it is first needed.
    connection_ = connection ? ado::connectionOf(connection) : nullptr;
    userId_ = userId;
    office_ = {kOfficeGroupId, textOf(server),   textOf(sqlUser),      textOf(sqlPassword),
               textOf(database), textOf(companyName), loginSecure != 0};
    return S_OK;
}

HRESULT CoComplexBackup::PutUserId(long id)
{
    userId_ = id;
    return S_OK;
}

IUnknown* CoComplexBackup::findInterface(REFIID iid)
{
    // IReportCreator comes from the CReportCreator base, which is not among the interfaces listed
    // for Implements, so it is answered here before the general lookup.
    if (iid == IReportCreator::iid)
        return static_cast<IReportCreator*>(this);
    return Implements::findInterface(iid);
}

// The function given to RunLog reads office_, connection_ and instance_ when it is called, not
// when the log is made, so it sees their values at that time. It captures this, so the log must
// not outlive the object; log_ owns it.
std::unique_ptr<OperationLog> CoComplexBackup::MakeLog()
{
    return std::make_unique<RunLog>(*this, [this](const std::string& name) {
        // On a connection of the log's own: the office connection leaves the office database while a
        // restore replaces it, and the log is written meanwhile.
        std::shared_ptr<ado::Connection> own;
        try {
            if (!office_.database.empty())
                own = openDatabase(office_);
        } catch (const base::Error&) {
            // the office connection serves, as far as it can
        }
        const auto written = own ? own : connection_;
        // Three ways to begin the entry: through the host on the log's own connection, through the
        // host alone when that connection could not be opened, and without a host on whichever
        // connection there is, signed with LogUserId. With neither host nor connection no entry is
        // begun.
        if (instance_ && own) {
            const com::ComPtr<IDispatch> connection(ado::wrapConnection(own));
            BeginOperation(instance_.get(), connection.get(), name);
        } else if (instance_) {
            BeginOperation(instance_.get(), name);
        } else if (written) {
            const com::ComPtr<IDispatch> connection(ado::wrapConnection(written));
            BeginOperation(connection.get(), LogUserId(), name);
        }
    });
}

std::shared_ptr<ado::Connection> CoComplexBackup::OfficeConnection()
{
    // Opened at the first need and then kept for later calls. The result is null when there is
    // neither a connection nor a database name, so callers have to test it.
    if (!connection_ && !office_.database.empty())
        connection_ = openDatabase(office_);
    return connection_;
}

std::shared_ptr<ComplexBackupEngine> CoComplexBackup::StartEngine(std::function<bool(const std::string&)> question)
{
    // The engine receives log_ as a raw pointer, so MakeLog must have filled log_ before this
    // call, and log_ must stay in place while the engine runs.
    auto engine = std::make_shared<ComplexBackupEngine>(com::ComPtr<IDbBackupMan>::create(CLSID_CoDbBackupMan),
                                                        *events_, log_.get(), std::move(question));
    // The lock covers just the exchange of the pointer, which Abort may be copying on another
    // thread.
    const std::lock_guard lock(engineLock_);
    engine_ = engine;
    return engine;
}

long CoComplexBackup::LogUserId() const
{
    // Zero and negative ids, among them the initial -1, mean no user and are replaced by
    // kNoLogUser; an id of 7 is returned as 7.
    return userId_ > 0 ? userId_ : kNoLogUser;
}

void CoComplexBackup::SweepLeftovers()
{
    const auto office = OfficeConnection();
    ReportLeftovers(login::SweepLeftovers(office, office, LogUserId()));
}

void CoComplexBackup::ReportLeftovers(const login::SweptLeftovers& swept)
{
    for (const std::string& sentence : swept.Told())
        point_.fire([&](IComplexTaskEvents* sink) { return sink->Message(sentence.c_str()); });
}

ArchiveHead CoComplexBackup::ReadArchiveHead(const std::string& carFile)
{
    std::vector<std::string> swept;
    ArchiveControl control;
    // Reading the head may report several notices; they are gathered here and recorded together
    // afterwards. With none, the office connection is not even asked for.
    control.notice = [&](const std::string& text) { swept.push_back(text); };
    ArchiveHead head = readArchiveHead(carFile, control);
    if (!swept.empty())
        ReportLeftovers(login::RecordLeftovers(std::move(swept), OfficeConnection(), LogUserId()));
    return head;
}

HRESULT CoComplexBackup::Finish(const RunResult& result)
{
    // The run tells its sinks no messages: what it noted goes to the error log.
    for (const std::string& note : result.notes)
        qWarning("%s", note.c_str());
    if (FAILED(result.hr))
        return com::reportError(result.hr, result.message, IComplexBackup::iid);
    // Success codes other than S_OK, such as S_FALSE, reach the caller unchanged, since FAILED is
    // true for negative values alone.
    return result.hr;
}

HRESULT CoComplexBackup::Backup(IDispatch* databases, const char* workingFolder, const char* archiveFolder,
                                const char* archiveName, BOOL compress, BOOL overwrite,
                                unsigned long maxSectorsPerVolume, const char* password)
{
    // With no host, no connection and no database name there is no office to work for, and the
    // call ends with S_FALSE, which is not an error.
    if (!instance_ && !connection_ && office_.database.empty())
        return S_FALSE;
    // The archive written may be the one whose head is held.
    heldArchive_.clear();
    try {
        const auto rs = ado::recordsetOf(databases);
        if (!rs)
            return com::reportError(E_INVALIDARG, "Nie podano listy baz danych do archiwizacji.", IComplexBackup::iid);
        BackupRequest request;
        request.databases = databaseRows(*rs);
        request.workingFolder = textOf(workingFolder);
        request.archiveFolder = textOf(archiveFolder);
        request.archiveName = textOf(archiveName);
        request.compress = compress != 0;
        request.overwrite = overwrite != 0;
        request.maxSectorsPerVolume = static_cast<std::uint32_t>(maxSectorsPerVolume);
        request.password = textOf(password);
        // With a host the name was read in Init. Without one it is looked up in the office
        // database by the user id, and may come back empty.
        request.stampUser = instance_ ? userName_ : UserNameOf(userId_);
        // Made before the office database is dumped, so that its copy names the office.
        if (const auto office = OfficeConnection())
            dbman::databaseIdentity(*office, office_.database);
        SweepLeftovers();
        // Runs just before the office database is dumped, so the dump contains the number of this
        // backup's log entry.
        request.beforeOfficeDump = [this] { NameBackupInOffice(); };
        log_ = MakeLog();
        // Questions are possible only while one of the object's own dialogs runs. Otherwise the
        // engine gets an empty function, and the overwrite question and wait cursor below are not
        // set either.
        const auto engine = StartEngine(interactive_ ? askYesNo : BackupQuestion{});
        if (interactive_) {
            engine->SetOverwriteQuestion(askYesFirst);
            engine->SetWaitCursor(showWaitCursor);
        }
        const auto tell = [](const std::string& text) { qWarning("%s", text.c_str()); };
        return Finish(BackupWithJournal(*engine, std::move(request), office_.server, office_.database, *this, tell));
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackup::iid);
    }
}

std::string CoComplexBackup::UserNameOf(long userId)
{
    // Ids of users start above zero; zero or less means that no user was given, and no query is
    // made.
    if (userId <= 0)
        return {};
    // The stamp of the last backup names the program user; a lookup that fails does not stop the
    // backup: the events say it.
    try {
        const auto office = OfficeConnection();
        if (!office)
            return {};
        auto command = ado::Command::create();
        command->setActiveConnection(office);
        command->setCommandText("SELECT quz_Identyfikator FROM qpd_Uzytkownik WHERE quz_Id = ?");
        // The id is passed as a parameter, cast to 32 bits to match adInteger.
        command->parameters().append(ado::Command::createParameter("", ado::adInteger, ado::adParamInput, 0,
                                                                   com::Variant(std::int32_t(userId))));
        const auto rows = command->execute();
        // A user who is not in the table gives an empty name, as does a failed query.
        return rows->eof() ? std::string() : rows->fields()[0].value().toText();
    } catch (const base::Error& e) {
        const std::string text = std::string("Nie można odczytać użytkownika zadania: ") + e.what();
        point_.fire([&](IComplexTaskEvents* sink) { return sink->Message(text.c_str()); });
        return {};
    }
}

void CoComplexBackup::NameBackupInOffice()
{
    try {
        const auto office = OfficeConnection();
        if (!office)
            return;
        // A number such as 1234 is stored as "1234". When there is no entry the property is set to
        // empty text and not skipped, so that the copy does not point to the entry of an earlier
        // backup.
        const long entry = OperationId();
        dbman::changeProperties(*office, office_.database, [&](dbman::DatabaseProperties& properties) {
            properties.set(dbman::kBackupOperationProperty, entry > 0 ? std::to_string(entry) : "");
        });
    } catch (const base::Error& e) {
        // A failure here is logged and goes no further: the backup continues, and its copy merely
        // lacks the reference to the entry.
        qWarning("Kopia bazy danych biura nie wskaże wpisu tej archiwizacji w dzienniku operacji: %s", e.what());
    }
}

HRESULT CoComplexBackup::LoadArchiveList(const std::string& carFile)
{
    // The list has to be replaced before its fields are taken, since the reference below belongs
    // to the new recordset.
    CreateDatabaseList();
    auto& fields = list_->fields();
    // Both held values are cleared before reading, so a failed load cannot leave CheckPassword
    // testing against another archive.
    heldArchive_.clear();
    heldVerifier_.clear();
    ArchiveHead head;
    try {
        head = ReadArchiveHead(carFile);
    } catch (const ArchiveFileError& e) {
        // The restore dialog's own check on OK tells the user of a file it cannot read.
        return com::reportError(kArchiveFileError, e.what(), IComplexBackup::iid);
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackup::iid);
    }
    // Adds one record to the list, with "Restore" false. Both uses below pass an empty password;
    // CompleteCredentials looks it up when it is needed.
    const auto add = [&](std::int32_t id, const std::string& name, const std::string& server, const std::string& user,
                         const std::string& password, bool secure, const std::string& database) {
        list_->addNew();
        fields["Id"].setValue(com::Variant(id));
        fields["Restore"].setValue(com::Variant(false));
        fields["PdmFullName"].setValue(com::Variant(name));
        fields["Server"].setValue(com::Variant(server));
        fields["SQLUser"].setValue(com::Variant(user));
        fields["SQLPass"].setValue(com::Variant(password));
        fields["LoginSecure"].setValue(com::Variant(secure));
        fields["DbName"].setValue(com::Variant(database));
        list_->update();
    };
    // The office record describes the present office from office_, not what the archive says of
    // it, so by default the restore goes to the database now in use.
    add(kOfficeGroupId, office_.fullName, office_.server, office_.sqlUser, {}, office_.loginSecure, office_.database);
    for (const ListRow& row : head.list)
        add(row.id, row.fullName, row.server, row.sqlUser, {}, row.loginSecure, row.database);
    // Adding leaves the cursor on the last record; the list is handed over standing on the office.
    list_->moveFirst();
    // Set last, when the list is complete, so that a held name always belongs to a head that was
    // read in full.
    heldArchive_ = carFile;
    heldVerifier_ = head.passwordVerifier;
    return S_OK;
}

void CoComplexBackup::CreateDatabaseList()
{
    // There are three cases: no list yet gives a new one, an open list is closed and replaced, and
    // a closed list stays. GetDatabaseList therefore drops a closed list before it calls this
    // method.
    if (list_ && list_->state() != ado::adStateOpen)
        return;
    if (list_)
        list_->close();
    list_ = ado::Recordset::create();
    list_->setCursorLocation(ado::adUseClient);
    auto& fields = list_->fields();
    fields.append("Id", ado::adInteger, 4, ado::adFldMayBeNull);
    // The extra column compared with databasesRecordset: the caller sets it to true for the
    // databases to be restored, and Restore skips the others.
    fields.append("Restore", ado::adBoolean, 1, ado::adFldMayBeNull);
    fields.append("PdmFullName", ado::adVarChar, 255, ado::adFldMayBeNull);
    fields.append("Server", ado::adVarChar, 255, ado::adFldMayBeNull);
    fields.append("SQLUser", ado::adVarChar, 50, ado::adFldMayBeNull);
    fields.append("SQLPass", ado::adVarChar, 100, ado::adFldMayBeNull);
    fields.append("LoginSecure", ado::adBoolean, 1, ado::adFldMayBeNull);
    fields.append("DbName", ado::adVarChar, 255, ado::adFldMayBeNull);
    list_->open();
}

std::shared_ptr<ado::Recordset> CoComplexBackup::GetDatabaseList()
{
    // A closed recordset is useless to the caller, and CreateDatabaseList would leave it in place,
    // so it is let go first.
    if (list_ && list_->state() != ado::adStateOpen)
        list_.reset();
    if (!list_)
        CreateDatabaseList();
    return list_;
}

HRESULT CoComplexBackup::CheckPassword(const char* archive, const char* password, BOOL* correct)
{
    if (!archive || !password || !correct)
        return E_INVALIDARG;
    // The head is read again only when another archive is asked about, so repeated attempts at one
    // password do not reopen the file. Loading also rebuilds the list, and "Restore" is false
    // again in its records.
    if (archive != heldArchive_)
        if (const HRESULT hr = LoadArchiveList(archive); FAILED(hr))
            return hr;
    *correct = passwordMatches(heldVerifier_, password) ? TRUE : FALSE;
    return S_OK;
}

void CoComplexBackup::CompleteCredentials(RestoreTarget& target)
{
    DatabaseRow& row = target.target;
    // Windows authentication needs no password, and one already entered takes precedence over a
    // stored one.
    if (row.loginSecure || !row.sqlPassword.empty())
        return;
    if (target.groupId == kOfficeGroupId) {
        // The office password is filled in only if the record still names the same server and the
        // same user, compared without regard to case. If the server or the user was changed, the
        // password stays empty, because the known one belongs to another log-in.
        if (ado::namesSameServer(row.server, office_.server) && base::equalNoCase(row.sqlUser, office_.sqlUser))
            row.sqlPassword = office_.sqlPassword;
        return;
    }
    // A client's password comes from the office database, so it must be read before a restore
    // replaces that database. Without an office connection it stays empty.
    if (const auto connection = OfficeConnection())
        row.sqlPassword = storedClientPassword(*connection, row);
}

HRESULT CoComplexBackup::Restore(const char* workingFolder, const char* archiveFolder, const char* archiveName,
                                 const char* password)
{
    // As after Init(null, TRUE): a restore runs on the office connection and the user id alone,
    // with a backup manager of its own (the engine's).
    instance_.reset();
    try {
        RestoreRequest request;
        // The extension is added here, so the name is given without it: folder "D:/copies" and
        // name "june" give the file "june.car" in that folder.
        request.archiveFile = (fs::path(textOf(archiveFolder)) / (textOf(archiveName) + ".car")).string();
        request.password = textOf(password);
        request.workingFolder = textOf(workingFolder);
        // With no list, or an empty one, the request goes to the engine without databases.
        if (list_ && list_->recordCount() > 0) {
            for (list_->moveFirst(); !list_->eof(); list_->moveNext()) {
                if (!fieldBool(*list_, "Restore"))
                    continue;
                RestoreTarget target;
                target.target = {fieldId(*list_, "Id"),         fieldText(*list_, "Server"),
                                 fieldText(*list_, "SQLUser"),  fieldText(*list_, "SQLPass"),
                                 fieldText(*list_, "DbName"),   fieldText(*list_, "PdmFullName"),
                                 fieldBool(*list_, "LoginSecure")};
                target.groupId = target.target.id == kOfficeGroupId ? kOfficeGroupId : target.target.id;
                // Done while the request is being built, when the office database still holds the
                // clients' credentials.
                CompleteCredentials(target);
                request.databases.push_back(std::move(target));
            }
        }
        // Sweeping writes to the office's operation log, so it comes before the engine begins to
        // replace databases.
        SweepLeftovers();
        log_ = MakeLog();
        const auto engine = StartEngine(interactive_ ? askYesNo : BackupQuestion{});
        if (interactive_) {
            // A missing part of the archive can be asked for only when a user is present.
            engine->SetPartLocator(askForMissingPart);
            engine->SetWaitCursor(showWaitCursor);
        }
        // Opens a new connection at each call and does not use connection_, because the entry is
        // read from the old office database and written to the one that replaces it.
        OfficeBackupEntry backupEntry([this] { return openDatabase(office_); });
        engine->SetBackupEntryCarrier(&backupEntry);
        const RunResult result = engine->Restore(request, OfficeConnection(), office_.database);
        // The engine stays in engine_ after this method returns, while backupEntry is a local
        // object, so the pointer is withdrawn.
        engine->SetBackupEntryCarrier(nullptr);
        return Finish(result);
    } catch (const base::Error& e) {
        return com::reportError(e.hr(), e.what(), IComplexBackup::iid);
    }
}

HRESULT CoComplexBackup::Abort()
{
    std::shared_ptr<ComplexBackupEngine> engine;
    {
        // The pointer is copied under the lock and the engine is called outside it. The copy keeps
        // the engine alive even if StartEngine replaces engine_ meanwhile, and a slow Abort does
        // not block a new run.
        const std::lock_guard lock(engineLock_);
        engine = engine_;
    }
    // Before the first run there is no engine, and S_OK is returned.
    return engine ? engine->Abort() : S_OK;
}

HRESULT CoComplexBackup::BackupUI()
{
    // Backup and Restore read this flag when they start their engine, so a run started on this
    // object while the wizard is open may ask questions. It is lowered again afterwards, so that
    // later direct calls stay silent.
    interactive_ = true;
    const HRESULT hr = runBackupWizard(*this);
    interactive_ = false;
    return hr;
}

HRESULT CoComplexBackup::RestoreUI()
{
    // As in BackupUI, the flag holds while the dialog runs; for a restore it also enables the
    // search for missing parts.
    interactive_ = true;
    const HRESULT hr = runRestoreDialog(*this);
    interactive_ = false;
    return hr;
}

} // namespace qx::complex
