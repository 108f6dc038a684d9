// The grid's life: building the view, opening the recordset and its columns, the look of cells and
// rows, counts, widths and stretching, and painting.

#include "controls/grid/basegrid.h"

#include "controls/cells/dictionaryops.h"
#include "controls/core/ctlcolor.h"
#include "controls/grid/basecnt.h"
#include "controls/grid/basesumgrid.h"
#include "controls/grid/cellvalues.h"
#include "controls/grid/columnstyle.h"
#include "controls/grid/gridcommands.h"
#include "controls/grid/headertracker.h"
#include "controls/grid/scrolltip.h"
#include "controls/views/sysinfo.h"
#include "platform/ado/error.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

namespace qx::controls {

namespace {

constexpr int kMinimumRowHeight = 12;
// Narrower row headings could no longer be caught to widen them again.
constexpr int kMinimumRowHeaderWidth = 6;
constexpr const char* kDefaultFont = "Arial,10,0,0,0,0";
constexpr const char* kNoRecordText = "###";

// The image list of a bitmap resource: `width` pixels per image, white see-through. The modules'
// resources share one tree here, each module's under its own prefix, so the id is looked for under each.
bool ImageListFromResource(unsigned id, int width, std::vector<QPixmap>& images)
{
    if (width <= 0)
        return false;
    const QString name = QString::number(id & 0xFFFF);
    for (const QString& module : QDir(QStringLiteral(":/")).entryList(QDir::Dirs)) {
        QImage strip(QStringLiteral(":/%1/%2").arg(module, name));
        if (strip.isNull())
            continue;
        strip = strip.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < strip.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
            for (int x = 0; x < strip.width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                    line[x] = 0;
        }
        images.clear();
        for (int x = 0; x + width <= strip.width(); x += width)
            images.push_back(QPixmap::fromImage(strip.copy(x, 0, width, strip.height())));
        return true;
    }
    return false;
}

} // namespace

CBaseGrid::CBaseGrid(QWidget* parent)
    : WindowT<QTableView>(parent),
      model_(std::make_unique<CGridModel>(
          [this](ado::Recordset& rs, long field, const CellStyle& style) { return CellText(rs, field, style); }, this)),
      delegate_(std::make_unique<CGridCellDelegate>(*this, this)),
      rowTimer_(makeEventLoopTimer())
{
    ui::setWindowClass(this, "GXWND");
    m_clrBack = GetSysColorRef(COLOR_WINDOW);
    setModel(model_.get());
    setItemDelegate(delegate_.get());
    header_ = new CFrozenHeaderView(
        frozen_, [this](int section) { return HeaderSortState(static_cast<ROWCOL>(section) + 1); },
        [this](int section) {
            CellStyle style;
            GetStyleRowCol(0, static_cast<ROWCOL>(section) + 1, style);
            return style;
        },
        this);
    setHorizontalHeader(header_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // The corner selects nothing; a double click on it fits the columns to the grid (eventFilter).
    for (auto* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (std::string_view(button->metaObject()->className()) == "QTableCornerButton") {
            corner_ = button;
            corner_->installEventFilter(this);
        }
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(kMinimumRowHeight);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setFixedWidth(15);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int oldSize, int newSize) { ui::guarded(this, [&] { sectionResized(logical, oldSize, newSize); }); });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int from, int to) { ui::guarded(this, [&] { headingMoved(from, to); }); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int oldSize, int newSize) { ui::guarded(this, [&] { rowResized(row, oldSize, newSize); }); });
    trackHeadingEdges();
    scrollTips_ = new CScrollTipFollower(
        *this,
        [this](Qt::Orientation orientation, int value) {
            const QHeaderView* header = orientation == Qt::Vertical ? verticalHeader() : horizontalHeader();
            const ScrollMode mode = orientation == Qt::Vertical ? verticalScrollMode() : horizontalScrollMode();
            const int first = mode == ScrollPerItem ? value : header->visualIndexAt(value - header->offset());
            return std::max(first, 0) + 1;
        },
        [this](Qt::Orientation orientation) {
            if (orientation == Qt::Vertical)
                return static_cast<int>(model_->records());
            int shown = 0;
            for (int c = 0; c < model_->columnCount(); ++c)
                shown += isColumnHidden(c) ? 0 : 1;
            return shown;
        });
    // A double click on a heading sorts by its column; a single click does not.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { doubleClicked(0, static_cast<ROWCOL>(section) + 1); });
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { doubleClicked(static_cast<ROWCOL>(section) + 1, 0); });
}

void CBaseGrid::sortFromHeading(int section)
{
    const ROWCOL column = static_cast<ROWCOL>(section) + 1;
    long id = 0;
    if (!GetAllowSort(column, id))
        return;
    const WaitCursor wait;
    DoSortVel(column);
    if (m_pCnt && m_pCnt->IsColsWidthsFitToGrid())
        StretchCols();
}

CBaseGrid::~CBaseGrid()
{
    rowTimer_->stop();
}

void CBaseGrid::SetRowChangedTimer(std::unique_ptr<GridTimer> timer)
{
    // A notice already waiting waits on the new timer.
    if (rowTimer_->active())
        timer->restart(m_nRowChangedNotifyTime, [this] { OnRowChangedTimer(); });
    rowTimer_->stop();
    rowTimer_ = std::move(timer);
}

