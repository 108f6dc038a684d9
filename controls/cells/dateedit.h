#pragma once
// "vel_dateedit": a date field made of day, month and year parts. One part is active and shown
// selected; digits go into it, arrows and +/- step it, letters give today, tomorrow and
// yesterday (DateEditModel). An empty field shows its format as a grey prompt. A button at the
// right end drops the month calendar down under the field.

#include "controls/cells/copypaste.h"
#include "controls/cells/dateeditmodel.h"
#include "controls/cells/editbtnsub.h"

#include <QtCore/QPointer>

class QKeyEvent;
class QStyle;
class QLineEdit;

namespace qx::controls {

class QV_EXPORT CVelDateEdit : public CSubclassWnd, public CCopyPasteImpl<CVelDateEdit> {
public:
    explicit CVelDateEdit(DateClock clock = CurrentDate) : CSubclassWnd(true), m_model(std::move(clock)) {}
    ~CVelDateEdit() override;

    bool HookWindow(QWidget* window) override;
    bool windowProc(QEvent* event) override;

    std::string GetCopyText() override { return m_model.WindowText(); }
    void PasteText(const std::string& text) override;
    void OnClear() override;

    const DateEditModel& Model() const { return m_model; }
    bool HasCalendarBtn() const;
    void DropDownCalendar(bool show);
    QWidget* Calendar() const { return m_hCalendar; }
    CVelDropBtnSub& CalendarButton() { return m_button; }
    // Whether the field's caret is drawn: a field that holds a date hides it when it takes the
    // focus and after a click.
    bool IsCaretShown() const;

private:
    QLineEdit* Edit() const;
    bool OnMessage(qx::ui::MessageEvent& message);
    // Writes the parts' text into the edit and selects the active part.
    void RefreshText();
    void SelectActive();
    bool OnKeyDown(QKeyEvent* key);
    void PaintPrompt();
    void ShowCaret(bool shown);

    DateEditModel m_model;
    CVelDropBtnSub m_button;
    QPointer<QWidget> m_hCalendar;
    QPointer<QStyle> m_caretStyle;
};

QV_EXPORT void DateeditSubclassProc(QWidget* window, void* createStruct);

} // namespace qx::controls
