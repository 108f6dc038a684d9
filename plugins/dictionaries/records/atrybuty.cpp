/*
 * Edits a process and its states as two in-memory recordsets, the states sorted by qst_Pozycja.
 * Loading finds the next free position and fills in the action labels; validation checks the whole
 * record and closes the gaps in the numbering. In between, the methods find a state by its key and
 * make it the current row, which the state's dialog and SetActionLabel then work on. That current
 * row is shared by them all, so code that moves it must locate its state again before writing.
 */
#include "plugins/dictionaries/records/atrybuty.h"

#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/value_compare.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/common/operations.h"
#include "plugins/dictionaries/dialogs/atrybutdlg.h"

namespace qx::dellora {

using qx::com::Variant;

namespace {

// The entries are addressed by index and must keep the order of AtrybutDefinition: 0 the process,
// 1 its states. The braces add qst_Akcja to the states' rows as a text column of 100 characters,
// which SetActionLabel fills.
constexpr FLG_DATA_DEF kAtrybuty[] = {
    {0, 0, 0, "Atrybuty", "qsl_Atrybut", "qat_Id", "", "*", "", 0, 0},
    {1, 1, 0, "Stany", "qsl_AtrybutStan", "qst_Id", "qst_IdAtrybut", "*,{qst_Akcja#adVarChar#100}", "", 0, 1},
};

// Client data that refers to one of a process's states.
const std::vector<Reference> kStateUsedBy{{"qkh_AtrybutStan", "qas_IdStan"}};

// A missing key reads as 0, which DeleteState treats like the key of an unsaved state.
long keyOf(qx::ado::Recordset& rows)
{
    const Variant value = rows.fields()["qst_Id"].value();
    return value.isNull() || value.isEmpty() ? 0 : value.converted(VT_I4).get<VT_I4>();
}

} // namespace

// The marker lies at the bottom of the 32-bit range, so a stored 0 stays a real number and isn't
// mistaken for an absent choice.
long NumberOrNone(const Variant& value)
{
    return value.isNull() || value.isEmpty() ? kNoChoice : value.converted(VT_I4).get<VT_I4>();
}

CCoQvSlAtrybuty::CCoQvSlAtrybuty()
{
    SetDefinitions(kAtrybuty, static_cast<long>(std::size(kAtrybuty)));
    m_nLockType = kLockAtrybuty;
    m_nRightAdd = kRightAtrybutyAdd;
    m_nRightEdit = kRightAtrybutyEdit;
    m_nRightDelete = kRightAtrybutyDelete;
}

IUnknown* CCoQvSlAtrybuty::findInterface(REFIID iid)
{
    if (iid == IQvSlAtrybuty::iid) return static_cast<IQvSlAtrybuty*>(this);
    return CComFlgObject::findInterface(iid);
}

int CCoQvSlAtrybuty::DoModal(QWidget* parent)
{
    CSlAtrybutDlg dialog(this, parent);
    return dialog.DoModal();
}

int CCoQvSlAtrybuty::RunStateDialog(QWidget* parent)
{
    // AddState and EditState pass no parent, so their dialog opens over the window given to
    // SetStateDialogParent.
    CSlAtrybutStanDlg dialog(this, parent ? parent : m_pStateParent);
    return dialog.DoModal();
}

// MoveState takes the next or previous row as the neighbour, which holds only while the rows are
// sorted by position.
void CCoQvSlAtrybuty::SortStates() { Rows(kStany)->setSort("qst_Pozycja"); }

HRESULT CCoQvSlAtrybuty::OnNew(const Variant&)
{
    return qx::com::guarded([&] { SortStates(); });
}

HRESULT CCoQvSlAtrybuty::OnLoad(const Variant& key)
{
    return qx::com::guarded([&] {
        qx::flg::CFlgScalarQuery query(interfaces::RequireOfficeConnection(DataFactory()), qx::ado::adInteger, -1);
        const Variant highest = query.Execute("SELECT max(qst_Pozycja) FROM qsl_AtrybutStan WHERE qst_IdAtrybut = ?",
                                              {Variant(static_cast<std::int32_t>(key.converted(VT_I4).get<VT_I4>()))});
        // Stored positions up to 3 make the next one 4. With no stored states max gives NULL and
        // the counter keeps its value, 1 in a new object.
        if (!highest.isEmpty() && !highest.isNull()) m_nNextPosition = highest.converted(VT_I4).get<VT_I4>() + 1;
        SortStates();
        const auto states = Rows(kStany);
        if (states->recordCount() == 0) return;
        // Labels are built from the two action numbers after each load. Writing them doesn't touch
        // the sort column, so the rows keep their order during the walk.
        for (states->moveFirst(); !states->eof(); states->moveNext()) SetActionLabel();
        states->moveFirst();
    });
}

// Failed checks are gathered, not returned one by one, so a single attempt can report a missing
// name, a missing period and an empty list together. Renumbering starts only when the error count
// is zero.
HRESULT CCoQvSlAtrybuty::OnValidate()
{
    return qx::com::guarded([&]() -> HRESULT {
        if (SUCCEEDED(CheckName("qat_Nazwa", kDlgAtrybut, kCtlNazwa, "Proszę podać nazwę.", kAtrybut, E_FAIL))) {
            const std::string name = TextOf(*this, kAtrybut, "qat_Nazwa");
            qx::flg::CFlgScalarQuery query(interfaces::RequireOfficeConnection(DataFactory()), qx::ado::adInteger, -1);
            // The record's own key is left out of the search, so saving a process under its
            // unchanged name isn't taken for a duplicate.
            const auto key = static_cast<std::int32_t>(LongOf(*this, kAtrybut, "qat_Id"));
            if (!query.Execute("SELECT qat_Id FROM qsl_Atrybut WHERE qat_Nazwa = ? AND qat_Id <> ? LIMIT 1",
                               {Variant(name), Variant(key)})
                     .isEmpty())
                AddError(kDlgAtrybut, kCtlNazwa, "Proces o podanej nazwie już istnieje.", E_FAIL);
        }
        if (Rows(kAtrybut)->fields()["qat_Okres"].value().isNull())
            AddError(kDlgAtrybut, kCtlOkres, "Proszę wybrać okresowość.", E_FAIL);
        const auto states = Rows(kStany);
        if (states->recordCount() == 0) AddError(kDlgAtrybut, kCtlStany, "Proszę dodać pozycję.", E_FAIL);
        long errors = 0;
        GetErrorCount(&errors);
        if (errors > 0) return E_FAIL;
        // The order the user sees becomes 1..n; keys are taken first, as numbering moves rows.
        std::vector<long> order;
        for (states->moveFirst(); !states->eof(); states->moveNext()) order.push_back(keyOf(*states));
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Each state is located anew because the previous write may have re-sorted the rows.
            // Positions 2, 5, 9 become 1, 2, 3.
            LocateState(order[i]);
            states->fields()["qst_Pozycja"].setValue(static_cast<std::int32_t>(i + 1));
            states->update();
        }
        SortStates();
        return S_OK;
    });
}