CBaseCustGridCfg* CBaseGrid::Configuration() const
{
    return m_pCnt ? m_pCnt->GetCfg() : nullptr;
}

int CBaseGrid::DisplayWarnings(int on)
{
    return std::exchange(m_bDisplayWarnings, on);
}

int CBaseGrid::LockRequery(int lock)
{
    return std::exchange(m_bRequeryLocked, lock);
}

int CBaseGrid::LockUpdate(int lock)
{
    const int previous = std::exchange(lockUpdate_, lock);
    if (previous != lock) {
        setUpdatesEnabled(lock == 0);
        if (!lock)
            viewport()->update();
    }
    return previous;
}

long CBaseGrid::OnSetReadOnly(int)
{
    return S_FALSE;
}

void CBaseGrid::RegisterUserControls() {}

void CBaseGrid::SyncToRs()
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (GetCurrentCell(row, column))
        model_->positionOn(static_cast<int>(row) - 1);
}

void CBaseGrid::OnGridInitialUpdate()
{
    // The image lists are sized as the columns are built (buildColumns).
    OpenRecordset();
    Customize();
    if (m_pCnt && m_pCnt->IsColsWidthsFitToGrid())
        StretchCols();
    DoSortDisconnected();
}

// Opening: the pending recordset (or the one the grid has) with the configuration's shown columns.
void CBaseGrid::OpenRecordset()
{
    if (m_bRegisterControls) {
        RegisterUserControls();
        m_bRegisterControls = 0;
    }
    RecordsetPtr rs = pendingRs_ ? pendingRs_ : model_->recordset();
    try {
        if (rs && rs->state() != ado::adStateOpen) {
            const WaitCursor wait;
            rs->open(rs->source(), rs->activeConnection(), ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdUnknown);
        }
        if (rs && !rs->eof())
            rs->moveFirst();
        if (rs)
            SetErrorText({});
    } catch (const base::Error& error) {
        SetErrorText(std::string("Nie można otworzyć listy: ") + error.what());
        rs.reset();
    }
    try {
        buildColumns(rs);
    } catch (const CGridNotSupported& error) {
        // Out of a window's handler the exception would end the program: the list stays without
        // records and says why, as a list that cannot be opened does.
        SetErrorText(std::string("Nie można otworzyć listy: ") + error.what());
        buildColumns(nullptr);
    }
    currentOnFirstRow();
}

void CBaseGrid::currentOnFirstRow()
{
    // The append row counts: an empty grid that may add starts there.
    if (model_->rowCount() > 0 && model_->columnCount() > 0)
        setCurrentIndex(shownCell(model_->index(0, 0), 1));
}

QModelIndex CBaseGrid::shownCell(const QModelIndex& index, int step) const
{
    if (!index.isValid() || columnWidth(index.column()) > 0)
        return index;
    for (const int way : {step, -step})
        for (int column = index.column() + way; column >= 0 && column < model_->columnCount(); column += way)
            if (columnWidth(column) > 0)
                return index.siblingAtColumn(column);
    return index;
}

void CBaseGrid::keepCurrentShown(int step)
{
    const QModelIndex current = currentIndex();
    if (const QModelIndex shown = shownCell(current, step); shown != current)
        selectionModel()->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
}

void CBaseGrid::buildColumns(const RecordsetPtr& rs)
{
    std::vector<GridColumn> columns;
    CBaseCustGridCfg* cfg = Configuration();
    const CGridLockUpdater lock(this);
    m_aImageLists.assign(static_cast<std::size_t>(m_pCnt ? std::max(m_pCnt->GetImageColumnNr(), 0L) : 0), {});
    m_nImageListsUsed = 0;
    if (cfg) {
        cfg->UpdateCfgAfterCfgChanges();
        long fieldCount = 0;
        try {
            fieldCount = rs ? rs->fields().count() : 0;
        } catch (const ado::DbException&) {
            fieldCount = 0;
        }
        const long shown = cfg->GetMaxVisibleColumns();
        for (long i = 0; i < shown; ++i) {
            const int index = cfg->GetIndexFromColWoH(static_cast<unsigned long>(i));
            const long field = cfg->GetFieldFromIndex(index);
            // A column without a field, or whose field the rows do not have, ends the columns: the
            // rest cannot be bound.
            if (field < 0 || (rs && field >= fieldCount))
                break;
            GridColumn column;
            column.cfgIndex = index;
            column.field = rs ? field : -1;
            columns.push_back(std::move(column));
        }
    } else if (rs) {
        // Without a configuration every field is a column.
        for (long f = 0; f < rs->fields().count(); ++f) {
            GridColumn column;
            column.field = f;
            column.caption = rs->fields().item(f).name();
            columns.push_back(std::move(column));
        }
    }
    model_->reset(rs, std::move(columns));
    pendingRs_.reset();
    for (std::size_t c = 0; c < model_->columns().size(); ++c) {
        const ROWCOL number = static_cast<ROWCOL>(c) + 1;
        if (rs && model_->columns()[c].field >= 0) {
            std::string name;
            long displaySize = 0;
            std::uint16_t baseStyle = gbsNone;
            int handled = 0;
            OnInitColInfo(number, rs->fields().item(model_->columns()[c].field), name, displaySize, baseStyle, &handled);
            if (!handled) {
                GridColumn& column = model_->columns()[c];
                column.caption = name;
                column.baseStyle = baseStyle;
                column.style.maxLength = static_cast<int>(displaySize);
                const int characters = static_cast<int>(std::max<long>(displaySize, static_cast<long>(name.size())));
                const int w = std::max(fontMetrics().averageCharWidth(), 1);
                const int width = characters * 1000 / std::max(1000 / w, 1);
                applyingWidths_ = true;
                setColumnWidth(static_cast<int>(c), std::min(width, horizontalHeader()->maximumSectionSize()));
                applyingWidths_ = false;
            }
        } else {
            customizeColumn(number, nullptr);
        }
        setColumnHidden(static_cast<int>(c), model_->columns()[c].hidden);
    }
    applyWidths();
}

