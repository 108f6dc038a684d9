/*
 * Copies the plug-in's list, table and column records into the model, keeps the column orders that
 * index them, and answers lookups by index, id or grid position. The list has to go in before
 * tables and columns, because gridVersion_, taken from it, fills in for records that carry no
 * version. Both orders hold positions in columns_, so replacing or inserting columns calls for
 * InitArrayIndexFromCol afterwards. Changes to a table condition, a field name or the filter and
 * user conditions raise sqlChanged_, which callers read through IsSQLChanged. Without plug-in
 * records, columns can be generated from the fields of a recordset.
 */
#include "controls/grid/mapcustgridcfg.h"

#include "platform/com/com_error.h"
#include "platform/ui/window.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include <algorithm>

namespace qx::controls {

namespace {

// Upper limit for a width taken from a field's defined size, which for long text can be far larger
// than a useful column.
constexpr int kMaxGeneratedWidth = 200;

bool isDateType(ado::DataTypeEnum type)
{
    return type == ado::adDate || type == ado::adDBDate || type == ado::adDBTime || type == ado::adDBTimeStamp;
}

} // namespace

CMapCustGridCfg::CMapCustGridCfg() = default;

CMapCustGridCfg::CMapCustGridCfg(const CVelListInfo* list, const CVelColInfo* columns, int columnCount,
                                 const CVelTableInfo* tables, int tableCount)
{
    // The list comes first: a table or column record with version 0 takes gridVersion_, which
    // SetList sets. With a list of version 5, such a column gets 5; read before the list, it would
    // get the initial 1.
    if (list)
        SetList(list);
    if (tables && tableCount > 0)
        SetTables(tables, tableCount);
    if (columns && columnCount >= 1)
        SetColumns(columns, columnCount);
}

CMapCustGridCfg::CMapCustGridCfg(const CVelListInfo* list, const CVelColInfo* columns, int columnCount,
                                 const CVelTableInfo* tables, int tableCount, const ConnectionPtr& connection,
                                 const char* section, long user)
    : CMapCustGridCfg(list, columns, columnCount, tables, tableCount)
{
    // The records are already in place through the delegated constructor, so the saved
    // configuration merges into them. The result is dropped on purpose of keeping the object
    // usable after a failed load.
    if (connection && section)
        LoadCfg(connection, section, user);
}

CMapCustGridCfg::CMapCustGridCfg(const ConnectionPtr& connection, const char* section, long user)
{
    // There are no plug-in records to fall back on here, so a failure leaves the constructor as an
    // exception and no object comes to exist.
    const HRESULT hr = LoadCfg(connection, section, user);
    if (FAILED(hr))
        com::throwComErrorWithInfo(hr);
}

CMapCustGridCfg::~CMapCustGridCfg() = default;

// ---- Taking the plug-in's records

HRESULT CMapCustGridCfg::SetList(const CVelListInfo* list)
{
    if (!list)
        return E_FAIL;
    // The values are positional and must follow the order of CVelListInfoImpl; a new field has to
    // be added at the same place in both. A version of 0 is stored as 1, so gridVersion_ does not
    // become 0 from here.
    list_ = CVelListInfoImpl{
        list->bAllowMultiSel,
        list->nListOption,
        RecordText(list->szStrikeOutField),
        list->nFrozenCols,
        list->bRowHeaderVisible,
        list->bVerLines,
        list->bHorLines,
        list->bMultiSel,
        list->bShadowMode,
        list->nSortColumnID,
        list->bAscending,
        list->nRowHeight,
        list->nColHeaderHeight,
        list->nRowHeaderWidth,
        RecordText(list->szListName),
        list->clrList1,
        list->clrList2,
        RecordText(list->szListWhere),
        RecordText(list->szCalcWhere),
        list->bAutoStretchColumns,
        RecordText(list->szListExtra),
        list->nVersion == 0 ? 1 : list->nVersion,
    };
    gridVersion_ = list_.nVersion;
    return S_OK;
}

void CMapCustGridCfg::InitTableInfo(CVelTableInfoImpl& target, const CVelTableInfo* table)
{
    if (!table)
        return;
    // Positional, as in SetList. A record without a version takes the list's, so gridVersion_ must
    // be current by now.
    target = CVelTableInfoImpl{
        table->nTableID,
        table->nTableOption,
        table->nParentTableID,
        RecordText(table->szAlias),
        RecordText(table->szTableName),
        RecordText(table->szKeyField),
        RecordText(table->szLinkField),
        RecordText(table->szCondition),
        table->bLinkInParent,
        table->nVersion == 0 ? gridVersion_ : table->nVersion,
    };
}

void CMapCustGridCfg::InitColumnInfo(CVelColInfoCustImpl& target, const CVelColInfo* column)
{
    if (!column)
        return;
    // forceAllInSQL_ is read at the moment of copying: IgnoreForcePresentInSQL has to be called
    // before the columns are set, since a later call leaves bForceInSQL of the columns already
    // copied as it was.
    target = CVelColInfoCustImpl{
        forceAllInSQL_ ? 1 : column->bForceInSQL,
        column->nColOption1,
        column->bAllowShow,
        column->nColOption2,
        column->bAllowSort,
        column->nColOption3,
        column->nCellType,
        RecordText(column->szField),
        RecordText(column->szCaption),
        RecordText(column->szOrderByAsc),
        RecordText(column->szOrderByDesc),
        column->bExpression,
        RecordText(column->szAlias),
        column->nWidth,
        RecordText(column->szValueText),
        RecordText(column->szCellParams),
        column->nImageListIndex,
        column->nHeaderAlign,
        column->nCellAlign,
        column->nSumAlign,
        column->nSumFunction,
        column->bVisible,
        RecordText(column->szHeaderCaption),
        RecordText(column->szHeaderFont),
        RecordText(column->szCellFont),
        RecordText(column->szSumFont),
        column->clrCellBack,
        column->clrCellText,
        column->clrHeaderBack,
        column->clrHeaderText,
        column->clrSumBack,
        column->clrSumText,
        column->nTableID,
        column->nColumnID,
        column->nVersion == 0 ? gridVersion_ : column->nVersion,
    };
    // A choice list is read line by line, each line ended: a list written without its last line
    // feed would lose its last entry.
    const bool choice = target.nCellType == vftChoice || target.nCellType == vftChoiceList;
    // An empty list stays empty and one that already ends in a line feed gets no second: "A\nB"
    // becomes "A\nB\n", while "A\nB\n" is unchanged.
    if (choice && !target.strFormat.empty() && target.strFormat.back() != '\n')
        target.strFormat += '\n';
}

HRESULT CMapCustGridCfg::SetTables(const CVelTableInfo* tables, int count)
{
    // Cleared before the arguments are checked, so a failed call leaves no tables rather than the
    // old ones. A count of 0 with a non-null pointer is valid and gives an empty list.
    tables_.clear();
    if (!tables || count < 0)
        return E_FAIL;
    tables_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        InitTableInfo(tables_[static_cast<std::size_t>(i)], &tables[i]);
    return S_OK;
}

HRESULT CMapCustGridCfg::SetColumns(const CVelColInfo* columns, int count)
{
    columns_.clear();
    // The orders name columns by index: none may outlive the columns they named.
    if (!columns || count < 0) {
        InitArrayIndexFromCol();
        return E_FAIL;
    }
    columns_.resize(static_cast<std::size_t>(count));
    std::int32_t nextId = 1;
    // A column without an id continues from its predecessor, whether that one's id was given or
    // numbered here: ids 0, 0, 7, 0 become 1, 2, 7, 8.
    for (int i = 0; i < count; ++i) {
        CVelColInfoCustImpl& column = columns_[static_cast<std::size_t>(i)];
        InitColumnInfo(column, &columns[i]);
        if (column.nColumnID == 0)
            column.nColumnID = nextId;
        nextId = column.nColumnID + 1;
    }
    // Run after the loop because the orders are built from bAllowShow and bVisible, which
    // InitColumnInfo has just filled in.
    InitArrayIndexFromCol();
    return S_OK;
}

HRESULT CMapCustGridCfg::InsertColumn(int position, const CVelColInfo* column)
{
    // A position equal to the size is allowed and appends.
    if (position < 0 || static_cast<std::size_t>(position) > columns_.size())
        return E_FAIL;
    // Without a record the inserted column keeps its defaults.
    CVelColInfoCustImpl inserted;
    InitColumnInfo(inserted, column);
    // Columns from this position on move up by one, so entries in the orders that named them now
    // point one column too low until InitArrayIndexFromCol is called. Pointers obtained from
    // GetColumnInfo are no longer valid either.
    columns_.insert(columns_.begin() + position, std::move(inserted));
    return S_OK;
}

// ---- Orders

void CMapCustGridCfg::InitArrayIndexFromCol()
{
    // Puts both orders back to the plug-in's sequence, so an arrangement made by the user is lost.
    // With three columns, the second not allowed to show and the third allowed but hidden, the
    // column order becomes {0, 2} and the visible order {0}.
    columnOrder_.clear();
    visibleOrder_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].bAllowShow)
            continue;
        columnOrder_.push_back(static_cast<int>(i));
        if (columns_[i].bVisible)
            visibleOrder_.push_back(static_cast<int>(i));
    }
}

