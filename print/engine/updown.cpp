/*
 * Shows two arrow buttons that step the integer in a neighbouring line edit. A click, repeated
 * while the button is held down, goes through Step, which finds the edit anew through Buddy, so
 * the order of the parent's child windows decides which edit is driven.
 */
#include "print/engine/updown.h"

#include "platform/ui/window.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace qx::print {

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, delta = delta] { Step(delta); });
        layout->addWidget(button);
    }
}

void UpDown::SetRange(int lower, int upper)
{
    // Sorted because std::clamp in Step requires a lower bound that does not exceed the upper one.
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
}

QWidget* UpDown::Buddy() const
{
    QWidget* before = nullptr;
    for (QWidget* sibling : ui::childWindows(parentWidget())) {
        // The first child has nothing before it and so gets null, which Step ignores.
        if (sibling == this)
            return before;
        before = sibling;
    }
    return nullptr;
}

void UpDown::Step(int delta)
{
    auto* edit = qobject_cast<QLineEdit*>(Buddy());
    if (!edit)
        return;
    // Text that is no number counts as 0: with the default range, up gives 1 and down stays at 0.
    const int value = std::clamp(edit->text().trimmed().toInt() + delta, m_lower, m_upper);
    edit->setText(QString::number(value));
}

void RegisterUpDownClass()
{
    ui::registerWindowClass(kUpDownClass, ui::WindowClassInfo{{}, 0, [](QWidget* parent, DWORD) {
                                                                  return static_cast<QWidget*>(new UpDown(parent));
                                                              }});
}

} // namespace qx::print
