/*
 * Shows the administration page, a list of the dictionaries in DictionaryTable, and opens the one
 * chosen. CreateBars fills the list and stores with each item its index in the table; OpenSelected
 * reads that index back and takes one of two ways, a class found by its ProgID or the common
 * administration object given a dictionary number. The service object names the right it requires
 * and creates the view. A plain shell view and the interface look-ups of two further services
 * follow.
 */
#include "plugins/dictionaries/service/administracjasvc.h"

#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "framework/plugin/service/svcapp.h"
#include "platform/ado/value_compare.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"
#include "plugins/dictionaries/common/classes.h"
#include "plugins/dictionaries/common/slowniki_info.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "plugins/dictionaries/records/recordhelpers.h"

#include <QtWidgets/QListWidget>

#include <algorithm>
#include <vector>

namespace qx::dellora {

using qx::com::ComPtr;
using qx::com::Variant;

CAdministracjaTitleWnd::CAdministracjaTitleWnd() : CFlgTitleWnd(DelloraTemplate(kDlgAdministracjaTitle), nullptr)
{
    m_nCaptionId = 5050;
}

CAdministracjaSvcView::CAdministracjaSvcView(qx::flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // Enter opens the chosen dictionary; no record of the list is added or deleted here.
    : CFlgServiceView(service, frame, instance, {qx::flg::RecordCommand::Edit})
{
    m_strSection = "Tarvik.Administracja";
    onControl(qx::flg::kMainPaneId, LBN_DBLCLK, [this] { OpenSelected(); });
    LoadAssocServices(instance, "Tarvik.Administracja.1");
}

// The window is made on the first request and reused afterwards; it is a member of the view, so
// the caller must not delete it.
QWidget* CAdministracjaSvcView::GetTitleWnd()
{
    if (!m_title.isCreated()) {
        m_title.SetAssociations(this);
        m_title.Create(this);
    }
    return &m_title;
}

bool CAdministracjaSvcView::CreateBars()
{
    // The list is created after the base class has succeeded; on its failure nothing is built
    // here.
    if (!CFlgServiceView::CreateBars()) return false;
    m_list.Create(this, rect(), qx::flg::kMainPaneId, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP);
    m_list.SetLines(2);
    if (const auto skin = ComPtr<IFlgInstance>(Instance()).tryAs<IFlgSkin>()) {
        QPixmap images;
        QPixmap back;
        skin->GetBitmap(80, -1, &images);
        skin->GetBitmap(42, -1, &back);
        // Without the images the list keeps working and is merely drawn without them.
        if (!images.isNull()) m_list.SetBitmaps(images, images, back, 1, 1, 1);
    }
    // The items in the order of their names, as a sorted list box shows them.
    std::vector<std::size_t> order(DictionaryTable().size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indexes are sorted and the table keeps its order. With names C, A, B the order becomes 1, 2,
    // 0, so the first item shown carries index 1.
    std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        return qx::ado::compareText(DictionaryTable()[a].name, DictionaryTable()[b].name) < 0;
    });
    for (const std::size_t index : order) {
        const SLOWNIK_INFO& row = DictionaryTable()[index];
        qx::controls::ZLB_ITEM_INFO item;
        item.strTitle = row.name;
        item.strText = row.description;
        item.nImage = static_cast<int>(row.image);
        // The index in the table, not the place in the list: OpenSelected depends on it to find
        // the row after sorting.
        item.dwData = index;
        m_list.AddString(item);
    }
    if (m_list.GetCount() > 0) m_list.List()->setCurrentRow(0);
    return true;
}

void CAdministracjaSvcView::OpenSelected()
{
    QListWidget* list = m_list.List();
    // With nothing selected the current row is -1, and there is nothing to open.
    if (!list || list->currentRow() < 0) return;
    qx::controls::ZLB_ITEM_INFO item;
    if (!m_list.GetItemInfo(list->currentRow(), item)) return;
    const SLOWNIK_INFO& row = DictionaryTable()[item.dwData];
    // The number is compared only for rows without a ProgID. In the others it is a parameter for
    // the named class and could equal kSlownikPersonel by chance. An unknown login gives 0 and is
    // refused like any user other than the head.
    if (!row.byProgId && row.id == kSlownikPersonel && LoggedInUserId(Instance()) != kHeadUserId) {
        qx::flg::FlgApp().DoMessageBox(
            "Słownik Personel może być obsługiwany wyłącznie przez użytkownika o uprawnieniach szefa firmy.", MB_OK, this);
        return;
    }
    CLSID clsid{};
    if (row.byProgId) {
        // A ProgID that is not registered opens nothing and shows no message.
        if (SUCCEEDED(qx::com::clsidFromProgId(row.progId, &clsid)))
            OpenParamObject(clsid, Variant(static_cast<std::int32_t>(row.id)));
    } else
        OpenDictionary(CLSID_CoAdministracja, Variant(static_cast<std::int32_t>(row.id)));
}

// The class identifier passed in is not used: the administration object is created whatever it
// says, and the number alone chooses the dictionary.
void CAdministracjaSvcView::OpenDictionary(REFCLSID, const Variant& number)
{
    ComPtr<IAdministracja> hub;
    if (FAILED(qx::com::createInstance(CLSID_CoAdministracja, nullptr, IAdministracja::iid, hub.putVoid()))) return;
    // The number is set before the view is created, so the object already knows its dictionary
    // when Create runs.
    if (FAILED(hub->put_IdSlownik(number.converted(VT_I4).get<VT_I4>()))) return;
    const auto view = hub.as<IFlgView>();
    const HRESULT hr = view->Create(Frame(), Instance());
    // Only a failure of Create is shown to the user; the two earlier ones return silently. The
    // message belongs to the list if it exists, otherwise to this view.
    if (FAILED(hr))
        qx::flg::FlgShowComError(Instance(), m_list.List() ? static_cast<QWidget*>(m_list.List()) : this, hr, hub.get(),
                                 IAdministracja::iid);
}

CCoAdministracjaSvc::CCoAdministracjaSvc() { m_nRequiredRight = kRightAdministracja; }

// A new view is made at each call and no pointer to it is kept here.
qx::flg::CFlgServiceView* CCoAdministracjaSvc::CreateViewObject()
{
    return new CAdministracjaSvcView(this, Frame(), Instance());
}

IUnknown* CCoAdministracjaSvc::findInterface(REFIID iid)
{
    if (iid == IAdministracjaSvc::iid) return static_cast<IAdministracjaSvc*>(this);
    return CComFlgService::findInterface(iid);
}

// The empty command list means that this view offers no record commands of its own.
CQXShellSvcView::CQXShellSvcView(qx::flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    : CFlgServiceView(service, frame, instance, {}), m_title(0, nullptr), m_filter(0, nullptr)
{
}

// Created on first use, as the title window of the administration view is, and owned by this view.
QWidget* CQXShellSvcView::GetFilterWnd()
{
    if (!m_filter.isCreated()) m_filter.Create(this);
    return &m_filter;
}

IUnknown* CCoParametryQXSvc::findInterface(REFIID iid)
{
    if (iid == IParametryQXSvc::iid) return static_cast<IParametryQXSvc*>(this);
    return CComFlgService::findInterface(iid);
}

IUnknown* CCoSlownikiQXSvc::findInterface(REFIID iid)
{
    if (iid == ISlownikiQXSvc::iid) return static_cast<ISlownikiQXSvc*>(this);
    return CComFlgService::findInterface(iid);
}

} // namespace qx::dellora
