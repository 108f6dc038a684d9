/*
 * Implements the common part of a database record object: creating, loading, copying, editing,
 * saving and deleting it, plus its dialogs and validation errors. The data factory given to New,
 * Load, NewCopy or Delete is kept and later handed this object to read or write its rows, which
 * lie in one current and one saved place per definition. The state (none, new, loaded, edited)
 * decides what Save does, while the record lock is tracked apart from it. Failures pass mostly
 * through ReportComError, which takes the thread's error description before other calls can
 * replace it. Public operations run inside `guarded`, and the view's methods wrap the item's with
 * rights, owner window and dialog.
 */
#include "framework/plugin/object/comflgobject.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/flgdialog.h"
#include "framework/plugin/service/flgutil.h"
#include "framework/plugin/service/svcapp.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/field_info.h"
#include "platform/ado/identifier.h"
#include "platform/base/format.h"
#include "platform/base/utf8.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"
#include "platform/ui/messagebox.h"

#include <algorithm>
#include <array>

namespace qx::flg {

using qx::com::Bstr;
using qx::com::ComPtr;
using qx::com::Variant;

namespace {

// Codes are held unsigned because values such as 0x80040E14 do not fit a signed 32-bit HRESULT
// without a cast. The lookup compares the whole code, so 0x80040E14 becomes 0x80040F34 while a
// neighbouring code falls through to the later rules of MapObjectError.
struct ErrorMapping {
    std::uint32_t failure;
    std::uint32_t reported;
};

// Kept out of kErrorMap because its translation depends on the operation, which a fixed pair
// cannot express.
constexpr std::uint32_t kIntegrityViolation = 0x80040E2F;
constexpr std::uint32_t kRecordInUse = 0x80040F1C;
constexpr std::uint32_t kCannotSave = 0x80040F1B;

// Provider failures as record objects report them. A refused rule of the tables (class 23) means
// "in use" only for a delete; any other step broke a rule with its data (see MapObjectError).
constexpr std::array<ErrorMapping, 7> kErrorMap{{
    {0x80040E09, 0x80040F1D},
    {0x80040E14, 0x80040F34},
    {0x80040E21, kCannotSave},
    {0x80040E31, 0x80040F1E},
    {0x80040E38, 0x80040F1A},
    {0x80040E97, 0x80040F1F},
    {0x800A0BCD, 0x80040F2F},
}};

// A missing error object gives an empty string, which callers read as "no cause known".
std::string descriptionOf(IErrorInfo* info)
{
    if (!info) return {};
    Bstr description;
    info->GetDescription(&description);
    return description.str();
}

// The description the failed call left, taken from the thread so that later calls cannot replace it.
std::string takeCause() { return descriptionOf(qx::com::takeErrorInfo().get()); }

// Keeps the owner given to a dialog operation for its length and puts the previous one back.
class OwnerScope {
public:
    // Members are initialised in declaration order: the slot's old owner is copied with its own
    // reference before the slot is overwritten, so it stays alive for the length of the operation.
    OwnerScope(ComPtr<IUnknown>& slot, IUnknown* owner) : slot_(slot), previous_(slot) { slot_ = owner; }
    // Runs on every way out, early returns included, so nested dialog calls (Edit falling back to
    // Show) each put back the owner they found.
    ~OwnerScope() { slot_ = previous_; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    // A reference to the object's member, so the scope must not outlive the object; the methods
    // below hold it only as a local.
    ComPtr<IUnknown>& slot_;
    ComPtr<IUnknown> previous_;
};

} // namespace

// Translates a failure into the code the user's message is built from. `reported` tells the caller
// whether the object should describe the error itself (true) or leave the failing call's
// description in place (false). For example 0x80040E2F gives 0x80040F1C when deleting and
// 0x80040F1B otherwise, both with `reported` true.
HRESULT MapObjectError(HRESULT hr, bool* reported, bool deleting)
{
    *reported = false;
    if (SUCCEEDED(hr)) return hr;
    const auto code = static_cast<std::uint32_t>(hr);
    if (code == kIntegrityViolation) {
        *reported = true;
        return static_cast<HRESULT>(deleting ? kRecordInUse : kCannotSave);
    }
    // The table must be searched before the 0x800A mask test below: 0x800A0BCD has those bits too
    // and would otherwise go back unmapped instead of as 0x80040F2F.
    for (const ErrorMapping& entry : kErrorMap)
        if (entry.failure == code) {
            *reported = true;
            return static_cast<HRESULT>(entry.reported);
        }
    // Handed back with `reported` still false, so a refusal of rights keeps the text it came with.
    if (hr == E_ACCESSDENIED) return hr;
    if (qx::controls::IsVelError(hr)) {
        *reported = true;
        return hr;
    }
    // Codes with these bits set pass through unchanged and undescribed; whatever is left becomes
    // the general database error.
    if ((code & 0x800A0000u) == 0x800A0000u) return hr;
    *reported = true;
    return FLG_E_DATABASE;
}

CComFlgObject::CComFlgObject() = default;

CComFlgObject::~CComFlgObject() = default;

// Base interfaces are answered through a named derived one: IFlgData by way of IFlgDataSet,
// IPersist through IFlgItem, IFlgWnd and IOleWindow through IFlgItemView. An interface newly
// implemented by the class has to be added here before QueryInterface can find it.
IUnknown* CComFlgObject::findInterface(REFIID iid)
{
    using qx::com::AnsweredBy;
    return qx::com::interfaceFromMap<AnsweredBy<IFlgData, IFlgDataSet>, IFlgDataSet, IFlgDataSetup, IFlgDataCallback,
                                     IFlgItem, AnsweredBy<IPersist, IFlgItem>, IFlgItemView,
                                     AnsweredBy<IFlgWnd, IFlgItemView>, AnsweredBy<IOleWindow, IFlgItemView>, IFlgText,
                                     ISupportErrorInfo>(this, iid);
}

// Stores the pointer, not a copy, so the definition array must live as long as the object uses it.
// A null array counts as zero definitions whatever `count` says.
void CComFlgObject::SetDefinitions(const FLG_DATA_DEF* definitions, long count)
{
    m_pDefinitions = definitions;
    m_nDefinitions = definitions ? count : 0;
    // The places of the definitions' recordsets are made here alone, and never given up.
    const auto size = static_cast<std::size_t>(m_nDefinitions);
    // The places only grow. With fewer definitions the spans keep their longer size, so index
    // checks elsewhere go by m_nDefinitions and not by the span.
    if (m_current.size() >= size) return;
    // One vector holds both halves, current places first and saved places after them. Going from 2
    // to 3 definitions makes 6 places: the current ones move to 0 and 1, the saved ones to 3 and
    // 4, and 2 and 5 start empty.
    std::vector<HeldRecordset> places(2 * size);
    std::move(m_current.begin(), m_current.end(), places.begin());
    std::move(m_saved.begin(), m_saved.end(), places.begin() + static_cast<std::ptrdiff_t>(size));
    // The old vector may be replaced only after both moves, since the spans still point into it;
    // they are then rebuilt over the new storage.
    m_places = std::move(places);
    m_current = std::span(m_places).first(size);
    m_saved = std::span(m_places).subspan(size);
}

// IFlgData

HRESULT CComFlgObject::GetKey(Variant* key)
{
    if (!key) return E_INVALIDARG;
    *key = m_varKey;
    return S_OK;
}

HRESULT CComFlgObject::GetState(Variant* state)
{
    if (!state) return E_INVALIDARG;
    *state = static_cast<std::int32_t>(m_nState);
    return S_OK;
}

HRESULT CComFlgObject::GetCount(long* count)
{
    if (!count) return E_INVALIDARG;
    *count = 1;
    return S_OK;
}

HRESULT CComFlgObject::GetLockState(long* locked)
{
    // Answers from the lock, not from the state: a record under editing whose kind takes no locks
    // reports 0.
    if (!locked) return E_INVALIDARG;
    *locked = m_lock.IsLocked() ? 1 : 0;
    return S_OK;
}

// IFlgDataSetup

HRESULT CComFlgObject::SetRecordset(long index, IUnknown* recordset)
{
    if (index < 0 || index >= m_nDefinitions) return E_INVALIDARG;
    m_current[static_cast<std::size_t>(index)] = Held(recordset);
    return S_OK;
}

HRESULT CComFlgObject::GetDataDef(long index, const FLG_DATA_DEF** record)
{
    // An object without definitions answers E_FAIL before the arguments are looked at, which tells
    // it apart from a wrong index. The record handed out points into the definitions' own array.
    if (m_nDefinitions == 0) return E_FAIL;
    if (!record || index < 0 || index >= m_nDefinitions) return E_INVALIDARG;
    *record = &m_pDefinitions[index];
    return S_OK;
}

HRESULT CComFlgObject::GetDataDefCount(long* count)
{
    if (!count) return E_INVALIDARG;
    *count = m_nDefinitions;
    return S_OK;
}

HRESULT CComFlgObject::GetNextTempKey(long* key)
{
    if (!key) return E_INVALIDARG;
    *key = m_nNextTempKey;
    return S_OK;
}

HRESULT CComFlgObject::SetNextTempKey(long key)
{
    m_nNextTempKey = key;
    return S_OK;
}

HRESULT CComFlgObject::GetSavedRecordset(long index, IDispatch** recordset) { return HandOut(m_saved, index, recordset); }

HRESULT CComFlgObject::SetSavedRecordset(long index, IUnknown* recordset)
{
    // A saved place cannot be cleared through this call, unlike SetRecordset, which passes a null
    // on.
    if (!recordset) return E_INVALIDARG;
    if (index < 0 || index >= m_nDefinitions) return E_INVALIDARG;
    m_saved[static_cast<std::size_t>(index)] = Held(recordset);
    return S_OK;
}

HRESULT CComFlgObject::SetKey(const Variant& key)
{
    m_varKey = key;
    return S_OK;
}

HRESULT CComFlgObject::IsLoaded(long index, BOOL* loaded)
{
    if (m_nDefinitions == 0) return E_FAIL;
    if (!loaded || index < 0 || index >= m_nDefinitions) return E_INVALIDARG;
    // Holding a recordset is not enough: one that is closed counts as not loaded.
    const auto& rows = m_current[static_cast<std::size_t>(index)].rows;
    *loaded = rows && rows->state() == qx::ado::adStateOpen ? TRUE : FALSE;
    return S_OK;
}

// The flag is also read by RecoverRowsOfFailedSave as the sign that a save has marked its rows as
// stored, so switching it changes how a failed save is undone.
HRESULT CComFlgObject::SetRequeryOnFailure(long on)
{
    m_lSaving = on;
    return S_OK;
}

HRESULT CComFlgObject::GetRequeryOnFailure(long* on)
{
    if (!on) return E_INVALIDARG;
    *on = m_lSaving;
    return S_OK;
}

// Works once per setting of the flag. It is cleared before the rows are read again, so a second
// call returns S_OK without another requery, whether or not the first one succeeded.
HRESULT CComFlgObject::OnSaveFailed()
{
    if (!m_lSaving) return S_OK;
    m_lSaving = 0;
    if (!m_pDataFactory) return E_POINTER;
    return m_pDataFactory->RequeryData(this);
}

// Rights, errors and the host

HRESULT CComFlgObject::CheckRight(IFlgInstance* instance, long right, REFIID iid)
{
    // Right 0 means the operation needs none. This test comes before the null check, so an object
    // with checks switched off works without an instance.
    if (m_lCheckRights == 0 || right == 0) return S_OK;
    if (!instance) return E_POINTER;
    Bstr message;
    const HRESULT hr = instance->CheckRight(right, &message);
    // The host's message is attached to the failure here, so callers can return the code as it is.
    if (FAILED(hr)) qx::com::reportError(hr, message.str(), iid, GetObjectClsid());
    return hr;
}

// New, NewCopy and Delete pass the factory they were given because m_pDataFactory is not yet set,
// or still holds an earlier one; Edit and Save pass null and use the stored one. A factory that
// does not offer IFlgInstance leads to E_POINTER when a right has to be checked.
HRESULT CComFlgObject::CheckItemRight(IUnknown* factory, long right)
{
    if (m_lCheckRights == 0 || right == 0) return S_OK;
    IUnknown* host = factory ? factory : static_cast<IUnknown*>(m_pDataFactory.get());
    ComPtr<IFlgInstance> instance;
    if (host) host->QueryInterface(IFlgInstance::iid, instance.putVoid());
    return CheckRight(instance.get(), right, IFlgItem::iid);
}

// Turns a failure into the object's own error, made of the step's sentence and the cause left on
// the thread. Success codes, S_FALSE among them, pass through untouched, so it can end a method
// unconditionally. The returned code may differ from `hr`.
HRESULT CComFlgObject::ReportComError(HRESULT hr, const std::string& text, bool deleting)
{
    if (SUCCEEDED(hr)) return hr;
    // The cause is taken before anything else can replace it: the user must see why the
    // database refused, not only which step failed.
    const auto info = qx::com::takeErrorInfo();
    const std::string cause = descriptionOf(info.get());
    bool reported = false;
    const HRESULT code = MapObjectError(hr, &reported, deleting);
    if (!reported) {
        // Not the object's to describe: the failing call's own description stays for the caller.
        if (info) qx::com::setErrorInfo(info.get());
        return code;
    }
    // A lost or unreachable server is not the record's fault: its own sentence comes first.
    if (ConnectionFailed(cause)) return qx::com::reportError(code, cause, IFlgItem::iid, GetObjectClsid());
    // Each part that is not empty brings its own leading space: the step "A." and the cause "B."
    // give " A. B.", and with both empty nothing is inserted.
    std::string insert;
    for (const std::string* part : {&text, &cause})
        if (!part->empty()) insert += " " + *part;
    return FlgSetErrorInfo(GetObjectClsid(), IFlgItem::iid, code, {insert});
}

// Judges by the last error recorded on the connection, not by the code or the wording of the
// cause. An empty cause answers false, because there would be no sentence to show in place of the
// general one.
bool CComFlgObject::ConnectionFailed(const std::string& cause) const
{
    const auto connection = DefaultConnection();
    if (!connection || connection->errors().empty() || cause.empty()) return false;
    // The undoing that follows a failure fails alike on a lost connection and leaves its own words.
    const qx::ado::ErrorClass last = connection->errors().back().errorClass;
    return last == qx::ado::ErrorClass::ConnectionLost || last == qx::ado::ErrorClass::ServerUnreachable;
}

// The kind passed on is 1 after adding, 2 after changing and 3 after deleting; Print sends 4
// directly. A factory that is no IFlgInstance is skipped without an error, since the work itself
// is already done.
void CComFlgObject::RefreshAll(long kind, const Variant& key)
{
    if (!m_pDataFactory) return;
    if (const auto instance = m_pDataFactory.tryAs<IFlgInstance>())
        instance->RefreshAllServices(GetObjectClsid(), kind, key);
}

std::shared_ptr<qx::ado::Connection> CComFlgObject::DefaultConnection() const
{
    return qx::interfaces::OfficeConnectionIfAny(m_pDataFactory.get());
}

// Null when no owner is set or the owner has no IOleWindow. The result is right only while an
// OwnerScope holds the current caller's owner.
QWidget* CComFlgObject::OwnerWindow() const
{
    const auto window = m_pOwner.tryAs<IOleWindow>();
    QWidget* parent = nullptr;
    if (window) window->GetWindow(&parent);
    return parent;
}

// IFlgItem

HRESULT CComFlgObject::GetClassID(CLSID* clsid)
{
    if (!clsid) return E_INVALIDARG;
    *clsid = GetObjectClsid();
    return S_OK;
}

// Prepares an empty record. The factory must be stored and NewData must have run before OnNew,
// which then works with the state already "new".
HRESULT CComFlgObject::New(IUnknown* factory, const Variant& params)
{
    if (!factory) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        if (const HRESULT hr = CheckItemRight(factory, m_nRightAdd); FAILED(hr)) return hr;
        m_pDataFactory = ComPtr<IUnknown>(factory).as<IFlgDataFactory>();
        if (const HRESULT hr = m_pDataFactory->NewData(this); FAILED(hr)) return hr;
        m_nState = FLG_STATE_NEW;
        const HRESULT hr = OnNew(params);
        // A new record has no key until it is stored. The old value is cleared only after OnNew
        // has run.
        m_varKey = Variant::null();
        // Compares with S_OK instead of using FAILED, so a hook answering S_FALSE also leaves the
        // object without a state and Save will not insert it.
        if (hr != S_OK) m_nState = FLG_STATE_NONE;
        return hr;
    });
}

