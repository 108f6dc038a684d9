/*
 * Keeps a program user together with two child recordsets of rights, and guards the head of the
 * office against copying and deletion. A rights page first calls RightsClear, which unchecks the
 * rows and notes the recordset as cleared, and then RightsGrant for each right to keep. OnValidate
 * checks the user's names and, when they pass, deletes the rows left unchecked; OnSaved then
 * forgets the clearing. Passwords go through the scrambler before they reach the row.
 */
#include "plugins/dictionaries/records/personel.h"

#include "interfaces/login.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/com/com_error.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/dialogs/personeldlg.h"

namespace qx::dellora {

using qx::com::ComPtr;
using qx::com::Variant;

namespace {

// The rows stand in the order of PersonelDefinition, whose values serve as indexes here and in
// m_bCleared. The second and third hang on the first through their user column.
constexpr FLG_DATA_DEF kPersonelDefinitions[] = {
    {0, 0, 0, "Personel", "qpd_Uzytkownik", "quz_Id", "", "*", "", 0, 0},
    {1, 1, 0, "Uprawnienia", "qpd_UzytkUpraw", "quup_Id", "quup_IdUzytkownik", "*,{Checked#adBoolean#1}", "", 0, 1},
    {2, 1, 0, "UprawnienQX", "qpd_UzytkUprawQX", "quug_Id", "quug_IdUzytkownik", "*,{Checked#adBoolean#1}", "", 0, 1},
};

const char* rightColumn(long which) { return which == kUprawnienia ? "quup_IdUprawnienie" : "quug_IdUprawnienie"; }

// A null or empty key is tested first and counts as an ordinary user, so no conversion is tried on
// a key not yet given.
bool isHeadKey(const Variant& key)
{
    return !key.isNull() && !key.isEmpty() && key.converted(VT_I4).get<VT_I4>() == kHeadUserId;
}

ComPtr<IScrambler2> scrambler()
{
    ComPtr<IScrambler2> object;
    qx::com::check(qx::com::createInstance(CLSID_CoQvScrambler, nullptr, IScrambler2::iid, object.putVoid()));
    return object;
}

} // namespace

CCoQvSlPersonel::CCoQvSlPersonel()
{
    SetDefinitions(kPersonelDefinitions, static_cast<long>(std::size(kPersonelDefinitions)));
    m_nLockType = kLockPersonel;
}

IUnknown* CCoQvSlPersonel::findInterface(REFIID iid)
{
    if (iid == IQvSlPersonel::iid) return static_cast<IQvSlPersonel*>(this);
    return CComFlgObject::findInterface(iid);
}

// The state is asked too: a record that is still new is not the head, whatever key it carries.
bool CCoQvSlPersonel::IsHeadUser()
{
    Variant key;
    GetKey(&key);
    return State() != qx::flg::FLG_STATE_NEW && isHeadKey(key);
}

HRESULT CCoQvSlPersonel::NewCopy(IUnknown* factory, const Variant& sourceKey)
{
    if (isHeadKey(sourceKey)) return E_FAIL;
    return CComFlgObject::NewCopy(factory, sourceKey);
}

HRESULT CCoQvSlPersonel::CanDelete()
{
    Variant key;
    GetKey(&key);
    return isHeadKey(key) ? kRecordInUse : S_OK;
}

HRESULT CCoQvSlPersonel::OnNew(const Variant&)
{
    return qx::com::guarded([&] { SetColumn(*this, kPersonel, "quz_Status", Variant(true)); });
}

// A copy must not inherit the password of the user it was made from.
HRESULT CCoQvSlPersonel::OnNewCopy(const Variant&)
{
    return qx::com::guarded([&] { SetColumn(*this, kPersonel, "quz_Haslo", Variant(std::string())); });
}

HRESULT CCoQvSlPersonel::OnValidate()
{
    return qx::com::guarded([&]() -> HRESULT {
        // The result is passed over on purpose: with the surname missing, the identifier is still
        // checked, so both messages can appear at once. The error count below stops the save
        // before the name query.
        CheckRequiredText("quz_Nazwisko", kDlgPersonel, kCtlNazwisko, "Proszę podać nazwisko.", kPersonel, E_FAIL);
        if (const HRESULT hr = CheckRequiredText("quz_Identyfikator", kDlgPersonel, kCtlIdentyfikator,
                                                 "Proszę podać identyfikator.", kPersonel, E_FAIL);
            FAILED(hr))
            return hr;
        if (const HRESULT hr =
                CheckUniqueText("quz_Identyfikator", kDlgPersonel, kCtlIdentyfikator,
                                "Użytkownik o podanym identyfikatorze już istnieje.", kPersonel, false, E_FAIL);
            FAILED(hr))
            return hr;
        long errors = 0;
        GetErrorCount(&errors);
        if (errors > 0) return E_FAIL;
        std::string sql = "SELECT 1 FROM qpd_Uzytkownik WHERE quz_Nazwisko = ? AND quz_Imie = ?";
        std::vector<Variant> inputs{Variant(TextOf(*this, kPersonel, "quz_Nazwisko")),
                                    Variant(TextOf(*this, kPersonel, "quz_Imie"))};
        // A stored user must not collide with his own row, so his key is left out of the search. A
        // new user has no stored row to leave out.
        if (State() != qx::flg::FLG_STATE_NEW) {
            sql += " AND quz_Id <> ?";
            inputs.push_back(static_cast<std::int32_t>(LongOf(*this, kPersonel, "quz_Id")));
        }
        const auto connection = interfaces::RequireOfficeConnection(DataFactory());
        if (!qx::flg::boundCommand(connection, sql + " LIMIT 1", inputs)->execute()->eof()) {
            AddError(kDlgPersonel, kCtlNazwisko, "Użytkownik o podanym imieniu i nazwisku już istnieje.", E_FAIL);
            return E_FAIL;
        }
        // Pruning comes last, so a save refused by a check above leaves the unchecked rows in
        // place. A recordset that was not cleared is not touched.
        for (const long which : {kUprawnienia, kUprawnieniaQX})
            if (m_bCleared[which]) PruneRights(which);
        return S_OK;
    });
}

HRESULT CCoQvSlPersonel::OnSaved()
{
    // The marks are dropped here and not in OnValidate, so they survive a save that fails after
    // validation.
    m_bCleared[kUprawnienia] = m_bCleared[kUprawnieniaQX] = false;
    return S_OK;
}

void CCoQvSlPersonel::PruneRights(long which)
{
    const auto rows = Rows(which);
    if (rows->recordCount() == 0) return;
    // The keys are gathered first and the rows deleted afterwards, since deleting inside the loop
    // would disturb the cursor that the loop moves. A row whose Checked is not a boolean, such as
    // NULL, stays.
    std::vector<Variant> removed;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const Variant checked = rows->fields()["Checked"].value();
        if (checked.vt() == VT_BOOL && checked.get<VT_BOOL>() == VARIANT_FALSE)
            removed.push_back(rows->fields()[0].value());
    }
    for (const Variant& key : removed) DeleteRow(which, key);
}