void CMapCustGridCfg::rebuildVisibleOrder()
{
    // Filters the column order and keeps its sequence, so the user's arrangement survives. The
    // indexes are used unchecked: columnOrder_ must match the current columns_.
    visibleOrder_.clear();
    for (const int index : columnOrder_)
        if (columns_[static_cast<std::size_t>(index)].bVisible)
            visibleOrder_.push_back(index);
}

void CMapCustGridCfg::ShowColumn(int position, int index)
{
    if (index < 0 || index >= static_cast<int>(columns_.size()))
        return;
    columns_[static_cast<std::size_t>(index)].bVisible = 1;
    // The column is taken out before the place is clamped, so position counts among the other
    // columns. With visible order {0, 1, 2}, ShowColumn(2, 0) leaves {1, 2} and then inserts at 2,
    // giving {1, 2, 0}. Positions outside the range go to the nearer end. columnOrder_ is not
    // changed.
    std::erase(visibleOrder_, index);
    const int at = std::clamp(position, 0, static_cast<int>(visibleOrder_.size()));
    visibleOrder_.insert(visibleOrder_.begin() + at, index);
}

void CMapCustGridCfg::HideColumn(int position)
{
    if (position < 0 || position >= static_cast<int>(visibleOrder_.size()))
        return;
    // The flag has to be cleared before the erase, after which the same position names the next
    // column. The column stays in columnOrder_, so it can still be offered to the user.
    columns_[static_cast<std::size_t>(visibleOrder_[static_cast<std::size_t>(position)])].bVisible = 0;
    visibleOrder_.erase(visibleOrder_.begin() + position);
}