HRESULT CComFlgObject::Load(IUnknown* factory, const Variant& key)
{
    return qx::com::guarded([&]() -> HRESULT {
        // Key and state are set before ReadData because the factory receives only this object and
        // can ask it for both through GetKey and GetState.
        m_varKey = key;
        m_nState = FLG_STATE_LOADED;
        if (!factory) return E_POINTER;
        m_pDataFactory = ComPtr<IUnknown>(factory).as<IFlgDataFactory>();
        if (const HRESULT hr = m_pDataFactory->ReadData(this); FAILED(hr)) {
            m_nState = FLG_STATE_NONE;
            return ReportComError(hr, "Błąd odczytu z bazy danych.");
        }
        // The hook may refuse a record that was read; the state then falls back to none, so it can
        // be neither edited nor saved.
        const HRESULT hr = OnLoad(key);
        if (FAILED(hr)) m_nState = FLG_STATE_NONE;
        return ReportComError(hr, "");
    });
}

// Builds a new record from a stored one. A second object of the same class loads the source, so
// this object gets only fresh rows from NewData, and CopyFrom then fills them. The result is in
// the "new" state with a null key, so Save inserts it and leaves the source alone.
HRESULT CComFlgObject::NewCopy(IUnknown* factory, const Variant& sourceKey)
{
    if (!factory) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        if (const HRESULT hr = CheckItemRight(factory, m_nRightAdd); FAILED(hr)) return hr;
        ComPtr<IFlgItem> source;
        if (const HRESULT hr = qx::com::createInstance(GetObjectClsid(), nullptr, IFlgItem::iid, source.putVoid());
            FAILED(hr))
            return hr;
        if (const HRESULT hr = source->Load(factory, sourceKey); FAILED(hr)) return hr;
        m_pDataFactory = ComPtr<IUnknown>(factory).as<IFlgDataFactory>();
        if (const HRESULT hr = m_pDataFactory->NewData(this); FAILED(hr)) return hr;
        m_nState = FLG_STATE_NEW;
        m_varKey = Variant::null();
        CNewKeyMap keys;
        if (const HRESULT hr = CopyFrom(source.as<IFlgDataSet>().get(), keys); FAILED(hr)) return hr;
        return OnNewCopy(sourceKey);
    });
}

