#include "controls/cells/sensecells.h"

#include "controls/cells/distinctsub.h"
#include "controls/cells/sensesub.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

namespace qx::controls {

namespace {

bool movesInGrid(int key)
{
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: return true;
    default: return false;
    }
}

} // namespace

CSenseEditCell::CSenseEditCell() : edit_(new QLineEdit)
{
    edit_->setFrame(false);
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this] { NoteModified(); });
}

CSenseEditCell::~CSenseEditCell()
{
    delete edit_.data();
}

QWidget* CSenseEditCell::Window()
{
    return edit_;
}

void CSenseEditCell::SetValue(const std::string& value)
{
    if (edit_)
        edit_->setText(QString::fromStdString(value));
}

bool CSenseEditCell::GetValue(std::string& value)
{
    if (!edit_)
        return false;
    value = edit_->text().toStdString();
    return true;
}

// Distinct values.

void CVelDistSense::Init(ROWCOL row, ROWCOL column, const CellStyle& style)
{
    CSenseEditCell::Init(row, column, style);
    if (Edit() && sub_.GetHwnd() != Edit())
        sub_.HookWindow(Edit());
}

void CVelDistSense::OnGridChar()
{
    // Typing begun in the cell starts a search of its own.
    sub_.Reset();
}

CGridCellControl::EditorKey CVelDistSense::OnEditorKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_F2: return EditorKey::Discard;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The text stored is the completed one.
        sub_.Commit();
        return EditorKey::Default;
    default: return EditorKey::Default;
    }
}

// Dictionary entries.

void CVelInteliSense::Init(ROWCOL row, ROWCOL column, const CellStyle& style)
{
    CSenseEditCell::Init(row, column, style);
    if (!Edit())
        return;
    if (!installed_)
        installed_ = sub_.Install(Edit());
    // The list of matches is at least as wide as the grid's client area: its headings and cells,
    // without the frame and a shown vertical scroll bar.
    if (const QWidget* viewport = Edit()->parentWidget())
        if (const auto* grid = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget())) {
            const QScrollBar* bar = grid->verticalScrollBar();
            sub_.SetMinWidth(grid->contentsRect().width() - (bar && bar->isVisible() ? bar->width() : 0));
        }
    sub_.SetID(com::Variant::null());
}

CGridCellControl::EditorKey CVelInteliSense::OnEditorKey(const QKeyEvent& key)
{
    const bool listShown = sub_.IsDroppedWndVisible();
    // Left and Right move the caret; in the list they are the list's.
    if ((key.key() == Qt::Key_Left || key.key() == Qt::Key_Right) && listShown)
        return EditorKey::Editor;
    if (movesInGrid(key.key()))
        return listShown ? EditorKey::Editor : EditorKey::Grid;
    if (listShown && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape))
        return EditorKey::Editor;
    return EditorKey::Default;
}

bool CVelInteliSense::OnValidate(std::string&)
{
    if (!sub_.IsIDNull())
        return true;
    return false;
}

void CVelInteliSense::OnGridChar()
{
    sub_.Start();
}

} // namespace qx::controls
