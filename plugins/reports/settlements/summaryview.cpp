/*
 * Puts a strip of parameters over a grid that is fed from a recordset held without a connection.
 * The strip changes its parameter array in place and marks itself modified when a computation is
 * asked for; the view answers with Recompute, while the first filling comes from CreateBars
 * through FillView. Both run Compute and then put its recordset under the grid. The subtitle left
 * on the list also records which parameters the result belongs to: EnsureCurrent compares it with
 * a fresh description before anything is printed. A failed computation goes to ShowFailure.
 */
#include "plugins/reports/settlements/summaryview.h"

#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/flexlayout.h"
#include "framework/plugin/service/comflgservice.h"
#include "framework/plugin/service/flgutil.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/com/oledatetime.h"
#include "platform/ui/window.h"

#include <QtCore/QDebug>

#include <array>

namespace qx::vantel {

using com::Variant;

namespace {

constexpr const char* kHome = "params://home";
constexpr const char* kTimeoutText = "Przekroczenie czasu oczekiwania na odpowiedź serwera (timeout).\n"
                                     "Więcej szczegółów w Pomocy (Praca z programem -> Problemy techniczne).";

// The links stand in a column at the right edge, so that the strip's least width (the template's)
// still fits a view in a narrow main window; the title and the parameters take what it grows.
constexpr std::array kSummaryLinks{kSummaryParamsLink, kSummaryPrintLink, kSummaryComputeLink};

// Registers the strip's template on the first call only: the initialiser of the static local runs
// once, so later strips find it already done.
void registerSummaryTemplate()
{
    static const bool registered = [] {
        constexpr DWORD child = WS_CHILD | WS_VISIBLE;
        constexpr DWORD link = child | WS_TABSTOP;
        // Each rectangle is x, y, width, height. The title and the parameters end at 4 + 146 =
        // 150, the links begin at 156 and end at 156 + 58 = 214, inside the width of 216; the
        // three links stack at y 1, 10 and 19.
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kSummaryTemplate),
            {"", {216, 40}, WS_CHILD, 8,
             {{"vel_hyperlink", "", kSummaryTitle, {4, 3, 146, 14}, link},
              {"Static", kHome, kSummaryParams, {4, 20, 146, 16}, child},
              {"vel_hyperlink", "Parametry", kSummaryParamsLink, {156, 1, 58, 9}, link},
              {"vel_hyperlink", "Drukuj [Ctrl+P]", kSummaryPrintLink, {156, 10, 58, 9}, link},
              {"vel_hyperlink", "Wylicz [F5]", kSummaryComputeLink, {156, 19, 58, 9}, link}}});
        return true;
    }();
    (void)registered;
}

} // namespace

CZestFilterDlg::CZestFilterDlg(IFlgInstance* instance, const controls::ZEST_PARAMS* params, int count,
                               std::string title)
    : CFlgTitleWnd(kSummaryTemplate, nullptr), m_pInstance(instance), m_strTitle(std::move(title))
{
    // The base has so far been given only the template's id, so registering here is in time as
    // long as it comes before the window is created.
    registerSummaryTemplate();
    m_nCaptionId = kSummaryTitle;
    controls::CopyDefParams(m_params, params, count);
    // Tested before the office connection is sought through the instance; a strip without a host
    // ends here with E_POINTER.
    if (!instance)
        throw base::Error(E_POINTER, "Zestawienie nie ma gospodarza.");
    m_wndParams.m_pConnection = interfaces::RequireOfficeConnection(instance);
    m_wndParams.m_pInstance = com::ComPtr<IUnknown>(instance);
    // The control works on the strip's own array, not on a copy, so whatever is edited through it
    // is what Description and the dialog of ShowParamsDialog see.
    m_wndParams.m_pParams = &m_params;
}

// The base has to build the dialog before its items can be looked up. The placeholder's own text
// is the address kHome, so it is hidden whenever no parameter page takes its place, be it for want
// of parameters or because the page could not be made.
bool CZestFilterDlg::onInitDialog()
{
    if (!CFlgTitleWnd::onInitDialog())
        return false;
    if (QWidget* title = ui::dialogItem(this, kSummaryTitle))
        ui::setWindowText(title, m_strTitle);
    // A summary without parameters has no page of them.
    if (!m_params.empty() && m_wndParams.CreateFromStatic(kSummaryParams, this))
        m_wndParams.NavigateTo(kHome);
    else if (QWidget* placeholder = ui::dialogItem(this, kSummaryParams))
        placeholder->hide();
    for (UINT link : kSummaryLinks)
        SetBold(link);
    return true;
}

void CZestFilterDlg::AddFlexConstraints()
{
    for (UINT widened : {kSummaryTitle, kSummaryParams})
        m_FlexPlugin->AddFlexConstraint(widened, controls::FLX_EXPANDRIGHT, controls::FLX_VERTICALLYFIXED);
    for (UINT link : kSummaryLinks)
        m_FlexPlugin->AddFlexConstraint(link, controls::FLX_SHIFTRIGHT, controls::FLX_VERTICALLYFIXED);
}

