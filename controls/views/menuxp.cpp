/*
 * Gives Qt pop-up menus a custom look in three stages that meet through dynamic properties and one
 * shared text map. SetWinXPStyle marks the items, stores their texts, measures them and leaves the
 * width and its own address on the menu. A proxy style then reads these back when Qt sizes and
 * paints the items, and an event filter matches typed characters against the stored texts. The
 * conversion has to run before the menu opens, and the CMenuXP object has to outlive any painting
 * of the menu, as only a bare pointer to it is kept.
 */
#include "controls/views/menuxp.h"

#include "controls/views/sysinfo.h"
#include "platform/ui/guard.h"
#include "platform/ui/menu.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionMenuItem>
#include <QtWidgets/QToolBar>

#include <mutex>

namespace qx::controls {

namespace {

// Keys of the dynamic properties: the mark goes on items and menu, the data word on items, the
// width and the owner on the menu.
constexpr char kOwnerDrawn[] = "qxMenuXP";
constexpr char kItemData[] = "qxMenuXPData";
constexpr char kMenuWidth[] = "qxMenuXPWidth";
constexpr char kOwner[] = "qxMenuXPOwner";
constexpr int kLabelLeft = 28;
constexpr int kShortcutGap = 10;
constexpr int kSubMenuArrowWidth = 12;

// The key holds the position, not the action, so a text belongs to a place in the menu. The lock
// guards the map.
struct TextMap {
    std::mutex lock;
    std::map<std::pair<const QMenu*, int>, std::string> texts;
};

// One map serves every CMenuXP object, because the text methods are static; it is built on first
// use.
TextMap& textMap()
{
    static TextMap map;
    return map;
}

QColor blend(int first, int second)
{
    return BlendColor(GetSysColor(first), GetSysColor(second), 20);
}

// "&Open\tCtrl+O" gives "&Open"; without a tab the whole text is the label.
QString labelOf(const QString& text)
{
    return text.section(QLatin1Char('\t'), 0, 0);
}

// Further tabs stay in the shortcut, since only the first one separates.
QString shortcutOf(const QString& text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : text.mid(tab + 1);
}

// The label as measured: its first "&" taken out.
QString measuredLabel(const QString& label)
{
    QString result = label;
    const int amp = result.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        result.remove(amp, 1);
    return result;
}

// Measuring and drawing both take their font here, so the measured widths fit the painted text.
QFont menuFont(bool bold)
{
    QFont font = QApplication::font("QMenu");
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

// Leaves two pixels above and below a 16-pixel image: a font 15 high gives 20, one 19 high gives
// 23.
int itemHeight(const QFont& font)
{
    return std::max(QFontMetrics(font).height(), 16) + 4;
}

// A position outside the menu gives null, which also covers the −1 of MnemonicItem. The menu
// itself must not be null.
QAction* actionAt(const QMenu* menu, int position)
{
    const auto actions = menu->actions();
    return position >= 0 && position < actions.size() ? actions[position] : nullptr;
}

void drawCheckMark(QPainter& p, const QRect& square)
{
    const QPoint c = square.center();
    p.setPen(QPen(QColor(0, 0, 0), 2));
    // For an image square at (2, 2) the centre is (9, 9), and the stroke runs (6, 9), (8, 11),
    // (12, 6).
    p.drawPolyline(QPolygon({QPoint(c.x() - 3, c.y()), QPoint(c.x() - 1, c.y() + 2), QPoint(c.x() + 3, c.y() - 3)}));
}

// Draws and sizes the items of converted menus.
class MenuXPStyle : public QProxyStyle {
public:
    // QWidget::setStyle does not take ownership, so one object serves the converted menus and is
    // never deleted.
    static MenuXPStyle* instance()
    {
        static auto* style = new MenuXPStyle;
        return style;
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuDesktopFrameWidth:
            // Without margins the items reach the frame, and the panel width of 1 below keeps free
            // the pixel line that drawPrimitive paints.
            return 0;
        case PM_MenuPanelWidth:
            return 1;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item || !widget)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // The width comes from the property SetWinXPStyle left, not from the size Qt proposes, so
        // the property must be set before Qt lays the menu out.
        const int width = widget->property(kMenuWidth).toInt();
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(width, kMenuSeparatorHeight);
        // As on Windows, the arrow of a pop-up item lies beyond the measured width.
        const int arrow = item->menuItemType == QStyleOptionMenuItem::SubMenu ? kSubMenuArrowWidth : 0;
        // The height uses the normal font even for a bold default item, which keeps it equal to
        // the height in the item data word.
        return QSize(width + arrow, itemHeight(menuFont(false)));
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            painter->fillRect(option->rect, blend(COLOR_WINDOW, COLOR_MENU));
            painter->setPen(GetSysColor(COLOR_BTNSHADOW));
            // A one-pixel outline reaches one pixel past the rectangle's width and height, hence
            // the shrinking by one.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        // drawItem needs the menu for its default action, owner and item lookup, so anything that
        // is not a QMenu item goes to the base style.
        if (element != CE_MenuItem || !item || !menu) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        qx::ui::guarded(const_cast<QMenu*>(menu), [&] { drawItem(*item, *painter, *menu); });
    }

private:
    // Windows draws the arrow of an owner-drawn pop-up item itself; here the item draws it.
    static void drawSubMenuArrow(QPainter& p, const QRect& r, const QColor& colour)
    {
        // The tip lies 4 pixels from the right edge: in an item with right edge 149 it is at 145
        // and the back at 142, inside the 12 pixels sizeFromContents added.
        const int tip = r.right() - (kSubMenuArrowWidth - 4) / 2;
        const int middle = r.center().y();
        const QPoint arrow[] = {{tip - 3, middle - 3}, {tip, middle}, {tip - 3, middle + 3}};
        p.save();
        p.setPen(colour);
        p.setBrush(colour);
        p.drawPolygon(arrow, 3);
        p.restore();
    }

    // Paints from back to front: background, texts, arrow, check frame, then image or mark, so
    // each step may cover the earlier ones. Each early return must restore the painter first.
    void drawItem(const QStyleOptionMenuItem& item, QPainter& p, const QMenu& menu) const
    {
        const QRect r = item.rect;
        const bool selected = item.state & State_Selected;
        const bool disabled = !(item.state & State_Enabled);
        // The style option does not carry the action, so it is found by the item's centre; it can
        // be null, and later uses check for that.
        QAction* action = menu.actionAt(r.center());
        p.save();
        // Background: the selection frame, or the band and the item background.
        if (selected && item.menuItemType != QStyleOptionMenuItem::Separator) {
            p.setPen(GetSysColor(COLOR_HIGHLIGHT));
            // A disabled item under the selection gets the frame but keeps the plain item colour
            // inside.
            p.setBrush(disabled ? blend(COLOR_WINDOW, COLOR_MENU) : blend(COLOR_WINDOW, COLOR_HIGHLIGHT));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            p.fillRect(QRect(r.left(), r.top(), kMenuIconBand, r.height()), blend(COLOR_BTNFACE, COLOR_WINDOW));
            p.fillRect(QRect(r.left() + kMenuIconBand, r.top(), r.width() - kMenuIconBand, r.height()), blend(COLOR_WINDOW, COLOR_MENU));
        }
        if (item.menuItemType == QStyleOptionMenuItem::Separator) {
            p.setPen(blend(COLOR_BTNFACE, COLOR_WINDOW));
            const int y = r.top() + r.height() / 2;
            // The line starts where the labels do, leaving the icon band unbroken.
            p.drawLine(r.left() + kLabelLeft, y, r.right(), y);
            p.restore();
            return;
        }
        // The drawn text comes from the style option, while width and mnemonics come from the
        // stored text, so the two have to match for the columns to fit.
        const QString label = labelOf(item.text);
        // With nothing before the tab the item ends here, without shortcut, mark or image.
        if (label.isEmpty()) {
            p.restore();
            return;
        }
        const bool isDefault = action && menu.defaultAction() == action;
        p.setFont(menuFont(isDefault));
        p.setPen(disabled ? blend(COLOR_GRAYTEXT, COLOR_WINDOW) : GetSysColor(COLOR_MENUTEXT));
        p.drawText(QRect(r.left() + kLabelLeft, r.top(), r.width() - kLabelLeft, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, label);
        const QString shortcut = shortcutOf(item.text);
        if (!shortcut.isEmpty())
            p.drawText(r.adjusted(0, 0, -kShortcutGap, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortcut);
        if (item.menuItemType == QStyleOptionMenuItem::SubMenu)
            drawSubMenuArrow(p, r, p.pen().color());
        const bool checked = item.checked;
        // Both corners belong to the rectangle, so the frame spans the columns left + 1 to left +
        // 17 and stays within the 20-pixel band.
        const QRect checkFrame(QPoint(r.left() + 1, r.top() + 1), QPoint(r.left() + 17, r.bottom() - 1));
        QColor checkFill = selected ? blend(COLOR_HIGHLIGHT, COLOR_WINDOW) : blend(COLOR_WINDOW, COLOR_HIGHLIGHT);
        if (disabled)
            checkFill = blend(COLOR_BTNFACE, COLOR_WINDOW);
        if (checked) {
            p.setPen(GetSysColor(COLOR_HIGHLIGHT));
            p.setBrush(checkFill);
            p.drawRect(checkFrame.adjusted(0, 0, -1, -1));
        }
        // SetWinXPStyle stored a CMenuXP pointer as void*, so the cast must name that same class.
        // An unset property gives null and thus no image.
        const CMenuXP* owner = static_cast<const CMenuXP*>(menu.property(kOwner).value<void*>());
        const CMenuXP::ItemImage* image = owner && action ? owner->FindImage(qx::ui::commandId(action)) : nullptr;
        const QRect square(r.left() + 2, r.top() + 2, 16, 16);
        // An image takes the place of the check or radio mark; a checked item with an image then
        // shows its state by the frame alone.
        if (image && !image->icon.isNull()) {
            if (disabled) {
                // A silhouette of the image in the band's colour.
                QImage mask = image->icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
                // The ink is opaque, so a half-transparent edge pixel becomes solid and only fully
                // transparent ones stay clear.
                const QColor ink = blend(COLOR_BTNFACE, COLOR_WINDOW);
                for (int y = 0; y < mask.height(); ++y)
                    for (int x = 0; x < mask.width(); ++x)
                        if (qAlpha(mask.pixel(x, y)) > 0)
                            mask.setPixel(x, y, ink.rgb());
                p.drawImage(square.topLeft(), mask);
            } else {
                image->icon.paint(&p, square);
            }
        } else if (checked) {
            if (item.checkType == QStyleOptionMenuItem::Exclusive) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 0, 0));
                p.setRenderHint(QPainter::Antialiasing);
                p.drawEllipse(QRect(square.center().x() - 3, square.center().y() - 3, 7, 7));
            } else {
                drawCheckMark(p, square);
            }
        }
        p.restore();
    }
};

// Chooses items by their mnemonics while a converted menu is open.
class MnemonicFilter : public QObject {
public:
    // The filter holds no state of its own and takes the menu from the watched object, so one
    // instance can serve many menus.
    static MnemonicFilter* instance()
    {
        static auto* filter = new MnemonicFilter;
        return filter;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Arrows, Enter and Escape yield no printable character and so pass on to QMenu's own
        // handling.
        if (text.size() != 1 || !text[0].isPrint())
            return false;
        const int position = CMenuXP::MnemonicItem(menu, text[0]);
        QAction* action = actionAt(menu, position);
        if (!action)
            return false;
        if (QMenu* sub = action->menu()) {
            menu->setActiveAction(action);
            // popup returns at once, unlike exec, so the first usable item can be chosen right
            // after it.
            sub->popup(menu->mapToGlobal(menu->actionGeometry(action).topRight()));
            // Opened from the keyboard, a sub-menu has its first item chosen, for Enter and the arrows.
            for (QAction* item : sub->actions())
                if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                    sub->setActiveAction(item);
                    break;
                }
        } else {
            // The command is queued so that this key event finishes before the menus close. With
            // the menu as context the call is dropped if the menu is destroyed first.
            menu->setActiveAction(action);
            // The chosen item ends the menu: the menus it was opened from close with it, and
            // only then does its command run.
            QMetaObject::invokeMethod(
                menu,
                [item = QPointer<QAction>(action)] {
                    // Closes the innermost pop-up first; the bound of 32 ends the loop if a pop-up
                    // refuses to close.
                    for (int open = 0; open < 32 && QApplication::activePopupWidget(); ++open)
                        QApplication::activePopupWidget()->close();
                    // The action may have been deleted while the menus closed; the QPointer is
                    // null then.
                    if (item)
                        item->activate(QAction::Trigger);
                },
                Qt::QueuedConnection);
        }
        // Consumes the key, so QMenu does not act on the same character again.
        return true;
    }
};

} // namespace