// The row is created before the dialog opens because the dialog edits the current row; cancelling
// therefore has to delete it again.
HRESULT CCoQvSlAtrybuty::AddState(Variant* key)
{
    if (!key) return E_INVALIDARG;
    if (const HRESULT hr = AddRowGetKey(kStany, key); FAILED(hr)) return hr;
    if (const HRESULT hr = qx::com::guarded([&] { Rows(kStany)->update(); }); FAILED(hr)) return hr;
    if (RunStateDialog(nullptr) != IDOK) {
        DeleteRow(kStany, *key);
        return S_FALSE;
    }
    return qx::com::guarded([&] {
        const auto states = Rows(kStany);
        // The position is taken only after confirmation, so a cancelled state uses up no number.
        // The row is written without another lookup, so the dialog must leave the new state
        // current.
        states->fields()["qst_Pozycja"].setValue(static_cast<std::int32_t>(m_nNextPosition++));
        states->update();
        SetActionLabel();
    });
}

HRESULT CCoQvSlAtrybuty::EditState(long key)
{
    if (LocateState(key) != S_OK) return S_FALSE;
    if (RunStateDialog(nullptr) != IDOK) return S_FALSE;
    return qx::com::guarded([&] {
        // The dialog may have moved the current row, and SetActionLabel writes to whichever row is
        // current.
        LocateState(key);
        SetActionLabel();
    });
}

