/*
 * Runs a search bar above a grid: a text box with a history, a link whose menu picks the
 * criterion, and an SQL condition built from both. LoadCriteria has to come before Attach, because
 * Attach creates the window and onInitDialog builds the menu from the criteria. These form a flat
 * list in threes, SQL template, menu caption and link text, and m_nSelected is the index of the
 * chosen caption. KeyCondition fills the chosen template through PlaceCriterionText. The chosen
 * criterion and the history are kept in the profile, in a section named by the grid's ID.
 */
#include "controls/grid/instynktbar.h"

#include "controls/core/state.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/dialogs/listcontrol.h"
#include "controls/grid/basecustgridcfg.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/resizechildrenwnd.h"
#include "controls/views/hyperlink.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "platform/base/profile.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

namespace qx::controls {

namespace {

constexpr std::size_t kHistoryLimit = 1024;

// May be null, so callers check it and do without stored settings.
base::Profile* instynktProfile()
{
    return PldGetProcessState()->m_pProfile.get();
}

// The end of the quoted literal that opens at `open`: the closing quote ('' inside is one quote).
std::size_t literalEnd(const std::string& sql, std::size_t open)
{
    // In 'a''b' the quote at index 2 is followed by another and both are skipped, so the end is
    // index 5. A literal that is never closed gives npos.
    for (std::size_t i = open + 1; i < sql.size(); ++i)
        if (sql[i] == '\'') {
            if (i + 1 < sql.size() && sql[i + 1] == '\'')
                ++i;
            else
                return i;
        }
    return std::string::npos;
}

// A format text's literal part: "%%" is "%"; as a value (with the text in place of "%s") "''" is
// also one quote, as SQL text the doubled quote stays.
std::string literalPart(const std::string& body, const std::string* text)
{
    std::string part;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // The inserted text is not scanned again, so a percent sign or a quote typed by the user
        // stays as it is. The body %%%s%% with the text ab gives %ab%.
        if (text && body.compare(i, 2, "%s") == 0) {
            part += *text;
            ++i;
        } else if (body.compare(i, 2, "%%") == 0 || (text && body.compare(i, 2, "''") == 0)) {
            part += body[i];
            ++i;
        } else {
            part += body[i];
        }
    }
    return part;
}

} // namespace

// Copies the template and hands each value that contains the text to `place`, whose result stands
// in the SQL instead. For name like '%s%%' and the text ab, `place` gets ab% and its result
// replaces the whole literal, quotes included, so `place` must add any quotes the SQL needs. A
// bare %s is handed over in the same way.
std::string PlaceCriterionText(const std::string& sqlTemplate, const std::string& text, const PlaceValue& place)
{
    std::string sql;
    for (std::size_t i = 0; i < sqlTemplate.size(); ++i) {
        if (sqlTemplate[i] == '\'') {
            const std::size_t end = literalEnd(sqlTemplate, i);
            const std::string body = sqlTemplate.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            if (body.find("%s") != std::string::npos)
                sql += place(literalPart(body, &text));
            else
                // A literal without the text keeps its quotes; only the format's "%%" is undone.
                sql += '\'' + literalPart(body, nullptr) + (end == std::string::npos ? "" : "'");
            if (end == std::string::npos)
                break;
            // Continues after the closing quote, so that it is not taken for the start of another
            // literal.
            i = end;
        } else if (sqlTemplate.compare(i, 2, "%s") == 0) {
            sql += place(text);
            ++i;
        } else if (sqlTemplate.compare(i, 2, "%%") == 0) {
            sql += '%';
            ++i;
        } else {
            sql += sqlTemplate[i];
        }
    }
    return sql;
}

CGridInstynktBar::CGridInstynktBar(const char* templateName, const qx::ui::DialogTemplate& barTemplate,
                                   const char* historyEntry, QStyle::StandardPixmap picture)
    : CFlgDialog(templateName, nullptr), m_strHistoryEntry(historyEntry), m_picture(picture)
{
    RegisterDialogTemplate(templateName, barTemplate);
    m_bNoErrorsWnd = true;
    onCommand(IDC_BAR_APPLY, [this] { OnFindClicked(); });
    onControl(IDC_BAR_TEXT, CBN_EDITCHANGE, [this] { OnSearchEditChange(); });
    onControl(IDC_BAR_TEXT, CBN_SELCHANGE, [this] { OnSearchSelChange(); });
    addHandler(IDC_BAR_CRITERION, IDC_BAR_CRITERION, qx::ui::notifyCommandCode(HLN_COMMAND), [this](qx::ui::CommandMessage& m) {
        // The menu's command numbers are caption indexes, as onInitDialog assigns them.
        if (const auto* chosen = reinterpret_cast<const NMHLCOMMAND*>(m.notify))
            OnNotifyAccording(static_cast<int>(chosen->nCommand));
        if (m.notifyResult)
            *m.notifyResult = 0;
        return true;
    });
    // A band of the bar's own height at the top of the container.
    onMessage(WM_VEL_LAYOUT, [this](WPARAM, LPARAM layout) {
        // A hidden bar takes no room, which LeaveBar relies on.
        if (!isVisible())
            return LRESULT{0};
        auto* record = ui::fromLParam<LayoutRecord>(layout);
        setGeometry(record->free.left(), record->free.top(), record->free.width(), height());
        // Leaves one pixel below the bar: with the free area starting at 0 and a bar 30 high, the
        // next child starts at 31.
        record->free.setTop(record->free.top() + height() + 1);
        return LRESULT{1};
    });
}

