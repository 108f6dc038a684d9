/*
 * Lets the user edit a process with the ordered list of its states and, in a second dialog, one
 * state with the operation bound to it. Both dialogs load from and save to the recordsets of the
 * same process object. The list shows a sorted copy of the states, so a change goes to the process
 * by the state's key and the copy is then made anew. The state dialog reads and writes the current
 * row of the process's states, so that row must be the right one when it opens and stay current
 * until it is saved.
 */
#include "plugins/dictionaries/dialogs/atrybutdlg.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/ddx.h"
#include "controls/dialogs/fill.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/recordsetdup.h"
#include "controls/views/hyperlink.h"
#include "framework/plugin/service/svcapp.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/common/operations.h"
#include "plugins/dictionaries/dialogs/listcolumns.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/atrybuty.h"

#include <vector>

namespace qx::dellora {

using qx::com::Variant;
namespace ctl = qx::controls;

namespace {

constexpr const char* kProcessDescription =
    "Dla każdego z procesów można definiować listę stanów realizacji. Stany realizacji mogą przyjmować różne "
    "wartości w okresach, jakie zostały ustalone w definicji procesu (miesięcznych, kwartalnych, rocznych). Dzięki "
    "temu istnieje możliwość monitorowania, na jakim etapie zaawansowania dana sprawa się znajduje.";

constexpr const char* kOrderNote =
    "Uwaga! Kolejność pozycji na liście jest istotna. W taki sam sposób będą one porządkowane na listach zwykłych i "
    "rozwijanych. Zmianę ich kolejności umożliwiają umieszczone obok listy przyciski ze strzałką w górę i strzałką "
    "w dół.";

constexpr const char* kStateDescription =
    "W tym miejscu można ustalić, jakie operacje wykonane przez program Quillon QX na podmiotach systemu Velmora QX "
    "będą powodowały ustawienie wybranego stanu realizacji dla procesu. Przykładowo akcja typu Deklaracja VAT-7 - "
    "wydruk (czyli wykonanie wydruku deklaracji VAT-7 wywołane z poziomu Quillon QX) będzie powodowała, że w "
    "programie Quillon QX proces Deklaracja VAT-7 uzyska stan realizacji Wydrukowany (oczywiście w tym miesiącu, za "
    "który zrealizowano wydruk).";

constexpr const char* kProcessHelpTopic = "Procesy_realizowane_w_quillonie";

// The periods in the order the list shows them, with the values stored.
struct Period {
    const char* text;
    std::uint32_t value;
};
// An entry carries the stored value, which differs from its place in the list: "roczny" comes
// third but stands for 1.
constexpr Period kPeriods[] = {{"miesięczny", 0}, {"kwartalny", 2}, {"roczny", 1}};

// A combo box without a choice reaches the column as a database Null, not as the number kNoChoice.
Variant noneAsNull(std::int32_t value) { return value == kNoChoice ? Variant::null() : Variant(value); }

// An interface of the instance the process was read through; null without one.
template <typename Interface>
qx::com::ComPtr<Interface> hostOf(CCoQvSlAtrybuty* process)
{
    qx::com::ComPtr<Interface> host;
    // A factory that lacks the interface leaves host null, as QueryInterface requires, so callers
    // have just the pointer to test.
    if (IFlgDataFactory* factory = process->DataFactory()) factory->QueryInterface(Interface::iid, host.putVoid());
    return host;
}

const ctl::CVelListInfo kStatesList = ListInfo("stany", 0);
const ctl::CVelTableInfo kStatesTable{0, 0, 0, "stany", "qsl_AtrybutStan", "qst_Id", nullptr, nullptr, 0, 0};

const std::vector<ctl::CVelColInfo>& stateColumns()
{
    // Static, because SetConfig is given a bare pointer into this vector; it stays valid for as
    // long as the program runs.
    static const std::vector<ctl::CVelColInfo> columns{
        ListColumn(1, "qst_Id", "id", 0, false),           ListColumn(2, "qst_IdAtrybut", "id2", 0, false),
        ListColumn(3, "qst_Nazwa", "Nazwa", 100, true),    ListColumn(4, "qst_Pozycja", "Pozycja", 0, false),
        ListColumn(5, "qst_AkcjaTyp", "", 0, false),       ListColumn(6, "qst_AkcjaPodtyp", "", 0, false),
        ListColumn(7, "qst_Akcja", "Akcja", 100, true)};
    return columns;
}

} // namespace

CSlAtrybutDlg::CSlAtrybutDlg(CCoQvSlAtrybuty* object, QWidget* parent)
    : CFlgObjectDlg(object, DelloraTemplate(kDlgAtrybut), parent), m_pProcess(object)
{
    m_strHelpTopic = kProcessHelpTopic;
    SetColorWindowBkgnd(kIdBand);
    SetSkin(hostOf<IFlgSkin>(object));
    static constexpr CTRL_ID_TO_CMD kModifiedBy[] = {{kCtlNazwa, EN_CHANGE}, {kCtlOkres, CBN_SELCHANGE}};
    SetCtrlIdsForModified(kModifiedBy, 2);
    // The links, the menu commands and the list's keys all end in the same methods, so a change to
    // how a state is added or deleted is made in one place.
    onControl(kIdDodaj, kLinkClick, [this] { AddState(); });
    onControl(kIdPopraw, kLinkClick, [this] { EditState(); });
    onControl(kIdUsun, kLinkClick, [this] { DeleteState(); });
    onCommand(kCmdEntryAdd, [this] { AddState(); });
    onCommand(kCmdEntryEdit, [this] { EditState(); });
    onCommand(kCmdEntryDelete, [this] { DeleteState(); });
    // 5058 moves the current state up and 5059 moves it down.
    onCommand(5058, [this] { MoveState(false); });
    onCommand(5059, [this] { MoveState(true); });
    // The list's Insert and Delete keys; Enter is its default command.
    onControl(kIdLista, ctl::ID_LIST_ADD, [this] { AddState(); });
    onControl(kIdLista, ctl::ID_LIST_DELETE, [this] { DeleteState(); });
}

bool CSlAtrybutDlg::onInitDialog()
{
    CFlgObjectDlg::onInitDialog();
    SetBold(5064);
    // The process holds this window as the parent for state dialogs just while the window lives;
    // onDestroy takes it back so that no pointer to a destroyed window remains.
    m_pProcess->SetStateDialogParent(this);
    return true;
}

void CSlAtrybutDlg::onDestroy()
{
    m_pProcess->SetStateDialogParent(nullptr);
    CFlgObjectDlg::onDestroy();
}

void CSlAtrybutDlg::SubclassControls()
{
    ShowDictionaryPicture(this, m_pSkin.get());
    // The dialog is the parent and so owns the list; m_pStates is a QPointer and turns null by
    // itself when the list is deleted.
    m_pStates = new ctl::CListCnt(this);
    const auto& columns = stateColumns();
    m_pStates->SetConfig(&kStatesList, columns.data(), static_cast<int>(columns.size()), &kStatesTable, 1,
                         hostOf<IFlgInstance>(m_pProcess).get(), nullptr);
    m_pStates->SetTitle("Stany realizacji procesu");
    m_pStates->SetViewAppendMenu(EntryListMenu().get(), kCmdEntryEdit);
    m_pStates->SetMainRecordset(StatesCopy());
    m_pStates->Init(item(kIdLista));
}

// The list shows a copy, so that its moves never move the process's own rows; in the states' order.
ctl::RecordsetPtr CSlAtrybutDlg::StatesCopy()
{
    auto copy = qx::ado::Recordset::create();
    // ADO sorts a recordset only with a client-side cursor, so this has to be set before the rows
    // are copied and the sort is given.
    copy->setCursorLocation(qx::ado::adUseClient);
    ctl::DupcliacateRecordset(m_pProcess->Rows(kStany), copy, 0);
    copy->setSort("qst_Pozycja");
    return copy;
}

void CSlAtrybutDlg::OnLoadData(ctl::CFlgDataExchange& dx)
{
    ctl::DLX_Text(dx, kIdOpis, kProcessDescription);
    ctl::DLX_Text(dx, 5063, kOrderNote);
    // Emptied first, so that loading the dialog again does not double the entries.
    ctl::CB_ResetContent(dx, kCtlOkres);
    for (const Period& period : kPeriods) ctl::CB_Add(dx, kCtlOkres, period.text, period.value);
    ctl::DLX_Text(dx, kCtlNazwa, TextOf(*m_pProcess, kAtrybut, "qat_Nazwa"));
    // A process without a period leaves the combo box with no entry chosen, and saving then writes
    // Null again.
    const Variant period = m_pProcess->Rows(kAtrybut)->fields()["qat_Okres"].value();
    if (!period.isNull()) ctl::DLX_CBIdent(dx, kCtlOkres, period.converted(VT_I4).get<VT_I4>());
}

void CSlAtrybutDlg::OnSaveData(ctl::CFlgDataExchange& dx)
{
    std::string name;
    ctl::DSX_Text(dx, kCtlNazwa, name);
    std::int32_t period = kNoChoice;
    ctl::DSX_CBIdent(dx, kCtlOkres, period);
    const auto master = m_pProcess->Rows(kAtrybut);
    master->fields()["qat_Nazwa"].setValue(name);
    master->fields()["qat_Okres"].setValue(noneAsNull(period));
    master->update();
}

void CSlAtrybutDlg::OnRefreshDlg()
{
    // The list is missing before SubclassControls has run and after the window is gone; a refresh
    // then does nothing.
    if (m_pStates) m_pStates->ReplaceMainRecordset(StatesCopy(), 1);
}

void CSlAtrybutDlg::ShowStates(long key)
{
    // The refresh must come first: a state just added is not in the old copy, and replacing the
    // rows would lose a position set before it.
    OnRefreshDlg();
    if (ctl::CBaseGrid* grid = m_pStates ? m_pStates->Grid() : nullptr)
        grid->MoveToID(Variant(static_cast<std::int32_t>(key)), 1, 1);
}

bool CSlAtrybutDlg::CurrentKey(long& key)
{
    Variant id;
    ctl::CBaseGrid* grid = m_pStates ? m_pStates->Grid() : nullptr;
    // False means there is no list, no grid or no current row, and key is left as it was. The
    // callers then simply do nothing.
    if (!grid || !grid->GetID(id) || id.isNull() || id.isEmpty()) return false;
    key = id.converted(VT_I4).get<VT_I4>();
    return true;
}

void CSlAtrybutDlg::AddState()
{
    Variant key;
    // Compares with S_OK instead of using FAILED, because S_FALSE is a success code in COM and
    // would otherwise pass for an added state.
    if (m_pProcess->AddState(&key) != S_OK) return;
    ShowStates(key.converted(VT_I4).get<VT_I4>());
    RemoveErrors();
    SetModified(true);
}

void CSlAtrybutDlg::EditState()
{
    long key = 0;
    // The state is edited in the process's own recordset, so the list still shows the old texts
    // until ShowStates copies the rows again.
    if (!CurrentKey(key) || m_pProcess->EditState(key) != S_OK) return;
    ShowStates(key);
    SetModified(true);
}

void CSlAtrybutDlg::MoveState(bool down)
{
    long key = 0;
    if (!CurrentKey(key)) return;
    ctl::CBaseGrid* grid = m_pStates->Grid();
    // Row 1 and column 1 stand in when the grid reports no current cell. The cell is read before
    // the move, since the refresh below replaces the rows.
    ctl::ROWCOL row = 1, column = 1;
    grid->GetCurrentCell(row, column);
    const HRESULT hr = down ? m_pProcess->MoveStateDown(key) : m_pProcess->MoveStateUp(key);
    // Any answer but S_OK leaves the list alone and does not mark the dialog modified.
    if (hr != S_OK) return;
    OnRefreshDlg();
    // Back to the moved state, in the column the user stood in.
    if ((grid = m_pStates->Grid()))
        grid->MoveToID(Variant(static_cast<std::int32_t>(key)), row, column);
    SetModified(true);
}

void CSlAtrybutDlg::DeleteState()
{
    long key = 0;
    if (!CurrentKey(key)) return;
    // The second button, No, is the default, so pressing Enter by habit does not delete the state.
    if (qx::flg::FlgApp().DoMessageBox("Czy na pewno usunąć wybraną pozycję?",
                                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, this) != IDYES)
        return;
    const HRESULT hr = m_pProcess->DeleteState(key);
    // Here any success code counts, unlike in AddState, EditState and MoveState, which insist on
    // S_OK.
    if (SUCCEEDED(hr)) {
        OnRefreshDlg();
        SetModified(true);
        return;
    }
    // The general text remains when the code is neither kRecordInUse nor one that carries its own
    // description.
    std::string text = "Nie można usunąć wybranego stanu.";
    if (hr == kRecordInUse)
        text = "Nie można usunąć wybranego stanu ponieważ jest on wykorzystywany.";
    else if (ctl::IsVelError(hr))
        text = ctl::CGetErrorInfo(hr, static_cast<IFlgItem*>(m_pProcess), IFlgItem::iid).Description();
    ctl::TipMsgBox(m_pStates.data(), "Proces", text, MB_ICONINFORMATION);
}

CSlAtrybutStanDlg::CSlAtrybutStanDlg(CCoQvSlAtrybuty* process, QWidget* parent)
    : CFlgDialog(DelloraTemplate(kDlgAtrybutStan), parent), m_pProcess(process)
{
    m_strHelpTopic = kProcessHelpTopic;
    SetColorWindowBkgnd(kIdBand);
    static constexpr CTRL_ID_TO_CMD kModifiedBy[] = {{kCtlNazwa, EN_CHANGE}};
    SetCtrlIdsForModified(kModifiedBy, 1);
    SetSkin(hostOf<IFlgSkin>(process));
    onControl(kCtlAkcjaTyp, CBN_SELCHANGE, [this] {
        // The entry's data is the row's index in the operations' table, not its position in the
        // combo box, so the data has to be read to fill the matching actions.
        const auto types = ctl::ListControl::combo(item(kCtlAkcjaTyp));
        const int index = types.currentIndex();
        FillActions(index < 0 ? kNoChoice : static_cast<std::int32_t>(types.itemData(index)));
    });
}

void CSlAtrybutStanDlg::SubclassControls() { SetBold(5079); }

void CSlAtrybutStanDlg::FillActions(long type)
{
    ctl::CB_ResetContent(this, 5078);
    // The entry "(brak)" relies on kNoChoice lying outside 0 .. kOperationCount - 1: no row is
    // found, and the action box stays empty and disabled.
    const OperationRow* row = operationRow(type);
    if (QWidget* actions = item(5078)) actions->setEnabled(row != nullptr);
    if (!row) return;
    // The row's bits choose the entries: for row 10, "Deklaracje ZUS", the mask 9 lets 1 and 8
    // through, so "Naliczenie" and "Eksport" are offered. The new list starts without a choice,
    // even if the earlier type offered the same action.
    for (const long action : kOperationActions)
        if (row->actions & action)
            ctl::CB_Add(this, 5078, OperationActionText(action).c_str(), static_cast<std::uint32_t>(action));
}

void CSlAtrybutStanDlg::OnLoadData(ctl::CFlgDataExchange& dx)
{
    const auto states = m_pProcess->Rows(kStany);
    // Remembered for saving, where both checks for duplicates need to know which state is being
    // edited.
    m_nKey = NumberOrNone(states->fields()["qst_Id"].value());
    ctl::DLX_Text(dx, kIdOpis, kStateDescription);
    ctl::DLX_Text(dx, kCtlNazwa, states->fields()["qst_Nazwa"].value().isNull()
                                     ? std::string()
                                     : states->fields()["qst_Nazwa"].value().toText());
    ctl::CB_ResetContent(dx, kCtlAkcjaTyp);
    ctl::CB_Add(dx, kCtlAkcjaTyp, "(brak)", static_cast<std::uint32_t>(kNoChoice));
    // Only groups 1 to 3, rows 0 to 16, can be bound to a state. The index is stored as the
    // entry's data, so leaving rows out does not shift the numbers. operationRow cannot give null
    // within these bounds.
    for (long index = 0; index < kOperationCount; ++index)
        if (const OperationRow* row = operationRow(index); row->group >= 1 && row->group <= 3)
            ctl::CB_Add(dx, kCtlAkcjaTyp, row->name, static_cast<std::uint32_t>(index));
    const long type = NumberOrNone(states->fields()["qst_AkcjaTyp"].value());
    ctl::DLX_CBIdent(dx, kCtlAkcjaTyp, static_cast<std::int32_t>(type));
    // The actions have to be filled before the stored one is chosen below, because FillActions
    // empties the box.
    FillActions(type);
    const long action = NumberOrNone(states->fields()["qst_AkcjaPodtyp"].value());
    if (action != kNoChoice) ctl::DLX_CBIdent(dx, 5078, static_cast<std::int32_t>(action));
}

void CSlAtrybutStanDlg::OnSaveData(ctl::CFlgDataExchange& dx)
{
    // Checking goes in two rounds. Missing entries are reported first and end the saving, so the
    // checks for duplicates work on complete values.
    ctl::DV_Required(dx, kCtlNazwa);
    std::int32_t type = kNoChoice;
    ctl::DSX_CBIdent(dx, kCtlAkcjaTyp, type);
    // An action is demanded only with an operation; "(brak)" needs none.
    if (type != kNoChoice) ctl::DV_CBRequired(dx, 5078);
    if (dx.GetCount() > 0) return;
    std::string name;
    ctl::DSX_Text(dx, kCtlNazwa, name);
    // Stays kNoChoice for "(brak)", so that both action columns are written as Null and no action
    // of an earlier binding is left behind.
    std::int32_t action = kNoChoice;
    if (type != kNoChoice) ctl::DSX_CBIdent(dx, 5078, action);
    // Both checks run before the count is tested again, so a taken name and a taken action are
    // reported together.
    if (m_pProcess->IsStateNameTaken(m_nKey, name))
        dx.AddError(kCtlNazwa, "Stan procesu o podanej nazwie już istnieje.");
    if (m_pProcess->IsActionTaken(m_nKey, type, action))
        dx.AddError(kCtlAkcjaTyp, "Wybrana akcja jest już przypisana do innego stanu.");
    // Nothing has been written to the row up to here, so a rejected entry leaves the state
    // unchanged.
    if (dx.GetCount() > 0) return;
    const auto states = m_pProcess->Rows(kStany);
    states->fields()["qst_Nazwa"].setValue(name);
    states->fields()["qst_AkcjaTyp"].setValue(noneAsNull(type));
    states->fields()["qst_AkcjaPodtyp"].setValue(noneAsNull(action));
    states->update();
}

} // namespace qx::dellora
