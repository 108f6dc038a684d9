/*
 * Writes the operation log over one ADO connection and acts as the record object of a single
 * entry. Init or put_Connection supplies the connection, and the calls that write or read the log
 * return E_POINTER without it. A running operation is known by two things together: a mark at the
 * end of its name and an advisory lock held by the session that inserted it. EndRunning swaps the
 * mark and releases the lock, while the sweep marks as interrupted the entries whose lock no
 * session holds. New and changed entries are announced to open views through the factory kept by
 * Init.
 */
#include "plugins/reports/log/raport.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "plugins/reports/common/classes.h"
#include "plugins/reports/log/raportdlg.h"

namespace qx::vantel {

using com::Variant;

namespace {

constexpr FLG_DATA_DEF kLogEntryDefinition[] = {
    {0, 0, 0, "Raport", "qrp_Raport", "qrp_Id", "", "*", "", 0, 0},
};

// RETURNING must stay the last clause, because kInsertRunning appends its lock call to this text,
// and qrp_Id must stay the first value, because Insert reads the key from it.
constexpr const char* kInsertOperation =
    "INSERT INTO qrp_Raport(qrp_Operacja,qrp_Okres,qrp_Data,qrp_IdUzytkownik) VALUES(?,?,?,?) RETURNING qrp_Id";
constexpr const char* kInsertDetail =
    "INSERT INTO qrp_RaportSzczegol(qrs_IdRaport,qrs_IdKontrahent,qrs_Opis) VALUES(?,?,?)";
constexpr const char* kUpdateStatuses = "UPDATE qrp_RaportSzczegol SET qrs_Opis=? WHERE qrs_IdRaport=?";

// A running operation bears the mark behind its name; one whose run never closed it, the other.
constexpr const char* kRunningMark = " (w toku)";
// Both marks begin with their space, so cutting one off leaves the bare name with no trailing
// blank.
constexpr const char* kInterruptedMark = " (przerwana)";
// The advisory-lock class of running operations ("QXRP"): the session that writes an operation
// holds its key while the run goes; the server lets it go when the session ends, however it ends.
const std::string kRunningLockSpace = std::to_string(0x51585250);

// The lock is taken by the same statement that inserts the row. Once another session can see the
// running mark, the key is already held; with a separate statement a sweep could come in between
// and mark a live operation interrupted.
const std::string kInsertRunning =
    std::string(kInsertOperation) + ", pg_try_advisory_lock(" + kRunningLockSpace + ", qrp_Id)";
// A mark of one operation replaced by another ending (none, or the interrupted mark).
const std::string kEndRunning =
    "UPDATE qrp_Raport SET qrp_Operacja = left(qrp_Operacja, -char_length(?)) || ? WHERE qrp_Id = ? AND "
    "right(qrp_Operacja, char_length(?)) = ?";
// Only a key the session holds is let go: the server logs a warning for any other.
const std::string kUnlockRunning =
    "SELECT pg_advisory_unlock(" + kRunningLockSpace + ", objid::integer) FROM pg_locks WHERE locktype = 'advisory' "
    "AND granted AND objsubid = 2 AND pid = pg_backend_pid() AND classid = " + kRunningLockSpace +
    "::oid AND objid = ?::integer::oid";
// left() with a negative length drops that many characters from the end: the running mark has 9,
// so "Import (w toku)" is cut to "Import" and becomes "Import (przerwana)". In pg_locks objsubid 2
// denotes a lock with two integer keys, classid holding the first and objid the second. The
// database test is needed because pg_locks lists the locks of the whole server, where another
// database may use the same numbers.
const std::string kMarkInterrupted =
    "UPDATE qrp_Raport r SET qrp_Operacja = left(qrp_Operacja, -char_length(?)) || ? "
    "WHERE right(qrp_Operacja, char_length(?)) = ? AND NOT EXISTS (SELECT 1 FROM pg_locks l "
    "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2 AND l.classid = " + kRunningLockSpace +
    "::oid AND l.objid = r.qrp_Id::oid AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()))";

// An operation of a copy of the log takes the name it has in the log it was copied from: the same
// key, the same date (within the second a date loses on its way through a DATE) and the same user make
// it the same operation.
constexpr const char* kCarryOperation =
    "UPDATE qrp_Raport SET qrp_Operacja = ? WHERE qrp_Id = ? AND abs(extract(epoch FROM qrp_Data - ?::timestamp)) < 1 "
    "AND qrp_IdUzytkownik IS NOT DISTINCT FROM ?::integer";

// The log's texts are never NULL: a null string is stored as an empty one.
Variant text(const char* value) { return Variant(std::string(value ? value : "")); }

// The user as stored: "no user" is NULL, never the marker's number.
Variant user(long id) { return id == kNoLogUser ? Variant::null() : Variant(std::int32_t(id)); }

} // namespace

void MarkInterruptedOperations(const std::shared_ptr<ado::Connection>& connection)
{
    // The parameters are positional, so the running mark is bound three times: for the length to
    // cut, the length to compare and the comparison itself. The new mark comes second.
    flg::boundCommand(connection, kMarkInterrupted,
                      {text(kRunningMark), text(kInterruptedMark), text(kRunningMark), text(kRunningMark)})
        ->execute();
}

CCoRaport::CCoRaport()
{
    SetDefinitions(kLogEntryDefinition, long(std::size(kLogEntryDefinition)));
    m_nLockType = kLogEntryType;
}

// The object reaches IUnknown through more than one base, so each cast names the interface whose
// pointer the caller will use; other ids go to the base class.
IUnknown* CCoRaport::findInterface(REFIID iid)
{
    if (iid == IRaport::iid)
        return static_cast<IRaport*>(this);
    if (iid == IRaport2::iid)
        return static_cast<IRaport2*>(this);
    return CComFlgObject::findInterface(iid);
}

// Keeps the factory first, then the connection, then the login's user. A later call replaces all
// three, so a user set by put_IdUzytkownik has to be set after Init to last.
HRESULT CCoRaport::Init(IUnknown* instance)
{
    if (!instance)
        return E_INVALIDARG;
    return com::guarded([&] {
        com::ComPtr<IFlgDataFactory> factory;
        if (FAILED(instance->QueryInterface(IFlgDataFactory::iid, factory.putVoid())))
            return E_POINTER;
        m_pFactory = factory;
        m_pConnection = interfaces::OfficeConnection(factory.get());
        // A host without the login leaves the user as it was and fails the call, after the connection
        // is kept.
        const auto login = factory.tryAs<IFlgLoginInfo>();
        if (!login)
            return E_POINTER;
        // The id goes through a local, so m_nUser changes only once get_UserId has succeeded.
        long id = m_nUser;
        com::check(login->get_UserId(&id));
        m_nUser = id;
        return S_OK;
    });
}

HRESULT CCoRaport::Insert(const std::string& insert, const std::string& name, const char* period, long* id)
{
    if (!m_pConnection)
        return E_POINTER;
    return com::guarded([&] {
        // A date given by put_Data applies to every later insert of this object, not just the next
        // one; without it the clock is read anew for each.
        const com::OleDateTime date = m_fixedDate ? *m_fixedDate : m_clock();
        flg::CFlgScalarQuery query(m_pConnection, ado::adInteger, -1);
        const Variant key = query.Execute(insert, {Variant(name), text(period), Variant(date), user(m_nUser)});
        const long newId = key.vt() == VT_I4 ? long(key.get<VT_I4>()) : kNoLogUser;
        // Callers that don't need the key may pass a null id.
        if (id)
            *id = newId;
        // Kind 1 goes with a new entry; EndRunning and PrzeniesOperacje send 2 for a changed one.
        Announce(1, newId);
        return S_OK;
    });
}

// Does nothing when Init never stored a factory, as when only put_Connection was called, or when
// the factory is no IFlgInstance. The result of the refresh is dropped, since the log is already
// written by then.
void CCoRaport::Announce(long kind, long id)
{
    if (m_pFactory)
        if (const auto instance = m_pFactory.tryAs<IFlgInstance>())
            instance->RefreshAllServices(clsid, kind, Variant(std::int32_t(id)));
}

HRESULT CCoRaport::NowaOperacja(const char* name, const char* period, long* id)
{
    return Insert(kInsertOperation, name ? name : "", period, id);
}

// Sweeps first, and a failed sweep stops the opening before anything is inserted. The lock belongs
// to this connection's session, so the connection must stay open until the operation is ended: if
// it closes earlier, the next sweep marks the entry interrupted.
HRESULT CCoRaport::OtworzOperacje(const char* name, const char* period, long* id)
{
    const HRESULT marked = OznaczPrzerwane();
    if (FAILED(marked))
        return marked;
    return Insert(kInsertRunning, std::string(name ? name : "") + kRunningMark, period, id);
}

HRESULT CCoRaport::OznaczPrzerwane()
{
    if (!m_pConnection)
        return E_POINTER;
    return com::guarded([&] { MarkInterruptedOperations(m_pConnection); });
}

// Leaves the bare name: "Import (w toku)" becomes "Import".
HRESULT CCoRaport::ZamknijOperacje(long operation) { return EndRunning(operation, "", nullptr); }

// Another session may have marked it interrupted before the sweep found what its run left.
HRESULT CCoRaport::DokonczOperacje(long operation) { return EndRunning(operation, "", kInterruptedMark); }

HRESULT CCoRaport::PrzerwijOperacje(long operation) { return EndRunning(operation, kInterruptedMark, nullptr); }

// Has to run on the connection that opened the operation, because the unlock looks only at locks
// of its own session.
HRESULT CCoRaport::EndRunning(long operation, const char* ending, const char* alsoMark)
{
    if (!m_pConnection)
        return E_POINTER;
    return com::guarded([&] {
        const Variant key{std::int32_t(operation)};
        // Each update matches only a name that ends in its mark, so an entry without the mark is
        // left as it is and a repeated call changes nothing. A null alsoMark skips the second
        // pass.
        for (const char* mark : {kRunningMark, alsoMark})
            if (mark)
                flg::boundCommand(m_pConnection, kEndRunning, {text(mark), text(ending), key, text(mark), text(mark)})
                    ->execute();
        // The lock goes last: released before the name was changed, it would let a sweep in
        // another session find the running mark without a lock and mark the operation interrupted.
        flg::boundCommand(m_pConnection, kUnlockRunning, {key})->execute();
        Announce(2, operation);
    });
}

// Returns S_FALSE when there is no such entry. The result is built in a local and moved out at the
// end, so the caller's entry is untouched on S_FALSE and on an error halfway through the rows.
HRESULT CCoRaport::PodajOperacje(long operation, LoggedOperation* entry)
{
    if (!entry)
        return E_POINTER;
    if (!m_pConnection)
        return E_POINTER;
    return com::guarded([&]() -> HRESULT {
        const Variant key{std::int32_t(operation)};
        const auto head = flg::boundCommand(m_pConnection,
                                            "SELECT qrp_Operacja, qrp_Data, qrp_IdUzytkownik FROM qrp_Raport WHERE qrp_Id = ?",
                                            {key})
                              ->execute();
        if (head->eof())
            return S_FALSE;
        LoggedOperation read;
        read.id = operation;
        read.name = head->fields()[0L].value().toText();
        read.date = head->fields()[1L].value().converted(VT_DATE).get<VT_DATE>();
        const Variant user = head->fields()[2L].value();
        // The reverse of the user() helper: a stored NULL comes back as kNoLogUser.
        read.user = user.isNull() ? kNoLogUser : long(user.converted(VT_I4).get<VT_I4>());
        for (const auto rows = flg::boundCommand(m_pConnection,
                                                 "SELECT qrs_IdKontrahent, qrs_Opis FROM qrp_RaportSzczegol "
                                                 "WHERE qrs_IdRaport = ? ORDER BY qrs_Id",
                                                 {key})
                                   ->execute();
             !rows->eof(); rows->moveNext())
            read.rows.emplace_back(long(rows->fields()[0L].value().converted(VT_I4).get<VT_I4>()),
                                   rows->fields()[1L].value().toText());
        *entry = std::move(read);
        return S_OK;
    });
}

// Renames the matching operation and replaces its rows in one transaction, so a failure leaves the
// old name with the old rows.
HRESULT CCoRaport::PrzeniesOperacje(const LoggedOperation& entry)
{
    if (!m_pConnection)
        return E_POINTER;
    const HRESULT hr = com::guarded([&]() -> HRESULT {
        const Variant key{std::int32_t(entry.id)};
        m_pConnection->beginTrans();
        long renamed = 0;
        // The dates must differ by less than a second: 0.4 s apart matches, a full second does
        // not. kNoLogUser is bound as NULL, which IS NOT DISTINCT FROM matches with a stored NULL
        // where a plain = would not.
        flg::boundCommand(m_pConnection, kCarryOperation,
                          {Variant(entry.name), key, Variant(com::OleDateTime(entry.date)), user(entry.user)})
            ->execute(&renamed, ado::adExecuteNoRecords);
        // No operation with this key, date and user: nothing was changed, and S_FALSE tells the
        // caller so.
        if (renamed == 0) {
            m_pConnection->rollbackTrans();
            return S_FALSE;
        }
        flg::boundCommand(m_pConnection, "DELETE FROM qrp_RaportSzczegol WHERE qrs_IdRaport = ?", {key})
            ->execute(nullptr, ado::adExecuteNoRecords);
        for (const auto& [client, status] : entry.rows)
            flg::boundCommand(m_pConnection, kInsertDetail, {key, Variant(std::int32_t(client)), Variant(status)})
                ->execute(nullptr, ado::adExecuteNoRecords);
        m_pConnection->commitTrans();
        return S_OK;
    });
    // The level is checked because the failure may have come from beginTrans itself, with nothing
    // to roll back. The rollback has its own guard, so its failure does not replace the first
    // error in hr.
    if (FAILED(hr) && m_pConnection->transactionLevel() > 0)
        com::guarded([&] { m_pConnection->rollbackTrans(); });
    // Compared with S_OK because S_FALSE also counts as success. Announcing after the commit lets
    // the views read the final rows.
    if (hr == S_OK)
        Announce(2, entry.id);
    return hr;
}

HRESULT CCoRaport::Execute(const char* sql, const std::vector<Variant>& inputs)
{
    if (!m_pConnection)
        return E_POINTER;
    return com::guarded([&] { flg::boundCommand(m_pConnection, sql, inputs)->execute(); });
}

HRESULT CCoRaport::DodajSzczegol(long operation, long client, const char* status)
{
    return Execute(kInsertDetail, {Variant(std::int32_t(operation)), Variant(std::int32_t(client)), text(status)});
}

HRESULT CCoRaport::UstawStatusy(long operation, const char* status)
{
    return Execute(kUpdateStatuses, {text(status), Variant(std::int32_t(operation))});
}

// A null connection clears the current one, and later writes then return E_POINTER. The factory is
// not touched, so announcements still depend on Init.
HRESULT CCoRaport::put_Connection(IDispatch* connection)
{
    m_pConnection = connection ? ado::connectionOf(connection) : nullptr;
    return S_OK;
}

HRESULT CCoRaport::put_IdUzytkownik(long id)
{
    m_nUser = id;
    return S_OK;
}

HRESULT CCoRaport::put_Data(DATE date)
{
    m_fixedDate = com::OleDateTime(date);
    return S_OK;
}

// Fills the date and user of a new record. The user is asked from the login each time, so
// put_IdUzytkownik has no effect here, and a host without a login gives a NULL user; the date does
// follow put_Data.
HRESULT CCoRaport::OnNew(const Variant&)
{
    return com::guarded([&] {
        const auto row = Rows(0);
        auto& fields = row->fields();
        fields["qrp_Data"].setValue(Variant(m_fixedDate ? *m_fixedDate : m_clock()));
        long id = kNoLogUser;
        if (const auto login = com::ComPtr<IUnknown>(DataFactory()).tryAs<IFlgLoginInfo>())
            com::check(login->get_UserId(&id));
        fields["qrp_IdUzytkownik"].setValue(user(id));
        row->update();
    });
}

int CCoRaport::DoModal(QWidget* parent)
{
    CRaportDlg dialog(this, parent);
    return dialog.DoModal();
}

int CCoRaport::ConfirmDelete(QWidget*) { return IDYES; }

} // namespace qx::vantel
