#include "platform/ui/window.h"

#include "platform/ui/message.h"
#include "platform/ui/guard.h"
#include "platform/base/textcase.h"
#include "platform/ui/datetimepicker.h"
#include "platform/ui/updown.h"

#include <QtCore/QCollator>
#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <deque>
#include <map>

namespace qx::ui {

namespace {

constexpr const char* classProperty = "qxWindowClass";
constexpr const char* idProperty = "qxControlId";
constexpr const char* styleProperty = "qxStyle";
constexpr const char* exStyleProperty = "qxExStyle";

// Qt widgets that stand for the standard classes, most specific first. Widgets created through
// createWindow carry their class explicitly; this table names the ones Qt builds inside others
// (a combo's edit and drop-down list, a view's header), as Windows creates such children too.
struct QtClassName {
    const char* qtClass;
    const char* windowClass;
};
constexpr QtClassName qtClassNames[] = {
    {"QDialog", "#32770"},
    {"QLineEdit", "Edit"},
    {"QPlainTextEdit", "Edit"},
    {"QTextEdit", "Edit"},
    {"QKeySequenceEdit", "msctls_hotkey32"},
    {"QGroupBox", "Button"},
    {"QAbstractButton", "Button"},
    {"QComboBox", "ComboBox"},
    {"QHeaderView", "SysHeader32"},
    {"QTreeView", "SysTreeView32"},
    {"QTableView", "SysListView32"},
    {"QListView", "ListBox"},
    {"QLabel", "Static"},
    {"QTabBar", "SysTabControl32"},
    {"QProgressBar", "msctls_progress32"},
    {"QSlider", "msctls_trackbar32"},
    {"QScrollBar", "ScrollBar"},
    {"QStatusBar", "msctls_statusbar32"},
    {"QToolBar", "ToolbarWindow32"},
};

// An edit's completion list: a list view that is a popup of its own. It is no list box: a list
// box's chain would take the keys typed over it before its completer hands them to the edit.
bool isCompletionList(const QWidget* widget)
{
    return widget->isWindow() && widget->windowType() == Qt::Popup;
}

// Window-class names compare without regard to case, as Windows compares them.
using ClassRegistry = std::map<std::string, WindowClassInfo, qx::base::NoCaseLess>;
ClassRegistry& classRegistry();

} // namespace

bool isComboDropDown(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return parent && qstrcmp(parent->metaObject()->className(), "QComboBoxPrivateContainer") == 0;
}

std::string windowClass(const QWidget* widget)
{
    if (!widget)
        return {};
    const QVariant explicitClass = widget->property(classProperty);
    if (explicitClass.isValid())
        return explicitClass.toString().toStdString();
    if (widget->inherits("QListView") && isComboDropDown(widget))
        return "ComboLBox";
    if (widget->inherits("QListView") && isCompletionList(widget))
        return {};
    for (const auto& entry : qtClassNames)
        if (widget->inherits(entry.qtClass))
            return entry.windowClass;
    return {};
}

void setWindowClass(QWidget* widget, const std::string& className)
{
    widget->setProperty(classProperty, QString::fromStdString(className));
}

int controlId(const QWidget* widget)
{
    return widget ? widget->property(idProperty).toInt() : 0;
}

void setControlId(QWidget* widget, int id)
{
    widget->setProperty(idProperty, id & 0xFFFF);
}

std::vector<QWidget*> childWindows(const QWidget* parent)
{
    std::vector<QWidget*> children;
    if (!parent)
        return children;
    for (QObject* child : parent->children())
        if (child->isWidgetType())
            children.push_back(static_cast<QWidget*>(child));
    return children;
}

QWidget* dialogItem(const QWidget* parent, int id)
{
    const int wanted = id & 0xFFFF;
    for (QWidget* child : childWindows(parent))
        if (controlId(child) == wanted)
            return child;
    return nullptr;
}

QWidget* findDescendant(const QWidget* parent, int id)
{
    const int wanted = id & 0xFFFF;
    std::deque<const QWidget*> queue{parent};
    while (!queue.empty()) {
        const QWidget* current = queue.front();
        queue.pop_front();
        for (QWidget* child : childWindows(current)) {
            if (controlId(child) == wanted)
                return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}

const QCollator& sortedBoxOrder()
{
    static const QCollator order = [] {
        QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    return order;
}

DWORD windowStyle(const QWidget* widget)
{
    DWORD style = widget->property(styleProperty).toUInt();
    // Enabled and visible state live in Qt; the bits follow them.
    style = widget->isEnabled() ? style & ~WS_DISABLED : style | WS_DISABLED;
    style = widget->isVisibleTo(widget->parentWidget()) && !widget->isHidden() ? style | WS_VISIBLE
                                                                                : style & ~WS_VISIBLE;
    return style;
}

void setWindowStyle(QWidget* widget, DWORD style)
{
    widget->setProperty(styleProperty, static_cast<uint>(style & ~(WS_DISABLED | WS_VISIBLE)));
    const bool enable = !(style & WS_DISABLED);
    if (widget->isEnabled() != enable)
        widget->setEnabled(enable);
}

DWORD windowExStyle(const QWidget* widget)
{
    return widget->property(exStyleProperty).toUInt();
}

void setWindowExStyle(QWidget* widget, DWORD exStyle)
{
    widget->setProperty(exStyleProperty, static_cast<uint>(exStyle));
}

int visualStyle(const QWidget* widget)
{
    return widget ? widget->property(visualStyleProperty).toInt() : 0;
}

void setVisualStyle(QWidget* widget, int style)
{
    widget->setProperty(visualStyleProperty, style);
}

void removeVisualStyle(QWidget* widget)
{
    widget->setProperty(visualStyleProperty, QVariant());
}

std::string windowText(const QWidget* widget)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text().toStdString();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->toPlainText().toStdString();
    if (auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->toPlainText().toStdString();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().toStdString();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title().toStdString();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().toStdString();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText().toStdString();
    return widget ? widget->windowTitle().toStdString() : std::string();
}

void setWindowText(QWidget* widget, const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        edit->setPlainText(value);
    else if (auto* edit = qobject_cast<QTextEdit*>(widget))
        edit->setPlainText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(value);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        combo->setEditText(value);
    else if (widget)
        widget->setWindowTitle(value);
}

bool registerWindowClass(const std::string& name, WindowClassInfo info)
{
    return classRegistry().emplace(name, std::move(info)).second;
}

bool isWindowClassRegistered(const std::string& name)
{
    return findWindowClass(name) != nullptr;
}

const WindowClassInfo* findWindowClass(const std::string& name)
{
    auto& registry = classRegistry();
    const auto it = registry.find(name);
    return it == registry.end() ? nullptr : &it->second;
}

QWidget* createWindow(const std::string& className, const std::string& text, DWORD style, DWORD exStyle,
                      const QRect& rect, QWidget* parent, int id)
{
    const WindowClassInfo* info = findWindowClass(className);
    if (!info || !info->create)
        return nullptr;
    QWidget* widget = info->create(parent, style);
    setWindowClass(widget, className);
    setControlId(widget, id);
    setWindowExStyle(widget, exStyle);
    setWindowStyle(widget, style);
    if (!text.empty())
        setWindowText(widget, text);
    QRect geometry = rect;
    // A combo box's height in a template includes its drop-down list.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        geometry.setHeight(std::min(rect.height(), combo->sizeHint().height()));
    widget->setGeometry(geometry);
    if (auto* upDown = dynamic_cast<UpDown*>(widget))
        upDown->alignWithBuddy();
    if (parent && (style & WS_CHILD) && !(style & WS_VISIBLE))
        widget->hide();
    return widget;
}

namespace {

// Tells the parent of a user action as WM_COMMAND with the control id and a notification code.
void notifyParentCommand(QWidget* control, UINT code)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    guarded(control, [&] {
        sendMessage(parent, WM_COMMAND, MAKEWPARAM(controlId(control), code), toLParam(control));
    });
}

void notifyParent(QWidget* control, UINT code)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    NMHDR header{control, static_cast<std::uintptr_t>(controlId(control)), code};
    guarded(control, [&] { sendMessage(parent, WM_NOTIFY, header.idFrom, toLParam(&header)); });
}

// An edit tells its parent when it gets and loses the keyboard focus, after its own handling, as
// an edit control does (EN_SETFOCUS, EN_KILLFOCUS). A pop-up that takes the keys for a while (a
// menu, a drop-down list) leaves the focus where it was, so it is not told.
template <class Edit>
class FocusNotifyingEdit final : public Edit {
public:
    using Edit::Edit;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        Edit::focusInEvent(event);
        if (event->reason() != Qt::PopupFocusReason)
            notifyParentCommand(this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Edit::focusOutEvent(event);
        if (event->reason() != Qt::PopupFocusReason)
            notifyParentCommand(this, EN_KILLFOCUS);
    }
};

QWidget* createEdit(QWidget* parent, DWORD style)
{
    if (style & ES_MULTILINE) {
        auto* edit = new FocusNotifyingEdit<QPlainTextEdit>(parent);
        edit->setReadOnly(style & ES_READONLY);
        // In a dialog Tab goes on to the next field; a tab character would trap the keyboard here.
        edit->setTabChangesFocus(true);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { notifyParentCommand(edit, EN_CHANGE); });
        return edit;
    }
    auto* edit = new FocusNotifyingEdit<QLineEdit>(parent);
    edit->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD)
        edit->setEchoMode(QLineEdit::Password);
    if (style & ES_RIGHT)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (style & ES_CENTER)
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if (style & ES_NUMBER)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { notifyParentCommand(edit, EN_CHANGE); });
    return edit;
}

