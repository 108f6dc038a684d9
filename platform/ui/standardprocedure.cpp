/*
 * Lets Qt widgets answer a set of Windows control messages. standardProcedure offers the message
 * to the edit, button, list and text handlers in turn; the first three cast the widget to the Qt
 * classes they know and return false when the class or the message is not theirs, so the next one
 * gets its chance. The handler that takes the message fills in its result and handled fields,
 * through which the answer gets back to the sender.
 */
#include "platform/ui/standardprocedure.h"

#include "platform/ui/window.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include <cstring>

namespace qx::ui {

namespace {

bool answer(MessageEvent& message, LRESULT result)
{
    message.result = result;
    message.handled = true;
    return true;
}

// An edit that gets another message, such as WM_GETTEXT, leaves here with false and is served by
// textProcedure.
bool editProcedure(QWidget* widget, MessageEvent& m)
{
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* plain = qobject_cast<QPlainTextEdit*>(widget);
    auto* rich = qobject_cast<QTextEdit*>(widget);
    if (!line && !plain && !rich)
        return false;
    switch (m.message) {
    case EM_SETREADONLY:
        if (line)
            line->setReadOnly(m.wParam != 0);
        else if (plain)
            plain->setReadOnly(m.wParam != 0);
        else
            rich->setReadOnly(m.wParam != 0);
        return answer(m, 1);
    case EM_LIMITTEXT:
        if (line)
            line->setMaxLength(m.wParam == 0 ? 32767 : static_cast<int>(m.wParam));
        return answer(m, 0);
    }
    return false;
}

bool buttonProcedure(QWidget* widget, MessageEvent& m)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button)
        return false;
    switch (m.message) {
    case BM_GETCHECK:
        return answer(m, button->isChecked() ? 1 : 0);
    case BM_SETCHECK:
        button->setChecked(m.wParam == 1);
        return answer(m, 0);
    }
    return false;
}

bool listProcedure(QWidget* widget, MessageEvent& m)
{
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        if (m.message == LB_GETCOUNT)
            return answer(m, list->count());
        if (m.message == LB_GETCURSEL)
            return answer(m, list->currentRow());
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        switch (m.message) {
        case CB_GETCOUNT:
            return answer(m, combo->count());
        case CB_GETCURSEL:
            return answer(m, combo->currentIndex());
        case CB_SETCURSEL:
            // The index travels in an unsigned wParam: −1 arrives with all bits set and the casts
            // turn it back into −1, which clears the selection. The answer is read back from the
            // combo, so it is the index the combo really took.
            combo->setCurrentIndex(static_cast<int>(static_cast<LPARAM>(m.wParam)));
            return answer(m, combo->currentIndex());
        }
    }
    return false;
}

// WM_SETTEXT takes a UTF-8 text; WM_GETTEXT fills a buffer of wParam bytes and returns the
// length copied, without cutting a character in two.
bool textProcedure(QWidget* widget, MessageEvent& m)
{
    switch (m.message) {
    case WM_SETTEXT:
        setWindowText(widget, m.lParam ? fromLParam<const char>(m.lParam) : "");
        return answer(m, 1);
    case WM_GETTEXTLENGTH:
        return answer(m, static_cast<LRESULT>(windowText(widget).size()));
    case WM_GETTEXT:
        return answer(m, static_cast<LRESULT>(copyTextToBuffer(windowText(widget), fromLParam<char>(m.lParam), m.wParam)));
    }
    return false;
}

} // namespace

std::size_t copyTextToBuffer(std::string_view text, char* buffer, std::size_t size)
{
    // Has to come before size − 1, which would wrap round to a huge count for a size of 0.
    if (size == 0 || !buffer)
        return 0;
    std::size_t n = std::min(text.size(), size - 1);
    // Steps back while the first byte left out is a UTF-8 continuation byte. "żó" is C5 BC C3 B3:
    // a buffer of 4 gives n = 3, byte 3 is B3, so n drops to 2 and "ż" alone is copied. When the
    // whole text fits, n equals its size and nothing past the end is read.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

void standardProcedure(QWidget* widget, MessageEvent& message)
{
    if (!widget || message.handled)
        return;
    editProcedure(widget, message) || buttonProcedure(widget, message) || listProcedure(widget, message) ||
        textProcedure(widget, message);
}

} // namespace qx::ui