void CMapCustGridCfg::FillColumnsTranslationsArrays(std::vector<int>& order, std::vector<int>& visible)
{
    // Fills two parallel arrays: order[k] is a column index and visible[k] its bVisible flag.
    // ApplyColumnTranslation takes the same pair back after the user has rearranged it.
    order.clear();
    visible.clear();
    for (const int index : columnOrder_) {
        const CVelColInfoCustImpl* column = GetColumnInfo(index);
        if (!column || !column->bAllowShow)
            continue;
        order.push_back(index);
        visible.push_back(column->bVisible);
    }
}

void CMapCustGridCfg::ApplyColumnTranslation(const std::vector<int>& order, const std::vector<int>& visible)
{
    visibleOrder_.clear();
    columnOrder_ = order;
    for (std::size_t k = 0; k < order.size(); ++k) {
        CVelColInfoCustImpl* column = GetColumnInfo(order[k]);
        if (!column || !column->bAllowShow)
            continue;
        // A flag missing at the end counts as hidden: order {2, 0, 1} with visible {1, 1} hides
        // column 1 and gives the visible order {2, 0}.
        column->bVisible = k < visible.size() ? visible[k] : 0;
        if (column->bVisible)
            visibleOrder_.push_back(order[k]);
    }
}

void CMapCustGridCfg::FillAwaiableColumnsCheckListBox(QListWidget* list)
{
    if (!list)
        return;
    list->clear();
    for (const int index : columnOrder_) {
        const CVelColInfoCustImpl* column = GetColumnInfo(index);
        if (!column || !column->bAllowShow)
            continue;
        // Constructing the item with the list as parent appends it and hands its ownership to the
        // list, so nothing is deleted here.
        auto* item = new QListWidgetItem(QString::fromStdString(column->strDefCaption), list);
        // The row number stops matching once items are moved, so the column index travels with the
        // item.
        item->setData(Qt::UserRole, index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(column->bVisible ? Qt::Checked : Qt::Unchecked);
    }
}

void CMapCustGridCfg::FillVisibleColumnsComboBox(QWidget* dialog, unsigned int controlId)
{
    // A null dialog, a missing control or one that is not a combo box all end in a null pointer
    // here, and nothing is filled.
    auto* combo = dialog ? qobject_cast<QComboBox*>(ui::dialogItem(dialog, static_cast<int>(controlId))) : nullptr;
    if (!combo)
        return;
    combo->clear();
    // Entries follow the plug-in's order, not the user's. They carry the column id, whereas the
    // check list carries the index.
    for (const CVelColInfoCustImpl& column : columns_)
        if (column.shown())
            combo->addItem(QString::fromStdString(column.strDefCaption), column.nColumnID);
}

// ---- Lookups

CVelColInfoCustImpl* CMapCustGridCfg::GetColumnInfo(int index)
{
    // Callers pass unverified indexes and rely on null for those out of range. The pointer leads
    // into columns_ and lasts only until that vector is replaced or grows.
    if (index < 0 || static_cast<std::size_t>(index) >= columns_.size())
        return nullptr;
    return &columns_[static_cast<std::size_t>(index)];
}

CVelColInfoCustImpl* CMapCustGridCfg::columnById(long columnId)
{
    // A linear search that returns the first match, so with duplicate ids the later columns cannot
    // be reached by id.
    const auto found = std::find_if(columns_.begin(), columns_.end(),
                                     [&](const CVelColInfoCustImpl& c) { return c.nColumnID == columnId; });
    return found == columns_.end() ? nullptr : &*found;
}

CVelTableInfoImpl* CMapCustGridCfg::tableById(long tableId)
{
    const auto found = std::find_if(tables_.begin(), tables_.end(),
                                    [&](const CVelTableInfoImpl& t) { return t.nTableID == tableId; });
    return found == tables_.end() ? nullptr : &*found;
}

int CMapCustGridCfg::GetColumnIndexFromColumnID(long columnId)
{
    const CVelColInfoCustImpl* column = columnById(columnId);
    // Subtracting the start of the array turns the pointer into an index. The 0 for an unknown id
    // equals the index of the first column; where the difference matters, columnById has to be
    // used.
    return column ? static_cast<int>(column - columns_.data()) : 0;
}

int CMapCustGridCfg::GetTableIndexFromTableID(long tableId)
{
    const CVelTableInfoImpl* table = tableById(tableId);
    return table ? static_cast<int>(table - tables_.data()) : 0;
}

int CMapCustGridCfg::GetVisibleColIndex(unsigned long n, int& index)
{
    unsigned long count = 0;
    // Counts shown columns in array order, not in the user's order, with n starting at 1. If
    // columns 0 and 2 are shown and 1 is hidden, n = 2 gives index 2; when n exceeds the number
    // shown, the result is 0 and index is set to 0.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].shown())
            ++count;
        if (count == n) {
            index = static_cast<int>(i);
            return 1;
        }
    }
    index = 0;
    return 0;
}