// The window goes with the object, and its going saves the history.
CGridInstynktBar::~CGridInstynktBar()
{
    // Done here because, once this destructor has finished, virtual calls no longer reach this
    // class's onDestroy and OnSaveData.
    destroyWindow();
}

bool CGridInstynktBar::LoadCriteria(const std::vector<std::string>& criteria)
{
    ClearCriteria();
    m_arrCriteria = criteria;
    return true;
}

// The grid is stored before Create, since loading the settings while the window is made needs its
// ID. A later call only exchanges the grid and the configuration; the window stays in the
// container it was created in.
void CGridInstynktBar::Attach(CBaseGrid* grid, CBaseCustGridCfg* cfg)
{
    m_pGrid = grid;
    m_pCfg = cfg;
    if (!isCreated() && grid && grid->Container() && Create(grid->Container()))
        // An id of its own: the container's main child is the one that shares the container's id.
        ui::setControlId(this, IDC_BAR_SELF);
}

std::string CGridInstynktBar::ProfileSection() const
{
    const CBaseCnt* container = m_pGrid ? m_pGrid->Container() : nullptr;
    return container ? container->GetGridID() : std::string();
}

std::string CGridInstynktBar::CriterionText() const
{
    // The link text follows its caption: caption 4 has its text at index 5. An index past the end
    // gives an empty text.
    const std::size_t link = static_cast<std::size_t>(m_nSelected) + 1;
    return link < m_arrCriteria.size() ? m_arrCriteria[link] : std::string();
}

std::string CGridInstynktBar::ComboText() const
{
    const auto* combo = qobject_cast<QComboBox*>(item(IDC_BAR_TEXT));
    return combo ? combo->currentText().toStdString() : std::string();
}

bool CGridInstynktBar::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    // The bar takes the container's full width, narrower than its template too; its height stays the template's.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    if (auto* picture = qobject_cast<QLabel*>(item(IDC_BAR_PICTURE)))
        picture->setPixmap(style()->standardPixmap(m_picture).scaled(16, 16));
    const base::Profile* settings = instynktProfile();
    const int stored = settings ? settings->readInt(ProfileSection(), "Kryterium", m_nSelected) : m_nSelected;
    m_menu = std::make_unique<QMenu>();
    // The stored choice counts only if it is the index of a caption now in the list; otherwise the
    // first criterion is taken. With two criteria the captions are 1 and 4, so a stored 7 falls
    // back to 1.
    m_nSelected = 1;
    for (std::size_t caption = 1; caption < m_arrCriteria.size(); caption += 3) {
        ui::appendCommand(m_menu.get(), static_cast<UINT>(caption), m_arrCriteria[caption]);
        if (static_cast<int>(caption) == stored)
            m_nSelected = stored;
    }
    if (QWidget* link = item(IDC_BAR_CRITERION)) {
        if (!CriterionText().empty())
            ui::setWindowText(link, CriterionText());
        // The link gets a bare pointer to the menu, which the bar goes on owning.
        ui::sendMessage(link, HLM_SETMENU, reinterpret_cast<WPARAM>(m_menu.get()), m_nSelected);
    }
    for (const UINT id : SmallFontControls())
        if (QWidget* control = item(id))
            control->setFont(CVelStock::GetFont(VEL_FONT_ARIAL7));
    UpdateIdle(std::string());
    return result;
}

// The text box and the link take up the extra width, while the controls from ShiftedRight() keep
// their size and move right.
void CGridInstynktBar::AddFlexConstraints()
{
    for (const UINT id : {static_cast<UINT>(IDC_BAR_TEXT), static_cast<UINT>(IDC_BAR_CRITERION)})
        m_FlexPlugin->AddFlexConstraint(id, FLX_EXPANDRIGHT, FLX_VERTICALLYFIXED);
    for (const UINT id : ShiftedRight())
        m_FlexPlugin->AddFlexConstraint(id, FLX_SHIFTRIGHT, FLX_VERTICALLYFIXED);
}

