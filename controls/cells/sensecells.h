#pragma once
// Type-ahead cells of the editable grids: a line edit over the cell, one pixel inside its borders,
// on which a type-ahead edit of the registrant works while the cell is edited.
//
// CVelDistSense (id 33) completes the typed text from the values standing in a table column
// (distinctsub.h); F2 throws the typed text away. CVelInteliSense (id 26) picks an entry of a
// dictionary (sensesub.h): the arrows and Enter work in its list while the list is shown, and the
// cell cannot be left with a text that is no entry of the dictionary.
//
// Both store the text of the edit. The registrant creates and initialises the type-ahead edit and
// keeps it alive as long as the cell; the cell never deletes it.

#include "controls/core/export.h"
#include "controls/grid/cellcontrol.h"

#include <QtCore/QPointer>

class QLineEdit;

namespace qx::controls {

class CVelDistinctSub;
class CVelSenseSub;

// The line edit both cells edit in.
class QV_EXPORT CSenseEditCell : public CGridCellControl {
public:
    CSenseEditCell();
    ~CSenseEditCell() override;

    QWidget* Window() override;
    QLineEdit* Edit() const { return edit_; }
    void SetValue(const std::string& value) override;
    bool GetValue(std::string& value) override;
    QRect EditorRect(const QRect& cell) const override { return cell.adjusted(1, 1, -1, -1); }

private:
    QPointer<QLineEdit> edit_;
};

class QV_EXPORT CVelDistSense : public CSenseEditCell {
public:
    static constexpr std::uint16_t id = 33;

    explicit CVelDistSense(CVelDistinctSub& sub) : sub_(sub) {}

    void Init(ROWCOL row, ROWCOL column, const CellStyle& style) override;
    EditorKey OnEditorKey(const QKeyEvent& key) override;
    void OnGridChar() override;

private:
    CVelDistinctSub& sub_;
};

class QV_EXPORT CVelInteliSense : public CSenseEditCell {
public:
    static constexpr std::uint16_t id = 26;

    explicit CVelInteliSense(CVelSenseSub& sub) : sub_(sub) {}

    void Init(ROWCOL row, ROWCOL column, const CellStyle& style) override;
    EditorKey OnEditorKey(const QKeyEvent& key) override;
    bool OnValidate(std::string& message) override;
    void OnGridChar() override;

private:
    CVelSenseSub& sub_;
    bool installed_ = false;
};

} // namespace qx::controls