// Locks the record under its key, which must convert to a 32-bit integer; a record without a key
// is refused at once. m_varKey and m_pDataFactory must be set beforehand.
HRESULT CComFlgObject::TakeLock()
{
    if (m_varKey.isNull() || m_varKey.isEmpty()) return E_INVALIDARG;
    const long key = m_varKey.converted(VT_I4).get<VT_I4>();
    const HRESULT hr = m_lock.Lock(m_pDataFactory.get(), m_nLockType, key, 0);
    if (SUCCEEDED(hr)) return hr;
    // The lock's message names who holds the record; it is what the user must read.
    if (hr == FLG_E_LOCKED) return qx::com::reportError(hr, m_lock.GetMessage(), IFlgItem::iid, GetObjectClsid());
    // A provider's code has no text in the tables: the provider's own description then tells why,
    // since an empty report would leave the user without a word.
    const std::string cause = takeCause();
    // FormatMessage is called here only to learn whether the tables hold a text for the code: 0
    // means none, and then the provider's own words are reported. With no cause either, the
    // general report below is made.
    qx::controls::CVelSmartMessage message;
    if (message.FormatMessage(qx::controls::FORMAT_MESSAGE_FROM_HMODULE, hr, {m_lock.GetMessage()}) == 0 && !cause.empty())
        return qx::com::reportError(hr, cause, IFlgItem::iid, GetObjectClsid());
    return FlgSetErrorInfo(GetObjectClsid(), IFlgItem::iid, hr, {m_lock.GetMessage()});
}

