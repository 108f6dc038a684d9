#pragma once
// The date field of the printout settings: a line edit that shows DateFields with the current
// field selected, edited with digits, arrows, the spin, "d" (today), "j" (tomorrow), "w"
// (yesterday), and a month calendar dropped down with F4, Alt+arrows or the button. The field
// keeps the focus while the calendar is open and hands it its keys.

#include "print/grid/datecombopopup.h"
#include "print/grid/datefields.h"

#include <QtWidgets/QLineEdit>

namespace qx::print {

class MIRREL_EXPORT CVelDateCombo : public QLineEdit {
public:
    explicit CVelDateCombo(QWidget* parent = nullptr, DateFields::Clock today = {});
    ~CVelDateCombo() override;

    DateFields& Fields() { return m_fields; }
    void SetDate(int year, int month, int day);
    // Sets a date text; text that is no date is shown as given and changes nothing.
    void SetDateText(const QString& text);
    void DropDown();
    // Closes the calendar, keeping the day it shows.
    void CloseUp();
    bool PoppedUp() const;
    static constexpr int idSpin = 102;
    // The drop-down button's width at the right end.
    static constexpr int kButtonWidth = 16;
    // The spin's arrows: a press on a control without the focus only takes it; then each steps the
    // current field.
    void Spin(bool up);
    CVelDateComboPopup* Calendar() const { return m_popup; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent*) override {}
    // No text reaches the field but through its keys.
    void inputMethodEvent(QInputMethodEvent*) override {}
    void changeEvent(QEvent* event) override;

private:
    // Shows the date's text, telling the owner when it changed, with the current field selected.
    void Show();
    void SelectCurrent();
    // The calendar's day, taken after each move in it, on Enter, and back again on a cancel.
    void SelectedDay();

    DateFields m_fields;
    QWidget* m_button = nullptr;
    QWidget* m_spin = nullptr;
    // The focus came with the mouse press being handled; a press on a spin arrow that brought the
    // focus only takes it.
    bool m_focusTakenByPress = false;
    bool m_spinPressTookFocus = false;
    CVelDateComboPopup* m_popup = nullptr;
    QStyle* m_caretStyle = nullptr; // owned by the field
};

// Registers the window class "VelDateCombo" that dialog templates name for the control.
MIRREL_EXPORT void RegisterDateComboClass();

} // namespace qx::print