// An option button that the arrow keys leave for the next or the previous shown and enabled button
// of its group, choosing it as a click does, as in a Windows dialog: Down and Right go on, Up and
// Left go back, round the group. Tab and Shift+Tab stop at a group once, on its chosen button (the
// first enabled one while none is chosen): the others take the focus only by a click or the arrows.
class OptionButton : public QRadioButton {
public:
    explicit OptionButton(QWidget* parent) : QRadioButton(parent)
    {
        QObject::connect(this, &QAbstractButton::toggled, this, [this] { placeGroupTabStop(); });
    }

protected:
    bool event(QEvent* event) override
    {
        // Polished once the dialog made all its controls, so the whole group is there.
        if (event->type() == QEvent::Polish)
            placeGroupTabStop();
        return QRadioButton::event(event);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            placeGroupTabStop();
        QRadioButton::changeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const int step = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right ? 1
                         : event->key() == Qt::Key_Up || event->key() == Qt::Key_Left  ? -1
                                                                                         : 0;
        if (step != 0 && !(event->modifiers() & ~Qt::KeypadModifier))
            if (QRadioButton* next = neighbour(step)) {
                next->setFocus(Qt::TabFocusReason);
                next->click();
                return;
            }
        QRadioButton::keyPressEvent(event);
    }

private:
    void placeGroupTabStop()
    {
        const auto group = radioGroupOf(this);
        const auto chosen = std::find_if(group.begin(), group.end(),
                                         [](QRadioButton* r) { return r->isChecked() && r->isEnabled(); });
        const auto stop = chosen != group.end()
                              ? chosen
                              : std::find_if(group.begin(), group.end(), [](QRadioButton* r) { return r->isEnabled(); });
        for (auto it = group.begin(); it != group.end(); ++it)
            (*it)->setFocusPolicy(it == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QRadioButton* neighbour(int step)
    {
        const auto group = radioGroupOf(this);
        const auto self = std::find(group.begin(), group.end(), this);
        if (self == group.end())
            return nullptr;
        const auto count = static_cast<std::ptrdiff_t>(group.size());
        const std::ptrdiff_t at = self - group.begin();
        for (std::ptrdiff_t i = 1; i < count; ++i) {
            QRadioButton* other = group[static_cast<std::size_t>(((at + step * i) % count + count) % count)];
            if (other->isEnabled() && other->isVisibleTo(window()))
                return other;
        }
        return nullptr;
    }
};

// A group box whose "&" letter moves the focus to its buddy: a dialog's controls are the dialog's
// children, not the box's, where Qt's own box looks for one. The box's own handler does it, so it
// holds whatever filters the box's window gets.
class GroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
    QPointer<QWidget> buddy;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut && buddy) {
            buddy->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QGroupBox::event(event);
    }
};