// Called by Save before it writes, since a lock taken in a session that was lost no longer
// protects the record. A new record, or a kind that takes no locks, only needs the reconnection.
HRESULT CComFlgObject::ResumeAfterLostSessions(qx::ado::Connection* main)
{
    if (main) main->reconnectIfLost();
    if (m_nState != FLG_STATE_EDITED || !LocksRecords()) return S_OK;
    // The record is held again in the new session, or taken again after a renewal another
    // workstation refused; the holder is named as at Edit.
    const HRESULT hr = m_lock.IsLocked() ? m_lock.Renew() : TakeLock();
    if (hr == FLG_E_LOCKED) return qx::com::reportError(hr, m_lock.GetMessage(), IFlgItem::iid, GetObjectClsid());
    return hr;
}

// Moves a loaded record into editing and takes its lock. An already held lock answers S_OK without
// running OnEdit again. Any state but "loaded" gives S_FALSE, which is no failure: callers that
// need the lock must check it themselves, as LockForDelete does.
HRESULT CComFlgObject::Edit()
{
    return qx::com::guarded([&]() -> HRESULT {
        if (const HRESULT hr = CheckItemRight(nullptr, m_nRightEdit); FAILED(hr)) return hr;
        if (m_lock.IsLocked()) return S_OK;
        if (m_nState != FLG_STATE_LOADED) return S_FALSE;
        if (LocksRecords())
            if (const HRESULT hr = TakeLock(); FAILED(hr)) return hr;
        m_nState = FLG_STATE_EDITED;
        const HRESULT hr = OnEdit();
        if (FAILED(hr)) m_nState = FLG_STATE_NONE;
        return hr;
    });
}

// Ends editing whatever the state was, dropping the lock first and running OnEndEdit only if that
// worked. On failure the state becomes none, so the record must be loaded again before it can be
// edited.
HRESULT CComFlgObject::EndEdit()
{
    return qx::com::guarded([&]() -> HRESULT {
        m_nState = FLG_STATE_LOADED;
        HRESULT hr = m_lock.Unlock();
        if (SUCCEEDED(hr)) hr = OnEndEdit();
        if (FAILED(hr)) m_nState = FLG_STATE_NONE;
        return hr;
    });
}

// Records the saved places as they stand before a write. Both the holder and a copy of its rows
// are kept, because a requery may put another recordset into the place. Closed or empty places are
// left out, hence the index stored with each entry.
std::vector<CComFlgObject::KeptRows> CComFlgObject::KeepStoreRows()
{
    std::vector<KeptRows> kept;
    kept.reserve(m_saved.size());
    for (std::size_t n = 0; n < m_saved.size(); ++n)
        if (const auto& rows = m_saved[n].rows; rows && rows->state() == qx::ado::adStateOpen)
            kept.push_back({n, m_saved[n], rows->keepRows()});
    return kept;
}

// Brings the object back in line with the database after a save was rolled back. It first has the
// data read again; only if that fails after rows were marked as written does it put back the rows
// kept by KeepStoreRows. The flag is read first because OnSaveFailed clears it.
void CComFlgObject::RecoverRowsOfFailedSave(const std::vector<KeptRows>& before)
{
    // Set while the save's rows count as stored in the recordsets, which the database, having rolled
    // them back, does not hold.
    const bool written = m_lSaving != 0;
    const HRESULT hr = OnSaveFailed();
    if (!written || SUCCEEDED(hr)) return;
    // Not read again (the server ended the session): the rows as the save found them, pending again.
    const std::string cause = takeCause();
    if (const auto errors = m_pDataFactory.tryAs<IFlgErrorRepository>())
        errors->AddError("Nie można ponownie odczytać danych obiektu po nieudanym zapisie.", hr, GetObjectClsid(),
                         cause.c_str());
    for (const KeptRows& rows : before) {
        rows.held.rows->restoreRows(rows.kept);
        m_saved[rows.index] = rows.held;
    }
}