void CBaseGrid::customizeColumn(ROWCOL number, ado::Field* field)
{
    GridColumn& column = model_->columns()[number - 1];
    if (FAILED(CustomizeColumn(number, column.style, column.headerStyle, field))) {
        ApplyColumnStyle(column.style, kDefaultFont, "", vaLeft, kDefaultColor, kDefaultColor, GetSysColorRef(COLOR_WINDOWTEXT),
                         GetSysColorRef(COLOR_WINDOW));
        ApplyColumnStyle(column.headerStyle, kDefaultFont, "", vaLeft, kDefaultColor, kDefaultColor,
                         GetSysColorRef(COLOR_WINDOWTEXT), GetSysColorRef(COLOR_BTNFACE));
    }
}

namespace {

std::uint16_t baseStyleOf(ado::DataTypeEnum type)
{
    switch (type) {
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt:
    case ado::adUnsignedSmallInt:
    case ado::adUnsignedInt:
    case ado::adBigInt:
    case ado::adUnsignedBigInt:
    case ado::adNumeric: return gbsNumeric;
    case ado::adCurrency: return gbsCurrency;
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp: return gbsDate;
    case ado::adBoolean: return gbsBoolean;
    case ado::adGUID: return gbsGuid;
    case ado::adBinary:
    case ado::adVarBinary:
    case ado::adLongVarBinary: return gbsBinary;
    case ado::adChar:
    case ado::adWChar:
    case ado::adVarChar:
    case ado::adLongVarChar:
    case ado::adVarWChar:
    case ado::adLongVarWChar: return gbsText;
    case ado::adChapter: return gbsChapter;
    default: return gbsNone;
    }
}

// The characters a field's values take: a text its defined size, a number its digits with a sign
// and a separator, a date and time "2026-12-18 10:45:00".
long displaySizeOf(const ado::Field& field, std::uint16_t style)
{
    switch (style) {
    case gbsNumeric:
    case gbsCurrency: {
        const int digits = style == gbsCurrency ? 19 : field.precision() == 255 ? 15 : field.precision();
        return digits + 2;
    }
    case gbsDate:
        return field.type() == ado::adDBDate ? 10 : field.type() == ado::adDBTime ? 8 : 19;
    case gbsBoolean: return 1;
    case gbsGuid: return 38;
    default: return field.definedSize();
    }
}

} // namespace

void CBaseGrid::OnInitColInfo(ROWCOL column, ado::Field& field, std::string& name, long& displaySize,
                              std::uint16_t& baseStyle, int* handled)
{
    const ado::DataTypeEnum type = field.type();
    baseStyle = baseStyleOf(type);
    if (baseStyle == gbsNone)
        throw CGridNotSupported("pole „" + field.name() + "” ma typ " + std::to_string(static_cast<int>(type)) +
                                ", którego lista nie pokazuje");
    name = field.name();
    displaySize = displaySizeOf(field, baseStyle);
    if (handled)
        *handled = 1;
    if (column < 1 || column > model_->columns().size())
        return;
    customizeColumn(column, &field);
    model_->columns()[column - 1].baseStyle = baseStyle;
}

HRESULT CBaseGrid::CustomizeColumn(ROWCOL column, CellStyle& columnStyle, CellStyle& headerStyle, ado::Field*)
{
    CBaseCustGridCfg* cfg = Configuration();
    CVelColInfoCustImpl* record = ColumnRecord(column);
    if (!cfg || !record)
        return E_FAIL;
    GridColumn& shown = model_->columns()[column - 1];
    if (!record->bAllowShow || !record->bVisible) {
        shown.hidden = true;
        return S_OK;
    }
    shown.caption = cfg->GetColCaption(*record);
    ApplyColumnStyle(columnStyle, kDefaultFont, record->strRowFont, record->nRowAlign, record->clrRowText,
                     record->clrRowBack, GetSysColorRef(COLOR_WINDOWTEXT), GetSysColorRef(COLOR_WINDOW));
    ApplyColumnStyle(headerStyle, kDefaultFont, record->strHeaderFont, record->nHeaderAlign, record->clrHeaderText,
                     record->clrHeaderBack, GetSysColorRef(COLOR_WINDOWTEXT), GetSysColorRef(COLOR_BTNFACE));
    // A text column shows its value as it stands, whatever format it names; an image column's
    // format carries its codes' descriptions to its cell.
    if (!record->strFormat.empty() && record->nCellType != vftText)
        columnStyle.userAttributes[kAttrFieldFormat] = record->strFormat;
    switch (record->nCellType) {
    case vftAmount: columnStyle.control = kCtrlCurrencyStatic; break;
    case vftCheck:
        // A check column with a format words its value in the format's text.
        columnStyle.control = record->strFormat.empty() ? ControlForFieldType(vftCheck) : std::uint16_t{kCtrlStatic};
        break;
    case vftImage: {
        int width = 0;
        int height = 0;
        std::string codes;
        if (!ParseImageCellValue(record->strCellParams.c_str(), width, height, codes))
            break;
        if (m_nImageListsUsed >= static_cast<int>(m_aImageLists.size()))
            m_aImageLists.resize(static_cast<std::size_t>(m_nImageListsUsed) + 1);
        const int list = m_nImageListsUsed++;
        std::vector<QPixmap>& images = m_aImageLists[static_cast<std::size_t>(list)];
        images.clear();
        if (IFlgSkin* skin = m_pCnt->GetSkin();
            !skin || FAILED(skin->GetImageList(static_cast<UINT>(record->nImageListID), width, &images))) {
            images.clear();
            // Without a list the column keeps the plain look, so its values still show.
            if (!ImageListFromResource(static_cast<unsigned>(record->nImageListID), width, images))
                break;
        }
        columnStyle.control = kCtrlImage;
        columnStyle.userAttributes[kAttrImageList] = std::to_string(list);
        columnStyle.userAttributes[kAttrImageWidth] = std::to_string(width);
        columnStyle.userAttributes[kAttrImageHeight] = std::to_string(height);
        columnStyle.userAttributes[kAttrImageCodes] = codes;
        break;
    }
    default: break;
    }
    return S_OK;
}