// Meant to run before each opening: new items are converted, then the widths are measured afresh
// from the stored texts. A second pass is needed because the data word holds the common width,
// known only after the last item.
void CMenuXP::SetWinXPStyle(QMenu* popup, QWidget* owner)
{
    if (!popup)
        return;
    const QList<QAction*> actions = popup->actions();
    int widestLabel = 0;
    int widestShortcut = 0;
    for (int position = 0; position < actions.size(); ++position) {
        QAction* action = actions[position];
        // Only an item converted now takes its text and image; a later opening only measures.
        if (!action->property(kOwnerDrawn).toBool()) {
            action->setProperty(kOwnerDrawn, true);
            if (!action->isSeparator()) {
                SetItemText(popup, position, action->text().toStdString());
                SetItemImage(qx::ui::commandId(action), owner);
            }
        }
        if (action->isSeparator())
            continue;
        // Reads the stored copy, so a later change to the action's own text does not alter the
        // measurement.
        const QString text = QString::fromStdString(GetItemText(popup, position));
        const QFontMetrics metrics(menuFont(popup->defaultAction() == action));
        widestLabel = std::max(widestLabel, metrics.horizontalAdvance(measuredLabel(labelOf(text))));
        widestShortcut = std::max(widestShortcut, metrics.horizontalAdvance(shortcutOf(text)));
    }
    // The 38 is kLabelLeft plus kShortcutGap and must follow them. Label 90 and shortcut 40 give
    // 168: the label takes 28 to 118 and the shortcut ends at 158.
    const int width = widestLabel + widestShortcut + 38;
    const int height = itemHeight(menuFont(false));
    // Height 20, width 168 and position 2 pack into 0x020A8014. The arrow's extra width is not
    // included, and positions above 255 lose their upper bits.
    for (int position = 0; position < actions.size(); ++position)
        actions[position]->setProperty(
            kItemData, MenuXPItemData(actions[position]->isSeparator() ? kMenuSeparatorHeight : height, width, position));
    popup->setProperty(kOwnerDrawn, true);
    popup->setProperty(kMenuWidth, width);
    popup->setProperty(kOwner, QVariant::fromValue(static_cast<void*>(this)));
    if (popup->style() != MenuXPStyle::instance())
        popup->setStyle(MenuXPStyle::instance());
    // Qt asks the filter installed last first, so this one ends up installed once and ahead of
    // earlier ones.
    popup->removeEventFilter(MnemonicFilter::instance());
    popup->installEventFilter(MnemonicFilter::instance());
}

