#pragma once
// The state of a dialog's controls found by id: whether a button is checked, checking it, enabling a
// control. A control that is missing reads as unchecked and is passed over.

#include <QtWidgets/QAbstractButton>

namespace qx::login {

inline bool checked(QWidget* button)
{
    auto* box = qobject_cast<QAbstractButton*>(button);
    return box && box->isChecked();
}

inline void setChecked(QWidget* button, bool on)
{
    if (auto* box = qobject_cast<QAbstractButton*>(button))
        box->setChecked(on);
}

inline void enable(QWidget* control, bool on)
{
    if (control)
        control->setEnabled(on);
}

} // namespace qx::login
