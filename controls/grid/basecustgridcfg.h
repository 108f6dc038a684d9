#pragma once
// The grid configuration as the container, the grids and the configuration dialogs see it: the
// working copy of a list's descriptions with what the user changed, its storage per list and user,
// and the SQL made from it. CMapCustGridCfg is the one implementation; plug-ins derive from it, so
// the virtual operations keep their declared order.
//
// The base implements only the copy of a whole configuration and the lists of filter operators.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/grid/gridinfo.h"

#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class QWidget;

namespace qx::controls {

class QV_EXPORT CBaseCustGridCfg {
public:
    CBaseCustGridCfg() = default;
    CBaseCustGridCfg(const CBaseCustGridCfg&) = default;
    CBaseCustGridCfg& operator=(const CBaseCustGridCfg&) = default;
    virtual ~CBaseCustGridCfg() = default;

    virtual int IsSQLChanged() = 0;
    virtual void SetSQLChanged(int changed) = 0;
    virtual int VerifySortInfo() = 0;
    // Copies the conditions, the list, the columns and the tables of another configuration, each by
    // its virtual operation so that a derived class copies its own parts.
    virtual void Clone(const CBaseCustGridCfg* source);
    virtual void ApplyColumnTranslation(const std::vector<int>& order, const std::vector<int>& visible) = 0;
    virtual HRESULT GetFieldType(int index, int useRecordset, const ConnectionPtr& connection, RecordsetPtr& rs,
                                 ado::DataTypeEnum& type, long& size) = 0;
    virtual void DuplicateWhereInfo(const CBaseCustGridCfg* source) = 0;
    virtual void DuplicateListInfo(const CBaseCustGridCfg* source) = 0;
    virtual void DuplicateColumnsInfo(const CBaseCustGridCfg* source) = 0;
    virtual void DuplicateTableInfo(const CBaseCustGridCfg* source) = 0;
    virtual CVelColInfoCustImpl* GetColumnInfo(int index) = 0;
    virtual int GetVisibleColIndex(unsigned long n, int& index) = 0;
    virtual void GenerateDefaultColumnsInfo(const RecordsetPtr& rs) = 0;
    virtual HRESULT LoadCfg(const ConnectionPtr& connection, const char* section, long user) = 0;
    virtual HRESULT SaveCfg(const ConnectionPtr& connection, const char* section, long user) = 0;
    virtual HRESULT SetTables(const CVelTableInfo* tables, int count) = 0;
    virtual HRESULT SetColumns(const CVelColInfo* columns, int count) = 0;
    virtual HRESULT InsertColumn(int position, const CVelColInfo* column) = 0;
    virtual HRESULT SetList(const CVelListInfo* list) = 0;
    virtual void IgnoreForcePresentInSQL(int ignore) = 0;
    virtual void FillAwaiableColumnsCheckListBox(QListWidget* list) = 0;
    virtual void FillColumnsTranslationsArrays(std::vector<int>& order, std::vector<int>& visible) = 0;
    virtual void UpdateCfgAfterCfgChanges() = 0;
    virtual HRESULT MakeSQL(std::string& sql, bool includeHidden) = 0;
    virtual HRESULT MakeCalcSQL(std::string& sql) = 0;

protected:
    // The find bar builds its query from the list's own parts.
    friend class CGridInstynktFindDlg;
    virtual HRESULT MakeFrom(std::string& from, std::string& where) = 0;
    virtual HRESULT MakeGroupBy(std::string& groupBy, bool includeHidden) = 0;
    virtual HRESULT MakeOrderBy(std::string& orderBy) = 0;
    virtual HRESULT AppendUserWhere(std::string& where) = 0;

public:
    virtual long GetFieldFromIndex(int index) = 0;
    virtual int GetIndexFromColWoH(unsigned long column) = 0;
    virtual int GetIndexFromColumnID(unsigned long id) = 0;
    virtual void InitArrayIndexFromCol() = 0;
    virtual std::string GetColFieldName(int index) = 0;
    virtual HRESULT SetFilterWhere(const char* where) = 0;
    virtual HRESULT SetUserWhere(const char* where) = 0;
    virtual HRESULT GetUserWhere(std::string& where) = 0;
    virtual HRESULT SetCalcUserWhere(const char* where) = 0;
    virtual HRESULT GetCalcUserWhere(std::string& where) = 0;
    virtual int IsHorLinesVisible() = 0;
    virtual void SetHorLinesVisible(int visible) = 0;
    virtual int IsVerLinesVisible() = 0;
    virtual void SetVerLinesVisible(int visible) = 0;
    virtual int IsMultiSelMode() = 0;
    virtual int AllowMultiSelMode() = 0;
    virtual void SetAllowMultiSelMode(int allow) = 0;
    virtual void SetMultiSel(int multiSel) = 0;
    virtual int IsRowHeaderVisible() = 0;
    virtual void SetRowHeaderVisible(int visible) = 0;
    virtual long GetFrozenColCount() = 0;
    virtual void SetFrozenColCount(long count) = 0;
    virtual long GetRowHeaderWidth() = 0;
    virtual void SetRowHeaderWidth(unsigned long width) = 0;
    virtual long GetColHeaderHeight() = 0;
    virtual void SetColHeaderHeight(unsigned long height) = 0;
    virtual long GetRowHeight() = 0;
    virtual void SetRowHeight(unsigned long height) = 0;
    virtual long GetSortColumnID() = 0;
    virtual void SetSortColumnID(long id) = 0;
    virtual int GetAscending() = 0;
    virtual void SetAscending(int ascending) = 0;
    virtual long GetImageColumnsCount() = 0;
    virtual int IsShadowMode() = 0;
    virtual void SetShadowMode(int shadow) = 0;
    virtual int IsAutoStretchColumns() const = 0;
    virtual void SetAutoStretchColumns(int stretch) = 0;
    virtual int IsStrikeOutActive() const = 0;
    virtual std::string GetStrikeOutField() = 0;
    virtual HRESULT SetTableWhere(unsigned long tableId, const char* where) = 0;
    virtual void SetAllowShow(unsigned long columnId, int allow) = 0;
    virtual void SetVisible(unsigned long columnId, int visible) = 0;
    virtual void SetDBFieldName(unsigned long columnId, const char* field) = 0;
    virtual void SetAllowSort(unsigned long columnId, int allow) = 0;
    virtual void SetOrderBySection(unsigned long columnId, const char* ascending, const char* descending) = 0;
    virtual void ChangeDefColCaption(unsigned long columnId, const char* caption) = 0;
    virtual std::string GetColCaption(const CVelColInfoCustImpl& column) = 0;
    virtual std::string GetColCaption(int index) = 0;
    virtual void FillFilterColumnsComboBox(QComboBox* combo) = 0;
    // Empties the combo box and offers the operators of the field kind, each with its id as item data.
    virtual void FillOperatorsListComboBox(VelFieldType type, QComboBox* combo);
    virtual void FillFilterColumnsChoiceList(std::string& captions, std::string& ids) = 0;
    // The operators of the field kind as the text and value lists of a choice cell: captions and
    // ids ("%d") each separated by a line feed.
    virtual void FillOperatorsListChoiceList(VelFieldType type, std::string& captions, std::string& ids);
    virtual long GetMaxVisibleColumns() = 0;
    virtual unsigned long GetColumnsCount() = 0;
    virtual unsigned long ConvertFrozenColNumberToColumnPosition() = 0;
    virtual int IsFilterActive() = 0;
    virtual int ActivateFilter(int activate) = 0;
    virtual unsigned long GetColFromColumnIdWoH(long columnId) = 0;
    virtual int GetColumnIndexFromColumnID(long columnId) = 0;
};

} // namespace qx::controls
