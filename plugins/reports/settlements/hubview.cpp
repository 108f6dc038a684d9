/*
 * Shows the list of summaries and starts the service of the chosen one. CreateBars makes the list
 * and has FillList copy kSummaries into it, each item carrying the progId of its service. A double
 * click or the edit command ends in OpenSelected, which reads that progId back from the item and
 * has the frame fire the class it names. The caption strip is a separate window, made when the
 * frame first asks for it.
 */
#include "plugins/reports/settlements/hubview.h"

#include "controls/dialogs/dialogtemplates.h"
#include "platform/com/activation.h"
#include "platform/ui/window.h"
#include "plugins/reports/services/services.h"

#include <QtWidgets/QListWidget>

namespace qx::vantel {

using com::ComPtr;
using com::Variant;

namespace {

constexpr UINT kHubTitleTemplate = 7040;
constexpr UINT kHubCaption = 7100;

// The local static runs the registration on the first call; later calls find it done, however many
// title windows are made.
void registerHubTemplate()
{
    static const bool registered = [] {
        controls::RegisterDialogTemplate(controls::TemplateKey(kHubTitleTemplate),
                                         {"", {400, 22}, WS_CHILD, 8,
                                          {{"vel_hyperlink", "Zestawienia", kHubCaption, {4, 3, 120, 14},
                                            WS_CHILD | WS_VISIBLE | WS_TABSTOP}}});
        return true;
    }();
    (void)registered;
}

} // namespace

const std::array<ZEST_HUB_ITEM, 2> kSummaries{{
    {"Rozliczenia z klientami", "Rozliczenia z klientami - raport wyliczający koszty za dany miesiąc",
     kRozliczeniaOgolneSvc.progId, 0},
    {"Rozliczenia z klientem", "Rozliczenia z klientem - szczegółowy raport wyliczający koszty za dany miesiąc",
     kRozliczeniaKlientaSvc.progId, 0},
}};

CZestawieniaTitleWnd::CZestawieniaTitleWnd(QWidget* parent) : CFlgTitleWnd(kHubTitleTemplate, parent)
{
    // The base has received just the template's number; the template itself has to be registered
    // before GetTitleWnd calls Create.
    registerHubTemplate();
    m_nCaptionId = kHubCaption;
}

CZestawieniaSvcView::CZestawieniaSvcView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance)
    // Enter opens the chosen summary; no record of the list is added or deleted here.
    : CFlgServiceView(service, frame, instance, {flg::RecordCommand::Edit}), m_wndTitle(nullptr)
{
    m_strSection = "Tarvik.Zestawienia";
    m_strHelpTopic = "Zestawienia";
    // The services the frame's configuration associates with the hub, for its caption.
    LoadAssocServices(instance, kZestawieniaSvc.progId);
    // Tied to the pane's id rather than to a window, so it can be set before CreateBars makes the
    // list under that id.
    onControl(flg::kMainPaneId, LBN_DBLCLK, [this] { OpenSelected(); });
}

QWidget* CZestawieniaSvcView::GetTitleWnd()
{
    // The flag keeps a second call from creating the window again; each call returns the same
    // member, which the view owns.
    if (!m_bTitleCreated) {
        m_bTitleCreated = true;
        m_wndTitle.SetAssociations(this);
        m_wndTitle.Create(this);
    }
    return &m_wndTitle;
}

bool CZestawieniaSvcView::CreateBars()
{
    if (!CFlgServiceView::CreateBars())
        return false;
    // The list sorts the items by their titles as they come.
    m_list.Create(this, rect(), flg::kMainPaneId,
                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT);
    // A frame without a skin still gets its list, just without these bitmaps.
    if (const auto skin = ComPtr<IFlgInstance>(Instance()).tryAs<IFlgSkin>()) {
        QPixmap images, images2, back;
        skin->GetBitmap(43, -1, &images);
        skin->GetBitmap(44, -1, &images2);
        skin->GetBitmap(42, -1, &back);
        m_list.SetBitmaps(images, images2, back, 21, 20, 4);
    }
    m_list.SetLines(2);
    FillList();
    return true;
}

void CZestawieniaSvcView::FillList()
{
    for (const ZEST_HUB_ITEM& summary : kSummaries) {
        controls::ZLB_ITEM_INFO item;
        item.strTitle = summary.title;
        item.strText = summary.description;
        // LBS_SORT may place items in another order than kSummaries, so a row number is no index
        // into the table; the item keeps its own progId.
        item.strExtra1 = summary.progId;
        item.nImageCol = summary.value;
        m_list.AddString(item);
    }
    if (m_list.List())
        m_list.List()->setCurrentRow(0);
}

void CZestawieniaSvcView::OpenSelected()
{
    QListWidget* list = m_list.List();
    controls::ZLB_ITEM_INFO item;
    if (!list || list->currentRow() < 0 || !m_list.GetItemInfo(list->currentRow(), item))
        return;
    CLSID clsid;
    // A progId that yields no class leaves the hub as it is, with no message.
    if (FAILED(com::clsidFromProgId(item.strExtra1, &clsid)))
        return;
    if (const auto frame = ComPtr<IFlgFrame>(Frame()))
        frame->FireService(clsid, Variant(std::int32_t(0)));
}

template <>
flg::CFlgServiceView* CCoZestawieniaSvc::CreateViewObject()
{
    return new CZestawieniaSvcView(this, Frame(), Instance());
}

} // namespace qx::vantel