// Writes the record: rights and texts, lost sessions, transaction, insert or update, commit,
// refresh. The checks come first so that a refusal leaves neither a transaction nor changed rows
// behind. After a failure the state stays as it was, so the user can correct the record and save
// again.
HRESULT CComFlgObject::Save()
{
    return qx::com::guarded([&]() -> HRESULT {
        // A user without the right to add or to change the record is told which right he lacks, also
        // when the record was never put under editing.
        if (m_pDataFactory)
            if (const HRESULT hr = CheckItemRight(nullptr, m_nState == FLG_STATE_NEW ? m_nRightAdd : m_nRightEdit);
                FAILED(hr))
                return hr;
        // Checked here, before anything is written, so that every caller gets the field named.
        if (m_nState == FLG_STATE_NEW || m_nState == FLG_STATE_EDITED)
            if (const auto refused = TextRefused(TextCheck::All))
                return FlgSetErrorInfo(GetObjectClsid(), IFlgItem::iid, FLG_E_DATABASE, {" " + refused->message});
        const auto main = DefaultConnection();
        if (const HRESULT hr = ResumeAfterLostSessions(main.get()); FAILED(hr)) return hr;
        // The errors the save leaves on the connection are then this save's.
        if (main) main->clearErrors();
        std::shared_ptr<qx::ado::Connection> connection;
        // Without the transaction setting `connection` stays null, which turns both the rollback
        // and the commit below into no-ops; any transaction is then the caller's affair.
        if (m_lUseTransaction) {
            connection = main;
            try {
                if (!connection) return FLG_E_BEGINTRANS;
                connection->beginTrans();
            } catch (const qx::base::Error& e) {
                const std::string cause = e.what();
                if (ConnectionFailed(cause))
                    return qx::com::reportError(FLG_E_BEGINTRANS, cause, IFlgItem::iid, GetObjectClsid());
                return FlgSetErrorInfo(GetObjectClsid(), IFlgItem::iid, FLG_E_BEGINTRANS, {" " + cause});
            }
        }
        const auto rollback = [&] {
            if (!connection) return;
            try {
                connection->rollbackTrans();
            } catch (const qx::base::Error&) {
                // Only a lost connection fails here, and the server then ends the transaction.
            }
        };
        // Must be taken before the factory writes, while the rows still carry their pending
        // changes.
        const std::vector<KeptRows> before = KeepStoreRows();
        const long state = m_nState;
        // The starting value matters: a record that is neither new nor under editing matches no
        // branch and goes through the failure path with E_FAIL.
        HRESULT hr = E_FAIL;
        if (!m_pDataFactory)
            hr = E_POINTER;
        else if (state == FLG_STATE_NEW)
            hr = m_pDataFactory->InsertData(this);
        else if (state == FLG_STATE_EDITED)
            hr = m_pDataFactory->UpdateData(this);
        if (FAILED(hr)) {
            // The order counts. The cause is taken before the rollback can replace it, and the
            // transaction is ended before FieldsRefused, whose index lookup works on the same
            // connection.
            std::string cause = takeCause();
            rollback();
            if (std::string fields = FieldsRefused(main.get()); !fields.empty()) cause = std::move(fields);
            RecoverRowsOfFailedSave(before);
            // Puts the cause back on the thread, because ReportComError takes it from there to
            // build the final message.
            if (!cause.empty()) qx::com::reportError(hr, cause);
            return ReportComError(hr, "Błąd zapisu do bazy danych.");
        }
        if (connection) {
            try {
                connection->commitTrans();
            } catch (const qx::base::Error& e) {
                const std::string cause = e.what();
                // A failed commit counts as a failed write: the rows are recovered too, since the
                // recordsets already regard them as stored.
                rollback();
                RecoverRowsOfFailedSave(before);
                qx::com::reportError(FLG_E_COMMITTRANS, cause);
                return ReportComError(FLG_E_COMMITTRANS, "Błąd zapisu do bazy danych.");
            }
        }
        OnSaved();
        // Uses the state from before the write, so an insert is announced as 1 and an update as 2.
        // Afterwards a new record becomes "loaded", while an edited one stays under editing with
        // its lock until EndEdit.
        RefreshAll(state == FLG_STATE_NEW ? 1 : 2, m_varKey);
        if (state == FLG_STATE_NEW) m_nState = FLG_STATE_LOADED;
        return hr;
    });
}

// Explains a broken uniqueness rule in terms of the fields on the screen. An empty result means
// "keep the server's description" and is given for any other error class or when no column can be
// found.
std::string CComFlgObject::FieldsRefused(qx::ado::Connection* connection)
{
    if (!connection || connection->errors().empty()) return {};
    // A copy, not a reference: the lookup below uses the same connection and could change its
    // error list.
    const qx::ado::Error refusal = connection->errors().back();
    if (refusal.errorClass != qx::ado::ErrorClass::UniqueViolation) return {};
    std::vector<std::string> columns;
    if (!refusal.field.empty()) {
        columns.push_back(refusal.field);
    } else if (!refusal.constraint.empty()) {
        try {
            columns = qx::ado::uniqueIndexColumns(*connection, refusal.table, refusal.constraint);
        } catch (const qx::base::Error&) {
            return {}; // the server's own description stays
        }
    }
    if (columns.empty()) return {};
    std::string labels;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string label = FieldName(columns[i]);
        // One column without a label is enough to fall back to the general sentence, since naming
        // part of the set would mislead about what must differ.
        if (label.empty()) return "Taki rekord już istnieje.";
        // Joins the labels as a Polish list: three columns A, B and C give A, B i C, each in
        // quotation marks, and two give A i B.
        labels += (i == 0 ? "" : i + 1 == columns.size() ? " i " : ", ") + qx::base::inQuotes(label);
    }
    return qx::base::formatMessage(columns.size() == 1
                                       ? "Taki rekord już istnieje: wartość pola %1 musi być niepowtarzalna."
                                       : "Taki rekord już istnieje: zestaw wartości pól %1 musi być niepowtarzalny.",
                                   {labels});
}