// Radio buttons are exclusive within their group, not among all buttons of their parent as Qt
// makes them; an automatic one checks itself when clicked and unchecks the rest of its group.
QAbstractButton* createRadioButton(QWidget* parent, bool automatic)
{
    auto* radio = new OptionButton(parent);
    radio->setAutoExclusive(false);
    if (automatic)
        QObject::connect(radio, &QAbstractButton::clicked, radio, [radio] {
            radio->setChecked(true);
            for (QRadioButton* other : radioGroupOf(radio))
                if (other != radio)
                    other->setChecked(false);
        });
    return radio;
}

QWidget* createRichEdit(QWidget* parent, DWORD style)
{
    auto* edit = new FocusNotifyingEdit<QTextEdit>(parent);
    edit->setAcceptRichText(true);
    edit->setReadOnly(style & ES_READONLY);
    QObject::connect(edit, &QTextEdit::textChanged, edit, [edit] { notifyParentCommand(edit, EN_CHANGE); });
    return edit;
}

// A push button whose text wraps onto as many lines as its width needs (BS_MULTILINE).
class MultiLineButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString text = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(), isEnabled(),
                             text, QPalette::ButtonText);
    }
};

QWidget* createButton(QWidget* parent, DWORD style)
{
    QAbstractButton* button = nullptr;
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        return new GroupBox(parent);
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        button = new QCheckBox(parent);
        break;
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* box = new QCheckBox(parent);
        box->setTristate(true);
        button = box;
        break;
    }
    case BS_RADIOBUTTON:
        button = createRadioButton(parent, false);
        break;
    case BS_AUTORADIOBUTTON:
        button = createRadioButton(parent, true);
        break;
    default: {
        auto* push = style & BS_MULTILINE ? new MultiLineButton(parent) : new QPushButton(parent);
        push->setAutoDefault(false);
        push->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        button = push;
    }
    }
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { notifyParentCommand(button, BN_CLICKED); });
    return button;
}

