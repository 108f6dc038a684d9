/*
 * A line edit that holds a date and changes it one field at a time instead of as free text. The
 * date and the current field live in m_fields; keys, the spin arrows and the drop-down calendar
 * change them there, and Show then writes the text and selects the current field. The calendar
 * reports a chosen day through SelectedDay, and DropDown hands it the date before it opens. Two
 * flags, set from focus and press events, tell a click on an arrow that only brings the focus from
 * one that steps the date. RegisterDateComboClass makes the control available to dialogs by its
 * class name.
 */
#include "print/grid/datecombo.h"

#include "controls/views/framedraw.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/window.h"

#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtGui/QPainter>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <utility>

namespace qx::print {

namespace {

// Draws the caret only while asked to: a field with a date shows its selected field, no caret.
class CaretStyle : public QProxyStyle {
public:
    bool hidden = false;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // A cursor width of 0 draws no caret; every other metric comes from the base style.
        return metric == PM_TextCursorWidth && hidden ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The button at the combo's right end: a raised frame with the calendar page in it, pressed
// while the mouse holds it; a release on it drops the calendar down.
class DropButton : public QWidget {
public:
    explicit DropButton(CVelDateCombo* combo) : QWidget(combo), m_combo(combo)
    {
        // Without its own cursor the button would show the text cursor of the line edit it sits
        // in.
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect frame = rect();
        // The button looks pressed only while the mouse is also over it, which shows that letting
        // go outside will do nothing.
        if (m_pressed && m_inside)
            controls::DrawPushFrame(painter, frame, false, true);
        else {
            painter.fillRect(frame, controls::GetSysColor(controls::COLOR_BTNFACE));
            controls::DrawEdge(painter, frame, controls::BDR_RAISEDOUTER);
            controls::DrawEdge(painter, frame.adjusted(1, 1, -1, -1), controls::BDR_RAISEDINNER);
        }
        QPixmap page(QStringLiteral(":/mirrel/8162"));
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            page = style()->generatedIconPixmap(QIcon::Disabled, page, &option);
        }
        // The picture moves one pixel right and down while pressed: a page 11 wide in a button 17
        // wide is drawn at 3, and at 4 when pressed.
        const int shift = m_pressed && m_inside ? 1 : 0;
        painter.drawPixmap((width() - page.width()) / 2 + shift, (height() - page.height()) / 2 + shift, page);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The button itself never takes the focus, so it passes it to the field, which needs it
        // for the keys.
        if (!m_combo->hasFocus())
            m_combo->setFocus(Qt::MouseFocusReason);
        m_pressed = m_inside = true;
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Qt keeps sending moves to the pressed widget even outside its area, so the position must
        // be tested. The repaint is asked for only when the mouse crosses the edge.
        if (m_pressed && m_inside != rect().contains(event->position().toPoint())) {
            m_inside = !m_inside;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !m_pressed)
            return;
        const bool drop = rect().contains(event->position().toPoint());
        // The pressed state ends before the calendar opens, so the button is not left drawn as
        // pressed behind it.
        m_pressed = false;
        update();
        if (drop)
            m_combo->DropDown();
    }

private:
    CVelDateCombo* m_combo;
    bool m_pressed = false, m_inside = false;
};

} // namespace

CVelDateCombo::CVelDateCombo(QWidget* parent, DateFields::Clock today)
    : QLineEdit(parent), m_fields(DateFields::LocaleFormat(), today)
{
    // Nothing reaches the text but the field's own keys: no drop, no paste of the selection.
    setAcceptDrops(false);
    m_caretStyle = new CaretStyle;
    // QWidget::setStyle does not take ownership, so the parent is what deletes the style with the
    // field.
    m_caretStyle->setParent(this);
    setStyle(m_caretStyle);
    m_button = new DropButton(this);
    m_spin = new QWidget(this);
    ui::setControlId(m_spin, idSpin);
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(m_spin);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // resizeEvent uses these names to tell the upper arrow from the lower one.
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
    // The clock is moved only here, after m_fields got its own copy in the initializer list; the
    // calendar and the field thus share one notion of today.
    m_popup = new CVelDateComboPopup(this, [this] { SelectedDay(); }, std::move(today));
    const DateFields::Ymd date = m_fields.Date();
    m_popup->SetDate(date.year, date.month, date.day);
    Show();
}

CVelDateCombo::~CVelDateCombo() = default;

void CVelDateCombo::SetDate(int year, int month, int day)
{
    if (m_fields.SetDate(year, month, day))
        Show();
}

// A text that m_fields does not accept is shown as it stands, without becoming the date. The next
// Show replaces it with the text of m_fields.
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

// Every change of m_fields ends here. The selection is set even when the text is the same, since
// moving to another field changes only the selection.
void CVelDateCombo::Show()
{
    // The style cannot know that its answer has changed, so the field is repainted when the caret
    // appears or goes.
    if (auto* caret = static_cast<CaretStyle*>(m_caretStyle); caret->hidden != !m_fields.Empty()) {
        caret->hidden = !m_fields.Empty();
        update();
    }
    const QString text = QString::fromStdString(m_fields.Text());
    if (text != this->text()) {
        setText(text);
        // setText clears the modified flag and does not emit textEdited, so both are done by hand
        // to make the change look like typing. This also happens when SetDate changes the text
        // from code.
        setModified(true);
        emit textEdited(text);
    }
    SelectCurrent();
}

void CVelDateCombo::SelectCurrent()
{
    const auto [first, last] = m_fields.FieldSpan(m_fields.Current());
    // The span ends one past the last character: 3 and 5 select two characters from position 3.
    setSelection(first, last - first);
}

void CVelDateCombo::DropDown()
{
    if (isReadOnly() || PoppedUp())
        return;
    // Below the field at its right end, or above it when the screen ends below.
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    // The calendar's right side follows the field's but stays on the screen, and its left side
    // never goes below 0. With the field ending at 400, an edge of 2 and a side of 180, it would
    // start at 218.
    const int right = std::min(field.x() + field.width(), controls::GetSystemMetrics(controls::SM_CXSCREEN));
    const int left = std::max(0, right - controls::GetSystemMetrics(controls::SM_CXEDGE) - CVelDateComboPopup::kSide);
    int top = field.y() + field.height();
    if (top + m_popup->height() > controls::GetSystemMetrics(controls::SM_CYSCREEN))
        top = field.y() - m_popup->height();
    m_popup->move(left, top);
    // The year is settled before Date is read, so that the calendar opens on the same date the
    // field will show. An empty field gets today's date, so opening the calendar already fills it.
    m_fields.SettleYear();
    if (m_fields.Empty())
        m_fields.Today();
    const DateFields::Ymd date = m_fields.Date();
    m_popup->SetDate(date.year, date.month, date.day);
    m_popup->Show();
    Show();
    // The whole text as the calendar opens; each day the calendar then gives selects the field again.
    selectAll();
}

// Selecting the current field again replaces the selection of the whole text that DropDown made.
void CVelDateCombo::CloseUp()
{
    if (!PoppedUp())
        return;
    m_popup->Close();
    SelectCurrent();
}

// Takes over the day from the calendar but does not close it, so the user can go on moving through
// the days there.
void CVelDateCombo::SelectedDay()
{
    int year = 0, month = 0, day = 0;
    m_popup->GetDate(year, month, day);
    m_fields.SetDate(year, month, day);
    Show();
}

void CVelDateCombo::Spin(bool up)
{
    // The first click on an arrow only brings the focus, and the next one steps the date. The
    // exchange clears the flag, so it holds back one click and no more. A read-only field still
    // takes the focus, as that test comes later.
    if (!hasFocus() || std::exchange(m_spinPressTookFocus, false)) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (isReadOnly())
        return;
    up ? m_fields.Increment() : m_fields.Decrement();
    Show();
}

void CVelDateCombo::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    // These keys are for the dialog, to move on, accept or cancel, so they go on unchanged even
    // while the calendar is open.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
        key == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Tested before the open calendar gets its keys, because the same keys must also close it.
    if (key == Qt::Key_F4 || (alt && (key == Qt::Key_Up || key == Qt::Key_Down))) {
        PoppedUp() ? CloseUp() : DropDown();
        return;
    }
    if (PoppedUp()) {
        m_popup->KeyDown(key, event->modifiers());
        return;
    }
    const bool readOnly = isReadOnly();
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Either key clears the whole date at once; there is no deleting of single characters.
        if (!readOnly && !m_fields.Empty())
            m_fields.SetDate(0, 0, 0);
        break;
    // Left and Right only change the selected field, so they work in a read-only field too.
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
        // Keys that give no single character, such as Shift or the function keys, end here and
        // leave the text and selection alone.
        if (readOnly || text.size() != 1)
            return;
        const QChar c = text.front();
        // Digits go to the current field; the letters d, j and w, in either case, give today, one
        // day later and one day earlier.
        if (c.isDigit())
            m_fields.Digit(c.digitValue());
        else if (c.toLower() == 'd')
            m_fields.Today();
        else if (c.toLower() == 'j')
            m_fields.AddDays(1);
        else if (c.toLower() == 'w')
            m_fields.AddDays(-1);
        // Typing the first character of the separator moves to the next field, so with a separator
        // of "-" a date can be typed straight through with its dashes.
        if (!m_fields.GetFormat().separator.empty() && text.toStdString() == m_fields.GetFormat().separator.substr(0, 1))
            m_fields.NextField();
        break;
    }
    }
    Show();
}