HRESULT CCoQvSlPersonel::RightsClear(long which)
{
    if (which != kUprawnienia && which != kUprawnieniaQX) return E_INVALIDARG;
    return qx::com::guarded([&] {
        const auto rows = Rows(which);
        // Set before the test for rows, so a user without rights is marked as cleared too.
        m_bCleared[which] = true;
        if (rows->recordCount() == 0) return;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            rows->fields()["Checked"].setValue(Variant(false));
            rows->update();
        }
    });
}

// Moves the recordset as a side effect: on S_OK the found row is current, and RightsGrant relies
// on that when it writes Checked.
HRESULT CCoQvSlPersonel::RightsLocate(const Variant& right, long which)
{
    if (which != kUprawnienia && which != kUprawnieniaQX) return E_INVALIDARG;
    return qx::com::guarded([&]() -> HRESULT {
        const auto rows = Rows(which);
        if (rows->recordCount() == 0) return S_FALSE;
        const long wanted = right.converted(VT_I4).get<VT_I4>();
        const auto matches = [&] {
            const Variant value = rows->fields()[rightColumn(which)].value();
            return !value.isNull() && value.converted(VT_I4).get<VT_I4>() == wanted;
        };
        // The current row is tried before the scan, which saves a pass when the same right is
        // asked for again.
        if (!rows->eof() && !rows->bof() && matches()) return S_OK;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            if (matches()) return S_OK;
        return E_FAIL;
    });
}

HRESULT CCoQvSlPersonel::RightsGrant(const Variant& right, long which)
{
    if (which != kUprawnienia && which != kUprawnieniaQX) return E_INVALIDARG;
    // Compared with S_OK and not tested with FAILED, because S_FALSE (no rows at all) is a success
    // code and also calls for a new row. For example, after a clear, granting 7 rechecks the row
    // of right 7 if there is one, and otherwise adds it; rows not granted again stay unchecked and
    // go with the save.
    if (RightsLocate(right, which) != S_OK) {
        if (const HRESULT hr = AddRow(which); FAILED(hr)) return hr;
        if (const HRESULT hr = qx::com::guarded([&] {
                SetColumn(*this, which, rightColumn(which),
                          Variant(static_cast<std::int32_t>(right.converted(VT_I4).get<VT_I4>())));
            });
            FAILED(hr))
            return hr;
    }
    return qx::com::guarded([&] { SetColumn(*this, which, "Checked", Variant(true)); });
}

HRESULT CCoQvSlPersonel::SetPassword(const std::string& newPassword)
{
    return qx::com::guarded([&]() -> HRESULT {
        const auto coder = scrambler();
        qx::com::Bstr encoded;
        qx::com::check(coder->Encode(newPassword.c_str(), &encoded));
        SetColumn(*this, kPersonel, "quz_Haslo", Variant(encoded.str()));
        return S_OK;
    });
}

// For anyone but the head no dialog is built, and the caller sees the same result as after a
// cancel.
int CCoQvSlPersonel::DoModal(QWidget* parent)
{
    if (LoggedInUserId(DataFactory()) != kHeadUserId) return IDCANCEL;
    CSlPersonelDlg dialog(this, parent);
    return dialog.DoModal();
}

} // namespace qx::dellora