const std::vector<QPixmap>* CBaseGrid::ImageListAt(int list) const
{
    if (list < 0 || list >= static_cast<int>(m_aImageLists.size()))
        return nullptr;
    return &m_aImageLists[static_cast<std::size_t>(list)];
}

std::string CBaseGrid::CellText(ado::Recordset& rs, long field, const CellStyle& style)
{
    // Copies and printouts read the recordset where it stands; with no current record the cell
    // says so instead of showing an empty value.
    if (rs.state() == ado::adStateOpen && (rs.bof() || rs.eof()))
        return kNoRecordText;
    std::string text = ConvertFieldToString(rs, static_cast<int>(field));
    // A check cell words the field's own truth value itself, and an image cell picks its picture by
    // the value (its format lists the values' descriptions); the format applied here first would
    // leave a word that reads as unchecked, or as the first value.
    const bool ownValue = style.control == kCtrlCheckBox || style.control == kCtrlCheckBoxEx || style.control == kCtrlImage;
    if (m_pCnt && !ownValue)
        m_pCnt->ConvertValueToString(text, rs, static_cast<int>(field), style);
    return text;
}

bool CBaseGrid::IsGridWindowEnabled() const
{
    return parentWidget() ? isEnabledTo(parentWidget()) : isEnabled();
}

void CBaseGrid::GetStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style)
{
    CBaseCustGridCfg* cfg = Configuration();
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    const ListColours colours = m_pCnt ? m_pCnt->GetListColours() : DefaultListColours();
    const std::size_t index = static_cast<std::size_t>(column) - 1;
    const bool hasColumn = column >= 1 && index < model_->columns().size();
    if (row == 0) {
        if (hasColumn)
            style = model_->columns()[index].headerStyle;
        style.interior.reset();
        style.textColour.reset();
        ComposeStyleRowCol(row, column, style);
        // Headings grey with the grid window itself, not with the container around it.
        const bool gridEnabled = IsGridWindowEnabled();
        const CellColours look = HeaderCellColours(colours, gridEnabled, record, m_clrBack);
        if (!gridEnabled || !style.interior)
            style.interior = look.interior;
        if (!gridEnabled || !style.textColour)
            style.textColour = look.text;
        return;
    }
    if (hasColumn)
        style = model_->columns()[index].style;
    // A check box is worded only on a record's row: the append row and rows past the records have none.
    if ((style.control == kCtrlCheckBox || style.control == kCtrlCheckBoxEx) && static_cast<long>(row) > model_->records())
        style.userAttributes.erase(kAttrFieldFormat);
    const bool containerEnabled = !m_pCnt || m_pCnt->isEnabled();
    const bool gridEnabled = IsGridWindowEnabled();
    style.interior.reset();
    style.textColour.reset();
    ComposeStyleRowCol(row, column, style);
    const CellColours look = DataCellColours(colours, cfg && cfg->IsShadowMode(), static_cast<long>(row), containerEnabled,
                                             gridEnabled, nullptr, m_clrBack);
    const bool disabled = !containerEnabled || !gridEnabled;
    if (disabled || !style.interior)
        style.interior = look.interior;
    if (disabled || !style.textColour)
        style.textColour = look.text;
    if (m_pMarker && !disabled)
        m_pMarker->Mark(this, style, row, column);
}

void CBaseGrid::ComposeStyleRowCol(ROWCOL row, ROWCOL column, CellStyle& style)
{
    if (row == 0 || column == 0 || !IsGridWindowEnabled())
        return;
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    if (!record)
        return;
    if (!IsDefaultColor(record->clrRowText))
        style.textColour = record->clrRowText;
    CBaseCustGridCfg* cfg = Configuration();
    if (!(cfg && cfg->IsShadowMode()) && !IsDefaultColor(record->clrRowBack))
        style.interior = record->clrRowBack;
}

