#include "print/grid/datecombo.h"

#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <utility>

namespace qx::print {

CVelDateCombo::CVelDateCombo(QWidget* parent, DateFields::Clock today)
    : QLineEdit(parent), m_fields(DateFields::LocaleFormat(), std::move(today))
{
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("▾"));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, [this] { PoppedUp() ? CloseUp(true) : DropDown(); });
    m_spin = new QWidget(this);
    ui::setControlId(m_spin, idSpin);
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(m_spin);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
        arrow->setCursor(Qt::ArrowCursor);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        // Qt gives the field the focus before the arrow sees the press: whether that press took
        // the focus is known only from the focus event.
        connect(arrow, &QToolButton::pressed, this,
                [this] { m_spinPressTookFocus = std::exchange(m_focusTakenByPress, false); });
        connect(arrow, &QToolButton::clicked, this, [this, up] { Spin(up); });
    }
    m_popup = new QCalendarWidget(this);
    m_popup->setWindowFlags(Qt::Popup);
    // A click that closes the pop-up only closes it: the window under it does not get the click.
    m_popup->setAttribute(Qt::WA_NoMouseReplay);
    m_popup->setMinimumDate(QDate(DateFields::kMinimum.year, DateFields::kMinimum.month, DateFields::kMinimum.day));
    m_popup->setMaximumDate(QDate(DateFields::kMaximum.year, DateFields::kMaximum.month, DateFields::kMaximum.day));
    m_popup->setFirstDayOfWeek(Qt::Monday);
    m_popup->installEventFilter(this);
    connect(m_popup, &QCalendarWidget::clicked, this, [this](QDate date) {
        m_fields.SetDate(date.year(), date.month(), date.day());
        CloseUp(true);
    });
    connect(m_popup, &QCalendarWidget::selectionChanged, this, [this] {
        const QDate date = m_popup->selectedDate();
        if (m_fields.SetDate(date.year(), date.month(), date.day()))
            Show();
    });
    Show();
}

CVelDateCombo::~CVelDateCombo() = default;

void CVelDateCombo::SetDate(int year, int month, int day)
{
    if (m_fields.SetDate(year, month, day))
        Show();
}

void CVelDateCombo::SetDateText(const QString& text)
{
    if (m_fields.SetText(text.toStdString()))
        Show();
    else
        setText(text);
}

bool CVelDateCombo::PoppedUp() const
{
    return m_popup && m_popup->isVisible();
}

void CVelDateCombo::Show()
{
    const QString text = QString::fromStdString(m_fields.Text());
    if (text != this->text()) {
        setText(text);
        setModified(true);
        emit textEdited(text);
    }
    SelectCurrent();
}

void CVelDateCombo::SelectCurrent()
{
    if (PoppedUp()) {
        selectAll();
        return;
    }
    const auto [first, last] = m_fields.FieldSpan(m_fields.Current());
    setSelection(first, last - first);
}

void CVelDateCombo::DropDown()
{
    if (isReadOnly() || PoppedUp())
        return;
    if (m_fields.Empty())
        m_fields.Today();
    m_fields.PullIntoRange();
    m_saved = m_fields.Date();
    const DateFields::Ymd date = m_fields.Date();
    m_popup->setSelectedDate(QDate(date.year, date.month, date.day));
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(width() - m_popup->width(), height())));
    m_popup->show();
    // The keys go to the pop-up's focus: its day view, which moves by them. This field sees them
    // first, before any filter that came with the calendar's windows when they were shown.
    for (QWidget* child : m_popup->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
    m_popup->installEventFilter(this);
    m_popup->setFocus(Qt::PopupFocusReason);
    Show();
}

void CVelDateCombo::CloseUp(bool keep)
{
    if (!PoppedUp())
        return;
    m_keepOnClose = keep;
    m_popup->hide();
}

void CVelDateCombo::Spin(bool up)
{
    if (!hasFocus() || std::exchange(m_spinPressTookFocus, false)) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (isReadOnly())
        return;
    up ? m_fields.Increment() : m_fields.Decrement();
    Show();
}

namespace {

bool withinYears(const QDate& date)
{
    return date.isValid() && date.year() >= DateFields::kMinimum.year && date.year() <= DateFields::kMaximum.year;
}

} // namespace