int CMapCustGridCfg::GetIndexFromColWoH(unsigned long column)
{
    // Here column counts from 0 in the visible order, without the row header. A place past the end
    // answers 0, which is also a valid index.
    return column < visibleOrder_.size() ? visibleOrder_[column] : 0;
}

unsigned long CMapCustGridCfg::GetColFromColumnIdWoH(long columnId)
{
    const CVelColInfoCustImpl* column = columnById(columnId);
    if (!column)
        return static_cast<unsigned long>(-1);
    const int index = static_cast<int>(column - columns_.data());
    // The reverse of GetIndexFromColWoH: with visible order {2, 0}, the id of column 2 gives 0 and
    // the id of column 0 gives 1.
    const auto found = std::find(visibleOrder_.begin(), visibleOrder_.end(), index);
    return found == visibleOrder_.end() ? static_cast<unsigned long>(-1)
                                        : static_cast<unsigned long>(found - visibleOrder_.begin());
}

bool CMapCustGridCfg::IsColumnRequired(const CVelColInfoCustImpl& column, bool includeHidden) const
{
    // A forced column is required even when the user may not show it. For the rest, bAllowShow is
    // a condition in both modes, and includeHidden lifts just the bVisible test.
    return column.bForceInSQL || (column.bAllowShow && (includeHidden || column.bVisible));
}