CellStyle CBaseGrid::CellStyleAt(int row, int column) const
{
    CellStyle style;
    const_cast<CBaseGrid*>(this)->GetStyleRowCol(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column) + 1, style);
    return style;
}

int CBaseGrid::GetStyleRowColForSummary(CBaseSumGrid*, ROWCOL, ROWCOL, CellStyle&)
{
    return FALSE;
}

void CBaseGrid::Customize()
{
    CBaseCustGridCfg* cfg = Configuration();
    if (!cfg)
        return;
    const CGridLockUpdater lock(this);
    // The view draws both lines or none; one kind alone is drawn by paintEvent.
    setShowGrid(cfg->IsHorLinesVisible() && cfg->IsVerLinesVisible());
    setSelectionMode(cfg->IsMultiSelMode() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    const bool stretch = cfg->IsAutoStretchColumns();
    setHorizontalScrollBarPolicy(m_pCnt->IsSummaryGridPresent() || stretch ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (cfg->IsRowHeaderVisible()) {
        long width = cfg->GetRowHeaderWidth();
        if (width <= 0) {
            const CVelListInfo* list = m_pCnt->GetListInfo();
            width = list && list->nRowHeaderWidth > 0 ? list->nRowHeaderWidth : 15;
            cfg->SetRowHeaderWidth(static_cast<unsigned long>(width));
        }
        verticalHeader()->setFixedWidth(static_cast<int>(width));
        verticalHeader()->show();
    } else {
        verticalHeader()->hide();
    }
    // The list may ask for rows lower than a dragged border may make them.
    const int height = rowHeight();
    applyingHeights_ = true;
    verticalHeader()->setMinimumSectionSize(std::min(height, kMinimumRowHeight));
    verticalHeader()->setDefaultSectionSize(height);
    applyingHeights_ = false;
    horizontalHeader()->setFixedHeight(static_cast<int>(std::max<long>(cfg->GetColHeaderHeight(), 0)));
    // A heading dragged elsewhere changes the list's columns as "Lista kolumn" would: only where
    // the user may change them.
    horizontalHeader()->setSectionsMovable(m_pCnt->GetAllowCustomizeGrid() && m_pCnt->GetAllowCustomizeColumns() &&
                                           m_pCnt->HasRight(kRightConfigureList));
    // Columns fitted to the window never scroll, so none stays.
    const int frozen = m_pCnt->IsColsWidthsFitToGrid() ? 0 : static_cast<int>(cfg->GetFrozenColCount());
    if (frozen != frozen_.Count()) {
        horizontalScrollBar()->setValue(0);
        frozen_.SetCount(frozen);
        if (frozen > 0)
            setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        updateGeometries();
    }
    if (m_pCnt->IsColsWidthsFitToGrid())
        StretchCols();
}

int CBaseGrid::rowHeight() const
{
    CBaseCustGridCfg* cfg = Configuration();
    return cfg ? cfg->GetRowHeight() : 18;
}

void CBaseGrid::UpdateWindowCfg()
{
    const CGridLockUpdater lock(this);
    clearSelection();
    setCurrentIndex({});
    OpenRecordset();
    Customize();
}

// Widths.

int CBaseGrid::GetColWidthFixed(ROWCOL column) const
{
    const CVelColInfoCustImpl* record = ColumnRecord(column);
    if (!record)
        return -1;
    return record->shown() ? record->nWidth : 0;
}

void CBaseGrid::applyWidths()
{
    applyingWidths_ = true;
    for (std::size_t c = 0; c < model_->columns().size(); ++c) {
        const int width = GetColWidthFixed(static_cast<ROWCOL>(c) + 1);
        if (width >= 0)
            setColumnWidth(static_cast<int>(c), width);
    }
    applyingWidths_ = false;
    keepCurrentShown(1);
}

std::vector<int> CBaseGrid::currentWidths() const
{
    std::vector<int> widths{verticalHeader()->isVisible() ? verticalHeader()->width() : 0};
    for (int c = 0; c < model_->columnCount(); ++c)
        widths.push_back(isColumnHidden(c) ? 0 : columnWidth(c));
    return widths;
}

void CBaseGrid::setWidthsFromConfiguration(const std::vector<int>& shown, const std::vector<int>& kept)
{
    applyingWidths_ = true;
    for (std::size_t c = 1; c < shown.size(); ++c) {
        if (!isColumnHidden(static_cast<int>(c) - 1))
            setColumnWidth(static_cast<int>(c) - 1, shown[c]);
        if (m_pCnt && c < kept.size() && kept[c] > 0)
            m_pCnt->SetColWidth(static_cast<ROWCOL>(c), static_cast<unsigned long>(kept[c]));
    }
    applyingWidths_ = false;
    if (m_pCnt && m_pCnt->Sum())
        m_pCnt->Sum()->SyncWithGrid();
}

void CBaseGrid::StretchCols()
{
    CBaseCustGridCfg* cfg = Configuration();
    if (!cfg || model_->columnCount() < 1)
        return;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeader = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    std::vector<int> configured;
    for (int c = 1; c <= model_->columnCount(); ++c)
        configured.push_back(std::max(GetColWidthFixed(static_cast<ROWCOL>(c)), 0));
    const int client = viewport()->width() + rowHeader;
    if (const auto widths = StretchColumnWidths(client, rowHeader, configured, m_nMinStretchWidth)) {
        const CGridLockUpdater lock(this);
        // The configuration keeps the proportions: room made for a sum in a narrow window would
        // otherwise squeeze the other columns for good.
        setWidthsFromConfiguration(KeepLeastWidths(*widths, sumWidths(), 1, true), *widths);
        horizontalScrollBar()->setValue(0);
    }
}

void CBaseGrid::StretchLeftCols(ROWCOL column)
{
    const std::vector<int> current = currentWidths();
    const int client = viewport()->width() + current[0];
    if (const auto widths = StretchColumnsRightOf(client, current, column)) {
        const CGridLockUpdater lock(this);
        // The sized column gives back what the sums right of it need: it stops where they would break.
        setWidthsFromConfiguration(KeepLeastWidths(*widths, sumWidths(), std::max<ROWCOL>(column, 1), true), *widths);
        horizontalScrollBar()->setValue(0);
    }
}

std::vector<int> CBaseGrid::sumWidths() const
{
    if (!m_pCnt || !m_pCnt->Sum() || !m_pCnt->IsSummaryGridPresent())
        return {};
    // A data cell is a grid line narrower than its column: an amount as long as the sum shows whole
    // in the rows too.
    std::vector<int> widths = m_pCnt->Sum()->WholeWidths();
    if (showGrid())
        for (int& width : widths)
            width += width > 0 ? 1 : 0;
    return widths;
}

void CBaseGrid::KeepSumsWhole()
{
    if (!m_pCnt)
        return;
    if (m_pCnt->IsColsWidthsFitToGrid()) {
        StretchCols();
        return;
    }
    // Columns that scroll widen without taking from the others.
    const std::vector<int> current = currentWidths();
    const std::vector<int> kept = KeepLeastWidths(current, sumWidths(), 1, false);
    if (kept != current) {
        const CGridLockUpdater lock(this);
        setWidthsFromConfiguration(kept, kept);
    }
}

void CBaseGrid::sectionResized(int logical, int, int newSize)
{
    if (applyingWidths_ || !m_pCnt)
        return;
    const ROWCOL column = static_cast<ROWCOL>(logical) + 1;
    if (m_pCnt->IsColsWidthsFitToGrid()) {
        const std::vector<int> widths = currentWidths();
        for (std::size_t c = 1; c < widths.size(); ++c)
            if (widths[c] > 0)
                m_pCnt->SetColWidth(static_cast<ROWCOL>(c), static_cast<unsigned long>(widths[c]));
        StretchLeftCols(column);
    } else {
        m_pCnt->SetColWidth(column, static_cast<unsigned long>(newSize));
    }
    if (m_pCnt->Sum())
        m_pCnt->Sum()->SyncWithGrid();
}

void CBaseGrid::rowResized(int row, int, int newSize)
{
    if (applyingHeights_)
        return;
    // One height for every data row, kept with the list's parameters; a border dragged under the
    // minimum stops there.
    applyingHeights_ = true;
    if (newSize < kMinimumRowHeight) {
        newSize = kMinimumRowHeight;
        verticalHeader()->resizeSection(row, newSize);
    }
    if (CBaseCustGridCfg* cfg = Configuration())
        cfg->SetRowHeight(static_cast<unsigned long>(newSize));
    verticalHeader()->setDefaultSectionSize(newSize);
    if (m_pCnt)
        m_pCnt->RecalcLayout();
    applyingHeights_ = false;
}

// The column headings' height is kept as the list's heading height, the row headings' width as
// its row-header width; with the columns fitted to the grid they share what the row headings leave.
void CBaseGrid::trackHeadingEdges()
{
    new CHeaderEdgeTracker(
        *horizontalHeader(), kMinimumRowHeight, [] { return true; },
        [this](int height) {
            horizontalHeader()->setFixedHeight(height);
            updateGeometries();
        },
        [this](int height) {
            ui::guarded(this, [&] {
                if (CBaseCustGridCfg* cfg = Configuration())
                    cfg->SetColHeaderHeight(static_cast<unsigned long>(height));
                if (m_pCnt)
                    m_pCnt->RecalcLayout();
            });
        });
    new CHeaderEdgeTracker(
        *verticalHeader(), kMinimumRowHeaderWidth,
        [this] {
            CBaseCustGridCfg* cfg = Configuration();
            return cfg && cfg->IsRowHeaderVisible();
        },
        [this](int width) {
            verticalHeader()->setFixedWidth(width);
            updateGeometries();
        },
        [this](int width) {
            ui::guarded(this, [&] {
                if (!m_pCnt)
                    return;
                m_pCnt->SetColWidth(0, static_cast<unsigned long>(width));
                if (m_pCnt->IsColsWidthsFitToGrid())
                    StretchLeftCols(0);
                if (m_pCnt->Sum())
                    m_pCnt->Sum()->SyncWithGrid();
            });
        });
}

void CBaseGrid::resizeEvent(QResizeEvent* event)
{
    WindowT<QTableView>::resizeEvent(event);
    ui::guarded(this, [&] {
        if (m_pCnt && m_pCnt->IsColsWidthsFitToGrid() && height() > 0)
            StretchCols();
        // Columns that keep their widths now pass the window's edge, or no longer do: the scroll bar
        // under the sums shows or goes with it (the sums are laid out before the grid).
        else if (m_pCnt && m_pCnt->Sum())
            m_pCnt->Sum()->SyncWithGrid();
    });
}

void CBaseGrid::scrollContentsBy(int dx, int dy)
{
    WindowT<QTableView>::scrollContentsBy(dx, dy);
    applyFrozenOffset();
    // The view moves the pixels it had, the frozen columns' among them, by the heading's change of
    // offset, which is not what moved under them: both are painted again whole.
    if (dx != 0 && frozen_.Active()) {
        viewport()->update();
        horizontalHeader()->viewport()->update();
    }
    if (dx != 0 && m_pCnt && m_pCnt->Sum())
        m_pCnt->Sum()->SyncWithGrid();
}

// Frozen columns: the scroll bar counts the columns that scroll, so its last value shows the last
// column whole beside the frozen ones.
void CBaseGrid::updateGeometries()
{
    WindowT<QTableView>::updateGeometries();
    if (frozen_.Active())
        horizontalScrollBar()->setRange(0, frozen_.LastScrollValue());
    applyFrozenOffset();
}

void CBaseGrid::applyFrozenOffset()
{
    if (!frozen_.StandOver())
        return;
    if (const int offset = frozen_.WantedOffset(); horizontalHeader()->offset() != offset) {
        horizontalHeader()->setOffset(offset);
        viewport()->update();
        horizontalHeader()->viewport()->update();
    }
}

QModelIndex CBaseGrid::indexAt(const QPoint& point) const
{
    if (const int column = frozen_.ColumnAt(point.x()); column >= 0) {
        const int row = rowAt(point.y());
        return row >= 0 ? model_->index(row, column) : QModelIndex();
    }
    return WindowT<QTableView>::indexAt(point);
}

QRect CBaseGrid::visualRect(const QModelIndex& index) const
{
    const QRect frozen = frozen_.CellRect(index);
    return frozen.isEmpty() ? WindowT<QTableView>::visualRect(index) : frozen;
}

void CBaseGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int value = frozen_.ScrollValueShowing(index.column());
    WindowT<QTableView>::scrollTo(index, hint);
    if (frozen_.Active())
        horizontalScrollBar()->setValue(value);
}

// Counts.

ROWCOL CBaseGrid::GetRowCount() const
{
    return static_cast<ROWCOL>(
        PaintedRowCount(model_->records(), viewport()->height() + horizontalHeader()->height(), horizontalHeader()->height(), rowHeight()));
}

ROWCOL CBaseGrid::GetColCount() const
{
    return static_cast<ROWCOL>(model_->columnCount());
}

long CBaseGrid::OnGetRecordCount() const
{
    const RecordsetPtr& rs = model_->recordset();
    if (!rs || rs->state() != ado::adStateOpen)
        return 0;
    return model_->records();
}

int CBaseGrid::GetRecordCountFromRecordset(long& count) const
{
    const RecordsetPtr& rs = model_->recordset();
    if (!rs)
        return FALSE;
    try {
        count = rs->recordCount();
    } catch (const ado::DbException&) {
        return FALSE;
    }
    return count != -1;
}

bool CBaseGrid::GetCurrentCell(ROWCOL& row, ROWCOL& column) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    row = static_cast<ROWCOL>(current.row()) + 1;
    column = static_cast<ROWCOL>(current.column()) + 1;
    return true;
}