bool CVelDateCombo::CalendarKey(const QKeyEvent& key)
{
    const QDate selected = m_popup->selectedDate();
    const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QDate target;
    switch (key.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (modifiers != Qt::NoModifier)
            return false;
        // A year back or forward on the same day; 29 February has none and only beeps.
        const int year = selected.year() + (key.key() == Qt::Key_PageUp ? -1 : 1);
        if (year < DateFields::kMinimum.year || year > DateFields::kMaximum.year)
            return true;
        if (!QDate::isValid(year, selected.month(), selected.day())) {
            QApplication::beep();
            return true;
        }
        target = QDate(year, selected.month(), selected.day());
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = key.key() == Qt::Key_Left ? -1 : 1;
        if (modifiers == Qt::ControlModifier)
            target = selected.addMonths(step);
        else if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
            target = selected.addYears(step);
        else
            return false;
        break;
    }
    default: return false;
    }
    if (withinYears(target) && target >= m_popup->minimumDate() && target <= m_popup->maximumDate())
        m_popup->setSelectedDate(target);
    return true;
}

bool CVelDateCombo::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaches the pop-up itself or its day view first, as the window system routes it.
    const bool inPopup = watched == m_popup || m_popup->isAncestorOf(qobject_cast<QWidget*>(watched));
    if (inPopup && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (CalendarKey(*key))
            return true;
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F4) {
            CloseUp(key->key() == Qt::Key_F4);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CloseUp(true);
            return true;
        }
    }
    // A pop-up closed by a click outside it, or by the application losing its activation, cancels.
    if (watched == m_popup && event->type() == QEvent::Hide && !m_popup->isVisible()) {
        if (!std::exchange(m_keepOnClose, false))
            m_fields.SetDate(m_saved.year, m_saved.month, m_saved.day);
        Show();
    }
    return QLineEdit::eventFilter(watched, event);
}

void CVelDateCombo::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
        key == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_F4 || (alt && (key == Qt::Key_Up || key == Qt::Key_Down))) {
        PoppedUp() ? CloseUp(true) : DropDown();
        return;
    }
    const bool readOnly = isReadOnly();
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!readOnly && !m_fields.Empty())
            m_fields.SetDate(0, 0, 0);
        break;
    case Qt::Key_Left:
        if (!m_fields.Empty())
            m_fields.PreviousField();
        break;
    case Qt::Key_Right:
        if (!m_fields.Empty())
            m_fields.NextField();
        break;
    case Qt::Key_Up:
        if (!readOnly)
            m_fields.Increment();
        break;
    case Qt::Key_Down:
        if (!readOnly)
            m_fields.Decrement();
        break;
    default: {
        const QString text = event->text();
        if (readOnly || text.size() != 1)
            return;
        const QChar c = text.front();
        if (c.isDigit())
            m_fields.Digit(c.digitValue());
        else if (c.toLower() == 'd')
            m_fields.Today();
        else if (c.toLower() == 'j')
            m_fields.AddDays(1);
        else if (c.toLower() == 'w')
            m_fields.AddDays(-1);
        if (!m_fields.GetFormat().separator.empty() && text.toStdString() == m_fields.GetFormat().separator.substr(0, 1))
            m_fields.NextField();
        break;
    }
    }
    Show();
}

void CVelDateCombo::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (!m_fields.Empty())
        m_fields.SelectField(m_fields.FieldAt(cursorPositionAt(event->pos())));
    SelectCurrent();
}

void CVelDateCombo::focusInEvent(QFocusEvent* event)
{
    // A press that brings the focus reaches its widget right after this, before any other event.
    if (event->reason() == Qt::MouseFocusReason) {
        m_focusTakenByPress = true;
        QMetaObject::invokeMethod(this, [this] { m_focusTakenByPress = false; }, Qt::QueuedConnection);
    }
    QLineEdit::focusInEvent(event);
    SelectCurrent();
}

void CVelDateCombo::focusOutEvent(QFocusEvent* event)
{
    m_focusTakenByPress = m_spinPressTookFocus = false;
    QLineEdit::focusOutEvent(event);
    if (!m_fields.Empty() && m_fields.PullIntoRange())
        Show();
}

void CVelDateCombo::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int side = height() - 4;
    m_button->setGeometry(width() - side - 2, 2, side, side);
    // The spin stands left of the button, its two arrows one above the other.
    const int spinWidth = std::max(side * 2 / 3, 8);
    m_spin->setGeometry(width() - side - 2 - spinWidth, 2, spinWidth, side);
    const QList<QToolButton*> arrows = m_spin->findChildren<QToolButton*>();
    for (QToolButton* arrow : arrows)
        arrow->setGeometry(0, arrow->objectName() == QStringLiteral("up") ? 0 : side / 2, spinWidth,
                           arrow->objectName() == QStringLiteral("up") ? side / 2 : side - side / 2);
    setTextMargins(0, 0, side + 2 + spinWidth, 0);
}

void RegisterDateComboClass()
{
    ui::registerWindowClass("VelDateCombo", {{}, 0, [](QWidget* parent, DWORD) -> QWidget* { return new CVelDateCombo(parent); }});
}

} // namespace qx::print