void CGridInstynktBar::OnLoadData(CFlgDataExchange&)
{
    auto* combo = qobject_cast<QComboBox*>(item(IDC_BAR_TEXT));
    const base::Profile* settings = instynktProfile();
    if (!combo || !settings)
        return;
    const std::string history = settings->readString(ProfileSection(), m_strHistoryEntry);
    // The sorted box keeps the texts in the order a Polish reader expects.
    ListControl box = ListControl::combo(combo);
    std::size_t start = 0;
    for (std::size_t lineFeed = history.find('\n'); lineFeed != std::string::npos; lineFeed = history.find('\n', start)) {
        box.addString(history.substr(start, lineFeed - start));
        start = lineFeed + 1;
    }
    // OnSaveData writes the list from its last item to its first, so the part after the last line
    // feed is the top item and goes back to position 0. The items A, B, C are stored as C, B, A; C
    // and B are added first and A is then put above them.
    if (start < history.size())
        box.insertString(0, history.substr(start));
    // Qt makes the first item added to an empty combo box the current one; the bar is to open with
    // no text.
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

void CGridInstynktBar::OnSaveData(CFlgDataExchange&)
{
    const auto* combo = qobject_cast<QComboBox*>(item(IDC_BAR_TEXT));
    base::Profile* settings = instynktProfile();
    if (!combo || !settings)
        return;
    std::string history;
    // The length is tested before an item is added, so the history may pass the limit by one item.
    // Items nearest the top of the list are the ones left out.
    for (int index = combo->count() - 1; index >= 0 && history.size() <= kHistoryLimit; --index)
        history += (history.empty() ? "" : "\n") + combo->itemText(index).toStdString();
    settings->writeString(ProfileSection(), m_strHistoryEntry, history);
}

void CGridInstynktBar::onDestroy()
{
    // The history is read from the combo box, so it has to be saved while the controls still
    // exist; without the box OnSaveData would write nothing.
    SaveData();
    CFlgDialog::onDestroy();
}

// Expects the index of a caption (1, 4, 7 and so on) and does not check it. The choice is written
// to the profile at once, under the entry that onInitDialog reads.
void CGridInstynktBar::SelectCriterion(int caption)
{
    if (caption == m_nSelected)
        return;
    // The last text was used with the previous criterion, so it does not carry over to the new
    // one.
    m_strLastText.clear();
    m_nSelected = caption;
    if (QWidget* link = item(IDC_BAR_CRITERION))
        ui::setWindowText(link, CriterionText());
    if (base::Profile* settings = instynktProfile())
        settings->writeInt(ProfileSection(), "Kryterium", caption);
}

// Builds a condition on the field of column 0, of the form "field in (...)", so a template has to
// be something that can stand inside the brackets, such as a subquery. An empty result means that
// there is no configuration or no template.
std::string CGridInstynktBar::KeyCondition(const std::string& text, const PlaceValue& place)
{
    // The template stands just before its caption: caption 4 uses template 3. A selection of 0
    // wraps to a huge index and fails the range test below.
    const std::size_t templateIndex = static_cast<std::size_t>(m_nSelected) - 1;
    if (!m_pCfg || templateIndex >= m_arrCriteria.size())
        return {};
    return m_pCfg->GetColFieldName(0) + " in (" + PlaceCriterionText(m_arrCriteria[templateIndex], text, place) + ")";
}

void CGridInstynktBar::RememberText(const std::string& text)
{
    auto* combo = qobject_cast<QComboBox*>(item(IDC_BAR_TEXT));
    if (!combo)
        return;
    const QString typed = QString::fromStdString(text);
    // MatchFixedString ignores case, so a text that differs from a listed one only in case is not
    // added again.
    if (combo->findText(typed, Qt::MatchFixedString) < 0) {
        ListControl::combo(combo).addString(text);
        combo->setCurrentText(typed);
    }
    // Selected so that the next text typed replaces this one.
    if (combo->hasFocus() && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void CGridInstynktBar::LeaveBar()
{
    // Hidden before the layout is recalculated, so that the bar's band goes back to the other
    // children.
    hide();
    if (auto* container = dynamic_cast<CResizeChildrenWnd*>(parentWidget())) {
        container->RecalcLayout();
        container->setFocus();
    }
}

// Takes Enter, on the keypad too, and Escape before the focused control sees them: Enter searches
// and Escape cancels. Returning true ends the handling of the key.
bool CGridInstynktBar::preTranslateMessage(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnFind();
            return true;
        }
        if (key == Qt::Key_Escape) {
            onCancel();
            return true;
        }
    }
    return CFlgDialog::preTranslateMessage(event);
}

void CGridInstynktBar::OnSearchSelChange()
{
    const auto* combo = qobject_cast<QComboBox*>(item(IDC_BAR_TEXT));
    // Reads the chosen item itself, so the result does not depend on whether the edit line already
    // shows it.
    if (combo && combo->currentIndex() >= 0)
        UpdateIdle(combo->itemText(combo->currentIndex()).toStdString());
}

void CGridInstynktBar::OnSetFocus()
{
    if (QWidget* combo = item(IDC_BAR_TEXT))
        combo->setFocus(Qt::OtherFocusReason);
}

void CGridInstynktBar::focusInEvent(QFocusEvent* event)
{
    CFlgDialog::focusInEvent(event);
    // Focus given to the bar itself is passed on to the text box, so the user can type at once.
    OnSetFocus();
}

void CGridInstynktBar::paintEvent(QPaintEvent* event)
{
    CFlgDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(ToQColor(ToColorRef(GetSysColor(COLOR_BTNSHADOW))));
    // A one-pixel pen draws the right and bottom lines at x + width and y + height, so without the
    // adjustment they would fall outside the widget. The frame comes after the base class's
    // painting so that it is not covered.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace qx::controls