bool CZestFilterDlg::onCmdMsg(ui::CommandMessage& message)
{
    if (message.code != ui::notifyCommandCode(controls::HCN_LINK))
        return CFlgTitleWnd::onCmdMsg(message);
    switch (message.id) {
    case kSummaryParams: {
        // The result tells the control whether the summary edited the parameter itself: 1 if
        // EditParam did, 0 to leave it to the control's editor. EditParam is not called for an
        // address that yields no number, so it never gets the initial -1 from here. The message
        // counts as handled either way.
        const auto* link = reinterpret_cast<const controls::NMHCLINK*>(message.notify);
        int index = -1;
        const bool handled = link && controls::SelfLinkNo(link->address, index) && EditParam(index);
        if (message.notifyResult)
            *message.notifyResult = handled ? 1 : 0;
        return true;
    }
    case kSummaryParamsLink:
        ShowParamsDialog();
        return true;
    case kSummaryComputeLink:
        // The strip reports itself changed; its view takes that as the request to compute.
        SetModified(true);
        return true;
    case kSummaryPrintLink:
        // The main window hands its print command to the active service's view.
        RunViewCommand(flg::ID_OBJECT_PRINT, message.control);
        return true;
    default:
        return CFlgTitleWnd::onCmdMsg(message);
    }
}

// The dialog edits the same array through the pointer, so its outcome is not asked for and the
// links are redrawn in any case. Nothing is computed here; an outdated result is noticed by
// EnsureCurrent.
void CZestFilterDlg::ShowParamsDialog()
{
    controls::CParamsDlg dialog(kSummaryParams, this);
    dialog.m_wndParams.m_pParams = &m_params;
    dialog.m_wndParams.m_pConnection = m_wndParams.m_pConnection;
    dialog.m_wndParams.m_pInstance = m_wndParams.m_pInstance;
    dialog.DoModal();
    ShowParams();
}

void CZestFilterDlg::ShowParams()
{
    // Without a parent the parameter page was never made, and there is nothing to navigate.
    if (m_wndParams.parentWidget())
        m_wndParams.NavigateTo(kHome);
}

std::string CZestFilterDlg::Description()
{
    m_wndParams.InitDescr();
    return m_wndParams.m_strPlain == "???" ? std::string() : m_wndParams.m_strPlain;
}

// The result recordset exists from here on, still closed, so that its state can be asked before
// the first computation.
CZestGridView::CZestGridView(flg::CComFlgService* service, IFlgFrame* frame, IFlgInstance* instance,
                             const char* section, const controls::CVelListInfo* list,
                             const controls::CVelColInfo* columns, int columnCount)
    // The base's record commands; print is the summary's own. The others find no record class (a
    // computed row is no record) and end in the class registry's error.
    : CFlgGridView(service, frame, instance, flg::kAllRecordCommands), m_pResult(ado::Recordset::create())
{
    m_strSection = section;
    m_strHelpTopic = "Zestawienia";
    m_wndList.SetConfig(list, columns, columnCount, nullptr, 0, instance, section);
    m_wndList.SetSummaryGrid(1);
}

CZestGridView::~CZestGridView() = default;

