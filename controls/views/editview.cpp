/*
 * Swaps a dialog's placeholder control for a plain-text editor that keeps the keyboard to itself.
 * CreateFromControl gives an EditView the placeholder's geometry, stacking place and id, then
 * deletes the placeholder. The parent owns the editor as its child, and the QPointer lets either
 * the parent or the CCrystalEditControl destroy it first.
 */
#include "controls/views/editview.h"

#include "platform/ui/styles.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QPlainTextEdit>

namespace qx::controls {

namespace {

class EditView : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool event(QEvent* event) override
    {
        // Claims Escape before the dialog's shortcut handling can close the dialog.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QPlainTextEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        QPlainTextEdit::keyPressEvent(event);
        // A key the base class leaves ignored would otherwise travel on to the parent dialog,
        // which acts on Enter and Escape.
        event->accept();
    }
};

} // namespace

CCrystalEditControl::~CCrystalEditControl() { delete m_editor.data(); }

bool CCrystalEditControl::CreateFromControl(int id, QWidget* parent)
{
    QWidget* placeholder = parent ? qx::ui::dialogItem(parent, id) : nullptr;
    if (!placeholder)
        return false;
    const QRect place = placeholder->geometry();
    auto* editor = new EditView(parent);
    editor->setTabChangesFocus(false);
    editor->setGeometry(place);
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->stackUnder(placeholder);
    qx::ui::setControlId(editor, id);
    qx::ui::setWindowStyle(editor, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    delete placeholder;
    editor->show();
    m_editor = editor;
    return true;
}

} // namespace qx::controls
