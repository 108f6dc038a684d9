/*
 * Builds a tool window filled by a single list and reports to the owner dialog by window messages:
 * one for a double-clicked row, one when the user has finished moving the window. The end of a
 * move is inferred: a move event of the visible window, unless marked quiet, sets m_bMoved and
 * restarts a single-shot timer, whose timeout runs OnExitSizeMove. Until Create succeeds there is
 * neither an owner nor a list, so the event handlers check for the list.
 */
#include "controls/dialogs/errorswnd.h"

#include "controls/dialogs/flgdialog.h"
#include "controls/views/stock.h"
#include "platform/ui/window.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

namespace qx::controls {

namespace {

constexpr int moveEndDelayMs = 300;

} // namespace

CErrorsWnd::CErrorsWnd()
{
    m_MoveEnd.setSingleShot(true);
    m_MoveEnd.setInterval(moveEndDelayMs);
    QObject::connect(&m_MoveEnd, &QTimer::timeout, this, [this] { OnExitSizeMove(); });
}

CErrorsWnd::~CErrorsWnd() = default;

bool CErrorsWnd::Create(const char* title, const QRect& rect, QWidget* owner, UINT id)
{
    if (!owner)
        return false;
    m_pOwnerDlg = owner;
    m_nWndID = id;
    // Owned by the dialog: it stays above it and goes with it, without activating itself.
    setParent(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString::fromUtf8(title ? title : ""));
    ui::setWindowClass(this, "VelErrorsWnd");
    ui::setControlId(this, static_cast<int>(m_nID));
    ui::setWindowStyle(this, WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    ui::setWindowExStyle(this, WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);

    m_ListBox = new QListWidget(this);
    ui::setWindowClass(m_ListBox, "ListBox");
    ui::setControlId(m_ListBox, static_cast<int>(m_nID));
    m_ListBox->setFont(CVelStock::GetFont(VEL_FONT_NORMAL));
    QPalette palette = m_ListBox->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    m_ListBox->setPalette(palette);
    QObject::connect(m_ListBox, &QListWidget::itemDoubleClicked, this, [this] {
        // Posted, so the list finishes its own double-click handling before the owner reacts;
        // WPARAM carries the zero-based row.
        ui::postMessage(m_pOwnerDlg, WM_FLG_ERRORSELECTED, static_cast<WPARAM>(m_ListBox->currentRow()), 0);
    });
    m_bQuietMove = true;
    setGeometry(rect);
    m_bQuietMove = false;
    return true;
}

void CErrorsWnd::MoveQuietly(const QPoint& topLeft)
{
    m_bQuietMove = true;
    move(topLeft);
    m_bQuietMove = false;
}

void CErrorsWnd::closeEvent(QCloseEvent* event)
{
    // Refusing the close keeps the window and its list entries for the next show.
    event->ignore();
    hide();
}

void CErrorsWnd::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_bQuietMove || !isVisible())
        return;
    m_bMoved = true;
    // Restarting pushes the timeout back, so a drag whose steps come less than 300 ms apart ends
    // in one message.
    m_MoveEnd.start();
}

void CErrorsWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_ListBox)
        m_ListBox->setGeometry(rect());
    // Dragging the left or top edge also moves the window; clearing the flag keeps a move followed
    // by a resize from being reported to the owner.
    m_bMoved = false;
}

void CErrorsWnd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_ListBox)
        m_ListBox->setFocus();
}

void CErrorsWnd::OnExitSizeMove()
{
    if (m_bMoved && m_pOwnerDlg)
        ui::sendMessage(m_pOwnerDlg, WM_FLG_DOCKERRORSWND, 0, 0);
    m_bMoved = false;
}

} // namespace qx::controls
