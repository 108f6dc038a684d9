#include "controls/cells/gridvaluecells.h"

#include "controls/cells/cellwindow.h"
#include "controls/cells/currencyedit.h"
#include "controls/cells/dateedit.h"
#include "controls/cells/gridcell_delegate.h"
#include "controls/core/localeinfo.h"
#include "controls/views/subclassfind.h"
#include "controls/views/sysinfo.h"
#include "platform/ui/window.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>

#include <cstdlib>

namespace qx::controls {

namespace {

constexpr DWORD kCellStyle = WS_CHILD | ES_AUTOHSCROLL;

// Keys that move to the next row or column of the grid instead of changing the field.
bool isRowMove(const QKeyEvent& key)
{
    const bool alt = key.modifiers() & Qt::AltModifier;
    return !alt && (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown);
}

} // namespace

bool CNoContextMenuSub::windowProc(QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        event->accept();
        return true;
    }
    return CSubclassWnd::windowProc(event);
}

void CNoContextMenuSub::Ensure(QWidget* window)
{
    if (window && !FindSubclass<CNoContextMenuSub>(window))
        (new CNoContextMenuSub)->HookWindow(window);
}

// ---- The value control's window as an editor

CValueCellControl::~CValueCellControl()
{
    delete edit_.data();
}

bool CValueCellControl::CreateWindow(const char* className, UINT id)
{
    delete edit_.data();
    edit_ = qobject_cast<QLineEdit*>(qx::ui::createWindow(className, "", kCellStyle, 0, QRect(), nullptr, static_cast<int>(id)));
    if (!edit_)
        return false;
    edit_->setFrame(false);
    edit_->hide();
    // The class procedure hooks the field when it is polished; the cell's objects go on top of it.
    edit_->ensurePolished();
    HookCellObjects();
    // Every change of the field's text after the grid put the value there is the user's.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
        if (!settingValue_)
            NoteModified();
    });
    return true;
}

void CValueCellControl::HookCellObjects()
{
    CNoContextMenuSub::Ensure(edit_);
}

QLineEdit* CValueCellControl::Edit() const
{
    return edit_;
}

QWidget* CValueCellControl::Window()
{
    return edit_;
}

void CValueCellControl::Init(ROWCOL row, ROWCOL column, const CellStyle& style)
{
    CGridCellControl::Init(row, column, style);
    if (!edit_)
        return;
    edit_->ensurePolished();
    HookCellObjects();
    edit_->setFont(CellQFont(style, edit_->font()));
}

void CValueCellControl::SetValue(const std::string& value)
{
    if (!edit_)
        return;
    settingValue_ = true;
    qx::ui::sendMessage(edit_, WM_SETTEXT, 0, qx::ui::toLParam(value.c_str()));
    settingValue_ = false;
}

bool CValueCellControl::GetValue(std::string& value)
{
    if (!IsInit() || !edit_)
        return false;
    // The field's own text: its value in copy form, not what it displays.
    const auto length = static_cast<std::size_t>(qx::ui::sendMessage(edit_, WM_GETTEXTLENGTH, 0, 0));
    std::string buffer(length + 1, '\0');
    qx::ui::sendMessage(edit_, WM_GETTEXT, buffer.size(), qx::ui::toLParam(buffer.data()));
    value = buffer.c_str();
    return true;
}

bool CValueCellControl::GetSelectedText(std::string& text)
{
    text.clear();
    if (edit_)
        text = (edit_->hasSelectedText() ? edit_->selectedText() : edit_->text().mid(edit_->cursorPosition())).toStdString();
    return true;
}

// ---- Amounts

CVelGXCurrEdit::CVelGXCurrEdit(UINT id)
{
    CreateWindow("vel_curredit", id);
}

QWidget* CVelGXCurrEdit::Calculator() const
{
    const CVelCurrencyEdit* amount = Edit() ? FindSubclass<CVelCurrencyEdit>(Edit()) : nullptr;
    return amount ? amount->Calculator() : nullptr;
}

void CVelGXCurrEdit::Init(ROWCOL row, ROWCOL column, const CellStyle& style)
{
    CValueCellControl::Init(row, column, style);
    // The separators attribute is the thousands separator followed by the decimal separator.
    const std::string separators = userAttributeText(style, kAttrCurrencySeparators);
    decimalSeparator_ = separators.size() > 1 ? separators.substr(1) : std::string();
    const std::string decimals = userAttributeText(style, kAttrCurrencyDecimals);
    if (Edit())
        qx::ui::sendMessage(Edit(), WM_VEL_SETTINGS, static_cast<WPARAM>(decimals.empty() ? 2 : std::atoi(decimals.c_str())),
                            qx::ui::toLParam(""));
}

bool CVelGXCurrEdit::GetValue(std::string& value)
{
    if (!CValueCellControl::GetValue(value))
        return false;
    // The field writes the locale's numeric separator; the column's amounts use the monetary one.
    const std::string numeric = CLocaleInfo::GetSymNumSep();
    if (decimalSeparator_.empty() || numeric.empty() || numeric == decimalSeparator_)
        return true;
    for (std::size_t at = value.find(numeric); at != std::string::npos; at = value.find(numeric, at + decimalSeparator_.size()))
        value.replace(at, numeric.size(), decimalSeparator_);
    return true;
}

CGridCellControl::EditorKey CVelGXCurrEdit::OnEditorKey(const QKeyEvent& key)
{
    const bool alt = key.modifiers() & Qt::AltModifier;
    switch (key.key()) {
    case Qt::Key_F4: return EditorKey::Editor;
    case Qt::Key_Up:
    case Qt::Key_Down: return alt ? EditorKey::Editor : EditorKey::Grid;
    default: return isRowMove(key) ? EditorKey::Grid : EditorKey::Default;
    }
}

