/*
 * Completes the text of a line edit from a table column and keeps the identifier of the row found.
 * A key passes through OnKeyDown to the edit, AfterChange compares the text before and after it,
 * and Reset drops the old identifiers and starts a timer whose message runs Search. Locate queries
 * and writes the completed text; the identifier waits in m_vFoundId until Commit makes it m_vId
 * and tells the parent. Init must come first, as Locate finds nothing without a connection.
 */
#include "controls/cells/distinctsub.h"

#include "controls/cells/cellwindow.h"
#include "controls/cells/sensesub.h"
#include "controls/core/windowhelpers.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/ado/identifier.h"
#include "platform/base/error.h"
#include "platform/ui/accelerator.h"
#include "platform/ui/timer.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

namespace qx::controls {

namespace {

// The text as a LIKE pattern that matches it literally.
std::string escapeLike(const std::string& text)
{
    std::string result;
    for (char c : text) {
        // Backslash is ILIKE's default escape character, so a typed one is escaped too: 50%_a
        // becomes 50\%\_a.
        if (c == '\\' || c == '%' || c == '_')
            result += '\\';
        result += c;
    }
    return result;
}

} // namespace

void CVelDistinctSub::SetId(const qx::com::Variant& id)
{
    if (!qx::com::exactlyEqual(id, m_vId).value_or(false))
        m_vId = id;
}

void CVelDistStringSub::Init(IDispatch* connection, const char* idField, const char* textField, const char* from,
                             const char* where)
{
    m_pConn = qx::ado::connectionOf(connection);
    m_strIdField = idField ? idField : "";
    m_strTextField = textField ? textField : "";
    m_strFrom = from ? from : "";
    m_strWhere = where ? where : "";
}

std::string CVelDistStringSub::GetSQL() const
{
    // The names are quoted, but m_strFrom and m_strWhere go in as raw SQL, so an extra condition
    // has to bring its own AND. ORDER BY with LIMIT 1 gives the first match in text order.
    const std::string id = qx::ado::quotedObjectName(m_strIdField);
    const std::string text = qx::ado::quotedObjectName(m_strTextField);
    return "SELECT " + id + ", " + text + " FROM " + m_strFrom + " WHERE " + text + " ILIKE ? " + m_strWhere +
           " ORDER BY " + text + " ASC LIMIT 1";
}

std::string CVelDistStringSub::GetSQL(const qx::com::Variant& id) const
{
    const std::string idField = qx::ado::quotedObjectName(m_strIdField);
    const long value = id.converted(VT_I4).get<VT_I4>();
    return "SELECT " + idField + ", " + qx::ado::quotedObjectName(m_strTextField) + " FROM " + m_strFrom + " WHERE " +
           idField + "=" + std::to_string(value);
}

// Typed Kow is searched as Kow%; after a deletion as plain Kow, which matches only that whole
// value, case aside.
std::string CVelDistStringSub::SearchParameter(const std::string& typed) const
{
    // After a deletion the text is looked up whole, so the part removed is not completed again.
    return escapeLike(typed) + (m_bExact ? "" : "%");
}

bool CVelDistStringSub::Locate(qx::com::Variant& id, qx::com::Variant& text)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(GetHwnd());
    const std::string typed = edit->text().toStdString();
    if (typed.empty() || !m_pConn)
        return false;
    try {
        auto command = qx::ado::Command::create();
        command->setActiveConnection(m_pConn);
        command->setCommandText(GetSQL());
        command->parameters().append(
            qx::ado::Command::createParameter("text", qx::ado::adVarChar, qx::ado::adParamInput, 0, SearchParameter(typed)));
        const auto rows = command->execute();
        if (!rows || (rows->bof() && rows->eof()))
            return false;
        id = rows->fields().item(0L).value();
        text = rows->fields().item(1L).value();
    } catch (const qx::base::Error&) {
        return false; // a lost connection or a table that is not there: no completion
    }
    const QString found = QString::fromStdString(text.isNull() ? std::string() : text.toText());
    const int typedLength = static_cast<int>(QString::fromStdString(typed).size());
    edit->setText(found);
    // Positions count QString units, not bytes. Kow completed to Kowalski selects 5 units from
    // position 3, so the next key replaces alski.
    edit->setSelection(typedLength, static_cast<int>(found.size()) - typedLength);
    // setText has just cleared the modified flag.
    edit->setModified(true);
    return true;
}

