#pragma once
// The errors window of a dialog: a small tool window titled "Błędy" that lists the texts of the
// dialog's validation errors, docks to an edge of the dialog and leads to the control of an error
// that the user double-clicks. Its close box only hides it.

#include "controls/core/export.h"
#include "platform/ui/message.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

class QListWidget;

namespace qx::controls {

class QV_EXPORT CErrorsWnd : public QWidget {
public:
    // The id of every errors window and of its list (-2 as a 16-bit id).
    static constexpr UINT m_nID = 0xFFFE;

    CErrorsWnd();
    ~CErrorsWnd() override;

    // A top-level tool window owned by the dialog at the rectangle (screen coordinates); false
    // without an owner.
    bool Create(const char* title, const QRect& rect, QWidget* owner, UINT id);
    QListWidget* GetListBox() const { return m_ListBox; }
    QWidget* Owner() const { return m_pOwnerDlg; }
    // Moves the window without telling the owner that the user moved it.
    void MoveQuietly(const QPoint& topLeft);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OnExitSizeMove();

    bool m_bMoved = false;
    QWidget* m_pOwnerDlg = nullptr;
    QListWidget* m_ListBox = nullptr;
    UINT m_nWndID = 0;
    bool m_bQuietMove = false;
    // A move of the window by the user ends when no further move follows for a moment.
    QTimer m_MoveEnd;
};

} // namespace qx::controls
