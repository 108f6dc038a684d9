/*
 * Builds a pair of arrow buttons that step a number held only as the text of the preceding
 * sibling. Clicks, the filtered Up and Down keys and the UDM messages all go through position()
 * and setPosition(), so text the user types counts at the next step. The buddy is looked up afresh
 * each time and may be missing.
 */
#include "platform/ui/updown.h"

#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>

#include <QtWidgets/QToolButton>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <array>
#include <charconv>

namespace qx::ui {

UpDown::UpDown(QWidget* parent, DWORD style)
{
    // Comes before the buddy() call below, which finds the buddy through the parent's children.
    setParent(parent);
    const bool horizontal = style & UDS_HORZ;
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto arrows = horizontal ? std::array{std::pair{Qt::LeftArrow, -1}, std::pair{Qt::RightArrow, 1}}
                                   : std::array{std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}};
    for (const auto& [arrow, delta] : arrows) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A click on an arrow leaves the keyboard focus where it was, for instance in the buddy.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, this, [this, d = delta] { step(d); });
    }
    onMessage(UDM_SETRANGE32, [this](WPARAM low, LPARAM high) {
        // Through the signed type, so that a minimum of -5 comes back as -5. The buddy's text
        // stays as it is, even outside the new range, until the next step or set.
        minimum_ = static_cast<int>(static_cast<LPARAM>(low));
        maximum_ = static_cast<int>(high);
        return LRESULT(0);
    });
    onMessage(UDM_GETRANGE32, [this](WPARAM low, LPARAM high) {
        if (auto* p = reinterpret_cast<int*>(low))
            *p = minimum_;
        if (auto* p = fromLParam<int>(high))
            *p = maximum_;
        return LRESULT(0);
    });
    onMessage(UDM_SETPOS32, [this](WPARAM, LPARAM value) {
        // Read before the write, since the buddy's text is the only record of the old position.
        const int previous = position();
        setPosition(static_cast<int>(value));
        return LRESULT(previous);
    });
    onMessage(UDM_GETPOS32, [this](WPARAM, LPARAM) { return LRESULT(position()); });
    arrowKeys_ = style & UDS_ARROWKEYS;
    alignRight_ = style & UDS_ALIGNRIGHT;
    if (QWidget* edit = buddy(); edit && arrowKeys_)
        edit->installEventFilter(this);
}

bool UpDown::event(QEvent* event)
{
    // The buddy was polished first and the behaviours its class gets then (an edit's own keys)
    // filter its events ahead of ours: installing again puts the arrows in front, where they stand
    // when the control is made over an edit that is already there.
    if (event->type() == QEvent::Polish && arrowKeys_)
        if (QWidget* edit = buddy())
            edit->installEventFilter(this);
    return WindowT<QWidget>::event(event);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == buddy()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? 1 : -1);
            // Handled here, so the buddy itself doesn't get the key.
            return true;
        }
    }
    return WindowT<QWidget>::eventFilter(watched, event);
}

QWidget* UpDown::buddy() const
{
    const auto siblings = childWindows(parentWidget());
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    // The first child has no buddy.
    return self == siblings.begin() || self == siblings.end() ? nullptr : *(self - 1);
}

void UpDown::alignWithBuddy()
{
    QWidget* edit = buddy();
    if (!alignRight_ || !edit)
        return;
    QRect field = edit->geometry();
    // The buddy must have its final geometry, and each call narrows it again. With a buddy at x
    // 10, 80 wide, and arrows 16 wide, the buddy keeps 64 and the arrows start at 74, ending where
    // the buddy ended.
    field.setWidth(std::max(0, field.width() - width()));
    edit->setGeometry(field);
    setGeometry(field.right() + 1, field.top(), width(), field.height());
}

int UpDown::position() const
{
    const std::string text = buddy() ? windowText(buddy()) : std::string();
    int value = minimum_;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" gives 12, while "12a", an empty text or one too big
    // for an int gives the minimum. The result isn't clamped, so "250" is 250 even with a maximum
    // of 100.
    return error == std::errc() && end == text.data() + text.size() ? value : minimum_;
}

void UpDown::setPosition(int position)
{
    // The range may be set reversed, as 100 to 0, and std::clamp needs its lower bound first.
    if (QWidget* edit = buddy())
        setWindowText(edit, std::to_string(std::clamp(position, std::min(minimum_, maximum_), std::max(minimum_, maximum_))));
}

void UpDown::step(int delta)
{
    // With a range of 5 to 10, an empty buddy counts as 5, so a step up writes 6; at 10 it stays
    // 10.
    setPosition(position() + delta);
}

} // namespace qx::ui