bool CMenuXP::IsOwnerDrawn(const QMenu* menu)
{
    // The first item stands for the whole menu, so a null or empty menu counts as not converted.
    QAction* first = menu ? actionAt(menu, 0) : nullptr;
    return first && first->property(kOwnerDrawn).toBool();
}

// Case does not matter, as both sides are upper-cased, and the first match in menu order wins. In
// "Save && E&xit" an X matches, while a space does not, because the "&" before it follows another
// "&".
int CMenuXP::MnemonicItem(const QMenu* menu, QChar character)
{
    if (!menu)
        return -1;
    const QChar wanted = character.toUpper();
    const QList<QAction*> actions = menu->actions();
    for (int position = 0; position < actions.size(); ++position) {
        const QString label = labelOf(QString::fromStdString(GetItemText(menu, position))).toUpper();
        // From the second-to-last character back: an "&" not itself escaped, before the character.
        for (int i = static_cast<int>(label.size()) - 2; i >= 0; --i)
            if (label[i] == QLatin1Char('&') && label[i + 1] == wanted && (i == 0 || label[i - 1] != QLatin1Char('&')))
                return position;
    }
    return -1;
}

LRESULT CMenuXP::OnMenuChar(const QMenu* menu, QChar character, UINT flags) const
{
    // Pop-up set and system menu clear is the one accepted combination: 0x0010 passes, 0x2010
    // gives 0.
    if ((flags & (MF_POPUP | MF_SYSMENU)) != MF_POPUP)
        return 0;
    const int position = MnemonicItem(menu, character);
    // Position 3 gives 0x00020003. Position 0 gives 0x00020000, so a plain 0 can only mean no
    // match.
    return position < 0 ? 0 : static_cast<LRESULT>(MAKEWPARAM(static_cast<unsigned>(position), MNC_EXECUTE));
}

