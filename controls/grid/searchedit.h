#pragma once
// Type-to-find in a sorted list: a small edit over the current row's cell in the sort column
// collects what the user types and, half a second after the last key, moves the grid to the first
// record not below the text in the list's own order. The edit then shows that record's value with
// the part not yet typed selected; typing the shown letters only confirms them, a beep marks text
// that no value begins with. Enter finds at once and passes Enter to the grid; Esc and Tab close the
// edit, the arrow and page keys close it and move in the grid; five idle seconds hide it.

#include "controls/core/export.h"

#include <QtWidgets/QLineEdit>

#include <cstdint>
#include <functional>
#include <string>

namespace qx::controls {

class CBaseGrid;

class QV_EXPORT CVelSearchEdit : public QLineEdit {
public:
    // Made hidden, as a pop-up window of the grid.
    explicit CVelSearchEdit(CBaseGrid* grid);
    ~CVelSearchEdit() override;

    // Starts a search with a character typed into the grid; false when the grid should take it.
    bool OnSearchVel(QChar character);
    void OnEndSearch() { HideTip(); }
    // Every 100 ms while shown: hides the idle edit, runs a pending search.
    void OnTimer();
    // The clock in milliseconds (tests turn their own).
    void SetTickSource(std::function<std::uint32_t()> ticks) { ticks_ = std::move(ticks); }
    bool IsSearchPending() const { return m_bSearchPending; }

    std::uint32_t m_nHideDelay = 5000;
    std::uint32_t m_nSearchDelay = 500;
    // Bit 0 set: searches wait for the delay; clear: every character searches at once.
    std::uint32_t m_nSearchFlags = 1;

protected:
    virtual void Search();
    CBaseGrid* GetGrid() const { return m_pGrid; }
    void ShowTip();
    void HideTip();
    bool GetRowFromText(const std::string& text, unsigned long& row);
    // The typed character is the next one of the shown value (after the selection start, or the
    // caret when nothing is selected): the selection start moves over it.
    bool IgnoreAction(QChar character);
    void CombineEditWithCell(const QString& typed, const QString& cell);
    int GetTextWidth(const QString& text) const;
    void MoveEditToCell(unsigned long row, unsigned long column);

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Adds or deletes a character as the edit does, then fits the edit and maybe searches.
    void typeCharacter(QKeyEvent* event);
    QString cellText(unsigned long row, unsigned long column) const;
    // What the edit's frame and margins take of its width besides its text.
    int frameAndMarginsWidth() const;

    std::uint32_t m_dwLastKeyTime = 0;
    bool m_bSearchPending = false;
    CBaseGrid* m_pGrid;
    int timer_ = 0;
    std::function<std::uint32_t()> ticks_;
};

} // namespace qx::controls