void CVelDateCombo::mousePressEvent(QMouseEvent* event)
{
    // QLineEdit does not get the press, so it places no caret and starts no selection by dragging.
    // The click selects the whole field under the mouse instead.
    setFocus();
    if (!m_fields.Empty())
        m_fields.SelectField(m_fields.FieldAt(cursorPositionAt(event->pos())));
    SelectCurrent();
}

void CVelDateCombo::mouseReleaseEvent(QMouseEvent* event)
{
    // A middle click pastes nothing.
    if (event->button() != Qt::MiddleButton)
        QLineEdit::mouseReleaseEvent(event);
}

void CVelDateCombo::focusInEvent(QFocusEvent* event)
{
    // A press that brings the focus reaches its widget right after this, before any other event.
    if (event->reason() == Qt::MouseFocusReason) {
        m_focusTakenByPress = true;
        // The queued call runs once control is back in the event loop, after the press has been
        // delivered. A click on the text thus leaves no flag behind for a later press on an arrow.
        QMetaObject::invokeMethod(this, [this] { m_focusTakenByPress = false; }, Qt::QueuedConnection);
    }
    QLineEdit::focusInEvent(event);
    // QLineEdit may select the whole text when it gets the focus, so the current field is selected
    // after it.
    SelectCurrent();
}

