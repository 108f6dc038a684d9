#pragma once
// The grid configuration model: working copies of a list's descriptions, the user's saved
// configuration merged into them (gr__Konfiguracja, one row per list section and program user), the
// order in which the user arranged the columns, and the list's SQL.
//
// Column indexes are positions in the column array (the plug-in's order). The column order holds the
// indexes of every column the user may show, as the user arranged them; the visible order is that
// order filtered by bVisible, and grid column n (n >= 1, 0 is the row header) shows entry n - 1 of it.
//
// What the user may change is kept per user; what decides the list's SQL (fields, expressions, sort
// texts, tables, conditions) always comes from the plug-in's records, never from a stored row.

#include "controls/core/export.h"
#include "controls/grid/basecustgridcfg.h"
#include "platform/com/stream.h"

#include <optional>
#include <string>
#include <vector>

namespace qx::controls {

class QV_EXPORT CMapCustGridCfg : public CBaseCustGridCfg {
public:
    // An empty model: grid version 1, no columns, tables or conditions, the SQL to be built.
    CMapCustGridCfg();
    // Takes the records given (a null list, tables or columns are skipped).
    CMapCustGridCfg(const CVelListInfo* list, const CVelColInfo* columns, int columnCount, const CVelTableInfo* tables,
                    int tableCount);
    // The same, then merges the user's saved configuration of the section; a failed load leaves the
    // plug-in's configuration, and its cause stays as the thread's error information.
    CMapCustGridCfg(const CVelListInfo* list, const CVelColInfo* columns, int columnCount, const CVelTableInfo* tables,
                    int tableCount, const ConnectionPtr& connection, const char* section, long user);
    // An empty model with the saved configuration; a failed load raises qx::com::ComError.
    CMapCustGridCfg(const ConnectionPtr& connection, const char* section, long user);
    CMapCustGridCfg(const CMapCustGridCfg&) = default;
    CMapCustGridCfg& operator=(const CMapCustGridCfg&) = default;
    ~CMapCustGridCfg() override;

    int IsSQLChanged() override { return sqlChanged_; }
    void SetSQLChanged(int changed) override { sqlChanged_ = changed; }
    // When the sort column is not shown, the first shown sortable column of the visible order takes
    // its place, or none; 1 when the sort column changed.
    int VerifySortInfo() override;
    void ApplyColumnTranslation(const std::vector<int>& order, const std::vector<int>& visible) override;
    // ADO type and defined size of a column's field: from `rs`, or (useRecordset, when `rs` lacks the
    // field) from an empty query of the field on the list's tables.
    HRESULT GetFieldType(int index, int useRecordset, const ConnectionPtr& connection, RecordsetPtr& rs,
                         ado::DataTypeEnum& type, long& size) override;
    void DuplicateWhereInfo(const CBaseCustGridCfg* source) override;
    void DuplicateListInfo(const CBaseCustGridCfg* source) override;
    void DuplicateColumnsInfo(const CBaseCustGridCfg* source) override;
    void DuplicateTableInfo(const CBaseCustGridCfg* source) override;
    CVelColInfoCustImpl* GetColumnInfo(int index) override;
    int GetVisibleColIndex(unsigned long n, int& index) override;
    void GenerateDefaultColumnsInfo(const RecordsetPtr& rs) override;
    // E_FAIL for no section or no saved row; another failure when the row cannot be read or is
    // damaged. The model changes only when a whole row of the list's version was read.
    HRESULT LoadCfg(const ConnectionPtr& connection, const char* section, long user) override;
    // Writes the user's row of the section, creating it the first time.
    HRESULT SaveCfg(const ConnectionPtr& connection, const char* section, long user) override;
    HRESULT SetTables(const CVelTableInfo* tables, int count) override;
    // Columns with nColumnID 0 are numbered: one more than the column before (1 for the first).
    HRESULT SetColumns(const CVelColInfo* columns, int count) override;
    // Inserts without numbering and without touching the orders (InitArrayIndexFromCol does that).
    HRESULT InsertColumn(int position, const CVelColInfo* column) override;
    HRESULT SetList(const CVelListInfo* list) override;
    void IgnoreForcePresentInSQL(int ignore) override { forceAllInSQL_ = ignore; }
    void FillAwaiableColumnsCheckListBox(QListWidget* list) override;
    void FillColumnsTranslationsArrays(std::vector<int>& order, std::vector<int>& visible) override;
    void UpdateCfgAfterCfgChanges() override {}
    // The list's SELECT; includeHidden also selects the hidden columns the user may show. Clears the
    // SQL-changed flag. E_FAIL without tables, or when the sort column is an expression with no name.
    HRESULT MakeSQL(std::string& sql, bool includeHidden) override;
    // The one-row SELECT of the sum row: SUMOF_<alias>_<field> for summed columns, NULLs for the rest.
    HRESULT MakeCalcSQL(std::string& sql) override;

