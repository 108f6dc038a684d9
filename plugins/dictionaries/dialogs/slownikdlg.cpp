/*
 * Shows one dictionary's entries in a grid and changes them through the record class that a static
 * table pairs with the dictionary's number. The constructor looks that number up and wires links,
 * menu commands and grid keys to shared operations; SubclassControls then builds the grid from the
 * same table entry. An operation makes a fresh record object, prepares it by key, lets it run its
 * own editor or deletion, and only after success tells the grid what changed. A number without a
 * table entry gives a dialog with no grid, in which the operations do nothing.
 */
#include "plugins/dictionaries/dialogs/slownikdlg.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/ddx.h"
#include "controls/grid/basegrid.h"
#include "controls/views/hyperlink.h"
#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/common/slowniki_info.h"
#include "plugins/dictionaries/dialogs/listcolumns.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/atrybuty.h"
#include "plugins/dictionaries/records/personel.h"
#include "plugins/dictionaries/records/slowniki.h"

#include <vector>

namespace qx::dellora {

using qx::com::ComPtr;
using qx::com::Variant;
namespace ctl = qx::controls;

// What the list dialog shows of a dictionary and through which record class it changes entries.
struct DictionaryList {
    // The lookup key of listOf(), which stops at the first match, so a number used twice would
    // hide the later entry.
    long number;
    CLSID record;
    const char* helpTopic;
    ctl::CVelListInfo list;
    ctl::CVelTableInfo table;
    std::vector<ctl::CVelColInfo> columns;
    // Shown by Delete() only for kRecordInUse; other failures go through ShowFailure() with its
    // general text.
    const char* inUseMessage;
};

namespace {

// A dictionary's grid reads one table, under its alias, with no join and no condition.
ctl::CVelTableInfo table(const char* alias, const char* name, const char* key)
{
    return {0, 0, 0, alias, name, key, nullptr, nullptr, 0, 0};
}

const std::vector<DictionaryList>& lists()
{
    // Built on the first call and constant from then on, so the pointer a dialog keeps in
    // m_pConfig, and the addresses it passes to its grid, stay valid while dialogs come and go.
    static const std::vector<DictionaryList> all{
        {kSlownikGrupyKh, CCoQvSlGrupyKh::clsid, "Grupy_klientow", ListInfo("GrupyKh", 2),
         table("GrupyKh", "qsl_GrupaKh", "qgkh_Id"),
         {ListColumn(1, "qgkh_Id", "id", 0, false), ListColumn(2, "qgkh_Nazwa", "Nazwa", 100, true)},
         "Nie można usunąć wybranej grupy. Jest ona używana w danych klientów quillona."},
        {kSlownikCechyKh, CCoQvSlCechyKh::clsid, "Cechy_klientow", ListInfo("CechyKh", 2),
         table("CechyKh", "qsl_CechaKh", "qckh_Id"),
         {ListColumn(1, "qckh_Id", "id", 0, false), ListColumn(2, "qckh_Nazwa", "Nazwa", 100, true)},
         "Nie można usunąć wybranej cechy. Jest ona używana w danych klientów quillona."},
        {kSlownikGrupyAtr, CCoQvSlGrupyAtr::clsid, "", ListInfo("GrupyAtr", 2), table("GrupyAtr", "qsl_GrupaAtr", "qgat_Id"),
         {ListColumn(1, "qgat_Id", "id", 0, false), ListColumn(2, "qgat_Nazwa", "Nazwa", 100, true)},
         "Nie można usunąć elementu."},
        {kSlownikAtrybuty, CCoQvSlAtrybuty::clsid, "Procesy_realizowane_w_quillonie", ListInfo("Atrybuty", 2),
         table("Atrybuty", "qsl_Atrybut", "qat_Id"),
         {ListColumn(1, "qat_Id", "id", 0, false), ListColumn(2, "qat_Nazwa", "Nazwa", 100, true),
          CellColumn(ListColumn(3, "qat_Okres", "Okresowość", 50, true), ctl::vftComboBox,
                     "E0\tmiesięczny\n1\troczny\n2\tkwartalny\n")},
         "Aby usunąć wybrany proces, należy usunąć przyporządkowanie procesów w danych klienta."},
        {kSlownikPersonel, CCoQvSlPersonel::clsid, "Personel", ListInfo("Personel", 3),
         table("Personel", "qpd_Uzytkownik", "quz_Id"),
         {ListColumn(1, "quz_Id", "id", 0, false), ListColumn(2, "quz_Imie", "Imię", 100, true),
          ListColumn(3, "quz_Nazwisko", "Nazwisko", 100, true),
          CellColumn(ListColumn(4, "quz_Status", "Aktywny", 50, true), ctl::vftCheck, "N\n ", "cx=15\ncy=15\nval=0\n1")},
         "Nie można usunąć tego użytkownika."},
    };
    return all;
}

// Null for a number that has no entry; m_pConfig then stays null and is tested before the list or
// a record is made.
const DictionaryList* listOf(long number)
{
    for (const DictionaryList& list : lists())
        if (list.number == number) return &list;
    return nullptr;
}

} // namespace

CSlownikDlg::CSlownikDlg(IFlgInstance* host, long number, QWidget* owner)
    : CFlgDialog(DelloraTemplate(kDlgSlownik), owner), m_pHost(host), m_nNumber(number), m_pConfig(listOf(number))
{
    if (const auto skin = m_pHost.tryAs<IFlgSkin>()) SetSkin(skin);
    // Caption and description come from another table than m_pConfig, so either lookup may succeed
    // without the other; without a row here both texts stay empty.
    if (const SLOWNIK_INFO* row = DictionaryByNumber(number)) {
        m_strCaption = row->name;
        m_strDescription = row->description;
    }
    if (m_pConfig) m_strHelpTopic = m_pConfig->helpTopic;
    SetColorWindowBkgnd(kIdBand);
    // A link, a menu command and a grid key for one operation end in the same method, so a check
    // on an operation belongs in that method and not in these handlers.
    onControl(kIdDodaj, kLinkClick, [this] { Add(); });
    onControl(kIdPopraw, kLinkClick, [this] { Change(); });
    onControl(kIdUsun, kLinkClick, [this] { Delete(); });
    onControl(kIdPowiel, kLinkClick, [this] { Duplicate(); });
    onCommand(kCmdEntryAdd, [this] { Add(); });
    onCommand(kCmdEntryEdit, [this] { Change(); });
    onCommand(kCmdEntryDelete, [this] { Delete(); });
    // The list's Insert and Delete keys; Enter is its default command.
    onControl(kIdLista, ctl::ID_LIST_ADD, [this] { Add(); });
    onControl(kIdLista, ctl::ID_LIST_DELETE, [this] { Delete(); });
}

// Borrowed, not owned: m_pHost holds the reference for as long as the dialog lives.
IUnknown* CSlownikDlg::Factory() const { return m_pHost.get(); }

bool CSlownikDlg::onInitDialog()
{
    // The base call comes first, because the test below expects SubclassControls() to have made
    // the list by then.
    CFlgDialog::onInitDialog();
    // The list is made after the dialog's controls, so it comes last in their tab order and the
    // first link would get the keyboard.
    if (!m_pList) return true;
    m_pList->setFocus(Qt::TabFocusReason);
    // False, as for WM_INITDIALOG, says that the focus is already placed; true would let the
    // dialog move it to its first control.
    return false;
}

void CSlownikDlg::SubclassControls()
{
    ShowDictionaryPicture(this, m_pSkin.get());
    if (m_pConfig) {
        // A list whose rows cannot be read says why in its own grid.
        m_pList = new ctl::CListCnt(this);
        // The list gets pointers into the static table, not into anything owned by this dialog.
        m_pList->SetConfig(&m_pConfig->list, m_pConfig->columns.data(), static_cast<int>(m_pConfig->columns.size()),
                           &m_pConfig->table, 1, m_pHost.get(), nullptr);
        m_pList->SetTitle(m_strCaption.c_str());
        // The menu is a temporary that dies at the end of this statement, so the list may use the
        // pointer only during the call.
        m_pList->SetViewAppendMenu(EntryListMenu().get(), kCmdEntryEdit);
        m_pList->Init(item(kIdLista));
    }
    // The template creates this link hidden, so the personnel dictionary has to show it
    // explicitly.
    if (QWidget* duplicate = item(kIdPowiel)) duplicate->setVisible(m_nNumber == kSlownikPersonel);
}

void CSlownikDlg::OnLoadData(ctl::CFlgDataExchange& dx)
{
    setWindowTitle(QString::fromStdString(m_strCaption));
    ctl::DLX_Text(dx, kIdOpis, m_strDescription);
}

ComPtr<IFlgItem> CSlownikDlg::CreateRecord()
{
    ComPtr<IFlgItem> record;
    if (!m_pConfig) return record;
    // Resetting on failure lets callers test the pointer alone, without an HRESULT.
    if (FAILED(qx::com::createInstance(m_pConfig->record, nullptr, IFlgItem::iid, record.putVoid()))) record.reset();
    return record;
}

void CSlownikDlg::ShowFailure(HRESULT hr, IFlgItem* record, const std::string& fallback)
{
    std::string text = fallback;
    if (hr == E_ACCESSDENIED || ctl::IsVelError(hr)) {
        // The description is asked of the record that failed, so callers must still hold it here;
        // an empty one leaves the fallback in place.
        const ctl::CGetErrorInfo error(hr, record, IFlgItem::iid);
        if (!error.Description().empty()) text = error.Description();
    }
    ctl::TipMsgBox(m_pList ? static_cast<QWidget*>(m_pList.data()) : this, "Administracja", text, MB_ICONINFORMATION);
}

ctl::CBaseGrid* CSlownikDlg::Grid() const { return m_pList ? m_pList->Grid() : nullptr; }

// False both without a grid and without a current entry, which lets Change(), Duplicate() and
// Delete() begin with this one test.
bool CSlownikDlg::CurrentKey(Variant& key) const
{
    ctl::CBaseGrid* grid = Grid();
    return grid && grid->GetID(key);
}

void CSlownikDlg::Add()
{
    const auto record = CreateRecord();
    if (!record) return;
    HRESULT hr = record->New(Factory(), Variant());
    // The editor runs only if New() succeeded, so hr keeps the first failure and one check below
    // covers both steps.
    if (SUCCEEDED(hr)) hr = record.as<IFlgItemView>()->Edit(nullptr, m_pHost.get());
    if (FAILED(hr)) return ShowFailure(hr, record.get(), "Nie można dodać elementu.");
    Variant key;
    // The key exists only after the edit, so it is read back from the record. Without a VT_I4 key
    // the grid is left as it is. Grid() is tested here because Add() needs no current entry and so
    // never calls CurrentKey().
    if (const auto data = record.tryAs<IFlgData>(); data && SUCCEEDED(data->GetKey(&key)) && key.vt() == VT_I4 && Grid())
        Grid()->PostAdd(key);
}

void CSlownikDlg::Change()
{
    Variant key;
    if (!CurrentKey(key)) return;
    const auto record = CreateRecord();
    if (!record) return;
    HRESULT hr = record->Load(Factory(), key);
    if (SUCCEEDED(hr)) hr = record.as<IFlgItemView>()->Edit(nullptr, m_pHost.get());
    if (FAILED(hr)) return ShowFailure(hr, record.get(), "Nie można modyfikować elementu.");
    // The key read before the editor opened is posted, so the grid refreshes the entry that was
    // edited.
    Grid()->PostEdit(key);
}

void CSlownikDlg::Duplicate()
{
    Variant key;
    if (!CurrentKey(key)) return;
    const auto record = CreateRecord();
    if (!record) return;
    HRESULT hr = record->NewCopy(Factory(), key);
    if (SUCCEEDED(hr)) hr = record.as<IFlgItemView>()->Edit(nullptr, m_pHost.get());
    if (FAILED(hr)) return ShowFailure(hr, record.get(), "Nie można powielić danego elementu.");
    // Kept apart from the source's key: the grid must be told of the new entry, not of the one
    // copied.
    Variant copy;
    if (const auto data = record.tryAs<IFlgData>(); data && SUCCEEDED(data->GetKey(&copy)) && copy.vt() == VT_I4)
        Grid()->PostEdit(copy);
}

void CSlownikDlg::Delete()
{
    Variant key;
    if (!CurrentKey(key)) return;
    const auto record = CreateRecord();
    if (!record) return;
    HRESULT hr = record->Load(Factory(), key);
    if (SUCCEEDED(hr)) hr = record.as<IFlgItemView>()->Delete(nullptr, m_pHost.get());
    // Tested before the general failure check, so that the dictionary's own explanation wins.
    // m_pConfig cannot be null here, since CreateRecord() gave a record.
    if (hr == kRecordInUse) {
        ctl::TipMsgBox(m_pList.data(), "Administracja", m_pConfig->inUseMessage, MB_ICONINFORMATION);
        return;
    }
    if (FAILED(hr)) return ShowFailure(hr, record.get(), "Nie można usunąć elementu.");
    // Reached only after a successful deletion, so a refused one leaves the row in the grid.
    Grid()->PostDel();
}

} // namespace qx::dellora