void CMenuXP::SetItemImage(UINT commandId, QWidget* window)
{
    if (!window)
        return;
    // The window when it is a frame, else the frame it belongs to: a dialog shares its frame's images.
    QWidget* frame = window;
    while (frame && !qobject_cast<QMainWindow*>(frame))
        frame = frame->parentWidget();
    if (!frame)
        return;
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (qx::ui::commandId(action) == commandId && !action->icon().isNull()) {
                // The first button with this command and an icon wins; when none is found, an
                // image kept earlier stays.
                m_images[commandId] = ItemImage{action->icon()};
                return;
            }
}

// The pointer leads into a std::map node, so adding other images does not invalidate it.
const CMenuXP::ItemImage* CMenuXP::FindImage(UINT commandId) const
{
    const auto it = m_images.find(commandId);
    return it == m_images.end() ? nullptr : &it->second;
}

std::string CMenuXP::GetItemText(const QMenu* menu, int position)
{
    // The mutex is not recursive, so nothing called below may use GetItemText or SetItemText.
    std::lock_guard guard(textMap().lock);
    const auto it = textMap().texts.find({menu, position});
    if (it != textMap().texts.end())
        return it->second;
    QAction* action = actionAt(menu, position);
    // A menu not converted yet keeps its text on the item.
    return action && !action->property(kOwnerDrawn).toBool() ? action->text().toStdString() : std::string();
}

// Replaces any text already held for that place; the position is not checked against the menu.
void CMenuXP::SetItemText(const QMenu* menu, int position, const std::string& text)
{
    std::lock_guard guard(textMap().lock);
    textMap().texts[{menu, position}] = text;
}

// A null menu, a position out of range and an item without the property all give 0.
std::uint32_t CMenuXP::GetItemData(const QMenu* menu, int position)
{
    QAction* action = menu ? actionAt(menu, position) : nullptr;
    return action ? action->property(kItemData).toUInt() : 0;
}

} // namespace qx::controls