void CVelDateCombo::focusOutEvent(QFocusEvent* event)
{
    m_focusTakenByPress = m_spinPressTookFocus = false;
    QLineEdit::focusOutEvent(event);
    // A date out of range may stand while it is being typed and is corrected on leaving the field.
    // Show runs only when PullIntoRange reports a change.
    if (!m_fields.Empty() && m_fields.PullIntoRange())
        Show();
}

void CVelDateCombo::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The button takes the client's right end, the spin stands left of it, full height; the text
    // ends a little before the spin.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QRect client = rect().adjusted(frame, frame, -frame, -frame);
    const int spinWidth = controls::GetSystemMetrics(controls::SM_CXVSCROLL);
    // QRect::right() is the last pixel inside, so 1 is added to get the edge from which the
    // button's width is taken.
    m_button->setGeometry(client.right() + 1 - kButtonWidth, client.top(), kButtonWidth, client.height());
    m_spin->setGeometry(m_button->x() - spinWidth, client.top(), spinWidth, client.height());
    const int side = client.height();
    const QList<QToolButton*> arrows = m_spin->findChildren<QToolButton*>();
    // The lower arrow gets the odd pixel: a height of 17 gives 8 to the upper one and 9 to the
    // lower, which starts at 8.
    for (QToolButton* arrow : arrows)
        arrow->setGeometry(0, arrow->objectName() == QStringLiteral("up") ? 0 : side / 2, spinWidth,
                           arrow->objectName() == QStringLiteral("up") ? side / 2 : side - side / 2);
    setTextMargins(0, 0, kButtonWidth + spinWidth + controls::GetSystemMetrics(controls::SM_CXEDGE), 0);
}

void CVelDateCombo::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        // The format must change before Show, which then writes the same date in the new locale's
        // form.
        m_fields.SetFormat(DateFields::LocaleFormat());
        Show();
    }
}

// Must run before a dialog that names this class is created.
void RegisterDateComboClass()
{
    ui::registerWindowClass("VelDateCombo", {{}, 0, [](QWidget* parent, DWORD) -> QWidget* { return new CVelDateCombo(parent); }});
}

} // namespace qx::print
