#pragma once
// The date and time picker (SysDateTimePick32): a date or a time shown in the format that
// DTM_SETFORMAT gives, stepped field by field as the platform's picker is: Up and Down change the
// field under the caret and go round its range, Left and Right move between the fields, Tab leaves
// the control. Its text goes in and out through WM_SETTEXT and WM_GETTEXT, so that the
// data-exchange functions read it as they read an edit. A text the user left unfinished ("09:")
// stays as typed until the user mends it, and WM_GETTEXT answers it as it stands, so that the save
// refuses it rather than taking the time it showed before.

#include "platform/ui/windowbase.h"

#include <QtWidgets/QDateTimeEdit>

#include <string>
#include <string_view>

namespace qx::ui {

constexpr DWORD DTS_UPDOWN = 0x0001;        // arrows to step the fields instead of a drop-down calendar
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;    // a time, with the arrows

// lParam: the format (UTF-8) in the picker's letters, "HH:mm", "dd.MM.yyyy", literal text in single
// quotes; null gives back the style's own. Answers 1.
constexpr UINT DTM_SETFORMAT = 0x1005;

// The picker's format in Qt's letters: d dd ddd dddd M MM MMM MMMM yy yyyy h hh H HH m mm s ss are
// alike; y and yyy are two and four digits of the year, t and tt the morning or afternoon mark;
// every other letter is literal.
QString qtDateTimeFormat(std::string_view pickerFormat);

class DateTimePicker : public WindowT<QDateTimeEdit> {
public:
    explicit DateTimePicker(QWidget* parent, DWORD style = 0);

    // A text of the shown format sets the value (true); any other text changes nothing (false).
    bool setValueText(const std::string& text);
    // The text as shown, finished or not.
    std::string valueText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setPickerFormat(const char* format);

    DWORD style_;
};

} // namespace qx::ui
