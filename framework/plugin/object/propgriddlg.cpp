/*
 * Docks a band of detail pages at the bottom of its parent view, with a clickable caption above it
 * and an empty strip below. The view's layout sends WM_SIZEPARENT, and the band answers by cutting
 * its own and the head's height off the free rectangle. A row change in the list arrives as a
 * message whose identifier is handed to each page of the band's page type; visible pages reload at
 * once, hidden ones are flagged. A click on the head is only reported to the view as a command,
 * and the band does not show or hide itself. Head and foot are created before the base initialises
 * the dialog, and may die with the view, the band's window or the band object.
 */
#include "framework/plugin/object/propgriddlg.h"

#include "controls/core/ctlcolor.h"
#include "controls/views/framedraw.h"
#include "controls/views/stock.h"
#include "controls/views/sysinfo.h"
#include "framework/plugin/service/barlayout.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

namespace qx::flg {

namespace {

constexpr int kHeadHeight = 15;
constexpr int kHeadGap = 2;
// Below this much room above the band's height the view keeps all its height for the list.
constexpr int kCompactMargin = 100;

using qx::controls::GetSysColor;

} // namespace

// ---- head and foot

CFlgPropGridHeadWnd::CFlgPropGridHeadWnd()
{
    qx::ui::setWindowClass(this, "vel_propgridhead");
    setCursor(qx::controls::CVelStock::GetVelCursor(qx::controls::VEL_CURSOR_DROPDOWN));
    // The head takes the focus by the Tab key only; a click on it passes the focus to the view
    // instead.
    setFocusPolicy(Qt::TabFocus);
}

void CFlgPropGridHeadWnd::Clicked()
{
    // The view receives what a button would send: the number in the low word, BN_CLICKED in the
    // high word and the head's window in lParam.
    const int id = qx::ui::controlId(this);
    qx::ui::sendMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                        qx::ui::toLParam(this));
}

void CFlgPropGridHeadWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    Clicked();
    if (QWidget* parent = parentWidget()) parent->setFocus(Qt::MouseFocusReason);
}

void CFlgPropGridHeadWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) Clicked();
    QWidget::keyPressEvent(event);
}

void CFlgPropGridHeadWnd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus frame is drawn from hasFocus(), so each change of focus needs a repaint.
    update();
}

void CFlgPropGridHeadWnd::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CFlgPropGridHeadWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor text = GetSysColor(qx::controls::COLOR_BTNSHADOW);
    const QColor background = GetSysColor(qx::controls::COLOR_WINDOW);
    const QRect client = rect();
    // The last pixel row is left out here and in the clip below, as it belongs to the separating
    // line.
    painter.fillRect(client.adjusted(0, 0, 0, -1), background);
    painter.setFont(qx::controls::CVelStock::GetFont(qx::controls::VEL_FONT_BOLD));
    const QString caption = QString::fromStdString(qx::ui::windowText(this));
    const QFontMetrics metrics = painter.fontMetrics();
    // The text's bottom stands two pixels above the bottom of the head.
    QRect textRect(0, client.bottom() - 1 - metrics.height(), metrics.horizontalAdvance(caption), metrics.height());
    // In a head 15 pixels high, bottom() is 14, and a font 12 pixels high fills rows 1 to 12. A
    // font 16 pixels high would start at row -3 and is cut off at the top.
    painter.setClipRect(client.adjusted(0, 0, 0, -1));
    painter.setPen(text);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    // The line at the bottom lies outside the clip, so clipping must be off before it is drawn.
    painter.setClipping(false);
    if (hasFocus()) qx::controls::DrawFocusRect(painter, textRect.adjusted(-1, -1, 1, 1), this);
    painter.fillRect(QRect(0, client.bottom(), client.width(), 1), text);
}

void CFlgPropGridFootWnd::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), GetSysColor(qx::controls::COLOR_WINDOW));
}

// ---- the band

CFlgPropGridDlg::CFlgPropGridDlg(UINT templateId, QWidget* parent, int initialPage, int placeholderId)
    : CFlgPropertyDlg(templateId, parent, initialPage, placeholderId)
{
    onMessage(WM_SIZEPARENT, [this](WPARAM, LPARAM params) { return OnSizeParent(params); });
    onMessage(WM_FLG_ROWCHANGED, [this](WPARAM, LPARAM id) -> LRESULT {
        if (const auto* value = qx::ui::fromLParam<qx::com::Variant>(id)) OnRowChanged(*value);
        return 0;
    });
    onMessage(WM_CTLCOLORSTATIC, [this](WPARAM dc, LPARAM) {
        // The answer points at the brush, so it must outlive the call.
        m_brBackground = QBrush(GetSysColor(qx::controls::COLOR_WINDOW));
        return qx::controls::CtlColorAnswer(dc, m_brBackground, m_brBackground.color(), std::nullopt);
    });
}

