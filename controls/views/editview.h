#pragma once
// A multi-line text editor put in place of a placeholder control of a dialog. It takes every key
// (Enter, Tab and Escape edit the text instead of closing or leaving the dialog), and the object
// outlives its window: the dialog's end destroys the window only.

#include "controls/core/export.h"

#include <QtCore/QPointer>

class QPlainTextEdit;
class QWidget;

namespace qx::controls {

class QV_EXPORT CCrystalEditControl {
public:
    CCrystalEditControl() = default;
    virtual ~CCrystalEditControl();
    CCrystalEditControl(const CCrystalEditControl&) = delete;
    CCrystalEditControl& operator=(const CCrystalEditControl&) = delete;

    // Replaces the parent's child of that id by the editor, with the same place and id; false
    // (and no editor) when the parent has no such child.
    bool CreateFromControl(int id, QWidget* parent);
    // Null before creation and after the window is gone.
    QPlainTextEdit* Editor() const { return m_editor; }

private:
    QPointer<QPlainTextEdit> m_editor;
};

} // namespace qx::controls