    long GetFieldFromIndex(int index) override;
    int GetIndexFromColWoH(unsigned long column) override;
    int GetIndexFromColumnID(unsigned long id) override { return GetColumnIndexFromColumnID(static_cast<long>(id)); }
    void InitArrayIndexFromCol() override;
    std::string GetColFieldName(int index) override;
    HRESULT SetFilterWhere(const char* where) override;
    HRESULT SetUserWhere(const char* where) override;
    HRESULT GetUserWhere(std::string& where) override;
    HRESULT SetCalcUserWhere(const char* where) override;
    HRESULT GetCalcUserWhere(std::string& where) override;
    int IsHorLinesVisible() override { return list_.bHorLinesVisible > 0; }
    void SetHorLinesVisible(int visible) override { list_.bHorLinesVisible = visible; }
    int IsVerLinesVisible() override { return list_.bVerLinesVisible > 0; }
    void SetVerLinesVisible(int visible) override { list_.bVerLinesVisible = visible; }
    int IsMultiSelMode() override { return list_.bMultiSel > 0; }
    int AllowMultiSelMode() override { return list_.bAllowMultiSelMode > 0; }
    void SetAllowMultiSelMode(int allow) override;
    void SetMultiSel(int multiSel) override { list_.bMultiSel = multiSel; }
    int IsRowHeaderVisible() override { return list_.bRowHeaderVisible > 0; }
    void SetRowHeaderVisible(int visible) override { list_.bRowHeaderVisible = visible; }
    // 0 while the columns stretch.
    long GetFrozenColCount() override { return list_.bAutoStretchColumns ? 0 : list_.nFrozenColCount; }
    void SetFrozenColCount(long count) override { list_.nFrozenColCount = static_cast<std::int32_t>(count); }
    long GetRowHeaderWidth() override { return list_.nRowHeaderWidth; }
    void SetRowHeaderWidth(unsigned long width) override { list_.nRowHeaderWidth = static_cast<std::int32_t>(width); }
    long GetColHeaderHeight() override { return list_.nColHeaderHeight; }
    void SetColHeaderHeight(unsigned long height) override { list_.nColHeaderHeight = static_cast<std::int32_t>(height); }
    long GetRowHeight() override { return list_.nRowHeight; }
    void SetRowHeight(unsigned long height) override { list_.nRowHeight = static_cast<std::int32_t>(height); }
    long GetSortColumnID() override { return list_.nSortColumnID; }
    void SetSortColumnID(long id) override { list_.nSortColumnID = static_cast<std::int32_t>(id); }
    int GetAscending() override { return list_.bAscending > 0; }
    void SetAscending(int ascending) override { list_.bAscending = ascending; }
    long GetImageColumnsCount() override;
    int IsShadowMode() override { return list_.bShadowMode > 0; }
    void SetShadowMode(int shadow) override { list_.bShadowMode = shadow; }
    int IsAutoStretchColumns() const override { return list_.bAutoStretchColumns > 0; }
    void SetAutoStretchColumns(int stretch) override { list_.bAutoStretchColumns = stretch; }
    int IsStrikeOutActive() const override { return !list_.strStrikeOutField.empty(); }
    std::string GetStrikeOutField() override { return list_.strStrikeOutField; }
    // Setters by table or column id change nothing when no table or column has the id
    // (E_INVALIDARG where they answer).
    HRESULT SetTableWhere(unsigned long tableId, const char* where) override;
    void SetAllowShow(unsigned long columnId, int allow) override;
    void SetVisible(unsigned long columnId, int visible) override;
    void SetDBFieldName(unsigned long columnId, const char* field) override;
    void SetAllowSort(unsigned long columnId, int allow) override;
    void SetOrderBySection(unsigned long columnId, const char* ascending, const char* descending) override;
    void ChangeDefColCaption(unsigned long columnId, const char* caption) override;
    std::string GetColCaption(const CVelColInfoCustImpl& column) override;
    std::string GetColCaption(int index) override;
    void FillFilterColumnsComboBox(QComboBox*) override {}
    void FillFilterColumnsChoiceList(std::string&, std::string&) override {}
    long GetMaxVisibleColumns() override { return static_cast<long>(visibleOrder_.size()); }
    // Columns the list's SELECT takes: shown ones and those forced into it.
    unsigned long GetColumnsCount() override;
    unsigned long ConvertFrozenColNumberToColumnPosition() override
    {
        return static_cast<unsigned long>(GetFrozenColCount());
    }
    int IsFilterActive() override { return 0; }
    int ActivateFilter(int) override { return 0; }
    // The column's position in the visible order; -1 (all bits) when it is not visible or unknown.
    unsigned long GetColFromColumnIdWoH(long columnId) override;
    // The index of the column with the id; 0 when none has it.
    int GetColumnIndexFromColumnID(long columnId) override;