// Field errors are collected in the error list, so S_OK does not mean that the record is valid;
// callers must look at the list as well. The text checks apply only to a record that can be saved,
// while OnValidate runs in any state.
HRESULT CComFlgObject::Validate()
{
    m_hrFirstFailure = S_OK;
    return qx::com::guarded([&] {
        const bool changing = m_nState == FLG_STATE_NEW || m_nState == FLG_STATE_EDITED;
        // A text that cannot be sent at all goes before the record's own checks, whose queries would
        // refuse it naming only a placeholder of theirs; a length after them, which say more.
        if (changing)
            if (const auto refused = TextRefused(TextCheck::Sendable)) {
                AddFieldError(refused->column, refused->message, FLG_E_DATABASE);
                return S_OK;
            }
        if (changing)
            if (const auto main = DefaultConnection()) main->reconnectIfLost();
        // The complete text check follows only when the record's own checks did not fail.
        const HRESULT hr = OnValidate();
        if (changing && SUCCEEDED(hr))
            if (const auto refused = TextRefused(TextCheck::All))
                AddFieldError(refused->column, refused->message, FLG_E_DATABASE);
        return hr;
    });
}

// Makes sure the record is held before a delete. `startedEditing` becomes true only when this call
// did the work, and the caller must then call EndEdit; a lock that was there before stays with
// whoever took it.
HRESULT CComFlgObject::LockForDelete(bool& startedEditing)
{
    if (m_lock.IsLocked()) return S_OK;
    const HRESULT hr = static_cast<IFlgItem*>(this)->Edit();
    if (FAILED(hr)) return hr;
    // Edit takes the lock only from the loaded state; a delete must never pass over another
    // workstation's lock, so it takes the lock itself when Edit did not.
    if (!m_lock.IsLocked() && LocksRecords())
        if (const HRESULT locked = TakeLock(); FAILED(locked)) return locked;
    startedEditing = true;
    return S_OK;
}

// Deletes by key, and the record need not have been loaded. The lock comes before CanDelete, so
// that what the check finds cannot be changed by another workstation that respects the lock.
HRESULT CComFlgObject::Delete(IUnknown* factory, const Variant& key)
{
    if (!factory) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        if (const HRESULT hr = CheckItemRight(factory, m_nRightDelete); FAILED(hr)) return hr;
        // Key and factory must be stored before LockForDelete, since TakeLock reads both from the
        // members.
        m_varKey = key;
        m_pDataFactory = ComPtr<IUnknown>(factory).as<IFlgDataFactory>();
        bool startedEditing = false;
        if (const HRESULT hr = LockForDelete(startedEditing); FAILED(hr)) {
            if (startedEditing) EndEdit();
            return hr;
        }
        if (const HRESULT hr = CanDelete(); FAILED(hr)) {
            if (startedEditing) EndEdit();
            return hr;
        }
        m_nState = FLG_STATE_NONE;
        std::shared_ptr<qx::ado::Connection> connection;
        HRESULT hr = S_OK;
        if (m_lUseTransaction) {
            connection = DefaultConnection();
            try {
                if (!connection) throw qx::base::Error(E_FAIL, "Brak połączenia z bazą danych.");
                connection->beginTrans();
            } catch (const qx::base::Error&) {
                // Dropping the pointer marks that there is nothing to roll back. It is reset after
                // a successful commit too, so the failure branch rolls back only a transaction
                // that was begun and not committed.
                connection.reset();
                hr = FLG_E_BEGINTRANS;
            }
        }
        if (SUCCEEDED(hr)) hr = m_pDataFactory->DeleteData(this);
        if (SUCCEEDED(hr) && connection) {
            try {
                connection->commitTrans();
                connection.reset();
            } catch (const qx::base::Error& e) {
                qx::com::reportError(FLG_E_COMMITTRANS, e.what());
                hr = FLG_E_COMMITTRANS;
            }
        }
        if (FAILED(hr)) {
            const std::string cause = takeCause();
            if (connection) {
                try {
                    connection->rollbackTrans();
                } catch (const qx::base::Error&) {
                    // A lost connection: the server ends the transaction itself.
                }
            }
            if (!cause.empty()) qx::com::reportError(hr, cause);
            // The last argument marks a delete, so a refusal by the tables' rules is told as
            // "record in use" and not as "cannot save".
            hr = ReportComError(hr, "Błąd usunięcia z bazy danych.", true);
        } else {
            RefreshAll(3, m_varKey);
        }
        if (startedEditing) {
            // EndEdit releases the lock and runs a hook, either of which may overwrite the
            // thread's error; the report for the caller is set aside and put back.
            const auto info = qx::com::takeErrorInfo();
            EndEdit();
            if (info) qx::com::setErrorInfo(info.get());
        }
        return hr;
    });
}

HRESULT CComFlgObject::GetErrorCount(long* count)
{
    if (!count) return E_INVALIDARG;
    *count = static_cast<long>(m_pErrors->size());
    return S_OK;
}

// With no errors at all any index gives S_FALSE and an empty text; once there are some, an index
// outside the list is an invalid argument.
HRESULT CComFlgObject::GetErrorText(long index, Bstr* text)
{
    if (!text) return E_INVALIDARG;
    *text = Bstr();
    if (m_pErrors->empty()) return S_FALSE;
    if (index < 0 || index >= static_cast<long>(m_pErrors->size())) return E_INVALIDARG;
    *text = Bstr((*m_pErrors)[static_cast<std::size_t>(index)].strMessage);
    return S_OK;
}

HRESULT CComFlgObject::SetUseTransaction(long on)
{
    m_lUseTransaction = on;
    return S_OK;
}

HRESULT CComFlgObject::SetLockWhileEditing(long on)
{
    m_lLockWhileEditing = on;
    return S_OK;
}

HRESULT CComFlgObject::SetCheckRights(long on)
{
    m_lCheckRights = on;
    return S_OK;
}

HRESULT CComFlgObject::SetCallerValue(long value)
{
    m_nCallerValue = value;
    return S_OK;
}