HRESULT CZestGridView::Compute(std::string& error)
{
    flg::FlgWaitCursor wait;
    return ComputeGuarded(error, [&] {
        com::ComPtr<IFlgDataFactory> factory;
        com::check(Instance()->QueryInterface(IFlgDataFactory::iid, factory.putVoid()));
        com::ComPtr<IDispatch> link;
        com::check(factory->GetConnection(0, link.put()));
        const auto connection = ado::connectionOf(link.get());
        if (!connection)
            com::throwComError(E_POINTER);
        // The same recordset object is used for each computation, and an open one cannot be opened
        // again. If the query then fails, it stays closed.
        if (m_pResult->state() == ado::adStateOpen)
            m_pResult->close();
        // The cursor's place must be chosen before opening. Only a client-side cursor keeps the
        // rows once the connection is taken away below.
        m_pResult->setCursorLocation(ado::adUseClient);
        m_pResult->open(GetSummarySql(), connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
        m_pResult->setActiveConnection(nullptr);
    });
}

QWidget* CZestGridView::GetTitleWnd()
{
    if (!m_bTitleCreated) {
        // Set before Create, so that a request arriving while the strip is being made does not
        // make it twice.
        m_bTitleCreated = true;
        GetFilterDlg().Create(this);
    }
    return &GetFilterDlg();
}

std::string CZestGridView::GetSubTitleText() { return GetFilterDlg().Description(); }

bool CZestGridView::CreateBars()
{
    // The view's saved configuration is loaded by now.
    return CFlgServiceView::CreateBars() && FillView();
}

bool CZestGridView::FillView()
{
    flg::FlgWaitCursor wait;
    std::string error;
    // A failed computation does not stop the view from being made: the failure is told at the end,
    // and m_bCurrent stays false, so printing will compute again.
    const HRESULT hr = Compute(error);
    // The list shows the result, never a query of its own; only then does it get its sum row.
    if (m_pResult->state() == ado::adStateOpen)
        m_wndList.SetMainRecordset(m_pResult);
    if (!CreateGridContainer())
        return false;
    m_wndList.ReplaceMainRecordset(m_pResult, 1);
    if (SUCCEEDED(hr)) {
        m_bCurrent = true;
        m_wndList.SetSubTitle(GetSubTitleText().c_str());
    } else {
        ShowFailure(hr, error);
    }
    return true;
}

// After a failure the list is hidden, so that old rows do not stand under new parameters; the next
// success shows it again.
HRESULT CZestGridView::Recompute()
{
    flg::FlgWaitCursor wait;
    std::string error;
    const HRESULT hr = Compute(error);
    m_bCurrent = SUCCEEDED(hr);
    if (m_bCurrent) {
        m_wndList.SetSubTitle(GetSubTitleText().c_str());
        m_wndList.show();
        m_wndList.ReplaceMainRecordset(m_pResult, 1);
    } else {
        m_wndList.hide();
        ShowFailure(hr, error);
    }
    return hr;
}

bool CZestGridView::EnsureCurrent()
{
    // Computed for "miesiąc luty 2008" and then changed to March, the flag is still true but the
    // texts differ, so the result is computed again. With both texts empty the flag alone decides.
    if (m_bCurrent && GetSubTitleText() == m_wndList.GetSubTitle())
        return true;
    return SUCCEEDED(Recompute());
}

void CZestGridView::PrintCommand()
{
    if (EnsureCurrent())
        Print();
}

void CZestGridView::Print()
{
    m_wndList.PrintGrid();
}

QWidget* CZestGridView::FailureAnchor(HRESULT hr)
{
    if (hr == kCommandTimeout)
        return &m_wndList;
    CZestFilterDlg& strip = GetFilterDlg();
    return strip.m_wndParams.parentWidget() ? static_cast<QWidget*>(&strip.m_wndParams) : &strip;
}

void CZestGridView::ShowFailure(HRESULT hr, const std::string& text)
{
    // ComputeGuarded gives a text only for a SummaryShownError, so other failures end here
    // silently; a time-out passes without one because it has a fixed text.
    if (hr != kCommandTimeout && text.empty())
        return;
    m_strLastMessage = hr == kCommandTimeout ? kTimeoutText : text;
    if (hr == kCommandTimeout)
        Instance()->ShowTip("Zestawienia", kTimeoutText, FailureAnchor(hr));
    else
        flg::FlgMessageBox(Instance(), FailureAnchor(hr), text);
}

HRESULT CZestGridView::OnDeactivate()
{
    // A failed stamp returns at once, before the base has deactivated anything.
    if (const HRESULT hr = RecordUsageDate(); FAILED(hr))
        return hr;
    return CFlgGridView::OnDeactivate();
}

HRESULT CZestGridView::RecordUsageDate()
{
    const Variant context = Service() ? Service()->ServiceContext() : Variant();
    // A context of 0 loads and stamps nothing and still succeeds; a context of 5 loads the stored
    // summary 5 and stamps that.
    if (context.vt() != VT_I4 || context.get<VT_I4>() < 1)
        return S_OK;
    return com::guarded([&] {
        com::ComPtr<IFlgDataFactory> factory;
        com::check(Instance()->QueryInterface(IFlgDataFactory::iid, factory.putVoid()));
        com::ComPtr<IFlgItem> item;
        com::check(com::createInstance(kStoredSummaryClsid, nullptr, IFlgItem::iid, item.putVoid()));
        com::check(item->Load(factory.get(), context));
        com::ComPtr<IDispatch> recordset;
        com::check(item.as<IFlgDataSet>()->GetRecordset(0, recordset.put()));
        const auto rows = ado::recordsetOf(recordset.get());
        if (!rows)
            com::throwComError(E_POINTER);
        rows->fields()["zst_DataUzycia"].setValue(Variant(com::OleDateTime::now()));
        com::check(item->Save());
        com::check(item->New(factory.get(), Variant()));
        return S_OK;
    });
}

HRESULT CZestGridView::OnFrameEvent(REFGUID id, long kind, const Variant& data)
{
    // The frame's event with an empty GUID and kind 0 recomputes. The outcome is not passed on,
    // and the base gets the event in either case.
    if (id == GUID_NULL && kind == 0)
        Recompute();
    return CFlgGridView::OnFrameEvent(id, kind, data);
}

} // namespace qx::vantel