// Besides answering, this moves the shared current row: onto the state when found, past the last
// row when the search fails.
HRESULT CCoQvSlAtrybuty::LocateState(long key)
{
    return qx::com::guarded([&]() -> HRESULT {
        const auto states = Rows(kStany);
        if (states->recordCount() == 0) return S_FALSE;
        // The end checks come first because a field can't be read without a current row.
        if (!states->eof() && !states->bof() && keyOf(*states) == key) return S_OK;
        for (states->moveFirst(); !states->eof(); states->moveNext())
            if (keyOf(*states) == key) return S_OK;
        return E_FAIL;
    });
}

// Swaps the position values of two neighbours, so gaps do no harm: moving a state at 2 below one
// at 5 leaves them at 5 and 2.
HRESULT CCoQvSlAtrybuty::MoveState(long key, bool down)
{
    if (LocateState(key) != S_OK) return S_FALSE;
    return qx::com::guarded([&]() -> HRESULT {
        const auto states = Rows(kStany);
        const Variant first = states->fields()["qst_Pozycja"].value();
        down ? states->moveNext() : states->movePrevious();
        if (states->eof() || states->bof()) {
            // Stepping past either end leaves no current row, so the state is made current again
            // before reporting that nothing moved.
            LocateState(key);
            return S_FALSE;
        }
        const Variant second = states->fields()["qst_Pozycja"].value();
        states->fields()["qst_Pozycja"].setValue(first);
        states->update();
        // For a moment both rows hold the same position and the write may have re-sorted them, so
        // the moved state is found by key, not by stepping back.
        LocateState(key);
        states->fields()["qst_Pozycja"].setValue(second);
        states->update();
        SortStates();
        LocateState(key);
        return S_OK;
    });
}

HRESULT CCoQvSlAtrybuty::MoveStateUp(long key) { return MoveState(key, false); }

HRESULT CCoQvSlAtrybuty::MoveStateDown(long key) { return MoveState(key, true); }

HRESULT CCoQvSlAtrybuty::DeleteState(long key)
{
    return qx::com::guarded([&]() -> HRESULT {
        // A state not saved yet has a temporary key below 1 and no client can have it.
        if (key > 0 && IsReferenced(*interfaces::RequireOfficeConnection(DataFactory()), kStateUsedBy, key))
            return kRecordInUse;
        // The remaining states keep their positions, gap included, until OnValidate renumbers
        // them.
        return DeleteRow(kStany, Variant(static_cast<std::int32_t>(key)));
    });
}

bool CCoQvSlAtrybuty::IsStateNameTaken(long key, const std::string& name)
{
    // The search runs on a clone so that the row being edited stays current in the states' own
    // recordset.
    const auto states = Rows(kStany)->clone();
    for (; !states->eof(); states->moveNext())
        if (keyOf(*states) != key && qx::ado::compareText(states->fields()["qst_Nazwa"].value().toText(), name) == 0)
            return true;
    return false;
}

bool CCoQvSlAtrybuty::IsActionTaken(long key, long type, long action)
{
    // Only a complete pair can clash: states with no type or no action may occur in any number.
    if (type == kNoChoice || action == kNoChoice) return false;
    const auto states = Rows(kStany)->clone();
    for (; !states->eof(); states->moveNext())
        if (keyOf(*states) != key && NumberOrNone(states->fields()["qst_AkcjaTyp"].value()) == type &&
            NumberOrNone(states->fields()["qst_AkcjaPodtyp"].value()) == action)
            return true;
    return false;
}

// Needs a current row. A half-chosen action, a type without its action or the reverse, gives an
// empty label.
void CCoQvSlAtrybuty::SetActionLabel()
{
    const auto states = Rows(kStany);
    const long type = NumberOrNone(states->fields()["qst_AkcjaTyp"].value());
    const long action = NumberOrNone(states->fields()["qst_AkcjaPodtyp"].value());
    const std::string label = type == kNoChoice || action == kNoChoice ? std::string() : ActionLabel(type, action);
    states->fields()["qst_Akcja"].setValue(label);
    states->update();
}

} // namespace qx::dellora