long CMapCustGridCfg::GetFieldFromIndex(int index)
{
    if (!GetColumnInfo(index))
        return -1;
    // The field's zero-based place is the number of required columns up to and including this one,
    // less one. If columns 0 and 2 are required and 1 is not, index 2 counts two and gives field
    // 1. The column asked about should itself be required.
    const auto end = columns_.begin() + index + 1;
    return static_cast<long>(std::count_if(columns_.begin(), end,
                                           [&](const auto& c) { return IsColumnRequired(c, false); })) - 1;
}

unsigned long CMapCustGridCfg::GetColumnsCount()
{
    // Uses the same test as GetFieldFromIndex, hidden columns excluded, so the count and the field
    // places agree.
    return static_cast<unsigned long>(
        std::count_if(columns_.begin(), columns_.end(), [&](const auto& c) { return IsColumnRequired(c, false); }));
}

long CMapCustGridCfg::GetImageColumnsCount()
{
    // Hidden image columns count too.
    return static_cast<long>(
        std::count_if(columns_.begin(), columns_.end(), [](const auto& c) { return c.nCellType == vftImage; }));
}

std::string CMapCustGridCfg::GetColFieldName(int index)
{
    const CVelColInfoCustImpl* column = GetColumnInfo(index);
    return column ? column->strDBField : std::string();
}

std::string CMapCustGridCfg::GetColCaption(const CVelColInfoCustImpl& column)
{
    // The column's own caption wins; the default one stands in when it is empty.
    return column.strCaption.empty() ? column.strDefCaption : column.strCaption;
}

std::string CMapCustGridCfg::GetColCaption(int index)
{
    const CVelColInfoCustImpl* column = GetColumnInfo(index);
    return column ? GetColCaption(*column) : std::string();
}

// ---- Sort

int CMapCustGridCfg::VerifySortInfo()
{
    // Id 0 stands for no sort column, so there is nothing to verify.
    if (list_.nSortColumnID == 0)
        return 0;
    const CVelColInfoCustImpl* sorted = columnById(list_.nSortColumnID);
    if (sorted && sorted->shown())
        return 0;
    // Cleared before the search, so when no visible column allows sorting the list ends up without
    // a sort column.
    list_.nSortColumnID = 0;
    for (const int index : visibleOrder_) {
        const CVelColInfoCustImpl& column = columns_[static_cast<std::size_t>(index)];
        // shown() is tested again because SetVisible changes bVisible without updating
        // visibleOrder_, so an entry there may no longer be shown.
        if (column.shown() && column.bAllowSort) {
            list_.nSortColumnID = column.nColumnID;
            break;
        }
    }
    // The return value is how the caller learns of the change; sqlChanged_ is not raised here.
    return 1;
}

// ---- Setters

void CMapCustGridCfg::SetAllowMultiSelMode(int allow)
{
    list_.bAllowMultiSelMode = allow;
    // Withdrawing the permission also ends multiple selection that is switched on. Granting it
    // does not switch selection on.
    if (!allow)
        SetMultiSel(0);
}

HRESULT CMapCustGridCfg::SetTableWhere(unsigned long tableId, const char* where)
{
    CVelTableInfoImpl* table = tableById(static_cast<long>(tableId));
    if (!table)
        return E_INVALIDARG;
    table->strCondition = RecordText(where);
    sqlChanged_ = 1;
    return S_OK;
}

void CMapCustGridCfg::SetAllowShow(unsigned long columnId, int allow)
{
    CVelColInfoCustImpl* column = columnById(static_cast<long>(columnId));
    if (!column)
        return;
    column->bAllowShow = allow;
    const int index = static_cast<int>(column - columns_.data());
    // Keeps a single entry per column, so allowing a column twice adds nothing. A column allowed
    // again goes to the end: from {0, 1, 2}, disallowing 1 gives {0, 2} and allowing it again
    // gives {0, 2, 1}. visibleOrder_ is not touched.
    const auto found = std::find(columnOrder_.begin(), columnOrder_.end(), index);
    if (!allow && found != columnOrder_.end())
        columnOrder_.erase(found);
    else if (allow && found == columnOrder_.end())
        columnOrder_.push_back(index);
}