HRESULT CComFlgObject::GetCallerValue(long* value)
{
    if (!value) return E_INVALIDARG;
    *value = m_nCallerValue;
    return S_OK;
}

// IFlgItemView

HRESULT CComFlgObject::GetWindow(QWidget** window)
{
    if (!window) return E_INVALIDARG;
    *window = m_pDialogWindow;
    return S_OK;
}

// Needs only the right to show and takes no lock. Dialog results 0 and 2 come back as S_FALSE,
// others as S_OK.
HRESULT CComFlgObject::Show(IUnknown* owner, IFlgInstance* instance)
{
    if (!instance) return E_INVALIDARG;
    OwnerScope scope(m_pOwner, owner);
    return qx::com::guarded([&]() -> HRESULT {
        if (const HRESULT hr = CheckRight(instance, m_nRightShow, IFlgItemView::iid); FAILED(hr)) return hr;
        const int result = DoModal(OwnerWindow());
        return result == 0 || result == 2 ? S_FALSE : S_OK;
    });
}

// Opens the dialog for changing the record and returns S_OK only when it was closed with OK. A new
// record skips CanEdit and the lock, having no stored row yet.
HRESULT CComFlgObject::Edit(IUnknown* owner, IFlgInstance* instance)
{
    if (!instance) return E_INVALIDARG;
    OwnerScope scope(m_pOwner, owner);
    return qx::com::guarded([&]() -> HRESULT {
        if (m_nState != FLG_STATE_NEW) {
            const HRESULT hr = CanEdit();
            if (FAILED(hr)) return ReportComError(hr, "");
            // S_FALSE from CanEdit means the record may be seen but not changed: editing is ended,
            // which also drops a lock held so far, and the record is only shown.
            if (hr == S_FALSE) {
                EndEdit();
                return Show(owner, instance);
            }
        }
        // Remembers whether the lock was taken for this dialog. If the caller was already editing,
        // editing goes on after the dialog closes.
        bool startedEditing = false;
        if (m_nState == FLG_STATE_LOADED && !m_lock.IsLocked()) {
            if (const HRESULT hr = static_cast<IFlgItem*>(this)->Edit(); FAILED(hr)) return hr;
            startedEditing = true;
        }
        QWidget* parent = OwnerWindow();
        const int result = DoModal(parent);
        AfterEditDialog(result, parent);
        if (startedEditing) EndEdit();
        return result == IDOK ? S_OK : S_FALSE;
    });
}

// Asks the user and then deletes through the item's Delete. The lock is taken before the question,
// so the record cannot change hands while the user decides; when a lock is held, the inner call
// finds it and leaves its release to this method.
HRESULT CComFlgObject::Delete(IUnknown* owner, IFlgInstance* instance)
{
    if (!instance) return E_INVALIDARG;
    OwnerScope scope(m_pOwner, owner);
    return qx::com::guarded([&]() -> HRESULT {
        if (const HRESULT hr = CheckRight(instance, m_nRightDelete, IFlgItemView::iid); FAILED(hr)) return hr;
        bool startedEditing = false;
        if (const HRESULT hr = LockForDelete(startedEditing); FAILED(hr)) {
            if (startedEditing) EndEdit();
            return hr;
        }
        HRESULT hr = S_FALSE;
        if (ConfirmDelete(OwnerWindow()) == IDYES) hr = static_cast<IFlgItem*>(this)->Delete(m_pDataFactory.get(), m_varKey);
        if (startedEditing) {
            const auto info = qx::com::takeErrorInfo();
            EndEdit();
            if (info) qx::com::setErrorInfo(info.get());
        }
        return hr;
    });
}

HRESULT CComFlgObject::Print(IUnknown* owner, IFlgInstance* instance)
{
    if (!instance) return E_INVALIDARG;
    OwnerScope scope(m_pOwner, owner);
    return qx::com::guarded([&]() -> HRESULT {
        if (const HRESULT hr = CheckRight(instance, m_nRightPrint, IFlgItemView::iid); FAILED(hr)) return hr;
        // Only result 1 refreshes the services (kind 4). Results 0 and 2 are reported as nothing
        // done, and any other as success without a refresh.
        switch (PrintRecord(OwnerWindow())) {
        case 1:
            instance->RefreshAllServices(GetObjectClsid(), 4, m_varKey);
            return S_OK;
        case 0:
        case 2:
            return S_FALSE;
        default:
            return S_OK;
        }
    });
}

std::string CComFlgObject::GetObjectName()
{
    Bstr text;
    const HRESULT hr = GetObjectText(m_varKey, m_pDataFactory.get(), &text);
    if (SUCCEEDED(hr)) return text.str();
    // The question stays the general one; why the name could not be read goes to the error log.
    const std::string cause = takeCause();
    if (const auto errors = m_pDataFactory.tryAs<IFlgErrorRepository>())
        errors->AddError("Nie można odczytać nazwy usuwanej pozycji.", hr, GetObjectClsid(), cause.c_str());
    return {};
}

std::string CComFlgObject::DeleteQuestion()
{
    const std::string name = GetObjectName();
    return name.empty() ? std::string("Czy na pewno usunąć wybraną pozycję?")
                        : qx::base::format("Czy na pewno usunąć %s?", name.c_str());
}

int CComFlgObject::ConfirmDelete(QWidget* parent)
{
    // MB_DEFBUTTON2 makes "No" the default button, so pressing Enter by reflex does not delete.
    return FlgApp().DoMessageBox(DeleteQuestion(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, parent);
}

// IFlgText

HRESULT CComFlgObject::GetObjectText(const Variant& key, IUnknown* factory, Bstr* text)
{
    if (!factory || !text) return E_INVALIDARG;
    *text = Bstr();
    return qx::com::guarded([&]() -> HRESULT {
        Bstr sql;
        if (const HRESULT hr = GetObjectTextSql(key, &sql); FAILED(hr)) return hr;
        // No statement means that this kind of record has no text; the answer is then an empty
        // string with S_OK and no query.
        if (sql.empty()) return S_OK;
        // The key is the statement's one bound parameter, so GetObjectTextSql must leave exactly
        // one placeholder for it. Only the first column of the first row is used; no row or a null
        // value leaves the text empty.
        const auto rows = boundCommand(qx::interfaces::RequireOfficeConnection(factory), sql.view(), {key})->execute();
        if (!rows->eof()) {
            const Variant value = rows->fields()[0].value();
            if (!value.isNull()) *text = Bstr(value.toText());
        }
        return S_OK;
    });
}

// The default leaves the statement empty, which makes GetObjectText answer with no text and
// DeleteQuestion use its general wording. Record kinds with a name override it.
HRESULT CComFlgObject::GetObjectTextSql(const Variant&, Bstr* sql)
{
    if (!sql) return E_INVALIDARG;
    return S_OK;
}

HRESULT CComFlgObject::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IFlgItem::iid || iid == IFlgItemView::iid ? S_OK : S_FALSE;
}

