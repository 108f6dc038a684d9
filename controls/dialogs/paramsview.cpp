/*
 * Shows summary parameters as a page of links, opens the dialogs that edit them and turns the rows
 * into an SQL condition. In the page a link's number is the row's index, and its scheme tells who
 * handles it: "std" the built-in dialogs, "self" the owner. A click runs through OnAppCmd, which
 * notifies the owner by WM_NOTIFY and, for a std link the owner leaves alone, runs the dialog and
 * writes the page again. CParamsDlg sets the view beside a check list and passes self links to its
 * own parent. Both work on the one array behind m_pParams, which must outlive them, and the page
 * shows a changed row only after it is written again.
 */
#include "controls/dialogs/paramsview.h"

#include "controls/core/sqlliterals.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/dialogs/paramdlg.h"
#include "controls/dialogs/paramlistdlg.h"
#include "controls/dialogs/paramtemplates.h"
#include "platform/base/format.h"
#include "platform/base/textcase.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtWidgets/QListWidget>

#include <cstdlib>

namespace qx::controls {

namespace {

// The only address that yields content; any other gives a page with an empty body.
constexpr const char* homeAddress = "params://home";

// The address of an opened link as the page wrote it. QUrl reads the number after "std://" or
// "self://" as a host, an IPv4 address in short form, and gives "1" back as "0.0.0.1".
std::string linkAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    const QStringList bytes = url.host().split('.');
    // Only a four-part host under the page's two schemes is turned back into a number; other
    // addresses pass unchanged.
    if ((scheme != "std" && scheme != "self") || bytes.size() != 4)
        return url.toString().toStdString();
    std::uint32_t number = 0;
    for (const QString& text : bytes) {
        bool ok = false;
        const uint byte = text.toUInt(&ok);
        if (!ok || byte > 255)
            return url.toString().toStdString();
        number = number << 8 | byte;
    }
    // The path is kept, so a closing slash in the link survives.
    return scheme.toStdString() + "://" + std::to_string(number) + url.path().toStdString();
}

// Texts from the rows (client names, typed values) never become markup.
std::string escapeHtml(const std::string& text)
{
    // Works on single characters, so the & of an inserted entity is not escaped again. The bytes
    // of multi-byte UTF-8 characters match no case and are copied as they are.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool isHome(const std::string& address, const ZestParamsArray& params)
{
    return address == homeAddress && !params.empty();
}

// A LIKE value as the owner typed it, its % and _ staying wildcards. The backslash is PostgreSQL's
// default LIKE escape, so it is doubled to stand for itself.
std::string likeValue(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    // The surrounding quotes and the % signs of the operator are added by textCondition, after
    // this escaping, so they keep their meaning.
    return SqlOkString(out);
}

// A ready list "a, b" of the owner's as literals: ('a', 'b').
std::string inList(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    // The <= lets an empty text run once and give '', which keeps the IN list from being empty.
    // For the same reason "x," gives 'x', ''.
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto first = item.find_first_not_of(' ');
        // Only blanks around the item are cut; blanks inside it stay.
        item = first == std::string::npos ? std::string() : item.substr(first, item.find_last_not_of(' ') - first + 1);
        // Each item is escaped by itself before the quotes go round it, so the commas between
        // literals are the only ones that separate.
        out += (out.empty() ? "'" : ", '") + SqlOkString(item) + "'";
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

std::string bstrTextOf(const com::Variant& value)
{
    return value.vt() == VT_BSTR ? value.get<VT_BSTR>().str() : std::string();
}

// Any other type, null included, reads as 0, which callers then use as an operator or an
// identifier.
std::int32_t i4Of(const com::Variant& value)
{
    return value.vt() == VT_I4 ? value.get<VT_I4>() : 0;
}

// The literal goes in as given, so the caller must have quoted and escaped it. The brackets let
// conditions be joined with AND.
std::string compare(const std::string& column, const char* op, const std::string& literal)
{
    return "(" + column + op + literal + ")";
}

std::string range(const std::string& column, const std::string& fromOp, const std::string& from,
                  const std::string& toOp, const std::string& to)
{
    return "( " + compare(column, fromOp.c_str(), from) + " AND " + compare(column, toOp.c_str(), to) + " )";
}

std::string textCondition(const ZEST_PARAMS2& row)
{
    const std::string& column = row.m_strColumn;
    const std::string value = bstrTextOf(row.m_vValue1);
    // Texts keep their operator in value2; amounts and dates keep it in value3, because value2 is
    // their upper bound.
    switch (i4Of(row.m_vValue2)) {
    case OP_EQUAL:
        return compare(column, "=", "'" + SqlOkString(value) + "'");
    case OP_IN:
        return "(" + column + " IN (" + inList(value) + "))";
    case OP_STARTS:
        return "(" + column + " LIKE '" + likeValue(value) + "%')";
    case OP_CONTAINS:
        return "(" + column + " LIKE '%" + likeValue(value) + "%')";
    // An operator without a case gives no condition, so the row does not narrow the result.
    default:
        return {};
    }
}

std::string amountCondition(const ZEST_PARAMS2& row)
{
    // Without a currency value there is nothing to compare, and the row gives no condition.
    if (row.m_vValue1.vt() != VT_CY)
        return {};
    const std::string& column = row.m_strColumn;
    const std::string from = SqlOkCurrency(row.m_vValue1.get<VT_CY>().cy());
    switch (i4Of(row.m_vValue3)) {
    case OP_EQUAL: return compare(column, "=", from);
    case OP_LESS: return compare(column, "<", from);
    case OP_LESS_EQUAL: return compare(column, "<=", from);
    case OP_GREATER: return compare(column, ">", from);
    case OP_GREATER_EQUAL: return compare(column, ">=", from);
    case OP_RANGE:
        // A range needs both ends; with the upper one missing it is dropped, not turned into a
        // one-sided comparison.
        if (row.m_vValue2.vt() != VT_CY)
            return {};
        return range(column, ">=", from, "<=", SqlOkCurrency(row.m_vValue2.get<VT_CY>().cy()));
    default:
        return {};
    }
}

std::string dateCondition(const ZEST_PARAMS2& row)
{
    if (row.m_vValue1.vt() != VT_DATE)
        return {};
    const std::string& column = row.m_strColumn;
    const std::string from = SqlOkDate(row.m_vValue1.get<VT_DATE>());
    const std::int32_t op = i4Of(row.m_vValue3);
    switch (op) {
    case OP_EQUAL:
    // Compares with the date stored in the row, not with the day on which the query runs.
    case OP_TODAY: return compare(column, "=", from);
    case OP_LESS: return compare(column, "<", from);
    case OP_LESS_EQUAL: return compare(column, "<=", from);
    case OP_GREATER: return compare(column, ">", from);
    case OP_GREATER_EQUAL: return compare(column, ">=", from);
    default:
        break;
    }
    // Range operators may carry further bits, so the switch above cannot list them by value.
    // Accepted is an operator that shares a bit with OP_RANGE and has none outside the mask;
    // whichever it is, the bounds come from value1 and value2.
    const bool isRangeOperator = (op & OP_RANGE) && (op & ~0x71000) == 0;
    if (!isRangeOperator || row.m_vValue2.vt() != VT_DATE)
        return {};
    return range(column, ">=", from, "<=", SqlOkDate(row.m_vValue2.get<VT_DATE>()));
}

// Gives the condition of one row, or an empty text when the row must not restrict the query:
// inactive, without a value, without a column or of a kind with no case here.
std::string rowCondition(const ZEST_PARAMS2& row)
{
    if (!row.m_bActive || row.m_bNoValue || row.m_strColumn.empty())
        return {};
    switch (row.m_nKind) {
    case ZP_TEXT:
        return textCondition(row);
    case ZP_CURRENCY:
        return amountCondition(row);
    case ZP_DATE:
        return dateCondition(row);
    case ZP_LIST_TEXT:
    case ZP_DB_TEXT:
        // Value1 holds the bare text, without the "to " that the value text may carry.
        return compare(row.m_strColumn, "=", "'" + SqlOkString(bstrTextOf(row.m_vValue1)) + "'");
    case ZP_LIST_INDEX:
    case ZP_LIST_IDENT:
    case ZP_DB_IDENT:
    case ZP_INSTYNKT:
        // Options OP_NONE keep an identifier or position out of the SQL even though the row has a
        // value.
        if (row.m_nOptions == OP_NONE)
            return {};
        return compare(row.m_strColumn, "=", std::to_string(i4Of(row.m_vValue1)));
    // Check lists have no case here, so their rows add nothing to the condition.
    default:
        return {};
    }
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

// Builds the whole page anew from the rows. Captions, prefixes and values pass through escapeHtml,
// as they are put straight into the markup.
std::string GenerateParamsHtml(const std::string& address, const ZestParamsArray& params)
{
    std::string html = "<HTML>\n<head>\n"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                       "<title>Parametry zestawienia</title>\n"
                       "<STYLE>A.Defined {color:blue}</STYLE>\n"
                       "<STYLE>A.Undefined {color:gray}</STYLE>\n"
                       "</head>\n"
                       "<BODY topmargin=\"0\" scroll=auto STYLE=\"font-family:MS Sans Serif;font-size:9pt\">\n";
    if (isHome(address, params)) {
        std::string list;
        // The index counts inactive rows as well, because it goes into the link and GetParam uses
        // it on the full array.
        for (std::size_t i = 0; i < params.size(); ++i) {
            const ZEST_PARAMS2& row = params[i];
            if (!row.m_bActive)
                continue;
            list += escapeHtml(row.m_strCaption) + " ";
            list += row.m_bNoValue ? "<A class=\"Undefined\" href=\"" : "<A class=\"Defined\" href=\"";
            list += std::string(row.m_bStdDialog ? "std" : "self") + "://" + std::to_string(i) + "\">";
            list += escapeHtml(row.m_strPrefix) + " " + escapeHtml(row.m_strValueText);
            // The notice stands inside the link, so a parameter without any text still has
            // something to click.
            if (row.m_strPrefix.empty() && row.m_strValueText.empty())
                list += "(nie podano wartości)";
            list += "</a>, \n";
        }
        if (!list.empty()) {
            // Cuts the three characters ", \n" left behind the last link.
            list.resize(list.size() - 3);
            html += list + "\n";
        } else {
            // Reached only for the home address with rows of which none is active.
            html += "Nie wybrano żadnego parametru";
        }
    }
    return html + "\n</BODY>\n</HTML>";
}

// Gives the same rows as the page, but without links and escaping. With no active row the result
// is empty, not the notice the page shows.
std::string GenerateParamsPlain(const std::string& address, const ZestParamsArray& params)
{
    std::string plain;
    if (!isHome(address, params))
        return plain;
    for (const ZEST_PARAMS2& row : params) {
        if (!row.m_bActive)
            continue;
        plain += row.m_strCaption + " " + row.m_strPrefix + " " + row.m_strValueText;
        if (row.m_strPrefix.empty() && row.m_strValueText.empty())
            plain += "(nie podano wartości)";
        plain += ", ";
    }
    // Removes the two characters of the last ", ".
    if (!plain.empty())
        plain.resize(plain.size() - 2);
    return plain;
}

// Returns one row's condition in a further pair of brackets: a text row with column c equal to x
// gives ((c='x')). No condition gives an empty text, not empty brackets.
std::string ParamWhereString(const ZEST_PARAMS2& row)
{
    const std::string condition = trim(rowCondition(row));
    return condition.empty() ? std::string() : "(" + condition + ")";
}

std::string ParamsWhereString(const ZestParamsArray& params)
{
    std::string joined;
    for (const ZEST_PARAMS2& row : params) {
        const std::string condition = rowCondition(row);
        if (!condition.empty())
            joined += " AND " + condition;
    }
    // The first five characters are the leading " AND ": from " AND (a=1) AND (b=2)" comes "((a=1)
    // AND (b=2))".
    return joined.empty() ? std::string() : "(" + joined.substr(5) + ")";
}

bool IsLinkNo(const char* link, int n)
{
    return link && base::equalNoCase(link, base::format("self://%d/", n));
}

// Reads the row number out of a self link. When it returns false, n keeps its former value.
bool SelfLinkNo(const char* link, int& n)
{
    if (!link)
        return false;
    const std::string text(link);
    if (text.size() < 9 || text.rfind("self://", 0) != 0 || text.back() != '/')
        return false;
    n = std::atoi(text.substr(7, text.size() - 8).c_str());
    return true;
}

// ---- the view

CParamsHtmlCtrl::CParamsHtmlCtrl()
{
    // Otherwise QTextBrowser would try to load the link's address as a document. The anchorClicked
    // signal still comes.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    qx::ui::setWindowClass(this, "vel_htmlctrl");
    QObject::connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        std::string address = linkAddress(url);
        // The page writes its links without a closing slash, but IsLinkNo and SelfLinkNo require
        // one.
        if (address.rfind("self://", 0) == 0 && address.back() != '/')
            address += '/';
        OnAppCmd(address.c_str());
    });
    // Enter on a link the keyboard reached opens it; a view's accelerators do not take it.
    onMessage(WM_GETDLGCODE, [this](WPARAM key, LPARAM) {
        const QTextCursor cursor = textCursor();
        const bool onLink = cursor.hasSelection() && cursor.charFormat().isAnchor();
        return onLink && key == VK_RETURN ? DLGC_WANTALLKEYS : LRESULT(0);
    });
    // The parameter points to a character pointer, not to the characters, hence the dereference. A
    // null is ignored, and the answer is 1 either way.
    onMessage(WM_HC_NAVIGATE, [this](WPARAM, LPARAM address) {
        if (auto* text = qx::ui::fromLParam<const char*>(address))
            WriteContents(*text);
        return LRESULT(1);
    });
}

CParamsHtmlCtrl::~CParamsHtmlCtrl() = default;

bool CParamsHtmlCtrl::CreateFromStatic(UINT id, QWidget* dialog)
{
    QWidget* placeholder = dialog ? qx::ui::dialogItem(dialog, static_cast<int>(id)) : nullptr;
    // A missing dialog or placeholder leaves the view untouched, without parent or control id.
    if (!placeholder)
        return false;
    setParent(dialog);
    qx::ui::setControlId(this, static_cast<int>(id));
    qx::ui::setWindowStyle(this, WS_CHILD | WS_VISIBLE);
    setFocusPolicy(Qt::StrongFocus);
    // Needs the placeholder alive, so the delete follows. Until then two children carry the same
    // id; afterwards dialogItem finds only the view.
    qx::ui::takePlaceOf(this, placeholder);
    delete placeholder;
    // Qt hides a widget when its parent changes, so it must be shown again.
    show();
    return true;
}

void CParamsHtmlCtrl::NavigateTo(const char* address)
{
    WriteContents(address);
}

// Both texts are made from the rows as they are now, so call this after each change of a row. Only
// the HTML is displayed; the plain text is kept beside it.
void CParamsHtmlCtrl::WriteContents(const char* address)
{
    GenerateContentsHtml(address, m_strHtml);
    GenerateContentsPlain(address, m_strPlain);
    setHtml(QString::fromStdString(m_strHtml));
}

// Fills the two texts without touching the displayed page.
void CParamsHtmlCtrl::InitDescr()
{
    GenerateContentsHtml(homeAddress, m_strHtml);
    GenerateContentsPlain(homeAddress, m_strPlain);
}

namespace {
const ZestParamsArray& rowsOf(const ZestParamsArray* params)
{
    // Static, so the returned reference stays valid after the call.
    static const ZestParamsArray none;
    return params ? *params : none;
}
} // namespace

void CParamsHtmlCtrl::GenerateContentsHtml(const char* address, std::string& out)
{
    out = GenerateParamsHtml(address ? address : "", rowsOf(m_pParams));
}

void CParamsHtmlCtrl::GenerateContentsPlain(const char* address, std::string& out)
{
    out = GenerateParamsPlain(address ? address : "", rowsOf(m_pParams));
}

// Gives null for a missing array or an index outside it, so callers can pass numbers taken from
// links. The pointer holds only until the array is resized.
ZEST_PARAMS2* CParamsHtmlCtrl::GetParam(int index)
{
    return m_pParams && index >= 0 && index < static_cast<int>(m_pParams->size()) ? &(*m_pParams)[index] : nullptr;
}

std::string CParamsHtmlCtrl::GetWhereString()
{
    return m_pParams ? ParamsWhereString(*m_pParams) : std::string();
}

std::string CParamsHtmlCtrl::GetWhereString(int index)
{
    const ZEST_PARAMS2* row = GetParam(index);
    return row ? ParamWhereString(*row) : std::string();
}

// Returns the owner's answer, or 0 without a parent; OnAppCmd takes a nonzero answer to a std link
// as handled.
LRESULT CParamsHtmlCtrl::NotifyOwner(const char* address)
{
    QWidget* owner = parentWidget();
    if (!owner)
        return 0;
    // A local structure is enough, because sendMessage returns only after the owner has answered.
    NMHCLINK link;
    link.hdr = NMHDR{this, static_cast<std::uintptr_t>(qx::ui::controlId(this)), HCN_LINK};
    link.address = address;
    return qx::ui::sendMessage(owner, WM_NOTIFY, link.hdr.idFrom, qx::ui::toLParam(&link));
}

LRESULT CParamsHtmlCtrl::OnAppCmd(const char* address)
{
    const std::string text = address ? address : "";
    if (text.rfind("std://", 0) == 0) {
        // The owner is asked first. If it takes the link, no dialog opens and the page is not
        // written again here, so the owner must refresh it after changing a row.
        if (NotifyOwner(address))
            return 0;
        HandleStdParam(std::atoi(text.c_str() + 6));
        NavigateTo(homeAddress);
        return 1;
    }
    // Self links are left wholly to the owner, the refresh of the page included.
    if (text.rfind("self://", 0) == 0)
        return NotifyOwner(address);
    NavigateTo(homeAddress);
    return 1;
}

// Opens the dialog that fits the row's kind and returns true only when it ended with OK. Rows
// meant for the owner and kinds without a dialog return false with nothing shown.
bool CParamsHtmlCtrl::HandleStdParam(int index)
{
    ZEST_PARAMS2* row = GetParam(index);
    if (!row || !row->m_bStdDialog)
        return false;
    // The dialog gets a pointer into the array and writes the row through it, so the array must
    // not be resized while DoModal runs.
    std::unique_ptr<CParamDlg_Base> dialog;
    switch (row->m_nKind) {
    case ZP_TEXT: dialog = std::make_unique<CParamDlg_String>(row, m_bOperatorText, this); break;
    case ZP_CURRENCY: dialog = std::make_unique<CParamDlg_Currency>(row, m_bOperatorText, this); break;
    case ZP_DATE: dialog = std::make_unique<CParamDlg_Date>(row, m_bOperatorText, this); break;
    // One class serves three kinds and tells them apart by the kind passed to it.
    case ZP_LIST_TEXT:
    case ZP_LIST_INDEX:
    case ZP_LIST_IDENT: dialog = std::make_unique<CParamDlg_Combo>(row, m_bOperatorText, row->m_nKind, this); break;
    case ZP_DB_IDENT: dialog = std::make_unique<CParamDlg_ComboDb>(row, m_bOperatorText, m_pConnection, this); break;
    case ZP_INSTYNKT: dialog = std::make_unique<CParamDlg_Instynkt>(row, m_bOperatorText, m_pInstance, this); break;
    case ZP_DB_TEXT:
        dialog = std::make_unique<CParamDlg_ComboDbString>(row, m_bOperatorText, m_pConnection, this);
        break;
    case ZP_CHECKLIST:
        dialog = std::make_unique<CParamDlg_Checklist>(row, m_bOperatorText, m_pInstance ? 1 : 0, this);
        break;
    case ZP_CHECKLIST_DB:
        dialog = std::make_unique<CParamDlg_ChecklistDb>(row, m_bOperatorText, m_pConnection, this);
        break;
    default:
        return false;
    }
    return dialog->DoModal() == IDOK;
}

void CParamsHtmlCtrl::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    // Tab brings the keyboard onto the first link (Shift+Tab onto the last), where Enter opens it.
    const bool forward = event->reason() == Qt::TabFocusReason;
    // Focus from a mouse click or from code leaves the cursor where it is.
    if (!forward && event->reason() != Qt::BacktabFocusReason)
        return;
    QTextCursor from(document());
    if (!forward)
        from.movePosition(QTextCursor::End);
    // Moving the cursor to the document's edge also drops an old selection, so the search for the
    // next link starts from there.
    setTextCursor(from);
    focusNextPrevChild(forward);
}

void CParamsHtmlCtrl::keyPressEvent(QKeyEvent* event)
{
    // Returning without passing the event on leaves it accepted, so F5 reaches neither
    // QTextBrowser nor the parent.
    if (event->key() == Qt::Key_F5)
        return;
    // Ctrl must be the only one of the three modifiers; Ctrl+Shift+P goes on to QTextBrowser.
    const bool ctrlOnly = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
                          Qt::ControlModifier;
    if (ctrlOnly && (event->key() == Qt::Key_P || event->key() == Qt::Key_F1)) {
        // The command is posted, so it runs after this key has been dealt with. Without a main
        // window the key is still swallowed.
        if (auto* app = qx::ui::Application::instance(); app && app->mainWindow())
            qx::ui::postMessage(app->mainWindow(), WM_COMMAND, MAKEWPARAM(ID_PRINT_VIEW, 0), 0);
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

// ---- the dialog

CParamsDlg::CParamsDlg(UINT notifyId, QWidget* parent) : CFlgDialog("IDD_PARAMS", parent), m_nNotifyID(notifyId)
{
    // Runs for each dialog object that is built, so it has to bear repeated calls.
    RegisterParamTemplates();
    SetColorWindowBkgnd(IDC_PARAM_BAND);
    m_strHelpTopic = "Parametry_zestawien";
    // 22010 is the id the view gets in SubclassControls, so its NotifyOwner messages arrive here.
    // The result written below becomes the answer OnAppCmd sees.
    addHandler(22010, 22010, qx::ui::notifyCommandCode(HCN_LINK), [this](qx::ui::CommandMessage& m) {
        const LRESULT answer = OnParam(reinterpret_cast<NMHCLINK*>(m.notify));
        if (m.notifyResult)
            *m.notifyResult = answer;
        return true;
    });
}

void CParamsDlg::SubclassControls()
{
    m_wndParams.CreateFromStatic(22010, this);
    m_lstParams = qobject_cast<QListWidget*>(item(3000));
    // The list is filled before the signal is connected; otherwise setting the first ticks would
    // call OnCheckParam for each row.
    FillParamsList();
    if (m_lstParams)
        QObject::connect(m_lstParams, &QListWidget::itemChanged, m_lstParams,
                         [this](QListWidgetItem* changed) { OnCheckParam(m_lstParams->row(changed)); });
}

void CParamsDlg::FillParamsList()
{
    ListControl list = ListControl::list(m_lstParams);
    list.reset();
    if (!m_wndParams.m_pParams)
        return;
    // Inactive rows are listed too, because OnCheckParam takes the list position as the row's
    // index in the array.
    for (const ZEST_PARAMS2& row : *m_wndParams.m_pParams) {
        const int index = list.addString(row.m_strCaption);
        list.setCheckState(index, row.m_bActive ? 1 : 0);
    }
}

bool CParamsDlg::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    // SubclassControls only places the view; its first page is written here.
    m_wndParams.NavigateTo(homeAddress);
    return result;
}

void CParamsDlg::onDestroy()
{
    CFlgDialog::onDestroy();
    // The view is a member of this object, not a control the window owns.
    m_wndParams.hide();
    m_wndParams.setParent(nullptr);
}

void CParamsDlg::OnCheckParam(int index)
{
    ZEST_PARAMS2* row = m_wndParams.GetParam(index);
    if (!row)
        return;
    // The tick goes into the row at once and does not wait for OK, and the page is then written
    // again to show or drop the parameter.
    row->m_bActive = ListControl::list(m_lstParams).checkState(index) == 1 ? 1 : 0;
    m_wndParams.NavigateTo(homeAddress);
}

LRESULT CParamsDlg::OnParam(NMHCLINK* link)
{
    // Answering 0 for a std link makes the view open its own dialog.
    if (!link || !link->address || std::string(link->address).find("self://") == std::string::npos)
        return 0;
    QWidget* parent = parentWidget();
    NMHCLINK report;
    // The report names the parent's control with m_nNotifyID as sender, so the parent sees the
    // link as coming from that control, not from this dialog.
    report.hdr = NMHDR{parent ? qx::ui::dialogItem(parent, static_cast<int>(m_nNotifyID)) : nullptr, m_nNotifyID, HCN_LINK};
    report.address = link->address;
    if (parent)
        qx::ui::sendMessage(parent, WM_NOTIFY, m_nNotifyID, qx::ui::toLParam(&report));
    // The parent has answered by now, so the page picks up whatever it changed in the rows.
    m_wndParams.NavigateTo(homeAddress);
    return 1;
}

} // namespace qx::controls
