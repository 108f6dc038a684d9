#include "platform/ui/datetimepicker.h"

#include "platform/ui/standardprocedure.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace qx::ui {

namespace {

// A run of one format letter of the picker and what Qt writes for it.
struct FormatRun {
    char letter;
    int length;
    const char* qt;
};
constexpr FormatRun kRuns[] = {
    {'d', 1, "d"},  {'d', 2, "dd"},   {'d', 3, "ddd"},   {'d', 4, "dddd"}, {'M', 1, "M"},   {'M', 2, "MM"},
    {'M', 3, "MMM"}, {'M', 4, "MMMM"}, {'y', 1, "yy"},   {'y', 2, "yy"},   {'y', 3, "yyyy"}, {'y', 4, "yyyy"},
    {'h', 1, "h"},  {'h', 2, "hh"},   {'H', 1, "H"},     {'H', 2, "HH"},   {'m', 1, "m"},   {'m', 2, "mm"},
    {'s', 1, "s"},  {'s', 2, "ss"},   {'t', 1, "A"},     {'t', 2, "AP"},
};

const char* qtRun(char letter, int length)
{
    for (const FormatRun& run : kRuns)
        if (run.letter == letter && run.length == length)
            return run.qt;
    return nullptr;
}

QString quoted(QString literal)
{
    return "'" + literal.replace("'", "''") + "'";
}

const char* defaultFormat(DWORD style)
{
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return "HH:mm:ss";
    return style & DTS_LONGDATEFORMAT ? "d MMMM yyyy" : "dd.MM.yyyy";
}

} // namespace

QString qtDateTimeFormat(std::string_view pickerFormat)
{
    const QString format = QString::fromUtf8(pickerFormat.data(), qsizetype(pickerFormat.size()));
    QString result;
    for (qsizetype at = 0; at < format.size();) {
        const QChar c = format[at];
        if (c == u'\'') {
            // Literal text up to the closing quote; two quotes stand for one.
            QString literal;
            for (++at; at < format.size(); ++at) {
                if (format[at] == u'\'' && at + 1 < format.size() && format[at + 1] == u'\'')
                    literal += format[++at];
                else if (format[at] == u'\'')
                    break;
                else
                    literal += format[at];
            }
            ++at;
            result += quoted(literal);
            continue;
        }
        qsizetype length = 1;
        while (at + length < format.size() && format[at + length] == c)
            ++length;
        const char* qt = c.isLetter() ? qtRun(char(c.unicode()), int(length)) : nullptr;
        const QString run = format.mid(at, length);
        result += qt ? QString::fromLatin1(qt) : c.isLetter() ? quoted(run) : run;
        at += length;
    }
    return result;
}

DateTimePicker::DateTimePicker(QWidget* parent, DWORD style) : WindowT<QDateTimeEdit>(parent), style_(style)
{
    setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    // A field goes round its range, 23 to 00 and 59 to 00, and leaves the others as they are.
    setWrapping(true);
    setCalendarPopup(!(style & DTS_UPDOWN));
    setPickerFormat(nullptr);
    setDateTime(QDateTime::currentDateTime());
    onMessage(DTM_SETFORMAT, [this](WPARAM, LPARAM format) {
        setPickerFormat(fromLParam<const char>(format));
        return LRESULT(1);
    });
    onMessage(WM_SETTEXT, [this](WPARAM, LPARAM text) {
        return LRESULT(setValueText(text ? fromLParam<const char>(text) : ""));
    });
    onMessage(WM_GETTEXTLENGTH, [this](WPARAM, LPARAM) { return LRESULT(valueText().size()); });
    onMessage(WM_GETTEXT, [this](WPARAM size, LPARAM buffer) {
        return LRESULT(copyTextToBuffer(valueText(), fromLParam<char>(buffer), size));
    });
}

void DateTimePicker::setPickerFormat(const char* format)
{
    setDisplayFormat(qtDateTimeFormat(format ? format : defaultFormat(style_)));
}

bool DateTimePicker::setValueText(const std::string& text)
{
    QString value = QString::fromStdString(text);
    int position = 0;
    if (validate(value, position) != QValidator::Acceptable)
        return false;
    setDateTime(dateTimeFromText(value));
    return true;
}

std::string DateTimePicker::valueText() const
{
    return text().toStdString();
}

void DateTimePicker::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const int section = currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1);
        if (section >= 0 && section < sectionCount()) {
            setCurrentSectionIndex(section);
            setSelectedSection(currentSection());
        }
        return;
    }
    // Enter over an unfinished text goes to the dialog as it stands: the spin box would put the
    // former time back first.
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !hasAcceptableInput()) {
        event->ignore();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void DateTimePicker::focusOutEvent(QFocusEvent* event)
{
    if (hasAcceptableInput()) {
        QDateTimeEdit::focusOutEvent(event);
        return;
    }
    // An unfinished text stays, for the save to refuse with its message: the field loses the focus
    // without its validator, which would complete the text from the former time.
    QLineEdit* field = lineEdit();
    const QValidator* validator = field->validator();
    field->setValidator(nullptr);
    QApplication::sendEvent(field, event);
    field->setValidator(validator);
    QWidget::focusOutEvent(event);
}

bool DateTimePicker::focusNextPrevChild(bool next)
{
    // Tab goes on to the next control of the dialog, not to the next field.
    return QWidget::focusNextPrevChild(next);
}

} // namespace qx::ui
