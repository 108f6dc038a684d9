#include "platform/ui/messagebox.h"

#include "platform/ui/window.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <span>
#include <vector>

namespace qx::ui {

namespace {

struct ButtonText {
    int id;
    const char* text;
};

// Buttons of each MB_ type, in their order on the box.
const std::vector<ButtonText>& buttonsOf(UINT type)
{
    static const std::vector<ButtonText> sets[] = {
        {{IDOK, "OK"}},
        {{IDOK, "OK"}, {IDCANCEL, "Anuluj"}},
        {{IDABORT, "&Przerwij"}, {IDRETRY, "&Ponów próbę"}, {IDIGNORE, "&Ignoruj"}},
        {{IDYES, "&Tak"}, {IDNO, "&Nie"}, {IDCANCEL, "Anuluj"}},
        {{IDYES, "&Tak"}, {IDNO, "&Nie"}},
        {{IDRETRY, "&Ponów próbę"}, {IDCANCEL, "Anuluj"}},
    };
    const UINT kind = type & MB_TYPEMASK;
    return sets[kind < std::size(sets) ? kind : 0];
}

QMessageBox::Icon iconOf(UINT type)
{
    // A box that asks Yes or No shows the question mark even when its caller named no icon.
    const UINT kind = type & MB_TYPEMASK;
    if (!(type & MB_ICONMASK) && (kind == MB_YESNO || kind == MB_YESNOCANCEL))
        return QMessageBox::Question;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

std::string& programTitleStore()
{
    static std::string title;
    return title;
}

} // namespace

void setProgramTitle(const std::string& title)
{
    programTitleStore() = title;
}

std::string programTitle()
{
    const std::string& title = programTitleStore();
    return title.empty() ? QCoreApplication::applicationName().toStdString() : title;
}

int messageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT type)
{
    QMessageBox box(owner ? owner : QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(caption.empty() ? "Błąd" : caption));
    box.setText(QString::fromStdString(text));
    box.setIcon(iconOf(type));
    const auto& buttons = buttonsOf(type);
    const std::size_t defaultIndex = ((type & MB_DEFMASK) >> 8) < buttons.size() ? (type & MB_DEFMASK) >> 8 : 0;
    QPushButton* escapeButton = nullptr;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box.addButton(QString::fromUtf8(buttons[i].text), QMessageBox::ActionRole);
        setControlId(button, buttons[i].id);
        if (i == defaultIndex)
            box.setDefaultButton(button);
        // Esc and the close box answer Cancel, else No (a question is never left unanswerable), else the
        // one button.
        if (buttons[i].id == IDCANCEL || buttons.size() == 1 || (buttons[i].id == IDNO && !escapeButton))
            escapeButton = button;
    }
    if (escapeButton)
        box.setEscapeButton(escapeButton);
    box.exec();
    // The box had the keyboard unless the user went to another window meanwhile.
    if (const QWidget* active = QApplication::activeWindow(); !active || active == &box)
        returnKeyboardToOwner(box.parentWidget());
    auto* clicked = qobject_cast<QPushButton*>(box.clickedButton());
    if (!clicked)
        return escapeButton ? controlId(escapeButton) : IDCANCEL;
    return controlId(clicked);
}

} // namespace qx::ui
