#include "plugins/dictionaries/dialogs/slownikdlg.h"

#include "controls/core/errorinfo.h"
#include "controls/dialogs/ddx.h"
#include "controls/views/hyperlink.h"
#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/com/com_error.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/common/slowniki_info.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/atrybuty.h"
#include "plugins/dictionaries/records/personel.h"
#include "plugins/dictionaries/records/slowniki.h"


#include <array>

namespace qx::dellora {

using qx::com::ComPtr;
using qx::com::Variant;
namespace ctl = qx::controls;

// What the list dialog shows of a dictionary and through which record class it changes entries.
struct DictionaryList {
    long number;
    CLSID record;
    const char* helpTopic;
    const char* sql;
    std::vector<ctl::CRecordListCnt::Column> columns;
    const char* inUseMessage;
};

namespace {

const std::array<DictionaryList, 5> kLists{{
    {kSlownikGrupyKh, CCoQvSlGrupyKh::clsid, "Grupy_klientow",
     "SELECT qgkh_Id, qgkh_Nazwa FROM qsl_GrupaKh ORDER BY qgkh_Nazwa", {{"qgkh_Nazwa", "Nazwa"}},
     "Nie można usunąć wybranej grupy. Jest ona używana w danych klientów quillona."},
    {kSlownikCechyKh, CCoQvSlCechyKh::clsid, "Cechy_klientow",
     "SELECT qckh_Id, qckh_Nazwa FROM qsl_CechaKh ORDER BY qckh_Nazwa", {{"qckh_Nazwa", "Nazwa"}},
     "Nie można usunąć wybranej cechy. Jest ona używana w danych klientów quillona."},
    {kSlownikGrupyAtr, CCoQvSlGrupyAtr::clsid, "",
     "SELECT qgat_Id, qgat_Nazwa FROM qsl_GrupaAtr ORDER BY qgat_Nazwa", {{"qgat_Nazwa", "Nazwa"}},
     "Nie można usunąć elementu."},
    {kSlownikAtrybuty, CCoQvSlAtrybuty::clsid, "Procesy_realizowane_w_quillonie",
     "SELECT qat_Id, qat_Nazwa, CASE qat_Okres WHEN 0 THEN 'miesięczny' WHEN 1 THEN 'roczny' WHEN 2 THEN "
     "'kwartalny' END AS Okresowosc FROM qsl_Atrybut ORDER BY qat_Nazwa",
     {{"qat_Nazwa", "Nazwa"}, {"Okresowosc", "Okresowość"}},
     "Aby usunąć wybrany proces, należy usunąć przyporządkowanie procesów w danych klienta."},
    {kSlownikPersonel, CCoQvSlPersonel::clsid, "Personel",
     "SELECT quz_Id, quz_Imie, quz_Nazwisko, CASE WHEN quz_Status THEN 'tak' ELSE 'nie' END AS Aktywny "
     "FROM qpd_Uzytkownik ORDER BY quz_Nazwisko, quz_Imie",
     {{"quz_Imie", "Imię"}, {"quz_Nazwisko", "Nazwisko"}, {"Aktywny", "Aktywny"}}, "Nie można usunąć tego użytkownika."},
}};

const DictionaryList* listOf(long number)
{
    for (const DictionaryList& list : kLists)
        if (list.number == number) return &list;
    return nullptr;
}

} // namespace

CSlownikDlg::CSlownikDlg(IFlgInstance* host, long number, QWidget* owner)
    : CFlgDialog(DelloraTemplate(kDlgSlownik), owner), m_pHost(host), m_nNumber(number), m_pConfig(listOf(number))
{
    if (const auto skin = m_pHost.tryAs<IFlgSkin>()) SetSkin(skin);
    if (const SLOWNIK_INFO* row = DictionaryByNumber(number)) {
        m_strCaption = row->name;
        m_strDescription = row->description;
    }
    if (m_pConfig) m_strHelpTopic = m_pConfig->helpTopic;
    SetColorWindowBkgnd(kIdBand);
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

IUnknown* CSlownikDlg::Factory() const { return m_pHost.get(); }

std::shared_ptr<qx::ado::Recordset> CSlownikDlg::Rows()
{
    if (!m_pConfig) return nullptr;
    const auto connection = interfaces::RequireOfficeConnection(m_pHost.get());
    auto rows = qx::ado::Recordset::create();
    rows->setCursorLocation(qx::ado::adUseClient);
    rows->open(m_pConfig->sql, connection, qx::ado::adOpenStatic, qx::ado::adLockReadOnly);
    rows->setActiveConnection(nullptr);
    return rows;
}

bool CSlownikDlg::onInitDialog()
{
    CFlgDialog::onInitDialog();
    // The list is made after the dialog's controls, so it comes last in their tab order and the
    // first link would get the keyboard.
    if (!m_pList) return true;
    m_pList->setFocus(Qt::TabFocusReason);
    return false;
}

void CSlownikDlg::SubclassControls()
{
    ShowDictionaryPicture(this, m_pSkin.get());
    if (m_pConfig) {
        m_pList = new ctl::CRecordListCnt(this, m_pConfig->columns);
        m_pList->SetViewAppendMenu(EntryListMenu().get(), kCmdEntryEdit);
        if (!m_pList->CreateInPlaceOf(kIdLista, [this] { return Rows(); }, m_pHost.get()))
            ctl::TipMsgBox(this, "Administracja", "Nie można wyświetlić elementów słownika.", MB_ICONHAND);
    }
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
    if (FAILED(qx::com::createInstance(m_pConfig->record, nullptr, IFlgItem::iid, record.putVoid()))) record.reset();
    return record;
}

void CSlownikDlg::ShowFailure(HRESULT hr, IFlgItem* record, const std::string& fallback)
{
    std::string text = fallback;
    if (hr == E_ACCESSDENIED || ctl::IsVelError(hr)) {
        const ctl::CGetErrorInfo error(hr, record, IFlgItem::iid);
        if (!error.Description().empty()) text = error.Description();
    }
    ctl::TipMsgBox(m_pList ? static_cast<QWidget*>(m_pList.data()) : this, "Administracja", text, MB_ICONINFORMATION);
}

void CSlownikDlg::ShowEntries(const Variant& key)
{
    if (!m_pList) return;
    m_pList->Reread();
    if (key.vt() == VT_I4) m_pList->SelectID(key);
}

void CSlownikDlg::Add()
{
    const auto record = CreateRecord();
    if (!record) return;
    HRESULT hr = record->New(Factory(), Variant());
    if (SUCCEEDED(hr)) hr = record.as<IFlgItemView>()->Edit(nullptr, m_pHost.get());
    if (FAILED(hr)) return ShowFailure(hr, record.get(), "Nie można dodać elementu.");
    Variant key;
    if (const auto data = record.tryAs<IFlgData>(); data && SUCCEEDED(data->GetKey(&key))) ShowEntries(key);
}

void CSlownikDlg::Change()
{
    Variant key;
    if (!m_pList || !m_pList->GetID(key)) return;
    const auto record = CreateRecord();
    if (!record) return;
    HRESULT hr = record->Load(Factory(), key);
    if (SUCCEEDED(hr)) hr = record.as<IFlgItemView>()->Edit(nullptr, m_pHost.get());
    if (FAILED(hr)) return ShowFailure(hr, record.get(), "Nie można modyfikować elementu.");
    ShowEntries(key);
}

void CSlownikDlg::Duplicate()
{
    Variant key;
    if (!m_pList || !m_pList->GetID(key)) return;
    const auto record = CreateRecord();
    if (!record) return;
    HRESULT hr = record->NewCopy(Factory(), key);
    if (SUCCEEDED(hr)) hr = record.as<IFlgItemView>()->Edit(nullptr, m_pHost.get());
    if (FAILED(hr)) return ShowFailure(hr, record.get(), "Nie można powielić danego elementu.");
    Variant copy;
    if (const auto data = record.tryAs<IFlgData>(); data && SUCCEEDED(data->GetKey(&copy))) ShowEntries(copy);
}

void CSlownikDlg::Delete()
{
    Variant key;
    if (!m_pList || !m_pList->GetID(key)) return;
    const auto record = CreateRecord();
    if (!record) return;
    HRESULT hr = record->Load(Factory(), key);
    if (SUCCEEDED(hr)) hr = record.as<IFlgItemView>()->Delete(nullptr, m_pHost.get());
    if (hr == kRecordInUse) {
        ctl::TipMsgBox(m_pList.data(), "Administracja", m_pConfig->inUseMessage, MB_ICONINFORMATION);
        return;
    }
    if (FAILED(hr)) return ShowFailure(hr, record.get(), "Nie można usunąć elementu.");
    m_pList->Reread();
}

} // namespace qx::dellora
