#include "controls/grid/finddlg.h"

#include "controls/core/errorinfo.h"
#include "controls/core/state.h"
#include "controls/dialogs/dialogtemplates.h"
#include "controls/views/hyperlink.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/command.h"
#include "platform/ado/recordset.h"
#include "platform/base/profile.h"
#include "platform/ui/guard.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cstdio>

namespace qx::controls {

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kDropDown = 0x0002;
constexpr std::size_t kHistoryLimit = 1024;
constexpr int kScrollPage = 5;
constexpr const char* kEndMessage = "Przeszukiwanie listy zostało zakończone.";

qx::ui::DialogTemplate findBarDialog()
{
    qx::ui::DialogTemplate dialog{"", {214, 23}, WS_CHILD | WS_BORDER, 8, {}};
    dialog.items = {
        {"Static", "", IDC_FIND_PICTURE, {1, 1, 15, 13}, kChild},
        {"vel_hyperlink", "według instynktu dla towarów", IDC_FIND_CRITERION, {18, 14, 90, 8}, kTab},
        {"ComboBox", "", IDC_FIND_TEXT, {18, 1, 90, 100}, kTab | WS_VSCROLL | kDropDown | CBS_SORT},
        {"Button", "Znajdź pierwszy", IDC_FIND_FIRST, {110, 1, 66, 12}, kTab | BS_DEFPUSHBUTTON | WS_DISABLED},
        {"Button", "Zamknij", IDCANCEL, {177, 1, 35, 12}, kTab},
        {"ScrollBar", "", IDC_FIND_SCROLL, {110, 14, 66, 8}, WS_CHILD},
        {"Static", "", IDC_FIND_COUNTER, {176, 14, 37, 8}, kChild | SS_CENTER},
    };
    return dialog;
}

base::Profile* profile()
{
    return PldGetProcessState()->m_pProfile;
}

// The end of the quoted literal that opens at `open`: the closing quote ('' inside is one quote).
std::size_t literalEnd(const std::string& sql, std::size_t open)
{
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

BoundCriterion BindFindCriterion(const std::string& sqlTemplate, const std::string& text)
{
    BoundCriterion bound;
    for (std::size_t i = 0; i < sqlTemplate.size(); ++i) {
        const char c = sqlTemplate[i];
        if (c == '\'') {
            const std::size_t end = literalEnd(sqlTemplate, i);
            const std::string body = sqlTemplate.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            if (body.find("%s") != std::string::npos) {
                bound.sql += '?';
                bound.parameters.push_back(literalPart(body, &text));
            } else {
                // A literal without the text keeps its quotes; only the format's "%%" is undone.
                bound.sql += '\'' + literalPart(body, nullptr) + (end == std::string::npos ? "" : "'");
            }
            if (end == std::string::npos)
                break;
            i = end;
        } else if (sqlTemplate.compare(i, 2, "%s") == 0) {
            bound.sql += '?';
            bound.parameters.push_back(text);
            ++i;
        } else if (sqlTemplate.compare(i, 2, "%%") == 0) {
            bound.sql += '%';
            ++i;
        } else {
            bound.sql += c;
        }
    }
    return bound;
}

CGridInstynktFindDlg::CGridInstynktFindDlg() : CFlgDialog("IDD_INSTYNKT_FIND", nullptr)
{
    RegisterDialogTemplate("IDD_INSTYNKT_FIND", findBarDialog());
    m_bNoErrorsWnd = true;
    onCommand(IDC_FIND_FIRST, [this] { OnFind(); });
    onControl(IDC_FIND_TEXT, CBN_EDITCHANGE, [this] { UpdateIdle(ComboText()); });
    onControl(IDC_FIND_TEXT, CBN_SELCHANGE, [this] {
        const auto* combo = qobject_cast<QComboBox*>(item(IDC_FIND_TEXT));
        if (combo && combo->currentIndex() >= 0)
            UpdateIdle(combo->itemText(combo->currentIndex()).toStdString());
    });
    addHandler(IDC_FIND_CRITERION, IDC_FIND_CRITERION, qx::ui::notifyCommandCode(HLN_COMMAND), [this](qx::ui::CommandMessage& m) {
        if (const auto* chosen = reinterpret_cast<const NMHLCOMMAND*>(m.notify))
            SelectCriterion(static_cast<int>(chosen->nCommand));
        if (m.notifyResult)
            *m.notifyResult = 0;
        return true;
    });
    onMessage(WM_VEL_LAYOUT, [this](WPARAM, LPARAM layout) {
        if (!isVisible())
            return LRESULT{0};
        auto* record = ui::fromLParam<LayoutRecord>(layout);
        setGeometry(record->free.left(), record->free.top(), record->free.width(), height());
        record->free.setTop(record->free.top() + height() + 1);
        return LRESULT{1};
    });
}

CGridInstynktFindDlg::~CGridInstynktFindDlg()
{
    if (m_pGrid && m_pGrid->Marker() == this)
        m_pGrid->SetMarker(nullptr);
}

bool CGridInstynktFindDlg::LoadCriteria(const std::vector<std::string>& criteria)
{
    ClearCriteria();
    m_arrCriteria = criteria;
    return true;
}

std::string CGridInstynktFindDlg::ProfileSection() const
{
    const CBaseCnt* container = m_pGrid ? m_pGrid->Container() : nullptr;
    return container ? container->GetGridID() : std::string();
}

std::string CGridInstynktFindDlg::CriterionText() const
{
    const std::size_t link = static_cast<std::size_t>(m_nSelected) + 1;
    return link < m_arrCriteria.size() ? m_arrCriteria[link] : std::string();
}

std::string CGridInstynktFindDlg::ComboText() const
{
    const auto* combo = qobject_cast<QComboBox*>(item(IDC_FIND_TEXT));
    return combo ? combo->currentText().toStdString() : std::string();
}

void CGridInstynktFindDlg::Attach(CBaseGrid* grid, CBaseCustGridCfg* cfg)
{
    m_pGrid = grid;
    m_pCfg = cfg;
    if (!isCreated() && grid && grid->Container() && Create(grid->Container()))
        // An id of its own: the container's main child is the one that shares the container's id.
        ui::setControlId(this, IDC_FIND_BAR);
}

bool CGridInstynktFindDlg::onInitDialog()
{
    const bool result = CFlgDialog::onInitDialog();
    if (auto* picture = qobject_cast<QLabel*>(item(IDC_FIND_PICTURE)))
        picture->setPixmap(style()->standardPixmap(QStyle::SP_FileDialogContentsView).scaled(16, 16));
    if (auto* scroll = qobject_cast<QScrollBar*>(item(IDC_FIND_SCROLL))) {
        scroll->setOrientation(Qt::Horizontal);
        scroll->setPageStep(kScrollPage);
        connect(scroll, &QScrollBar::actionTriggered, this, [this, scroll] {
            ui::guarded(this, [&] { MoveFoundBy(scroll->sliderPosition() - m_nCurrent); });
        });
    }
    const base::Profile* settings = profile();
    const int stored = settings ? settings->readInt(ProfileSection(), "Kryterium", m_nSelected) : m_nSelected;
    m_menu = std::make_unique<QMenu>();
    m_nSelected = 1;
    for (std::size_t caption = 1; caption < m_arrCriteria.size(); caption += 3) {
        ui::appendCommand(m_menu.get(), static_cast<UINT>(caption), m_arrCriteria[caption]);
        if (static_cast<int>(caption) == stored)
            m_nSelected = stored;
    }
    QWidget* link = item(IDC_FIND_CRITERION);
    if (link && !CriterionText().empty())
        ui::setWindowText(link, CriterionText());
    if (link)
        ui::sendMessage(link, HLM_SETMENU, reinterpret_cast<WPARAM>(m_menu.get()), m_nSelected);
    UpdateIdle(std::string());
    return result;
}

void CGridInstynktFindDlg::OnLoadData(CFlgDataExchange&)
{
    auto* combo = qobject_cast<QComboBox*>(item(IDC_FIND_TEXT));
    const base::Profile* settings = profile();
    if (!combo || !settings)
        return;
    const std::string history = settings->readString(ProfileSection(), "Wyszukaj");
    std::size_t start = 0;
    for (std::size_t lineFeed = history.find('\n'); lineFeed != std::string::npos; lineFeed = history.find('\n', start)) {
        combo->addItem(QString::fromStdString(history.substr(start, lineFeed - start)));
        start = lineFeed + 1;
    }
    combo->model()->sort(0);
    if (start < history.size())
        combo->insertItem(0, QString::fromStdString(history.substr(start)));
    combo->setCurrentIndex(-1);
    combo->clearEditText();
}

void CGridInstynktFindDlg::OnSaveData(CFlgDataExchange&)
{
    const auto* combo = qobject_cast<QComboBox*>(item(IDC_FIND_TEXT));
    base::Profile* settings = profile();
    if (!combo || !settings || combo->count() == 0)
        return;
    std::string history;
    for (int index = combo->count() - 1; index >= 0 && history.size() <= kHistoryLimit; --index)
        history += (history.empty() ? "" : "\n") + combo->itemText(index).toStdString();
    settings->writeString(ProfileSection(), "Wyszukaj", history);
}

void CGridInstynktFindDlg::onDestroy()
{
    SaveData();
    CFlgDialog::onDestroy();
}

void CGridInstynktFindDlg::SelectCriterion(int caption)
{
    if (caption == m_nSelected)
        return;
    m_strLastText.clear();
    m_nSelected = caption;
    if (QWidget* link = item(IDC_FIND_CRITERION))
        ui::setWindowText(link, CriterionText());
    if (base::Profile* settings = profile())
        settings->writeInt(ProfileSection(), "Kryterium", caption);
    UpdateIdle(ComboText());
}

void CGridInstynktFindDlg::SetFindButtonText(bool next)
{
    if (QWidget* button = item(IDC_FIND_FIRST))
        ui::setWindowText(button, next ? "Znajdź następny" : "Znajdź pierwszy");
}

void CGridInstynktFindDlg::ShowStepControls(bool show)
{
    for (const UINT id : {IDC_FIND_SCROLL, IDC_FIND_COUNTER})
        if (QWidget* control = item(id))
            control->setVisible(show);
}

void CGridInstynktFindDlg::UpdateIdle(const std::string& text)
{
    if (QWidget* button = item(IDC_FIND_FIRST))
        button->setEnabled(!text.empty());
    const bool stepping = !text.empty() && text == m_strLastText;
    SetFindButtonText(stepping && !IsResultEOF());
    ShowStepControls(stepping);
}

bool CGridInstynktFindDlg::IsResultEOF() const
{
    return m_nCurrent >= GetResultCount();
}

bool CGridInstynktFindDlg::IsResultEmpty() const
{
    return m_found.empty();
}

long CGridInstynktFindDlg::GetResultCount() const
{
    return static_cast<long>(m_found.size());
}

void CGridInstynktFindDlg::OnFind()
{
    const std::string text = ComboText();
    if (text.empty())
        return;
    Search(text);
    if (auto* combo = qobject_cast<QComboBox*>(item(IDC_FIND_TEXT)))
        combo->hidePopup();
    if (m_pGrid) {
        Clear();
        m_pGrid->SetMarker(this);
        m_pGrid->viewport()->update();
    }
}

void CGridInstynktFindDlg::Search(const std::string& text)
{
    auto* scroll = qobject_cast<QScrollBar*>(item(IDC_FIND_SCROLL));
    if (!m_strLastText.empty() && text == m_strLastText) {
        MoveToNextFound();
        if (IsResultEOF()) {
            ShowFindMessage(kEndMessage);
            SetFindButtonText(false);
        } else {
            if (scroll)
                scroll->setValue(static_cast<int>(m_nCurrent));
            SetFindButtonText(true);
        }
        return;
    }
    m_strLastText = text;
    if (text.empty())
        return;
    if (auto* combo = qobject_cast<QComboBox*>(item(IDC_FIND_TEXT))) {
        const QString typed = QString::fromStdString(text);
        if (combo->findText(typed, Qt::MatchFixedString) < 0) {
            combo->addItem(typed);
            combo->model()->sort(0);
            combo->setCurrentText(typed);
        }
        if (combo->hasFocus() && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
    if (!RunFindQuery(text)) {
        ShowFindMessage(std::string(kEndMessage) + "\nSzukany element nie został znaleziony");
        SetFindButtonText(false);
        ShowStepControls(false);
        m_strLastText.clear();
        return;
    }
    SetFindButtonText(true);
    if (scroll) {
        const QSignalBlocker quiet(scroll);
        scroll->setRange(0, static_cast<int>(GetResultCount()) - 1);
        scroll->setValue(0);
    }
    ShowStepControls(GetResultCount() != 1);
}

bool CGridInstynktFindDlg::RunFindQuery(const std::string& text)
{
    m_found.clear();
    m_foundSet.clear();
    m_nCurrent = 0;
    const CBaseCnt* container = m_pGrid ? m_pGrid->Container() : nullptr;
    const std::size_t templateIndex = static_cast<std::size_t>(m_nSelected) - 1;
    if (!m_pCfg || !container || !container->GetConnection() || templateIndex >= m_arrCriteria.size())
        return false;
    try {
        const std::string key = m_pCfg->GetColFieldName(0);
        std::string from;
        std::string where;
        m_pCfg->MakeFrom(from, where);
        m_pCfg->AppendUserWhere(where);
        std::string user;
        m_pCfg->GetUserWhere(user);
        const auto append = [&where](const std::string& condition) {
            if (!condition.empty())
                where += (where.empty() ? "" : " and ") + condition;
        };
        append(user);
        const BoundCriterion criterion = BindFindCriterion(m_arrCriteria[templateIndex], text);
        append(key + " in (" + criterion.sql + ")");
        std::string sql = "SELECT " + key + " FROM " + from + (where.empty() ? "" : " WHERE " + where);
        if (std::string groupBy; SUCCEEDED(m_pCfg->MakeGroupBy(groupBy, false)) && !groupBy.empty())
            sql += " GROUP BY " + groupBy;
        if (std::string orderBy; SUCCEEDED(m_pCfg->MakeOrderBy(orderBy)) && !orderBy.empty())
            sql += " ORDER BY " + orderBy;
        auto command = ado::Command::create();
        command->setActiveConnection(container->GetConnection());
        command->setCommandText(sql);
        for (std::size_t i = 0; i < criterion.parameters.size(); ++i)
            command->parameters().append(ado::Command::createParameter("p" + std::to_string(i + 1), ado::adVarChar,
                                                                       ado::adParamInput, 0, criterion.parameters[i]));
        auto rows = ado::Recordset::create();
        rows->setCursorLocation(ado::adUseClient);
        rows->open(*command, ado::adOpenStatic, ado::adLockReadOnly);
        for (; !rows->eof(); rows->moveNext()) {
            const long found = rows->fields().item(0).value().converted(VT_I4).get<VT_I4>();
            m_found.push_back(found);
            m_foundSet.insert(found);
        }
    } catch (const base::Error&) {
        // A query the database refuses finds nothing.
        m_found.clear();
        m_foundSet.clear();
        return false;
    }
    if (!m_found.empty())
        ShowFoundRecord();
    return !m_found.empty();
}

void CGridInstynktFindDlg::ShowFoundRecord()
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (IsResultEOF() || !m_pGrid || !m_pGrid->GetCurrentCell(row, column))
        return;
    char counter[48];
    std::snprintf(counter, sizeof counter, "%ld/%ld", m_nCurrent + 1, GetResultCount());
    if (QWidget* label = item(IDC_FIND_COUNTER))
        ui::setWindowText(label, counter);
    if (!m_pGrid->MoveToID(com::Variant(static_cast<std::int32_t>(m_found[static_cast<std::size_t>(m_nCurrent)])), row,
                           column))
        ShowFindMessage("Nie można było odnaleźć na liście.\nPrawdopodobnie został widok dodatkowo przefiltorwany.");
}

void CGridInstynktFindDlg::MoveToNextFound()
{
    m_nCurrent = IsResultEOF() ? 0 : m_nCurrent + 1;
    if (!IsResultEOF())
        ShowFoundRecord();
}

void CGridInstynktFindDlg::MoveFoundBy(long delta)
{
    if (GetResultCount() == 0 || delta == 0)
        return;
    m_nCurrent = std::clamp(m_nCurrent + delta, 0L, GetResultCount() - 1);
    ShowFoundRecord();
}

void CGridInstynktFindDlg::ShowFindMessage(const std::string& text)
{
    const QWidget* picture = item(IDC_FIND_PICTURE);
    if (!picture)
        return;
    TipMsgBox(picture->mapToGlobal(picture->rect().center()), CriterionText() + " " + m_strLastText, text,
              MB_ICONINFORMATION);
    QApplication::beep();
}

void CGridInstynktFindDlg::HideFindWnd()
{
    if (m_pGrid && m_pGrid->Marker() == this) {
        m_pGrid->SetMarker(nullptr);
        m_pGrid->viewport()->update();
    }
    m_strLastText.clear();
    UpdateIdle(ComboText());
    hide();
}

void CGridInstynktFindDlg::onCancel()
{
    HideFindWnd();
    if (auto* container = dynamic_cast<CResizeChildrenWnd*>(parentWidget())) {
        container->RecalcLayout();
        container->setFocus();
    }
}

bool CGridInstynktFindDlg::preTranslateMessage(QEvent* event)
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

void CGridInstynktFindDlg::paintEvent(QPaintEvent* event)
{
    CFlgDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(ToQColor(ToColorRef(GetSysColor(COLOR_BTNSHADOW))));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool CGridInstynktFindDlg::CheckRecord(ado::Recordset& rs)
{
    if (m_foundSet.empty())
        return false;
    try {
        return m_foundSet.contains(rs.fields().item(0).value().converted(VT_I4).get<VT_I4>());
    } catch (const base::Error&) {
        return false;
    }
}

bool CGridInstynktFindDlg::ModifyStyleRow(CBaseGrid*, CellStyle& style, ROWCOL, ROWCOL)
{
    style.interior = ToColorRef(GetSysColor(COLOR_ACTIVECAPTION));
    style.textColour = ToColorRef(GetSysColor(COLOR_CAPTIONTEXT));
    return true;
}

} // namespace qx::controls
