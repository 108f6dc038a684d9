#pragma once
// Drop-down cells of the editable grids: a real combo box shown over the cell being edited, its
// list from a combo data source (comboboxdatasrc.h) or from the column's choice list.
//
// The data-source cells store either the key of the chosen entry (as decimal text) and show its
// text, or the text itself; the choice-list cells store the text. The list is filled anew each time
// a cell becomes current, so a source whose SQL depends on the row gives each row its own list;
// it shows at most 8 entries at a time and is as wide as its widest text.

#include "controls/core/export.h"
#include "controls/grid/cellcontrol.h"
#include "controls/grid/comboboxdatasrc.h"
#include "platform/ui/message.h"
#include "platform/ui/styles.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>

#include <cstdint>
#include <memory>


namespace qx::controls {

class QV_EXPORT CBaseVelGridComboBox : public CGridCellControl {
public:
    CBaseVelGridComboBox();
    ~CBaseVelGridComboBox() override;

    // Makes the combo window: a drop-down list, or with CBS_DROPDOWN an editable combo.
    bool Create(DWORD style, UINT id);
    QWidget* Window() override;
    // Takes the cell's font and, in an editable combo, its longest text.
    void Init(ROWCOL row, ROWCOL column, const CellStyle& style) override;
    QComboBox* Combo() const { return combo_; }
    bool IsEditable() const;
    // Width of the widest text of the list plus 4 pixels; -1 before the first fill or when empty.
    int WidestText() const { return widest_; }
    // Active, the selected part of the edited text or the text after the caret; inactive, the text
    // the current cell shows for its value (empty before the control had a cell).
    bool GetSelectedText(std::string& text) override;
    // Text-valued: the value is the text of the entry.
    void SetValue(const std::string& value) override;
    bool GetValue(std::string& value) override;

protected:
    // The size a cell needs for the widest entry `source` gives for the row and column, in the
    // style's font: the font's height with its leading and `extraHeight`, then the combo's own frame
    // and button around it; none for an owner-drawn combo.
    QSize sizeForSource(CComboBoxDataSrc* source, ROWCOL row, ROWCOL column, const CellStyle& style, int extraHeight) const;
    // Refills the list; entries carry their keys when `withKeys`.
    void fillFromSource(CComboBoxDataSrc* source, ROWCOL row, ROWCOL column, bool withKeys);
    void fillFromChoices(const std::string& choices);
    // Selects the entry of the text, or the first one that begins with it; an editable combo shows
    // a text that is in no entry as typed. False when no entry was selected.
    bool selectText(const std::string& text);
    // The stored value of the cell the control was made current for, as the grid gave it.
    void keepCellValue(const std::string& value) { cellValue_ = value; }

private:
    void finishFill();

    QPointer<QComboBox> combo_;
    int widest_ = -1;
    CellStyle cellStyle_;
    std::string cellValue_;
};

// A key-valued cell over a data source (id 29).
class QV_EXPORT CDataSrcVelGridComboBox : public CBaseVelGridComboBox {
public:
    explicit CDataSrcVelGridComboBox(CComboBoxDataSrc* source) : source_(source) {}

    void Init(ROWCOL row, ROWCOL column, const CellStyle& style) override;
    // The size of the cell's widest entry (the source is not initialised here).
    QSize CalcSize(ROWCOL row, ROWCOL column, const CellStyle& style) const { return sizeForSource(source_, row, column, style, 0); }
    void SetValue(const std::string& value) override;
    bool GetValue(std::string& value) override;
    // The entry's text of a stored key; empty for a key the source does not know.
    bool GetControlText(std::string& text, ROWCOL row, ROWCOL column, const std::string& value,
                        const CellStyle& style) override;
    bool ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL column, const CellStyle& style) override;
    bool ValidateString(const std::string& text) override;

protected:
    CComboBoxDataSrc* source() const { return source_; }
    void prepareSource(ROWCOL row, ROWCOL column);

private:
    CComboBoxDataSrc* source_;
};

// The same list, the text itself stored, so a text that is not in the list may be typed (id 36).
class QV_EXPORT CDataSrcVelGridEditableComboBox : public CDataSrcVelGridComboBox {
public:
    using CDataSrcVelGridComboBox::CDataSrcVelGridComboBox;

    void SetValue(const std::string& value) override { CBaseVelGridComboBox::SetValue(value); }
    bool GetValue(std::string& value) override { return CBaseVelGridComboBox::GetValue(value); }
    bool GetControlText(std::string&, ROWCOL, ROWCOL, const std::string&, const CellStyle&) override { return false; }
    bool ConvertControlTextToValue(std::string&, ROWCOL, ROWCOL, const CellStyle&) override { return true; }
    bool ValidateString(const std::string&) override { return true; }
};

// A text-valued cell with the column's choice list, one entry a line (id 22; idStoreString registers
// the same).
class QV_EXPORT CVelGridComboBox : public CBaseVelGridComboBox {
public:
    // The cell id under which the editable grid registers the recordset combo.
    static constexpr std::uint16_t idStoreString = 28;

    CVelGridComboBox();

    void Init(ROWCOL row, ROWCOL column, const CellStyle& style) override;
};

class QV_EXPORT CVelRecordsetComboBox : public CVelGridComboBox {};

// The editable cell with a drop-down of the column's choice list (id 25).
class QV_EXPORT CVelGXComboBox : public CVelGridComboBox {
public:
    CVelGXComboBox();
    bool ValidateString(const std::string&) override { return true; }
};

// A text-valued cell over a data source (id 30): a stored text selects its entry regardless of
// letter case, or the first entry that begins with it.
class QV_EXPORT CStringDataSrcGridComboBox : public CBaseVelGridComboBox {
public:
    explicit CStringDataSrcGridComboBox(CComboBoxDataSrc* source) : source_(source) {}

    void Init(ROWCOL row, ROWCOL column, const CellStyle& style) override;
    // The size of the cell's widest entry, a pixel higher than the key-valued cell's.
    QSize CalcSize(ROWCOL row, ROWCOL column, const CellStyle& style) const { return sizeForSource(source_, row, column, style, 1); }
    bool ValidateString(const std::string& text) override;

private:
    CComboBoxDataSrc* source_;
};

// The string cell whose typing goes to the combo's own edit.
class QV_EXPORT CStringGridComboBox : public CStringDataSrcGridComboBox {
public:
    using CStringDataSrcGridComboBox::CStringDataSrcGridComboBox;
};

} // namespace qx::controls