    // A column made from a recordset field: its name, a width from its size, its kind from its type.
    virtual void GenerateColumnInfo(const ado::Field& field, long columnId, CVelColInfoCustImpl& column);
    // Fills the dialog's combo box with the shown columns (default caption, column id as item data).
    virtual void FillVisibleColumnsComboBox(QWidget* dialog, unsigned int controlId);

protected:
    HRESULT MakeFrom(std::string& from, std::string& where) override;
    HRESULT MakeGroupBy(std::string& groupBy, bool includeHidden) override;
    HRESULT MakeOrderBy(std::string& orderBy) override;
    HRESULT AppendUserWhere(std::string& where) override;
    virtual HRESULT MakeFieldsList(std::string& fields, bool includeHidden);
    virtual HRESULT MakeCalcFieldsList(std::string& fields);

public:
    // The list's version as the stored rows carry it: 32 bits, so a negative one reads as its
    // 32-bit pattern, never widened to 64.
    std::uint32_t GetGridVersion() const { return static_cast<std::uint32_t>(gridVersion_); }
    void SetGridVersion(std::uint32_t version) { gridVersion_ = static_cast<std::int32_t>(version); }

    // Shows the column at index at that place of the visible order; a column nobody may show stays
    // hidden, and a column already shown moves rather than appearing twice.
    void ShowColumn(int position, int index);
    // Hides the column at that place of the visible order.
    void HideColumn(int position);

    // What the grid kit reads of the model.
    const CVelListInfoImpl& listInfo() const { return list_; }
    const std::vector<CVelColInfoCustImpl>& columns() const { return columns_; }
    const std::vector<CVelTableInfoImpl>& tables() const { return tables_; }
    const std::vector<int>& columnOrder() const { return columnOrder_; }
    const std::vector<int>& visibleOrder() const { return visibleOrder_; }
    const std::string& filterWhere() const { return filterWhere_; }

    // Merges a saved row's four values (NULL as nullopt), as LoadCfg does with the row it reads.
    HRESULT MergeSavedCfg(const std::optional<com::ByteArray>& listInfo, const std::optional<com::ByteArray>& columns,
                          const std::optional<com::ByteArray>& tables, const std::optional<com::ByteArray>& order,
                          const std::string& section);

protected:
    // Appends the whole content of the stream to the field in pieces of 4096 bytes; 0.
    long WriteStreamToImageField(ado::Field& field, const com::ComPtr<IStream>& stream);
    void InitColumnInfo(CVelColInfoCustImpl& target, const CVelColInfo* column);
    void InitTableInfo(CVelTableInfoImpl& target, const CVelTableInfo* table);
    // The table index of the table with the id; 0 when none has it.
    int GetTableIndexFromTableID(long tableId);
    bool IsColumnRequired(const CVelColInfoCustImpl& column, bool includeHidden) const;
    HRESULT AppendCalcUserWhere(std::string& where);
    HRESULT MakeStandardOrderBy(std::string& orderBy, int index);

private:
    CVelColInfoCustImpl* columnById(long columnId);
    CVelTableInfoImpl* tableById(long tableId);
    const CVelTableInfoImpl& tableOfColumn(const CVelColInfoCustImpl& column) const;
    void rebuildVisibleOrder();

    std::int32_t gridVersion_ = 1;
    std::vector<CVelColInfoCustImpl> columns_;
    std::vector<CVelTableInfoImpl> tables_;
    CVelListInfoImpl list_;
    std::vector<int> visibleOrder_;
    std::vector<int> columnOrder_;
    int forceAllInSQL_ = 0;
    int sqlChanged_ = 1;
    std::string filterWhere_;
    std::string userWhere_;
    std::string calcUserWhere_;
};

} // namespace qx::controls
