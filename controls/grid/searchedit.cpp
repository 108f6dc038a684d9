/*
 * Runs an incremental search in the grid's sorted column from a pop-up line edit. OnSearchVel
 * checks that a search is possible, opens the edit over the current row and feeds it the first
 * character through keyPressEvent, the way later keys arrive. A typed character marks a search as
 * pending; Search runs from OnTimer, from Enter, or straight away when bit 0 of the flags is
 * clear. It moves the grid, completes the text from the cell it reached and fits the edit again.
 * The last key time, the pending flag and the timer id tie these steps together, and HideTip
 * resets the last two.
 */
#include "controls/grid/searchedit.h"

#include "controls/cells/cellwindow.h"
#include "controls/grid/basegrid.h"
#include "controls/grid/gridpos.h"
#include "controls/grid/gridtimer.h"
#include "platform/ado/recordset.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include <algorithm>
#include <array>

namespace qx::controls {

namespace {

// The delays are compared only on these ticks, so a 500 ms search delay ends roughly 500 to 600 ms
// after the last key.
constexpr int kTimerPeriodMs = 100;
constexpr int kShownCharacters = 80;
constexpr int kMaxTextWidth = 1000;
constexpr int kControlId = 1001;
constexpr int kRightMargin = 15;
// The line edit keeps this much free on either side of its text, inside its margins.
constexpr int kLineEditInnerMargin = 2;

// The keys that close the edit and move in the grid; as typed characters they start no search.
constexpr std::array kMoveKeys{Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home,
                               Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right, Qt::Key_Down};

// The codes 0x21 to 0x28 are also the characters from ! to (, so a search cannot be started with
// one of them. Later characters do not pass through this check.
bool refusedCharacter(QChar character)
{
    const char16_t code = character.unicode();
    return code == 13 || code == 27 || code == 9 || code == 8 || (code >= 0x21 && code <= 0x28);
}

} // namespace

CVelSearchEdit::CVelSearchEdit(CBaseGrid* grid) : QLineEdit(grid), m_pGrid(grid), ticks_(SystemTicks)
{
    // A pop-up of the grid: placed by the grid's cells, but not clipped by the grid, so a long value
    // may reach beyond its edge.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setObjectName("CVelSearchEdit");
    ui::setControlId(this, kControlId);
    setFrame(false);
    setTextMargins(0, 0, kRightMargin, 0);
    hide();
}

CVelSearchEdit::~CVelSearchEdit() = default;

bool CVelSearchEdit::OnSearchVel(QChar character)
{
    const RecordsetPtr rs = m_pGrid->GetRecordset();
    // The recordset may throw when asked for its position. The eof call has its result dropped and
    // is there to bring out such an error now, while the character can still go back to the grid.
    try {
        if (!rs || rs->state() != ado::adStateOpen || rs->bof())
            return false;
        (void)rs->eof();
    } catch (const base::Error&) {
        return false;
    }
    if (refusedCharacter(character))
        return false;
    ROWCOL row = 0;
    ROWCOL column = 0;
    long sortId = 0;
    BOOL ascending = TRUE;
    if (!m_pGrid->GetCurrentCell(row, column) || !m_pGrid->GetSortInfo(sortId, ascending) || sortId == 0)
        return false;
    const ROWCOL sortColumn = m_pGrid->GetColFromColumnIdWoH(sortId);
    if (sortColumn == kNoRowCol)
        return false;
    // The cell is made current and scrolled into view first, because MoveEditToCell takes its
    // place from the cell's visible rectangle.
    m_pGrid->SetCurrentCell(row, sortColumn);
    m_pGrid->scrollTo(m_pGrid->currentIndex());
    MoveEditToCell(row, sortColumn);
    ShowTip();
    // Key code 0 matches none of the special keys, so the character is judged by its text alone.
    // ShowTip has just cleared the edit, so IgnoreAction finds nothing to confirm and the
    // character is typed.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    keyPressEvent(&typed);
    return true;
}

void CVelSearchEdit::ShowTip()
{
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (m_pGrid->GetCurrentCell(row, column) && m_pGrid->OnGetRecordCount() != 0) {
        CellStyle style;
        // The font comes from row 1 of the current column and must be set before the text is
        // measured, since GetTextWidth uses the edit's own font.
        m_pGrid->GetStyleRowCol(1, column, style);
        setFont(style.font ? CellQFont(style, m_pGrid->font()) : m_pGrid->font());
    }
    m_dwLastKeyTime = ticks_();
    clear();
    if (!timer_)
        timer_ = startTimer(kTimerPeriodMs);
    show();
    raise();
    setFocus();
}

void CVelSearchEdit::HideTip()
{
    // The id is zeroed before the focus moves: focusOutEvent may call this method again while the
    // edit is still visible, and that second pass must find no timer to kill.
    if (timer_)
        killTimer(timer_);
    timer_ = 0;
    m_bSearchPending = false;
    m_pGrid->setFocus();
    hide();
    clear();
}

void CVelSearchEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isVisible())
        HideTip();
}

void CVelSearchEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timer_)
        ui::guarded(this, [this] { OnTimer(); });
    else
        QLineEdit::timerEvent(event);
}

void CVelSearchEdit::OnTimer()
{
    if (!isVisible())
        return;
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x000001F4 gives
    // 756 ms. The hide delay is tested first, so a search still pending by then is dropped. Search
    // renews the key time, so the hide delay counts again from there.
    const std::uint32_t idle = ticks_() - m_dwLastKeyTime;
    if (idle > m_nHideDelay)
        HideTip();
    else if (idle > m_nSearchDelay && m_bSearchPending)
        Search();
}

void CVelSearchEdit::keyPressEvent(QKeyEvent* event)
{
    if (std::find(kMoveKeys.begin(), kMoveKeys.end(), event->key()) != kMoveKeys.end()) {
        HideTip();
        QKeyEvent moved(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(m_pGrid, &moved);
        return;
    }
    m_dwLastKeyTime = ticks_();
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape: HideTip(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The search runs first so that the grid stands on the found record when Enter reaches it.
        // Enter is posted, not sent, and is handled after this edit has closed.
        Search();
        HideTip();
        QCoreApplication::postEvent(m_pGrid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return;
    case Qt::Key_Backspace:
        // The completion goes first, then the last typed character.
        if (hasSelectedText())
            del();
        // With "Pi" typed and "ekarnia" selected behind it, del leaves "Pi" and the key itself
        // then leaves "P".
        typeCharacter(event);
        return;
    default: break;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (IgnoreAction(text.at(0)))
        return;
    typeCharacter(event);
}

void CVelSearchEdit::typeCharacter(QKeyEvent* event)
{
    // Painting stays off until the text, the size and a possible immediate search are done, so the
    // steps between are not seen.
    setUpdatesEnabled(false);
    m_bSearchPending = true;
    QLineEdit::keyPressEvent(event);
    ROWCOL row = 0;
    ROWCOL column = 0;
    if (m_pGrid->GetCurrentCell(row, column))
        MoveEditToCell(row, column);
    if (!(m_nSearchFlags & 1))
        Search();
    setUpdatesEnabled(true);
    update();
}

bool CVelSearchEdit::IgnoreAction(QChar character)
{
    // With nothing selected the selection is the caret, as an edit reports it.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString shown = text();
    if (start < 0 || start >= shown.size() || shown.at(start).toLower() != character.toLower())
        return false;
    const int end = start + static_cast<int>(selectedText().size());
    // The selection is set from its end backwards, which leaves the caret at its start. In
    // "Piekarnia" with 2 letters typed, start is 2 and end is 9; typing "e" calls setSelection(9,
    // -6), which selects from 3 on.
    setSelection(end, start + 1 - end);
    return true;
}

void CVelSearchEdit::Search()
{
    const std::string typed = text().toStdString();
    ROWCOL row = 0;
    ROWCOL column = 0;
    // When nothing is found, row and column stay at the current cell, and the text is still
    // compared with and replaced by that cell's value.
    m_pGrid->GetCurrentCell(row, column);
    ROWCOL found = 0;
    if (GetRowFromText(typed, found)) {
        row = found;
        if (m_pGrid->RowsSelectable()) {
            m_pGrid->SelectRowCol(row, column);
        } else {
            m_pGrid->RedrawRow(row);
            m_pGrid->SetCurrentCell(row, column);
        }
        m_pGrid->scrollTo(m_pGrid->currentIndex());
    }
    CombineEditWithCell(text(), cellText(row, column));
    MoveEditToCell(row, column);
    m_bSearchPending = false;
    m_dwLastKeyTime = ticks_();
}

bool CVelSearchEdit::GetRowFromText(const std::string& text, unsigned long& row)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, the early return and an exception included.
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    long sortId = 0;
    BOOL ascending = TRUE;
    if (!m_pGrid->GetSortInfo(sortId, ascending) || sortId == 0)
        return false;
    CVelGridPos position(m_pGrid, m_pGrid->GetColFromColumnIdWoH(sortId));
    return position.IncrementalFind(text.c_str(), ascending) && position.GetRow(row);
}

void CVelSearchEdit::CombineEditWithCell(const QString& typed, const QString& cell)
{
    const QString typedLower = typed.toLower();
    const QString cellLower = cell.toLower();
    // For "pi" against "Piekarnia" matching is 2, and the edit takes the cell's spelling with the
    // last 7 letters selected. For "px" it is 1: a beep sounds and the "x" is lost, as the cell's
    // value replaces the text.
    int matching = 0;
    while (matching < typedLower.size() && matching < cellLower.size() && typedLower[matching] == cellLower[matching])
        ++matching;
    if (matching < typedLower.size())
        MessageBeepWarning();
    setText(cell);
    setSelection(static_cast<int>(cell.size()), -(static_cast<int>(cell.size()) - matching));
}

int CVelSearchEdit::GetTextWidth(const QString& text) const
{
    // The extra "W" leaves room for one more wide letter, so the next key need not scroll the
    // text.
    const QFontMetrics metrics(font());
    return std::min(metrics.horizontalAdvance(text) + metrics.horizontalAdvance('W'), kMaxTextWidth);
}

int CVelSearchEdit::frameAndMarginsWidth() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    // The first difference is what the style takes for the frame. To it come the 15 pixels of
    // right margin and 2 on either side of the text, 19 in all.
    return width() - contents.width() + margins.left() + margins.right() + 2 * kLineEditInnerMargin;
}

void CVelSearchEdit::MoveEditToCell(unsigned long row, unsigned long column)
{
    QString shown = text();
    if (const qsizetype lineEnd = shown.indexOf(QRegularExpression("[\r\n]")); lineEnd > 0)
        shown.truncate(lineEnd);
    const QModelIndex index = m_pGrid->model()->index(static_cast<int>(row) - 1, static_cast<int>(column) - 1);
    QRect cell = m_pGrid->visualRect(index);
    // The rectangle is relative to the viewport; this shifts it to the grid, and mapToGlobal below
    // turns it into the screen position a pop-up needs.
    cell.translate(m_pGrid->viewport()->pos());
    // The text and its "W" get their room inside the edit's frame and margins.
    const int right = std::max(cell.right(), cell.left() + GetTextWidth(shown) + frameAndMarginsWidth()) - 1;
    const QRect placed(QPoint(cell.left(), cell.top()), QPoint(right, cell.bottom() - 1));
    setGeometry(QRect(m_pGrid->mapToGlobal(placed.topLeft()), placed.size()));
    raise();
    // Read before setText, which drops the selection and moves the caret to the end.
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().size());
    const int cursor = cursorPosition();
    if (shown.size() > kShownCharacters)
        shown.truncate(kShownCharacters);
    if (shown != text())
        setText(shown);
    if (start >= 0)
        setSelection(start + length, -length);
    else
        setCursorPosition(std::min(cursor, static_cast<int>(shown.size())));
}

QString CVelSearchEdit::cellText(unsigned long row, unsigned long column) const
{
    // The grid counts rows and columns from 1 and the model from 0, so cell (3, 1) is index (2,
    // 0).
    return m_pGrid->model()->index(static_cast<int>(row) - 1, static_cast<int>(column) - 1).data().toString();
}

} // namespace qx::controls
