#pragma once
// The date field of the printout settings: a line edit that shows DateFields with the current
// field selected, edited with digits, arrows, the spin, "d" (today), "j" (tomorrow), "w"
// (yesterday), and a month calendar dropped down with F4, Alt+arrows or the button.

#include "print/grid/datefields.h"

#include <QtWidgets/QLineEdit>

class QCalendarWidget;
class QToolButton;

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
    void CloseUp(bool keep);
    bool PoppedUp() const;
    static constexpr int idSpin = 102;
    // The spin's arrows: a press on a control without the focus only takes it; then each steps the
    // current field.
    void Spin(bool up);
    QCalendarWidget* Calendar() const { return m_popup; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent*) override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the date's text, telling the owner when it changed, with the current field selected.
    void Show();
    void SelectCurrent();
    // The calendar's own keys beyond the day moves it makes itself; true when the key was taken.
    bool CalendarKey(const QKeyEvent& key);

    DateFields m_fields;
    QToolButton* m_button = nullptr;
    QWidget* m_spin = nullptr;
    // The focus came with the mouse press being handled; a press on a spin arrow that brought the
    // focus only takes it.
    bool m_focusTakenByPress = false;
    bool m_spinPressTookFocus = false;
    QCalendarWidget* m_popup = nullptr;
    DateFields::Ymd m_saved;
    bool m_keepOnClose = false;
};

// Registers the window class "VelDateCombo" that dialog templates name for the control.
MIRREL_EXPORT void RegisterDateComboClass();

} // namespace qx::print
