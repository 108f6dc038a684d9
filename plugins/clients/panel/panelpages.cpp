/*
 * Builds two panes: a list of one client's comments, and a set of links that start bulk
 * operations. In the first, SetClient stores the client and RefreshList turns it into the list's
 * condition; add, edit and delete each work through a new CCoKomentarz and then post the outcome
 * to the grid. A client set before the window exists is not lost, since SubclassControls builds
 * the same condition when it makes the list. In the second, onCmdMsg recognises a link by its
 * control number and OnLinkClicked looks up the matching IOperacjeQv method in a table.
 */
#include "plugins/clients/panel/panelpages.h"

#include "controls/cells/gridcell_delegate.h"
#include "controls/core/hooksupp.h"
#include "controls/views/sysinfo.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/grid/basegrid.h"
#include "controls/views/flexlayout.h"
#include "controls/views/hyperlink.h"
#include "interfaces/office.h"
#include "framework/plugin/service/flgutil.h"
#include "platform/com/activation.h"
#include "platform/com/com_error.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/commandupdate.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "plugins/clients/common/helpers.h"
#include "plugins/clients/common/textcolumn.h"
#include "plugins/clients/panel/comment.h"
#include "plugins/clients/services/menus.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyledItemDelegate>

#include <array>

namespace qx::entara {

using com::Variant;
using controls::CVelColInfo;
using controls::kDefaultColor;

namespace {

void registerPanelPageTemplates()
{
    // The static is initialised on the first call alone, so both dialogs can call this from their
    // constructors and the two templates are registered one time.
    static const bool registered = [] {
        constexpr DWORD link = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        controls::RegisterDialogTemplate(controls::TemplateKey(kCommentsTemplate),
                                         {"Komentarze", {240, 100}, WS_CHILD, 8,
                                          {{"Static", "", kCommentsList, {0, 3, 240, 97}, WS_CHILD | WS_VISIBLE}}});
        controls::RegisterDialogTemplate(
            controls::TemplateKey(kLinksTemplate),
            {"", {200, 98}, WS_CHILD, 8,
             {{"vel_hyperlink", "Naliczanie deklaracji skarbowych", kLinkTaxDeclarations, {14, 23, 126, 10}, link},
              {"vel_hyperlink", "Naliczanie deklaracji ZUS", kLinkSocialDeclarations, {14, 35, 126, 10}, link},
              {"vel_hyperlink", "Drukowanie KPiR i ewidencji VAT", kLinkLedgerPrintout, {14, 47, 126, 10}, link},
              {"vel_hyperlink", "Ustawianie parametrów i słowników", kLinkParameters, {14, 59, 126, 10}, link}}});
        return true;
    }();
    (void)registered;
}

// Newest first (descending by the date column), rows high enough for a few lines of text.
const controls::CVelListInfo kCommentsListInfo{0,           1, nullptr, 0, 1, 1, 1, 0, 1, 4, 0, 48, 18, 15,
                                               "Komentarze", kDefaultColor, kDefaultColor, nullptr, nullptr, 1, "", 1};

// Column 6 takes the user's name from the second table, tied to the comment by qkk_IdUzytkownik.
const std::array<controls::CVelTableInfo, 2> kCommentsTables{{
    {0, 0, 0, "KOMENTARZ", "qkh_Komentarz", "qkk_Id", nullptr, nullptr, 0, 0},
    {1, 1, 0, "UZYTKOWNIK", "qpd_Uzytkownik", "quz_Id", "qkk_IdUzytkownik", nullptr, 1, 0},
}};

// The shown columns are read-only.
CVelColInfo commentsColumn(CVelColInfo column)
{
    column.nColOption1 = column.bVisible;
    return listedColumn(column);
}

std::vector<CVelColInfo> commentsColumns()
{
    CVelColInfo date = textColumn(4, "qkk_Data", "Data", 20, true);
    date.nCellType = controls::vftDate;
    date.szValueText = controls::szFormatDateLongYear;
    date.nCellAlign = date.nSumAlign = controls::vaCenter;
    // The name is put together by the query, so the column is flagged as an expression and sorted
    // by the name the expression gives itself after AS.
    CVelColInfo user = textColumn(6, "UZYTKOWNIK.quz_Nazwisko || ' ' || UZYTKOWNIK.quz_Imie AS qkk_Uzytkownik",
                                  "Użytkownik", 30, true, 1);
    user.bExpression = 1;
    user.szOrderByAsc = "qkk_Uzytkownik";
    user.szAlias = "Uzytkownik";
    std::vector<CVelColInfo> columns{identifierColumn(1, "qkk_Id"),   identifierColumn(2, "qkk_IdKontrahent"),
                                     textColumn(3, "qkk_Tresc", "Treść", 100, true), date,
                                     identifierColumn(5, "qkk_IdUzytkownik"), user};
    // The vector holds copies of date and user, so this pass has to come after their own settings
    // and works on the elements by reference.
    for (CVelColInfo& column : columns)
        column = commentsColumn(column);
    return columns;
}

// The comment text's cells: the text broken into the lines of the tall row, from its top; the cell
// itself painted as the grid paints it.
class CWrapTextDelegate : public QStyledItemDelegate {
public:
    CWrapTextDelegate(const controls::CBaseGrid& grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const controls::CellStyle style = m_grid.CellStyleAt(index.row(), index.column());
        const bool selected = option.state & QStyle::State_Selected;
        controls::CGridCellDelegate::PaintCell(*painter, option.rect, style, QString(), selected, nullptr, option.widget);
        painter->save();
        // As the grid's own cells: a selection that has lost the keyboard keeps dark text.
        painter->setPen(controls::CGridCellDelegate::TextColour(style, selected, option.widget));
        painter->setFont(controls::CellQFont(style, option.widget ? option.widget->font() : QApplication::font()));
        // The text keeps 3 pixels from the sides and 1 from the top: a cell 200 wide and 48 high
        // leaves it 194 by 47, and lines that do not fit below are cut off.
        painter->drawText(option.rect.adjusted(3, 1, -3, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    const controls::CBaseGrid& m_grid;
};

// The comments' list: the comment text column wraps.
class CWrapListGrid : public controls::CListGrid {
public:
    using CListGrid::CListGrid;

    // Gives the wrapping delegate to the column that holds the comment text, found by its
    // identifier and not by its place. The other columns are set to null, so a place the text
    // column has left goes back to the grid's own delegate.
    void Customize() override
    {
        CListGrid::Customize();
        // The user may have moved the column.
        for (controls::ROWCOL column = 1; column <= GetColCount(); ++column) {
            const auto* record = ColumnRecord(column);
            const bool text = record && record->nColumnID == kCommentTextColumn;
            // Grid columns count from 1 and Qt's from 0: grid column 3 is delegate column 2.
            setItemDelegateForColumn(int(column) - 1, text ? &m_wrap : nullptr);
        }
    }

    // Has to equal the number that commentsColumns gives qkk_Tresc; with another value the text
    // would no longer wrap.
    static constexpr std::int32_t kCommentTextColumn = 3;

private:
    // Though the grid is also its parent, the delegate is not freed twice: a member is destroyed
    // before the base class deletes its children, and leaves the parent's list as it goes.
    CWrapTextDelegate m_wrap{*this, this};
};

// The bulk operation each link starts.
struct LinkOperation {
    UINT control;
    HRESULT (IOperacjeQv::*operation)(IUnknown*, QWidget*);
};
// A new link needs a control in the template, an entry here and a number between
// kLinkTaxDeclarations and kLinkParameters, the range onCmdMsg lets through.
constexpr LinkOperation kLinkOperations[] = {
    {kLinkTaxDeclarations, &IOperacjeQv::DeklaracjeSkarbowe},
    {kLinkSocialDeclarations, &IOperacjeQv::DeklaracjeZUS},
    {kLinkLedgerPrintout, &IOperacjeQv::WydrukKPiR},
    {kLinkParameters, &IOperacjeQv::ParametrySlowniki},
};

} // namespace

CKlientKomentarzeDlg::CKlientKomentarzeDlg(IFlgInstance* instance, QWidget* parent)
    : CFlgPropGridDlg(kCommentsTemplate, parent), m_pInstance(instance), m_nClient(kNoneId)
{
    registerPanelPageTemplates();
    m_strHelpTopic = "Komentarze";
    onCommand(ID_COMMENT_ADD, [this] { OnAdd(); });
    onCommand(ID_COMMENT_EDIT, [this] { OnEdit(); });
    onCommand(ID_COMMENT_DELETE, [this] { OnDelete(); });
    onUpdate(ID_COMMENT_ADD, [this](ui::CommandUpdate& update) { update.enable(HasClient()); });
    // Relies on the edit and delete commands having neighbouring numbers, 16502 and 16503. With a
    // client chosen the list decides whether they can be used; without a client or a list they are
    // off.
    onUpdateRange(ID_COMMENT_EDIT, ID_COMMENT_DELETE, [this](ui::CommandUpdate& update) {
        if (HasClient() && m_pList)
            m_pList->OnUpdateSvcCmds(update, TRUE);
        else
            update.enable(false);
    });
}

void CKlientKomentarzeDlg::SubclassControls()
{
    m_pList = new controls::CListCnt(this);
    // SetConfig gets a bare pointer to the columns; being static, they are still there after this
    // method returns, and are built for the first page only.
    static const std::vector<CVelColInfo> columns = commentsColumns();
    m_pList->SetConfig(&kCommentsListInfo, columns.data(), int(columns.size()), kCommentsTables.data(),
                      int(kCommentsTables.size()), m_pInstance.get(), "Tarvik.Panel.Komentarze");
    m_pList->AttachGrid(new CWrapListGrid(m_pList));
    m_pList->SetAllowCustomizeGrid(1);
    // Insert and Delete are the page's keys (a comment of the shown client), not the view's.
    m_pList->UstawObslugeKlawiszySpecjalnych(FALSE);
    m_pList->SetTitle("Komentarze");
    // Without a client (kNoneId) the condition selects nothing.
    m_pList->SetUserWhere(("qkk_IdKontrahent=" + std::to_string(std::int32_t(m_nClient))).c_str());
    const auto menu = LoadEntaraMenu(kMenuContext);
    const QAction* comments = menu ? ui::menuItemAt(menu.get(), kContextKomentarze) : nullptr;
    m_pList->SetViewAppendMenu(comments ? comments->menu() : nullptr, ID_COMMENT_EDIT);
    m_pList->Init(ui::dialogItem(this, kCommentsList));
}

void CKlientKomentarzeDlg::AddFlexConstraints()
{
    m_FlexPlugin->AddFlexConstraint(kCommentsList, controls::FLX_EXPANDRIGHT, controls::FLX_EXPANDDOWN);
}

bool CKlientKomentarzeDlg::onCmdMsg(ui::CommandMessage& message)
{
    if (m_pList && m_pList->onCmdMsg(message))
        return true;
    return CFlgPropGridDlg::onCmdMsg(message);
}

bool CKlientKomentarzeDlg::preTranslateMessage(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Enter too, as the list's menu says: past the page it would reach the panel's "Popraw klienta".
        static const ui::AcceleratorTable keys({{FVIRTKEY, VK_INSERT, ID_COMMENT_ADD},
                                                {FVIRTKEY, VK_RETURN, ID_COMMENT_EDIT},
                                                {FVIRTKEY, VK_DELETE, ID_COMMENT_DELETE}});
        if (keys.translate(this, static_cast<const QKeyEvent&>(*event)))
            return true;
    }
    return CFlgPropGridDlg::preTranslateMessage(event);
}

bool CKlientKomentarzeDlg::HasClient() const
{
    return m_nClient != kNoneId;
}

// Without `refresh` the list keeps showing the former client's comments until RefreshList next
// runs, while adding already uses the new client.
void CKlientKomentarzeDlg::SetClient(long client, bool refresh)
{
    m_nClient = client;
    if (refresh)
        RefreshList();
}

controls::CBaseGrid* CKlientKomentarzeDlg::ListGrid() const
{
    return m_pList ? m_pList->Grid() : nullptr;
}

void CKlientKomentarzeDlg::RefreshList()
{
    if (!m_pList)
        return;
    // Client 57 gives the condition qkk_IdKontrahent=57. It is set on every refresh because
    // SetClient itself changes only m_nClient.
    m_pList->SetUserWhere(("qkk_IdKontrahent=" + std::to_string(std::int32_t(m_nClient))).c_str());
    m_pList->Refresh();
}

void CKlientKomentarzeDlg::OnRefreshDlg()
{
    RefreshList();
    CFlgPropGridDlg::OnRefreshDlg();
}

// New writes the client into the fresh record, and Edit runs only if that succeeded. A failure at
// either step is shown with the record as its source, and the list is left alone.
void CKlientKomentarzeDlg::OnAdd()
{
    if (!HasClient())
        return;
    auto comment = com::makeObject<CCoKomentarz>();
    const auto factory = m_pInstance.as<IFlgDataFactory>();
    IFlgItem* item = comment.get();
    HRESULT hr = item->New(factory.get(), Variant(std::int32_t(m_nClient)));
    if (SUCCEEDED(hr))
        hr = static_cast<IFlgItemView*>(comment.get())->Edit(nullptr, m_pInstance.get());
    if (FAILED(hr)) {
        flg::FlgShowComError(m_pInstance.get(), this, hr, item, IFlgItem::iid);
        return;
    }
    Variant key;
    // Without an integer key there is no row to point the grid to, so nothing is posted.
    if (SUCCEEDED(comment->GetKey(&key)) && key.vt() == VT_I4 && ListGrid())
        ListGrid()->PostAdd(key);
}

void CKlientKomentarzeDlg::OnEdit()
{
    Variant key;
    // The order matters: the grid is known to exist before it is asked for the current row's key,
    // and when it yields no key the command does nothing.
    if (!HasClient() || !ListGrid() || !ListGrid()->GetID(key))
        return;
    auto comment = com::makeObject<CCoKomentarz>();
    IFlgItem* item = comment.get();
    HRESULT hr = item->Load(m_pInstance.as<IFlgDataFactory>().get(), key);
    if (SUCCEEDED(hr))
        hr = static_cast<IFlgItemView*>(comment.get())->Edit(nullptr, m_pInstance.get());
    if (FAILED(hr)) {
        flg::FlgShowComError(m_pInstance.get(), this, hr, item, IFlgItem::iid);
        return;
    }
    ListGrid()->PostEdit(key);
}

void CKlientKomentarzeDlg::OnDelete()
{
    Variant key;
    if (!HasClient() || !ListGrid() || !ListGrid()->GetID(key))
        return;
    auto comment = com::makeObject<CCoKomentarz>();
    IFlgItem* item = comment.get();
    // The record is loaded before it is deleted, so a comment that can no longer be read ends in
    // the error message and Delete is not called.
    HRESULT hr = item->Load(m_pInstance.as<IFlgDataFactory>().get(), key);
    if (SUCCEEDED(hr))
        hr = static_cast<IFlgItemView*>(comment.get())->Delete(nullptr, m_pInstance.get());
    if (FAILED(hr)) {
        flg::FlgShowComError(m_pInstance.get(), this, hr, item, IFlgItem::iid);
        return;
    }
    // Also after S_FALSE (the user kept the comment): the list is read anew and keeps its row.
    ListGrid()->PostDel();
}

CKlientLinkiDlg::CKlientLinkiDlg(IFlgInstance* instance, QWidget* parent)
    : CFlgDialog(kLinksTemplate, parent), m_pInstance(instance)
{
    registerPanelPageTemplates();
    SetColorWindowBkgnd(UINT(-1));
}

void CKlientLinkiDlg::SubclassControls()
{
    controls::CHookSupp::SetVisualStyle(this, 1);
}

bool CKlientLinkiDlg::onCmdMsg(ui::CommandMessage& message)
{
    // Takes only an activation from the four links, 1321 to 1324. It counts as handled whether a
    // menu or an operation answers it, so the base class does not see it.
    if (message.notify && message.notify->code == controls::HLN_ACTIVATE && message.id >= kLinkTaxDeclarations &&
        message.id <= kLinkParameters) {
        // A link with a drop-down menu answers with its menu.
        if (!ui::sendMessage(message.control, controls::HLM_GETMENU, 0, 0))
            OnLinkClicked(message.id);
        return true;
    }
    return CFlgDialog::onCmdMsg(message);
}

void CKlientLinkiDlg::OnLinkClicked(UINT control)
{
    const auto found = std::find_if(std::begin(kLinkOperations), std::end(kLinkOperations),
                                    [control](const LinkOperation& link) { return link.control == control; });
    if (found == std::end(kLinkOperations))
        return;
    com::ComPtr<IOperacjeQv> operations;
    const HRESULT created = operations.createInstance(CLSID_CoOperacjeQv);
    // An object without the operations' interface: nothing to start.
    if (created == E_NOINTERFACE)
        return;
    // Any other failure goes up to the program's handler of errors no one caught.
    com::check(created);
    (operations.get()->*found->operation)(m_pInstance.get(), this);
}

} // namespace qx::entara
