#include "platform/ui/dialog.h"

#include "platform/ui/accelerator.h"
#include "platform/ui/guard.h"
#include "platform/ui/window.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace qx::ui {

namespace {

constexpr DWORD kNoPrefix = 0x80; // SS_NOPREFIX: the static shows "&" as it stands

// A label's "&" letter moves the focus to the next control that takes the focus, as a static's
// mnemonic does; with that buddy the label shows the letter underlined instead of the "&". A group
// box's letter does the same.
void bindLabelMnemonics(const std::vector<DialogItem>& items, const std::vector<QWidget*>& controls)
{
    for (std::size_t k = 0; k < controls.size(); ++k) {
        auto* label = qobject_cast<QLabel*>(controls[k]);
        auto* box = qobject_cast<QGroupBox*>(controls[k]);
        if (label && (!label->text().contains(u'&') || (items[k].style & kNoPrefix)))
            continue;
        if (!label && (!box || !box->title().contains(u'&')))
            continue;
        for (std::size_t next = k + 1; next < controls.size(); ++next)
            if (controls[next] && !qobject_cast<QLabel*>(controls[next]) && (items[next].style & WS_TABSTOP)) {
                if (label)
                    label->setBuddy(controls[next]);
                else
                    setGroupBoxBuddy(box, controls[next]);
                break;
            }
    }
}

bool takesTabFocus(const QWidget* control, const QWidget* window)
{
    return (control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(window);
}

void logEndedByError(std::exception_ptr error)
{
    qWarning("Okno dialogowe zamknięte z powodu błędu: %s", describeException(error));
}

} // namespace

Dialog::Dialog(QWidget* parent) : WindowT<QDialog>(parent)
{
    setWindowClass(this, "#32770");
    onCommand(IDOK, [this] { onOK(); });
    onCommand(IDCANCEL, [this] { onCancel(); });
}

Dialog::Dialog(DialogTemplate dialogTemplate, QWidget* parent) : Dialog(parent)
{
    template_ = std::move(dialogTemplate);
}

Dialog::~Dialog()
{
    popModalDialog(this);
}

DialogUnits Dialog::units() const
{
    return DialogUnits(font());
}

QWidget* Dialog::item(int id) const
{
    return dialogItem(this, id);
}

bool Dialog::createWindow()
{
    if (created_)
        return false;
    QFont dialogFont = QApplication::font();
    dialogFont.setPointSize(template_.pointSize);
    setFont(dialogFont);
    const DialogUnits du(dialogFont);
    setWindowTitle(QString::fromStdString(template_.caption));
    if (template_.style & WS_CHILD)
        setWindowFlags(Qt::Widget);
    else if (template_.style & WS_MAXIMIZEBOX)
        setWindowFlag(Qt::WindowMaximizeButtonHint);
    if (!(template_.style & WS_CHILD)) {
        if (template_.exStyle & WS_EX_TOOLWINDOW)
            setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
        if (template_.exStyle & WS_EX_TOPMOST)
            setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    const QSize size(du.toPixelsX(template_.size.width()), du.toPixelsY(template_.size.height()));
    if (template_.style & WS_THICKFRAME)
        resize(size);
    else if (!size.isEmpty())
        setFixedSize(size);
    setWindowStyle(this, template_.style);
    if (template_.exStyle)
        setWindowExStyle(this, template_.exStyle);
    std::vector<QWidget*> controls;
    controls.reserve(template_.items.size());
    for (const DialogItem& item : template_.items)
        controls.push_back(qx::ui::createWindow(item.className, item.text, item.style | WS_CHILD, item.exStyle,
                                                du.toPixels(item.rect), this, item.id));
    bindLabelMnemonics(template_.items, controls);
    created_ = true;
    ending_ = false;
    // The creation hooks attach their behaviours now, before the dialog initialises itself. A dialog
    // polished before (created again, or a page whose sheet was already shown) polishes only new
    // children that are asked for themselves.
    ensurePolished();
    for (QWidget* control : controls)
        control->ensurePolished();
    const bool defaultFocus = onInitDialog();
    initPlacedFocus_ = !defaultFocus;
    return defaultFocus;
}

void Dialog::focusAsOpenedPage()
{
    QWidget* top = window();
    if (QWidget* focused = top->focusWidget();
        initPlacedFocus_ && focused && isAncestorOf(focused) && takesTabFocus(focused, top))
        return;
    // The focus chain runs through the whole window; the page's controls come in it in tab order.
    for (QWidget* control = nextInFocusChain(); control && control != this; control = control->nextInFocusChain())
        if (isAncestorOf(control) && takesTabFocus(control, top)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
}

void Dialog::followInTabOrder(QWidget* before)
{
    QWidget* top = window();
    if (!before || before->window() != top || top == this)
        return;
    // The page's controls follow in the order of its windows, as a dialog's tab order is that of its
    // template: the focus chain may have put a control made again later (a replaced combo) last.
    QWidget* previous = before;
    for (QWidget* control : childWindows(this))
        if (control->focusPolicy() & Qt::TabFocus) {
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
}

void Dialog::destroyControls()
{
    // The focused control loses the focus while it is whole: a control destroyed with the focus
    // would see its focus-out event half destroyed.
    if (QWidget* focused = focusWidget(); focused && focused != this)
        focused->clearFocus();
    // Deleting a control may delete others with it (windows it owns), so each is looked at only
    // while it still exists.
    std::vector<QPointer<QWidget>> children;
    for (QWidget* child : childWindows(this))
        children.emplace_back(child);
    for (const QPointer<QWidget>& child : children) {
        if (!child)
            continue;
        // A dialog placed inside this one belongs to whoever made it (often a member of the
        // outer dialog's object): its window goes, the object stays.
        if (auto* nested = dynamic_cast<Dialog*>(child.data())) {
            nested->destroyWindow();
            nested->hide();
            nested->setParent(nullptr);
            continue;
        }
        delete child.data();
    }
    created_ = false;
}

int Dialog::doModal()
{
    pushModalDialog(this);
    inModalLoop_ = true;
    int result = -1;
    try {
        createWindow();
        result = ending_ ? this->result() : exec();
    } catch (...) {
        result = modalResultForException(std::current_exception());
        logEndedByError(std::current_exception());
    }
    inModalLoop_ = false;
    popModalDialog(this);
    const bool hadKeyboard = !QApplication::activeWindow() || QApplication::activeWindow() == this;
    hide();
    if (hadKeyboard)
        returnKeyboardToOwner(parentWidget());
    destroyWindow();
    return result;
}

void Dialog::destroyWindow()
{
    if (!created_)
        return;
    onDestroy();
    destroyControls();
}

bool Dialog::create(QWidget* parent)
{
    if (created_)
        return false;
    setParent(parent, (template_.style & WS_CHILD) ? Qt::Widget : Qt::Dialog);
    createWindow();
    if (template_.style & WS_VISIBLE)
        show();
    return true;
}

void Dialog::endDialog(int result)
{
    ending_ = true;
    if (inModalLoop_)
        QDialog::done(result);
    else {
        setResult(result);
        hide();
    }
}

int Dialog::modalResultForException(std::exception_ptr)
{
    return -1;
}

void Dialog::endModalOnException(std::exception_ptr error)
{
    logEndedByError(error);
    endDialog(modalResultForException(error));
}

void Dialog::onOK()
{
    endDialog(IDOK);
}

void Dialog::onCancel()
{
    endDialog(IDCANCEL);
}

void Dialog::accept()
{
    guarded(this, [this] { sendMessage(this, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); });
}

void Dialog::reject()
{
    guarded(this, [this] { sendMessage(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); });
}

void Dialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

bool Dialog::leavesKeyToControl(QWidget* target, const QKeyEvent& key)
{
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || target == this || !isAncestorOf(target))
        return false;
    const int virtualKey = virtualKeyFromQt(key.key());
    return virtualKey != 0 && (sendMessage(target, WM_GETDLGCODE, static_cast<WPARAM>(virtualKey), 0) & DLGC_WANTALLKEYS);
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    // A dialog placed inside another window (a band, a page) is not ended by Enter or Escape: they
    // go on to the window around it, a sheet's OK and Cancel.
    const bool dialogKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape;
    if (!isWindow() && dialogKey && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    // Enter is IDOK unless a default button takes it, as Windows dialogs have IDOK as default id.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible()) {
                if (button->isEnabled())
                    button->click();
                return;
            }
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qx::ui
