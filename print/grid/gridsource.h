#pragma once
// What grid printing reads of a data grid, by role: its columns (width on the screen, heading,
// the recordset field behind each, the decimals and suffix it shows), the recordset it shows and
// the text it shows for a record, in words where the screen shows a picture. CBaseGridSource
// answers for the grid kit's grid; tests give a grid of their own.

#include "platform/ado/recordset.h"
#include "print/grid/mirrel_export.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qx::controls {
class CBaseGrid;
struct CellStyle;
}

namespace qx::print {

using RecordsetPtr = std::shared_ptr<ado::Recordset>;

class MIRREL_EXPORT GridSource {
public:
    virtual ~GridSource() = default;
    // Data columns are 1 to ColumnCount.
    virtual int ColumnCount() const = 0;
    // 0 for a hidden column.
    virtual int ColumnWidthPixels(int column) const = 0;
    virtual std::string HeaderText(int column) const = 0;
    // The index of the recordset field behind the column; -1 when none.
    virtual long FieldOfColumn(int column) const = 0;
    // Screen pixels per 100 mm; 0 when there is no screen to measure.
    virtual int PixelsPer100mm() const = 0;
    // Decimals the column rounds its values to, when it says so.
    virtual std::optional<int> RoundDigits(int column) const = 0;
    // Text shown after each value of the column.
    virtual std::string ValueSuffix(int column) const = 0;
    // The recordset the grid shows (its filter and sort are the printout's).
    virtual RecordsetPtr Recordset() const = 0;
    // The text the column shows for the current record of `rs` (a copy of the grid's recordset).
    virtual std::string DisplayText(ado::Recordset& rs, int column) const = 0;
    // The text a currency edit column shows after its amounts ("currency edit" of its cells).
    virtual std::string CurrencyEditText(int) const { return {}; }
    // Stops repainting while set; returns the previous state.
    virtual int LockUpdate(int lock) = 0;
};

// Pixels per 100 mm of the primary screen at its logical resolution; 0 without a screen.
MIRREL_EXPORT int ScreenPixelsPer100mm();

// What a printout shows for a cell whose text is `text`: what the grid shows, formatting included
// (an image's description, a check mark's wording or nothing, minutes as a clock).
MIRREL_EXPORT std::string PrintedCellText(const controls::CellStyle& style, const std::string& text);

class MIRREL_EXPORT CBaseGridSource : public GridSource {
public:
    explicit CBaseGridSource(controls::CBaseGrid& grid) : m_grid(grid) {}
    int ColumnCount() const override;
    int ColumnWidthPixels(int column) const override;
    std::string HeaderText(int column) const override;
    long FieldOfColumn(int column) const override;
    int PixelsPer100mm() const override { return ScreenPixelsPer100mm(); }
    std::optional<int> RoundDigits(int column) const override;
    std::string ValueSuffix(int) const override { return {}; }
    RecordsetPtr Recordset() const override;
    std::string DisplayText(ado::Recordset& rs, int column) const override;
    std::string CurrencyEditText(int column) const override;
    int LockUpdate(int lock) override;

private:
    controls::CBaseGrid& m_grid;
};

} // namespace qx::print