bool CBaseGrid::SetCurrentCell(ROWCOL row, ROWCOL column)
{
    if (row == kNoRowCol || row == 0) {
        setCurrentIndex({});
        return true;
    }
    const QModelIndex index = model_->index(static_cast<int>(row) - 1, static_cast<int>(std::max<ROWCOL>(column, 1)) - 1);
    if (!index.isValid())
        return false;
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

long CBaseGrid::FieldOfColumn(unsigned long column) const
{
    if (column < 1 || column > model_->columns().size())
        return -1;
    return model_->columns()[column - 1].field;
}

// Painting: rows below the last record keep the list's row colours; a list that failed to open
// says why.

void CBaseGrid::paintEvent(QPaintEvent* event)
{
    // The background the window around gives a static control: disabled rows stand on it.
    m_clrBack = ToColorRef(QueryCtlColors(this, WM_CTLCOLORSTATIC).background);
    applyFrozenOffset();
    WindowT<QTableView>::paintEvent(event);
    QPainter painter(viewport());
    const GridLineKinds lines = shownLines();
    // The scrolling columns' lines first: the frozen columns stand over them.
    paintOneKindOfLines(painter, lines);
    frozen_.Paint(painter, lines);
    const int height = rowHeight();
    // The stripes start below the rows the view draws: an edit grid's append row shows the new
    // record being typed in it.
    const int rows = model_->rowCount();
    int top = rows > 0 ? rowViewportPosition(rows - 1) + QTableView::rowHeight(rows - 1) : 0;
    if (rows > 0 && rowViewportPosition(rows - 1) < 0 && top < 0)
        top = 0;
    const CBaseCustGridCfg* cfg = Configuration();
    const int right = model_->columnCount() > 0 ? columnViewportPosition(model_->columnCount() - 1) +
                                                      columnWidth(model_->columnCount() - 1)
                                                : viewport()->width();
    for (int row = rows + 1; height > 0 && top < viewport()->height(); ++row, top += height) {
        const CellColours look =
            DataCellColours(m_pCnt ? m_pCnt->GetListColours() : DefaultListColours(),
                            cfg && const_cast<CBaseCustGridCfg*>(cfg)->IsShadowMode(), row,
                            !m_pCnt || m_pCnt->isEnabled(), IsGridWindowEnabled(), nullptr, m_clrBack);
        painter.fillRect(QRect(0, top, std::min(right, viewport()->width()), height), ToQColor(look.interior));
    }
    // Over the rows below the records: an empty list's focus rectangle stands in the first of them.
    paintCurrentRowFrame(painter);
    if (!errorText_.empty()) {
        painter.setPen(GetSysColor(COLOR_GRAYTEXT));
        painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(errorText_));
    }
}

