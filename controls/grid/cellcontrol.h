#pragma once
// A cell control that a grid registers under a numeric id: what a cell whose style names that id
// shows for its stored value, which texts it takes, and the window that edits the current cell.
// The grid owns its registered controls; one window serves every cell of the control and is shown
// only over the cell being edited.

#include "controls/core/export.h"
#include "controls/grid/cellstyle.h"

#include <QtCore/QRect>

#include <functional>
#include <string>

class QKeyEvent;
class QWidget;

namespace qx::controls {

using ROWCOL = unsigned long;

class QV_EXPORT CGridCellControl {
public:
    CGridCellControl() = default;
    CGridCellControl(const CGridCellControl&) = delete;
    CGridCellControl& operator=(const CGridCellControl&) = delete;
    virtual ~CGridCellControl() = default;

    // The editing window; null for a control edited as plain text.
    virtual QWidget* Window() { return nullptr; }
    // Prepares the control for the cell that becomes current (its list, its value).
    virtual void Init(ROWCOL row, ROWCOL column, const CellStyle&)
    {
        m_nRow = row;
        m_nCol = column;
        m_bInit = true;
    }
    // Called when the user first changes the cell being edited.
    void SetModifyNotice(std::function<void()> notice) { modifyNotice_ = std::move(notice); }
    // Shows a stored value in the editing window.
    virtual void SetValue(const std::string&) {}
    // The value the editing window holds; false when it holds none.
    virtual bool GetValue(std::string&) { return false; }
    // The text a stored value shows in a cell; false when the value shows as itself.
    virtual bool GetControlText(std::string&, ROWCOL, ROWCOL, const std::string&, const CellStyle&) { return false; }
    // A typed or pasted text turned into the value to store; false when it is no value of the cell.
    virtual bool ConvertControlTextToValue(std::string&, ROWCOL, ROWCOL, const CellStyle&) { return true; }
    virtual bool ValidateString(const std::string&) { return true; }
    // Whether the edited cell may be left; false keeps it open, with `message` shown when there is one.
    virtual bool OnValidate(std::string& /*message*/) { return true; }
    // What a key pressed in the editing window does: the grid's usual handling, only the window's
    // own (a list dropped down from it), a move in the grid, or the edit thrown away.
    enum class EditorKey { Default, Editor, Grid, Discard };
    virtual EditorKey OnEditorKey(const QKeyEvent&) { return EditorKey::Default; }
    // A character typed into the current cell has opened the editing window and is in it now.
    virtual void OnGridChar() {}
    // Where the editing window lies over the cell's rectangle.
    virtual QRect EditorRect(const QRect& cell) const { return cell; }
    // The selected part of the text being edited, or the text after the caret.
    virtual bool GetSelectedText(std::string& text)
    {
        text.clear();
        return true;
    }

    bool IsInit() const { return m_bInit; }
    ROWCOL Row() const { return m_nRow; }
    ROWCOL Col() const { return m_nCol; }

protected:
    void NoteModified()
    {
        if (modifyNotice_)
            modifyNotice_();
    }

    ROWCOL m_nRow = 0xFFFFFFFFul;
    ROWCOL m_nCol = 0xFFFFFFFFul;
    bool m_bInit = false;

private:
    std::function<void()> modifyNotice_;
};

} // namespace qx::controls