// Validation errors

void CComFlgObject::AddError(long dialogId, long controlId, const std::string& message, HRESULT code)
{
    AddErrorAt(qx::controls::TemplateKey(static_cast<UINT>(dialogId)), static_cast<UINT>(controlId), message, code);
}

// Finds where an error belongs from the column alone: the control showing the column in the open
// dialog, then the nearest CFlgDialog above it, whose template name and control id become the
// address. With no dialog open, or no such control, the error is kept without an address (empty
// template, control 0).
void CComFlgObject::AddFieldError(const std::string& column, const std::string& message, HRESULT code)
{
    QWidget* control = m_pDialogWindow ? qx::controls::ControlShowingField(m_pDialogWindow, column) : nullptr;
    for (QWidget* page = control ? control->parentWidget() : nullptr; page; page = page->parentWidget())
        if (const auto* dialog = dynamic_cast<const qx::controls::CFlgDialog*>(page)) {
            AddErrorAt(dialog->GetTemplateName(), static_cast<UINT>(qx::ui::controlId(control)), message, code);
            return;
        }
    AddErrorAt({}, 0, message, code);
}

void CComFlgObject::AddErrorAt(const std::string& dialog, UINT control, const std::string& message, HRESULT code)
{
    // Keeps the first failing code only; success codes never count, and Validate resets the value
    // to S_OK.
    if (m_hrFirstFailure >= 0 && code < 0) m_hrFirstFailure = code;
    for (FLG_OBJECT_ERROR_INFO& error : *m_pErrors) {
        if (error.lpszTemplate != dialog || error.nCtrlID != control) continue;
        // One entry per control gathers its messages, separated by an empty line. A text already
        // contained in the entry is not added again: "A", "B", "A" for one control give "A", an
        // empty line and "B".
        if (error.strMessage.find(message) == std::string::npos) error.strMessage += "\n\n" + message;
        return;
    }
    FLG_OBJECT_ERROR_INFO error;
    error.nCtrlID = control;
    error.lpszTemplate = dialog;
    error.strMessage = message;
    m_pErrors->push_back(std::move(error));
}

HRESULT CComFlgObject::CheckRequiredText(const char* field, long dialogId, long controlId, const std::string& message,
                                         long definition, HRESULT code)
{
    return qx::com::guarded([&]() -> HRESULT {
        const Variant value = Rows(definition)->fields()[field].value();
        // Null, empty and zero-length text count as missing; a text of spaces does not, and a
        // number, even 0, is present.
        const bool missing = value.isNull() || value.isEmpty() || (value.vt() == VT_BSTR && value.get<VT_BSTR>().empty());
        if (!missing) return S_OK;
        AddError(dialogId, controlId, message, code);
        return code;
    });
}

// Looks in the table for another row with the same value. Values that are not text, null among
// them, pass without a query. A hit both records the error at the control and returns `failure`,
// so the caller can stop there.
HRESULT CComFlgObject::CheckUniqueText(const char* column, long dialogId, long controlId, const std::string& message,
                                       long definition, bool skipEmpty, HRESULT failure)
{
    return qx::com::guarded([&]() -> HRESULT {
        const auto rows = Rows(definition);
        const Variant value = rows->fields()[column].value();
        if (value.vt() != VT_BSTR) return S_OK;
        if (skipEmpty && value.toText().empty()) return S_OK;
        const FLG_DATA_DEF& def = Definition(definition);
        // Table and column names cannot be bound as parameters, so they are quoted into the
        // statement, while the values go in as "?". For table t, column c and key k a stored
        // record asks: SELECT 1 FROM t WHERE c = ? AND k <> ? LIMIT 1, the names being quoted.
        std::string sql = "SELECT 1 FROM " + qx::ado::quotedObjectName(def.szTable) + " WHERE " +
                          qx::ado::quotedObjectName(column) + " = ?";
        std::vector<Variant> inputs{value};
        // A stored record must leave out its own row, or it would collide with itself. A new one
        // is not in the table yet and has no key to compare.
        if (State() != FLG_STATE_NEW) {
            sql += " AND " + qx::ado::quotedObjectName(def.szKey) + " <> ?";
            inputs.push_back(rows->fields()[def.szKey].value().converted(VT_I4));
        }
        sql += " LIMIT 1";
        if (boundCommand(qx::interfaces::RequireOfficeConnection(DataFactory()), sql, inputs)->execute()->eof()) return S_OK;
        AddError(dialogId, controlId, message, failure);
        return failure;
    });
}

// Checks a name for presence and then for encoding, with one message for each case; the `missing`
// text is used only for an empty name. Both cases return the same code, so only the recorded
// message tells them apart.
HRESULT CComFlgObject::CheckName(const char* field, long dialogId, long controlId, const std::string& missing,
                                 long definition, HRESULT code)
{
    return qx::com::guarded([&]() -> HRESULT {
        const Variant value = Rows(definition)->fields()[field].value();
        const std::string name = value.isNull() || value.isEmpty() ? std::string() : value.toText();
        std::string message;
        if (name.empty())
            message = missing;
        else if (!qx::base::isValidUtf8(name))
            message = "Nazwa zawiera nieprawidłowe znaki (bajty spoza kodowania UTF-8).";
        else
            return S_OK;
        AddError(dialogId, controlId, message, code);
        return code;
    });
}

} // namespace qx::flg