GridLineKinds CBaseGrid::shownLines() const
{
    CBaseCustGridCfg* cfg = Configuration();
    return cfg ? GridLineKinds{cfg->IsHorLinesVisible() != 0, cfg->IsVerLinesVisible() != 0} : GridLineKinds{};
}

void CBaseGrid::paintOneKindOfLines(QPainter& painter, GridLineKinds lines) const
{
    if (showGrid() || (!lines.horizontal && !lines.vertical))
        return;
    const int first = std::max(rowAt(0), 0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model_->rowCount() - 1;
    QStyleOptionViewItem option;
    painter.save();
    painter.setPen(QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this))));
    for (int row = first; row <= last; ++row)
        for (int column = 0; column < model_->columnCount(); ++column) {
            if (isColumnHidden(column))
                continue;
            const QRect cell = visualRect(model_->index(row, column));
            if (lines.horizontal)
                painter.drawLine(cell.bottomLeft(), cell.bottomRight());
            if (lines.vertical)
                painter.drawLine(cell.topRight(), cell.bottomRight());
        }
    painter.restore();
}

std::optional<QRect> CBaseGrid::currentRowFrame() const
{
    if (!hasFocus() || model_->columnCount() == 0 || selectionBehavior() != QAbstractItemView::SelectRows ||
        model_->records() <= 0)
        return std::nullopt;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() >= model_->records() || QWidget::mouseGrabber() == viewport())
        return std::nullopt;
    // From the row's heading (column 0) to the right edge of the last column; the top a pixel up,
    // on the line above the row.
    const int last = model_->columnCount() - 1;
    const int left = verticalHeader()->isVisible() ? -verticalHeader()->width() : 0;
    const int right = ColumnLeft(last) + columnWidth(last);
    return QRect(QPoint(left, rowViewportPosition(current.row()) - 1),
                 QPoint(right - 1, rowViewportPosition(current.row()) + QTableView::rowHeight(current.row()) - 1));
}