// A one-line static that shows "…" where its text is cut, as SS_ENDELLIPSIS asks; its text stays whole.
class EllipsisLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
        if (wordWrap() || fontMetrics().horizontalAdvance(text()) <= area.width()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                              isEnabled(), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()),
                              foregroundRole());
    }
};

QWidget* createStatic(QWidget* parent, DWORD style)
{
    auto* label = style & SS_ENDELLIPSIS ? new EllipsisLabel(parent) : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    const DWORD align = style & 0x3;
    label->setAlignment((align == SS_CENTER ? Qt::AlignHCenter : align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignTop);
    // SS_SIMPLE and SS_LEFTNOWORDWRAP keep one line; the other statics wrap as on Windows.
    const DWORD type = style & SS_TYPEMASK;
    label->setWordWrap(type != 0xB && type != SS_LEFTNOWORDWRAP);
    if (type == SS_ETCHEDHORZ)
        label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    if (type == SS_ETCHEDVERT)
        label->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    if (type == SS_BLACKFRAME) {
        // A one-pixel outline in the window-frame colour, the inside left to the parent's background.
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    return label;
}

QWidget* createComboBox(QWidget* parent, DWORD style)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable((style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
    combo->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] { notifyParentCommand(combo, CBN_SELCHANGE); });
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [combo] {
        if (combo->isEditable())
            notifyParentCommand(combo, CBN_EDITCHANGE);
    });
    return combo;
}

