#pragma once
// An edit grid whose behaviour a derived grid changes through replaceable controllers instead of
// deriving from the grid: a move controller for Enter and the starting cell, a data controller that
// writes edited values, deletes, sums and takes the function keys and commands, collecting warnings
// for the user, and a status strip under the grid. The grid owns none of them; its owner sets them
// before the grid opens and keeps them alive as long as the grid.

#include "controls/core/export.h"
#include "controls/grid/editcnt.h"

#include <cstdarg>
#include <string>

namespace qx::controls {

class CEditGridExt;

class QV_EXPORT CExtGridMoveController {
public:
    explicit CExtGridMoveController(long initialField = -1) : m_nInitialField(initialField) {}
    CExtGridMoveController(const CExtGridMoveController&) = default;
    CExtGridMoveController& operator=(const CExtGridMoveController&) = default;
    virtual ~CExtGridMoveController() = default;

    // Enter: stores the cell, then moves to the target KeyDownReturn chose; false leaves Enter to the grid.
    BOOL OnKeyDownReturn(CEditGridExt* grid);
    // The starting cell: the append row, else the first row, in the initial field's column.
    BOOL SetInitialCell(CEditGridExt* grid);

    ROWCOL m_nRow = 0;
    ROWCOL m_nCol = 0;
    ROWCOL m_nTargetRow = 0;
    ROWCOL m_nTargetCol = 0;
    long m_nInitialField;

protected:
    virtual BOOL KeyDownReturn(CEditGridExt*) { return FALSE; }
};

class QV_EXPORT CExtGridDataController {
public:
    CExtGridDataController() = default;
    CExtGridDataController(const CExtGridDataController&) = default;
    CExtGridDataController& operator=(const CExtGridDataController&) = default;
    virtual ~CExtGridDataController() = default;

    virtual void Add(CEditGridExt*, ROWCOL, ROWCOL, const std::string&) {}
    virtual void Edit(CEditGridExt*, ROWCOL, ROWCOL, const std::string&) {}
    virtual void Delete(CEditGridExt*, ROWCOL&, ROWCOL&) {}
    virtual void RegisterUserControls(CEditGridExt*) {}
    virtual void SetUserControl(CEditGridExt*, ROWCOL, CellStyle&, CellStyle&) {}
    virtual BOOL SummaryGetColValue(CEditGridExt* grid, ROWCOL column, com::Variant& value);
    virtual BOOL SummaryCalculate(CEditGridExt*) { return TRUE; }
    virtual BOOL SummaryInvalidate();
    virtual BOOL DeleteAllowed(CEditGridExt*, ROWCOL, ROWCOL) { return TRUE; }
    virtual BOOL OnOpenRecordset(CEditGridExt* grid);
    virtual BOOL Done();
    virtual BOOL AllowEdit() { return TRUE; }
    virtual void OnRowChanged(CEditGridExt*, ROWCOL, ROWCOL) {}
    virtual BOOL OnFunctionInsert(CEditGridExt*) { return FALSE; }
    virtual BOOL OnFunctionCallF2(CEditGridExt*, ROWCOL, ROWCOL) { return FALSE; }
    virtual BOOL OnFunctionCallF4(CEditGridExt*, ROWCOL, ROWCOL) { return FALSE; }
    virtual BOOL OnFunctionCallF9(CEditGridExt*, ROWCOL, ROWCOL) { return FALSE; }
    virtual BOOL OnFunctionCallF11(CEditGridExt*, ROWCOL, ROWCOL) { return FALSE; }
    virtual BOOL OnFunctionCall(CEditGridExt*, int) { return FALSE; }
    virtual BOOL OnCommandCall(CEditGridExt*, UINT) { return FALSE; }

    BOOL IsWarning() const { return !m_strWarning.empty(); }
    BOOL IsMessage() const { return !m_strMessage.empty(); }
    const std::string& GetWarningText() const { return m_strWarning; }
    const std::string& GetWarningTitle() const { return m_strWarningTitle; }
    void SetWarningTitle(const char* title);
    void ResetWarning() { m_strWarning.clear(); }
    void AddWarning(const char* format, ...);
    void AddWarningV(const char* format, va_list arguments);
    // Adds the line, then raises a COM error with the HRESULT.
    [[noreturn]] void AddWarningAndThrowException(HRESULT hr, const char* format, ...);
    // An amount typed in the user's locale; false when the text is no amount.
    BOOL ConvertToCurrency(const char* text, com::Variant& value, const com::Variant& defaultValue,
                           const char* = nullptr, const char* = nullptr);

protected:
    RecordsetPtr m_pRS;
    std::string m_strWarningTitle;
    std::string m_strWarning;
    std::string m_strMessage;
    int m_bSumsInvalid = 1;
};

// The strip under the grid that hears of row and cell changes.
class QV_EXPORT CEditGridExtStatusWnd : public ui::WindowT<QWidget> {
public:
    CEditGridExtStatusWnd();
    BOOL CreateStatus(QWidget* parent);
    virtual BOOL OnRowChanged(CEditGridExt*, ROWCOL) { return FALSE; }
    virtual BOOL OnRowColChanged(CEditGridExt*, ROWCOL, ROWCOL) { return FALSE; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class QV_EXPORT CEditGridExt : public CEditGrid {
public:
    explicit CEditGridExt(QWidget* parent = nullptr);
    ~CEditGridExt() override;

    CExtGridMoveController* m_pMoveController = nullptr;
    CExtGridDataController* m_pDataController = nullptr;
    CEditGridExtStatusWnd* m_pStatusWnd = nullptr;

    int CalculateColumn(ROWCOL column, com::Variant& result) override;
    HRESULT CustomizeColumn(ROWCOL column, CellStyle& columnStyle, CellStyle& headerStyle, ado::Field* field) override;
    void RegisterUserControls() override;
    void OnRowChanged(ROWCOL previousRow, ROWCOL row) override;
    void OnDelete() override;
    // The edit grid's; a controller that forbids editing makes the grid read-only; the move
    // controller places the first cell.
    void OnGridInitialUpdate() override;
    void OpenRecordset() override;
    bool StoreText(ROWCOL row, ROWCOL column, const std::string& text) override;
    // A command for the data controller; true when it took it.
    bool OnCommand(UINT command);
    // Shows the data controller's collected warning, if any.
    void ShowWarning();
    // Stores the cell being edited; false when its value is not valid (the editor stays).
    bool StoreEditor();
    // A command goes to the data controller first.
    bool onCmdMsg(ui::CommandMessage& message) override;

protected:
    bool preTranslateMessage(QEvent* event) override;
    bool AllowsAppendRow() const override;
    // With a data controller the value of an amount, date or combo cell goes to it too, as the
    // text its editor shows.
    bool StoreEditorValue(ROWCOL row, ROWCOL column, const std::string& editorText, const std::string& value) override;

private:
    // The controller writes the text: Add for the append row, Edit for a record.
    bool writeThroughController(ROWCOL row, ROWCOL column, const std::string& text);
    bool keyForDataController(int key);
    void afterChange(ROWCOL row, ROWCOL column);
};

} // namespace qx::controls