CFlgPropGridDlg::~CFlgPropGridDlg()
{
    // The guarded pointers are null if the view or onDestroy has already deleted the windows, and
    // deleting null does nothing.
    delete m_wndHead.data();
    delete m_wndFoot.data();
}

bool CFlgPropGridDlg::onInitDialog()
{
    m_strTitle = qx::ui::windowText(this);
    if (m_strTitle.empty()) m_strTitle = "Dodatkowe informacje";
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, GetSysColor(qx::controls::COLOR_WINDOW));
    setPalette(colours);
    // Without a parent there is neither head nor foot, and the layout code tests both pointers for
    // that reason.
    if (QWidget* view = parentWidget()) {
        // The head and foot stand beside the band in the view and go with it; the head comes
        // before the band when the user tabs through the view.
        m_wndHead = new CFlgPropGridHeadWnd;
        m_wndHead->setParent(view);
        qx::ui::setControlId(m_wndHead, kPropGridHeadId);
        qx::ui::setWindowStyle(m_wndHead, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP | WS_TABSTOP);
        qx::ui::setWindowText(m_wndHead, m_strTitle);
        // Both windows stay empty until the view's first layout gives them their place.
        m_wndHead->setGeometry(QRect());
        m_wndHead->show();
        m_wndFoot = new CFlgPropGridFootWnd;
        m_wndFoot->setParent(view);
        qx::ui::setControlId(m_wndFoot, kPropGridFootId);
        qx::ui::setWindowStyle(m_wndFoot, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP);
        m_wndFoot->setGeometry(QRect());
        m_wndFoot->show();
        QWidget::setTabOrder(m_wndHead, this);
    }
    const bool result = CFlgPropertyDlg::onInitDialog();
    // After the base's layout, which sets the template's size as the least.
    freeBandSize(this);
    return result;
}

void CFlgPropGridDlg::onDestroy()
{
    CFlgPropertyDlg::onDestroy();
    delete m_wndHead.data();
    delete m_wndFoot.data();
}

LRESULT CFlgPropGridDlg::OnSizeParent(LPARAM params)
{
    auto* layout = reinterpret_cast<SizeParentParams*>(params);
    if (!layout) return 0;
    // The size is taken once, at the first layout. A later layout may have squeezed the band to
    // height 0, and reading it again would lose the height to return to.
    if (m_cxInit == 0 && m_cyInit == 0) {
        m_cxInit = width();
        m_cyInit = height();
    }
    QRect& free = layout->rect;
    // With an initial height of 150 the limit is 250: a free height of 249 gives band and head no
    // height, while 250 gives them their full height.
    const bool compact = free.height() < m_cyInit + kCompactMargin;
    const auto takeBottom = [&](QWidget* window, int height, int gap) {
        // QRect's bottom is inclusive, hence the + 1. With free rows 0 to 299, a band of 150 takes
        // rows 150 to 299 and leaves 149 as the bottom; the head then takes 135 to 149, and its
        // gap of 2 leaves 132.
        const QRect band(free.left(), free.bottom() + 1 - height, free.width(), height);
        // Without `reposition` the layout only measures: the windows stay where they are, but the
        // rectangle and the total are still updated.
        if (layout->reposition) window->setGeometry(band);
        free.setBottom(free.bottom() - height - gap);
        layout->total.setWidth(0);
        layout->total.setHeight(layout->total.height() + height);
    };
    if (m_wndFoot) {
        // An empty strip on the bottom edge; it takes nothing.
        if (layout->reposition) m_wndFoot->setGeometry(free.left(), free.bottom() + 1, free.width(), 0);
        layout->total.setWidth(0);
    }
    // The band is placed before the head so that the head ends up above it; when the band is
    // hidden, the head moves down to the bottom. isHidden() looks at the band's own state, so a
    // view not yet on screen still reserves the space.
    if (!isHidden()) takeBottom(this, compact ? 0 : m_cyInit, 0);
    if (m_wndHead) takeBottom(m_wndHead, compact ? 0 : kHeadHeight, kHeadGap);
    return 0;
}

void CFlgPropGridDlg::OnRowChanged(const qx::com::Variant& id)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        // The tab control keeps general dialog pointers, and pages of other types have no record
        // to follow.
        auto* page = dynamic_cast<CFlgPropGridPage*>(m_wndTab.GetPage(i));
        if (!page) continue;
        page->m_varId = id;
        // A hidden page keeps the identifier for when it is shown.
        page->m_bReloadPending = !(page->isCreated() && page->isVisible());
        // The identifier is already stored at this point, since ReloadPage reads it from the page.
        if (!page->m_bReloadPending) page->ReloadPage();
    }
}

} // namespace qx::flg