QWidget* createListBox(QWidget* parent, DWORD style)
{
    auto* list = new QListWidget(parent);
    list->setSortingEnabled(style & LBS_SORT);
    QObject::connect(list, &QListWidget::currentRowChanged, list, [list] { notifyParentCommand(list, LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list] { notifyParentCommand(list, LBN_DBLCLK); });
    return list;
}

QWidget* createTabControl(QWidget* parent, DWORD style)
{
    auto* tabs = new QTabBar(parent);
    tabs->setShape(style & TCS_BOTTOM ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    tabs->setDrawBase(false);
    tabs->setExpanding(false);
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [tabs] { notifyParent(tabs, TCN_SELCHANGE); });
    return tabs;
}

QWidget* createListView(QWidget* parent, DWORD)
{
    auto* view = new QTreeWidget(parent);
    view->setRootIsDecorated(false);
    return view;
}

// A tree of the tree-view styles: expand buttons, dotted lines between the items, both also at the
// top level, the selection shown without the focus, and the whole text of a cut-off item as its tip.
class TreeView : public QTreeWidget {
public:
    TreeView(QWidget* parent, DWORD style) : QTreeWidget(parent), style_(style)
    {
        setHeaderHidden(true);
        setRootIsDecorated(style & TVS_LINESATROOT);
        if (!(style & TVS_SHOWSELALWAYS)) {
            QPalette colours = palette();
            colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
            colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Inactive, QPalette::Text));
            setPalette(colours);
        }
    }

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override
    {
        if (style_ & TVS_HASLINES)
            drawLines(painter, rect, index);
        if (style_ & TVS_HASBUTTONS)
            QTreeWidget::drawBranches(painter, rect, index);
    }

    bool viewportEvent(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !(style_ & TVS_INFOTIP))
            return QTreeWidget::viewportEvent(event);
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.data().toString();
        const QRect cell = visualRect(index);
        if (index.isValid() && fontMetrics().horizontalAdvance(text) + 6 > cell.width())
            QToolTip::showText(help->globalPos(), text, viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }

private:
    // A column of cells `indentation()` wide left of the item, its own level rightmost: a line from the
    // parent down to the item and across to it, and the lines of the ancestors that have later siblings.
    void drawLines(QPainter* painter, const QRect& rect, const QModelIndex& index) const
    {
        const int step = indentation();
        painter->save();
        painter->setPen(QPen(palette().color(QPalette::Dark), 1, Qt::DotLine));
        const int middle = rect.center().y();
        int cell = rect.right() + 1 - step;
        bool own = true;
        for (QModelIndex level = index; level.isValid() && cell >= rect.left(); level = level.parent(), cell -= step) {
            if (!level.parent().isValid() && !rootIsDecorated())
                break;
            const int x = cell + step / 2;
            const bool later = level.sibling(level.row() + 1, 0).isValid();
            if (own) {
                const bool earlier = level.row() > 0 || level.parent().isValid();
                painter->drawLine(x, earlier ? rect.top() : middle, x, later ? rect.bottom() : middle);
                painter->drawLine(x, middle, cell + step - 1, middle);
                own = false;
            } else if (later) {
                painter->drawLine(x, rect.top(), x, rect.bottom());
            }
        }
        painter->restore();
    }

    DWORD style_;
};

QWidget* createTreeView(QWidget* parent, DWORD style)
{
    return new TreeView(parent, style);
}

template <class W>
QWidget* createPlain(QWidget* parent, DWORD)
{
    return new W(parent);
}

QWidget* createTrackBar(QWidget* parent, DWORD)
{
    return new QSlider(Qt::Horizontal, parent);
}

