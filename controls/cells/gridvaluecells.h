#pragma once
// The amount and date cells of the editable grids, on the library's own value controls: the amount
// cell edits in an amount field ("vel_curredit") with its drop-down calculator, the blind amount cell
// edits the same way and shows its digits masked while inactive, and the date cell edits in a date
// field ("vel_dateedit") with a spin for the active part and its drop-down calendar. Neither shows a
// context menu of its own, as no edit cell of a grid does.

#include "controls/cells/editbtnsub.h"
#include "controls/core/export.h"
#include "controls/grid/cellcontrol.h"

#include <QtCore/QPointer>

class QLineEdit;

namespace qx::controls {

// The edit cells' own answer to a right click: nothing at all, neither the edit's menu nor the grid's.
class QV_EXPORT CNoContextMenuSub : public CSubclassWnd {
public:
    CNoContextMenuSub() : CSubclassWnd(true) {}
    bool windowProc(QEvent* event) override;
    // Puts the object at the head of the window's chain unless it is in the chain already.
    static void Ensure(QWidget* window);
};

// A value control's window as a cell's editor: made once by its window class, hooked by the library
// before the cell's own objects go on top, shown by the grid over the cell being edited.
class QV_EXPORT CValueCellControl : public CGridCellControl {
public:
    ~CValueCellControl() override;

    QWidget* Window() override;
    void Init(ROWCOL row, ROWCOL column, const CellStyle& style) override;
    void SetValue(const std::string& value) override;
    // The field's text; false before the control was made current.
    bool GetValue(std::string& value) override;
    bool GetSelectedText(std::string& text) override;

protected:
    // Makes the window of the class; false when the class is unknown.
    bool CreateWindow(const char* className, UINT id);
    QLineEdit* Edit() const;
    // Hooks the cell's own objects (again, when the class procedure ran once more).
    virtual void HookCellObjects();

private:
    QPointer<QLineEdit> edit_;
    bool settingValue_ = false;
};

// The amount cell (id 6): keys of the amount field, F4 and Alt+arrows for the calculator; the value
// stored with the decimal separator of the cell's amount attributes.
class QV_EXPORT CVelGXCurrEdit : public CValueCellControl {
public:
    CVelGXCurrEdit() : CVelGXCurrEdit(kCtrlCurrencyEdit) {}

    void Init(ROWCOL row, ROWCOL column, const CellStyle& style) override;
    bool GetValue(std::string& value) override;
    EditorKey OnEditorKey(const QKeyEvent& key) override;
    // The cell offers the grid no Cut, whatever is selected in its field.
    bool CanCut() const { return false; }
    QWidget* Calculator() const;

protected:
    // The field's window under the cell id it stands for.
    explicit CVelGXCurrEdit(UINT id);

private:
    std::string decimalSeparator_;
};

// The blind amount cell (id 32): edited as the amount cell; its inactive display is masked by the
// grid's painting.
class QV_EXPORT CVelGXCurrEditBlind : public CVelGXCurrEdit {
public:
    CVelGXCurrEditBlind() : CVelGXCurrEdit(kCtrlCurrencyEditBlind) {}
};

// The date cell (the kit's date-time ids 0xCD3F and 0xCD40): the date field's parts and keys, its
// calendar on F4, Alt+Down or its button, and a spin left of that button stepping the active part.
class QV_EXPORT CVelGXDateTimeCtrl : public CValueCellControl {
public:
    explicit CVelGXDateTimeCtrl(UINT id);

    // Each cell's date is taken afresh: the one field serves every row, and a field the user
    // emptied keeps its last date as the one set, so that date set again would change nothing.
    void SetValue(const std::string& value) override;
    EditorKey OnEditorKey(const QKeyEvent& key) override;
    // The date and both gadgets stay readable in a narrow column: the field may reach past the cell.
    QRect EditorRect(const QRect& cell) const override;
    QWidget* Calendar() const;

protected:
    void HookCellObjects() override;
};

// The spin gadget inside a date field: the upper half steps the active part up, the lower half
// down, each drawn pressed while held.
class QV_EXPORT CVelSpinGadgetSub : public CVelEditBtnSub {
public:
    CVelSpinGadgetSub();
    bool windowProc(QEvent* event) override;

    // Bit 0 the upper half held, bit 1 the lower half.
    int State() const { return state_; }

private:
    void paint();
    void step(bool up);

    int state_ = 0;
};

} // namespace qx::controls