// Both identifiers go at once, before the pause has passed: the parent learns that a committed
// value no longer fits the text without waiting for a search.
void CVelDistStringSub::Reset()
{
    m_vFoundId = qx::com::Variant::null();
    OnSetId(qx::com::Variant::null());
    m_nTimer = qx::ui::setTimer(GetHwnd(), DISTINCT_TIMER_ID, m_nTimerDelay);
}

void CVelDistStringSub::Search()
{
    qx::com::Variant id;
    qx::com::Variant text;
    if (Locate(id, text))
        m_vFoundId = id;
}

void CVelDistStringSub::OnSetId(const qx::com::Variant& id)
{
    if (qx::com::exactlyEqual(id, m_vId).value_or(false))
        return;
    // Commit passes m_vFoundId itself by reference, so it must be copied before the next line
    // clears it; the other order would commit null.
    m_vId = id;
    m_vFoundId = qx::com::Variant::null();
    QWidget* edit = GetHwnd();
    if (edit && edit->parentWidget())
        CmdNotifyWnd(edit, edit->parentWidget(), EN_IDCHANGED);
}

void CVelDistStringSub::OnSetFoundId(const qx::com::Variant& id)
{
    if (id.isNull()) {
        // No search finished since the last change: one now, at once.
        qx::com::Variant found;
        qx::com::Variant text;
        if (Locate(found, text))
            OnSetId(found);
    } else {
        OnSetId(id);
    }
    qobject_cast<QLineEdit*>(GetHwnd())->selectAll();
}

void CVelDistStringSub::AfterChange(const std::string& beforeText, const std::string& afterText, bool deletion)
{
    const QString before = QString::fromStdString(beforeText);
    const QString after = QString::fromStdString(afterText);
    if (after == before)
        return;
    m_bExact = deletion;
    // With Kowalski shown and alski selected, typing A leaves KowA, which equals the first 4 units
    // of the old text but for case: Kowalski returns with lski selected. Typing n leaves Kown and
    // starts a new search.
    const bool continuation = !deletion && after.size() <= before.size() &&
                              before.left(after.size()).compare(after, Qt::CaseInsensitive) == 0;
    if (!continuation) {
        Reset();
        return;
    }
    // The character matched the completed part: the completion stays, no new search.
    QLineEdit* edit = qobject_cast<QLineEdit*>(GetHwnd());
    edit->setText(before);
    edit->setSelection(static_cast<int>(after.size()), static_cast<int>(before.size() - after.size()));
    edit->setModified(true);
}

bool CVelDistStringSub::OnKeyDown(QKeyEvent* key)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(GetHwnd());
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        Commit();
        return true;
    }
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Commits before the focus moves, since FocusOut drops m_vFoundId.
        Commit();
        return false; // the focus still moves on
    }
    const std::string before = edit->text().toStdString();
    CSubclassWnd::windowProc(key);
    AfterChange(before, edit->text().toStdString(), key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete);
    return true;
}

bool CVelDistStringSub::windowProc(QEvent* event)
{
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_TIMER) {
        const bool handled = CSubclassWnd::windowProc(event);
        // The timer is stopped before the search, so one pause in typing runs one query.
        if (m_nTimer && m->wParam == m_nTimer) {
            qx::ui::killTimer(GetHwnd(), m_nTimer);
            m_nTimer = 0;
            Search();
        }
        return handled;
    }
    if (auto* m = qx::ui::asMessage(event); m && m->message == WM_GETDLGCODE) {
        // Enter in a dialog reaches the edit and commits, instead of the keys of the windows around.
        const bool handled = CSubclassWnd::windowProc(event);
        if (m->wParam != static_cast<WPARAM>(VK_RETURN))
            return handled;
        m->result |= DLGC_WANTALLKEYS;
        m->handled = true;
        return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        // OnKeyDown answers false only for Tab and Backtab, which are delivered here; the other
        // keys it has already passed to the edit or used up, so none arrives twice.
        return OnKeyDown(static_cast<QKeyEvent*>(event)) || CSubclassWnd::windowProc(event);
    case QEvent::FocusOut:
        // Leaving the edit without Enter commits nothing.
        m_vFoundId = qx::com::Variant::null();
        break;
    default:
        break;
    }
    return CSubclassWnd::windowProc(event);
}

} // namespace qx::controls