void CMapCustGridCfg::SetVisible(unsigned long columnId, int visible)
{
    CVelColInfoCustImpl* column = columnById(static_cast<long>(columnId));
    // Sets the flag alone and leaves visibleOrder_ as it is; ShowColumn and HideColumn change both
    // together. A column the user may not show is ignored.
    if (column && column->bAllowShow)
        column->bVisible = visible;
}

void CMapCustGridCfg::SetDBFieldName(unsigned long columnId, const char* field)
{
    CVelColInfoCustImpl* column = columnById(static_cast<long>(columnId));
    if (!column)
        return;
    column->strDBField = RecordText(field);
    sqlChanged_ = 1;
}

void CMapCustGridCfg::SetAllowSort(unsigned long columnId, int allow)
{
    if (CVelColInfoCustImpl* column = columnById(static_cast<long>(columnId)))
        column->bAllowSort = allow;
}

void CMapCustGridCfg::SetOrderBySection(unsigned long columnId, const char* ascending, const char* descending)
{
    if (CVelColInfoCustImpl* column = columnById(static_cast<long>(columnId))) {
        column->strOrderByAsc = RecordText(ascending);
        column->strOrderByDesc = RecordText(descending);
    }
}

void CMapCustGridCfg::ChangeDefColCaption(unsigned long columnId, const char* caption)
{
    if (CVelColInfoCustImpl* column = columnById(static_cast<long>(columnId)))
        column->strDefCaption = RecordText(caption);
}

// ---- Conditions

HRESULT CMapCustGridCfg::SetFilterWhere(const char* where)
{
    const std::string text = RecordText(where);
    // Setting the same text again must not raise the flag, or the list's SQL would count as
    // changed for nothing.
    if (text != filterWhere_) {
        filterWhere_ = text;
        sqlChanged_ = 1;
    }
    return S_OK;
}

HRESULT CMapCustGridCfg::SetUserWhere(const char* where)
{
    const std::string text = RecordText(where);
    if (text != userWhere_) {
        userWhere_ = text;
        sqlChanged_ = 1;
    }
    return S_OK;
}

HRESULT CMapCustGridCfg::GetUserWhere(std::string& where)
{
    where = userWhere_;
    return S_OK;
}

HRESULT CMapCustGridCfg::SetCalcUserWhere(const char* where)
{
    calcUserWhere_ = RecordText(where);
    return S_OK;
}

HRESULT CMapCustGridCfg::GetCalcUserWhere(std::string& where)
{
    where = calcUserWhere_;
    return S_OK;
}

// ---- Copies

void CMapCustGridCfg::DuplicateWhereInfo(const CBaseCustGridCfg* source)
{
    // The cast yields null for a null source or another kind of configuration, and the conditions
    // then stay as they are. filterWhere_ is not part of the copy.
    if (const auto* other = dynamic_cast<const CMapCustGridCfg*>(source)) {
        userWhere_ = other->userWhere_;
        calcUserWhere_ = other->calcUserWhere_;
    }
}

void CMapCustGridCfg::DuplicateListInfo(const CBaseCustGridCfg* source)
{
    if (const auto* other = dynamic_cast<const CMapCustGridCfg*>(source)) {
        list_ = other->list_;
        // The version goes with the list, since records set later without one take it from
        // gridVersion_.
        gridVersion_ = other->gridVersion_;
    }
}

void CMapCustGridCfg::DuplicateColumnsInfo(const CBaseCustGridCfg* source)
{
    if (const auto* other = dynamic_cast<const CMapCustGridCfg*>(source)) {
        // The orders are indexes into columns_, so the three have to be copied together; orders
        // from another model would name the wrong columns.
        columns_ = other->columns_;
        visibleOrder_ = other->visibleOrder_;
        columnOrder_ = other->columnOrder_;
    }
}

void CMapCustGridCfg::DuplicateTableInfo(const CBaseCustGridCfg* source)
{
    if (const auto* other = dynamic_cast<const CMapCustGridCfg*>(source))
        tables_ = other->tables_;
}

// ---- Columns from a recordset