QWidget* createHeader(QWidget* parent, DWORD)
{
    return new QHeaderView(Qt::Horizontal, parent);
}

QWidget* createIpAddress(QWidget* parent, DWORD)
{
    auto* edit = new QLineEdit(parent);
    edit->setInputMask("000.000.000.000;_");
    return edit;
}

ClassRegistry standardClasses()
{
    ClassRegistry classes;
    const auto add = [&](const char* name, auto create) { classes[name] = WindowClassInfo{{}, 0, create}; };
    add("Edit", createEdit);
    for (const char* name : {"RichEdit20A", "RichEdit20W", "RICHEDIT50W"})
        add(name, createRichEdit);
    add("Button", createButton);
    add("Static", createStatic);
    add("ComboBox", createComboBox);
    // The extended combo box: a combo box whose items may carry images.
    add("ComboBoxEx32", createComboBox);
    add("ListBox", createListBox);
    add("SysTabControl32", createTabControl);
    add("SysListView32", createListView);
    add("SysTreeView32", createTreeView);
    add("SysHeader32", createHeader);
    add("SysIPAddress32", createIpAddress);
    // The common control draws its bar and no percentage.
    add("msctls_progress32", [](QWidget* parent, DWORD) -> QWidget* {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        return bar;
    });
    add("msctls_trackbar32", createTrackBar);
    add("msctls_statusbar32", createPlain<QStatusBar>);
    add("msctls_hotkey32", createPlain<QKeySequenceEdit>);
    add("ScrollBar", createPlain<QScrollBar>);
    add("msctls_updown32", [](QWidget* parent, DWORD style) -> QWidget* { return new UpDown(parent, style); });
    add("SysDateTimePick32", [](QWidget* parent, DWORD style) -> QWidget* { return new DateTimePicker(parent, style); });
    add("ToolbarWindow32", createPlain<QToolBar>);
    add("ReBarWindow32", createPlain<QWidget>);
    return classes;
}

ClassRegistry& classRegistry()
{
    static ClassRegistry registry = standardClasses();
    return registry;
}

} // namespace

// The radio buttons of the group that holds the button: its siblings from the last control with
// WS_GROUP at or before it up to the next one, as Windows groups dialog controls.
void setGroupBoxBuddy(QWidget* box, QWidget* buddy)
{
    if (auto* own = dynamic_cast<GroupBox*>(box))
        own->buddy = buddy;
}

std::vector<QRadioButton*> radioGroupOf(QWidget* button)
{
    std::vector<QRadioButton*> group;
    const auto siblings = childWindows(button->parentWidget());
    auto self = std::find(siblings.begin(), siblings.end(), button);
    if (self == siblings.end())
        return group;
    auto first = self;
    while (first != siblings.begin() && !(windowStyle(*first) & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && (windowStyle(*it) & WS_GROUP))
            break;
        if (auto* radio = qobject_cast<QRadioButton*>(*it))
            group.push_back(radio);
    }
    return group;
}

void returnKeyboardToOwner(QWidget* owner)
{
    if (QWidget* window = owner ? owner->window() : nullptr; window && window->isVisible())
        window->activateWindow();
}

void takePlaceOf(QWidget* control, QWidget* placeholder)
{
    QWidget* parent = placeholder->parentWidget();
    if (control->parentWidget() != parent)
        control->setParent(parent);
    control->setGeometry(placeholder->geometry());
    QWidget* before = nullptr;
    for (QObject* sibling : parent ? parent->children() : QObjectList()) {
        if (sibling == placeholder)
            break;
        // Click focus counts too: an option button not chosen is still in its group's place.
        if (auto* window = qobject_cast<QWidget*>(sibling); window && window != control && window->focusPolicy() != Qt::NoFocus)
            before = window;
    }
    control->stackUnder(placeholder);
    if (before)
        QWidget::setTabOrder(before, control);
}

} // namespace qx::ui