void CBaseGrid::paintCurrentRowFrame(QPainter& painter) const
{
    if (!hasFocus() || model_->columnCount() == 0)
        return;
    if (selectionBehavior() != QAbstractItemView::SelectRows)
        return paintCurrentCellFrame(painter);
    painter.save();
    if (model_->records() > 0) {
        if (std::optional<QRect> frame = currentRowFrame()) {
            // The part over the row headings is theirs to draw.
            frame->setLeft(std::max(frame->left(), -1));
            painter.setPen(ToQColor(GetSysColorRef(COLOR_HIGHLIGHT)));
            painter.drawRect(frame->adjusted(0, 0, -1, -1));
        }
    } else {
        // An empty list shows where its first row would stand.
        const QRect row = QRect(0, 0, viewport()->width(), this->rowHeight()).adjusted(1, 0, -1, -1);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(row.adjusted(0, 0, -1, -1));
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = row;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    painter.restore();
}

// The row headings are a window of their own: the current row's frame goes on over them.
void CBaseGrid::paintRowHeaderFrame()
{
    const std::optional<QRect> frame = currentRowFrame();
    if (!frame)
        return;
    QWidget* headings = verticalHeader()->viewport();
    QPainter painter(headings);
    painter.setPen(ToQColor(GetSysColorRef(COLOR_HIGHLIGHT)));
    // Viewport coordinates begin at the first column; the headings' at their own left edge.
    painter.drawRect(frame->translated(verticalHeader()->width(), 0).adjusted(0, 0, -1, -1));
}

// A grid of cells draws its current cell unselected, as the one being edited, with no editor open
// until a key is typed: the frame shows where the keys go.
void CBaseGrid::paintCurrentCellFrame(QPainter& painter) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || QWidget::mouseGrabber() == viewport())
        return;
    const QRect cell = visualRect(current);
    if (cell.isEmpty())
        return;
    painter.save();
    painter.setPen(QPen(ToQColor(GetSysColorRef(COLOR_WINDOWTEXT)), 2));
    painter.drawRect(cell.adjusted(1, 1, -1, -1));
    painter.restore();
}

void CBaseGrid::SetErrorText(std::string text)
{
    errorText_ = std::move(text);
    viewport()->update();
}

// The update lock.

CGridLockUpdater::CGridLockUpdater(CBaseGrid* grid) : grid_(grid)
{
    if (grid_)
        saved_ = grid_->LockUpdate(1);
}

CGridLockUpdater::~CGridLockUpdater()
{
    if (grid_)
        grid_->LockUpdate(saved_);
}

int CGridLockUpdater::ForceUnlock()
{
    const int saved = std::exchange(saved_, 0);
    if (grid_)
        grid_->LockUpdate(0);
    return saved;
}

} // namespace qx::controls