void CMapCustGridCfg::GenerateDefaultColumnsInfo(const RecordsetPtr& rs)
{
    // A null recordset leaves the model with no columns and, after InitArrayIndexFromCol, with
    // empty orders.
    columns_.clear();
    if (rs) {
        ado::Fields& fields = rs->fields();
        for (long i = 0; i < fields.count(); ++i) {
            CVelColInfoCustImpl column;
            // Ids start at 1 because 0 means no sort column in list_.nSortColumnID.
            GenerateColumnInfo(fields[i], i + 1, column);
            columns_.push_back(std::move(column));
        }
    }
    InitArrayIndexFromCol();
}

void CMapCustGridCfg::GenerateColumnInfo(const ado::Field& field, long columnId, CVelColInfoCustImpl& column)
{
    const ado::DataTypeEnum type = field.type();
    // A defined size of 50 gives width 50, 4000 gives 200, and a negative size gives 0. The
    // currency branch below replaces the result.
    column.nWidth = static_cast<std::int32_t>(std::clamp<long>(field.definedSize(), 0, kMaxGeneratedWidth));
    if (type == ado::adCurrency) {
        column.nCellType = vftAmount;
        column.strFormat = "2";
        column.nWidth = 10;
        column.nRowAlign = vaRight;
        column.nSumAlign = vaRight;
        column.nSumFunction = vsfSum;
        column.bSummable = 1;
    } else if (isDateType(type)) {
        // This branch sets just the kind and format. Alignment and sum settings keep what the
        // column came with, which in GenerateDefaultColumnsInfo are the defaults of a new column.
        column.nCellType = vftDate;
        column.strFormat = "%Y-%m-%d";
    } else {
        column.nCellType = vftText;
        column.strFormat.clear();
        column.nRowAlign = vaLeft;
        column.nSumAlign = vaLeft;
        column.nSumFunction = vsfNone;
        column.bSummable = 0;
    }
    column.nColumnID = static_cast<std::int32_t>(columnId);
    // Forcing the column makes it required even while hidden, so for a model generated from a
    // recordset GetFieldFromIndex keeps matching the recordset's own field positions.
    column.bForceInSQL = 1;
    column.bReadOnly = 0;
    column.bAllowShow = 1;
    column.bAllowSort = 1;
    column.nColOption = 0;
    column.bExpression = 0;
    column.strDefCaption = column.strResultName = column.strDBField = field.name();
    column.strCellParams.clear();
    column.nImageListID = 0;
    column.nHeaderAlign = vaCenter;
    column.bVisible = 1;
    column.clrRowBack = column.clrRowText = column.clrHeaderBack = kDefaultColor;
    column.clrHeaderText = column.clrSumBack = column.clrSumText = kDefaultColor;
}

HRESULT CMapCustGridCfg::GetFieldType(int index, int useRecordset, const ConnectionPtr& connection, RecordsetPtr& rs,
                                      ado::DataTypeEnum& type, long& size)
{
    const CVelColInfoCustImpl* column = GetColumnInfo(index);
    if (!column)
        return E_INVALIDARG;
    // An expression column appears in a result under its result name, as strDBField then holds the
    // expression and not a name.
    const std::string& name = column->bExpression ? column->strResultName : column->strDBField;
    const ado::Field* field = nullptr;
    if (!useRecordset) {
        // Without useRecordset the recordset is the sole source, so a missing one is raised as an
        // error; the other branch answers with a code instead.
        if (!rs)
            throw base::Error(E_POINTER, "Brak zestawu rekordów listy.");
        field = &rs->fields().item(name);
    } else {
        if (!rs)
            return E_POINTER;
        field = rs->fields().find(name);
    }
    if (!field) {
        // The list's recordset does not hold the column: ask the database for the field's type alone.
        std::string from;
        std::string where;
        if (const HRESULT hr = MakeFrom(from, where); FAILED(hr))
            return hr;
        auto probe = ado::Recordset::create();
        probe->setCursorLocation(ado::adUseClient);
        // The condition 0=1 returns no rows but still describes the field, so the type costs no
        // data transfer. The where text from MakeFrom is left out of this query. An expression
        // works too, since the field is then read by position and needs no name.
        probe->open("SELECT " + column->strDBField + " FROM " + from + " WHERE 0=1", connection, ado::adOpenForwardOnly,
                    ado::adLockReadOnly, ado::adCmdText);
        type = probe->fields()[0].type();
        size = probe->fields()[0].definedSize();
        return S_OK;
    }
    type = field->type();
    size = field->definedSize();
    return S_OK;
}

} // namespace qx::controls