// ---- Dates

CVelGXDateTimeCtrl::CVelGXDateTimeCtrl(UINT id)
{
    CreateWindow("vel_dateedit", id);
}

void CVelGXDateTimeCtrl::HookCellObjects()
{
    CValueCellControl::HookCellObjects();
    // Hooked after the calendar button, the spin stands left of it.
    if (Edit() && !FindSubclass<CVelSpinGadgetSub>(Edit()))
        (new CVelSpinGadgetSub)->HookWindow(Edit());
    // In a cell the calendar's button is drawn as the spin beside it is: a raised button of its own.
    if (CVelDateEdit* date = Edit() ? FindSubclass<CVelDateEdit>(Edit()) : nullptr)
        date->CalendarButton().SetGadgetLook(true);
}

void CVelGXDateTimeCtrl::SetValue(const std::string& value)
{
    CValueCellControl::SetValue(std::string());
    CValueCellControl::SetValue(value);
}

QWidget* CVelGXDateTimeCtrl::Calendar() const
{
    const CVelDateEdit* date = Edit() ? FindSubclass<CVelDateEdit>(Edit()) : nullptr;
    return date ? date->Calendar() : nullptr;
}

QRect CVelGXDateTimeCtrl::EditorRect(const QRect& cell) const
{
    const QLineEdit* field = Edit();
    if (!field)
        return cell;
    const int needed = field->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + field->textMargins().left() +
                       field->textMargins().right() + 8;
    QRect rect = cell;
    if (rect.width() < needed)
        rect.setWidth(needed);
    return rect;
}

CGridCellControl::EditorKey CVelGXDateTimeCtrl::OnEditorKey(const QKeyEvent& key)
{
    switch (key.key()) {
    // Up and Down step the active part, as the spin does; Left and Right move between the parts.
    case Qt::Key_F4:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: return EditorKey::Editor;
    default: return isRowMove(key) ? EditorKey::Grid : EditorKey::Default;
    }
}

// ---- The spin

CVelSpinGadgetSub::CVelSpinGadgetSub()
{
    Setup(QPixmap(), 0, "", 0, false, false, false);
}

bool CVelSpinGadgetSub::windowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        // The edit paints itself, then the spin goes over its strip instead of a button.
        const bool handled = CSubclassWnd::windowProc(event);
        paint();
        return handled;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QRect strip = ButtonRect();
        if (mouse->button() != Qt::LeftButton || !strip.contains(mouse->position().toPoint()) || !GetHwnd()->isEnabled() ||
            IsReadOnlyWindow(GetHwnd()))
            break;
        if (!GetHwnd()->hasFocus())
            GetHwnd()->setFocus(Qt::MouseFocusReason);
        const bool up = mouse->position().y() < strip.top() + strip.height() / 2;
        state_ = up ? 1 : 2;
        GetHwnd()->update(strip);
        step(up);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (state_ == 0)
            break;
        state_ = 0;
        GetHwnd()->update(ButtonRect());
        return true;
    default: break;
    }
    return CVelEditBtnSub::windowProc(event);
}

// The date field steps its active part by its own arrow keys.
void CVelSpinGadgetSub::step(bool up)
{
    QKeyEvent key(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(GetHwnd(), &key);
}

// The face fills the strip; the halves are the two parts of a spin button, each sunken while held.
void CVelSpinGadgetSub::paint()
{
    const QRect strip = ButtonRect();
    if (strip.isEmpty())
        return;
    QPainter painter(GetHwnd());
    painter.fillRect(strip, GetSysColor(COLOR_BTNFACE));
    const int middle = strip.top() + strip.height() / 2;
    const QRect halves[2] = {QRect(strip.left(), strip.top(), strip.width(), middle - strip.top()),
                             QRect(strip.left(), middle, strip.width(), strip.bottom() - middle + 1)};
    const bool enabled = GetHwnd()->isEnabled() && !IsReadOnlyWindow(GetHwnd());
    for (int part = 0; part < 2; ++part) {
        const QRect half = halves[part].adjusted(0, 0, -1, -1);
        const bool pressed = state_ & (1 << part);
        painter.setPen(GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_3DHILIGHT));
        painter.drawLine(half.topLeft(), half.topRight());
        painter.drawLine(half.topLeft(), half.bottomLeft());
        painter.setPen(GetSysColor(pressed ? COLOR_3DHILIGHT : COLOR_BTNSHADOW));
        painter.drawLine(half.bottomLeft(), half.bottomRight());
        painter.drawLine(half.topRight(), half.bottomRight());
        const QPoint centre = half.center() + (pressed ? QPoint(1, 1) : QPoint());
        const int reach = std::max(1, std::min(half.width() / 4, half.height() / 2 - 1));
        QPolygon arrow;
        if (part == 0)
            arrow << QPoint(centre.x() - reach, centre.y() + reach / 2) << QPoint(centre.x() + reach, centre.y() + reach / 2)
                  << QPoint(centre.x(), centre.y() - reach / 2 - (reach % 2));
        else
            arrow << QPoint(centre.x() - reach, centre.y() - reach / 2) << QPoint(centre.x() + reach, centre.y() - reach / 2)
                  << QPoint(centre.x(), centre.y() + reach / 2 + (reach % 2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(enabled ? QColor(Qt::black) : GetSysColor(COLOR_GRAYTEXT));
        painter.drawPolygon(arrow);
    }
}

} // namespace qx::controls
