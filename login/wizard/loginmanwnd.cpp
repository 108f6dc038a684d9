/*
 * Paints the branded background of the login window and keeps the wizard dialog placed on it.
 * LoadPictures fills three pixmaps, from the host's skin if there is one and otherwise drawn here,
 * and leaves their sizes in three rectangles. Layout then moves those rectangles and the wizard
 * together, and paintEvent draws at the corners Layout has set. So new pictures or a new window
 * size must go through Layout before the repaint. Focus and Enter that land on the background are
 * handed on to the wizard.
 */
#include "login/wizard/loginmanwnd.h"

#include "controls/views/sysinfo.h"
#include "login/wizard/loginmandlg.h"
#include "platform/ui/window.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <functional>

namespace qx::login {

namespace {

// The skin's pictures: banner and its overlay, side picture and its overlay, panel.
constexpr UINT kSkinTop = 48, kSkinTopOverlay = 49, kSkinSide = 50, kSkinSideOverlay = 51, kSkinPanel = 52;
// The base pictures are adapted to the screen's colours; an overlay comes as it is, or its key
// colour would no longer be the one its top left pixel shows.
constexpr int kRecoloured = 1, kAsItIs = -1;
const QColor kDeep(22, 58, 110);
// The common ground of the own pictures: it fills the corners round the panel and the side
// picture, and the banner's gradient starts with it on the left, where paintEvent samples the
// window's background. Changing it in one place only would make the picture edges visible.
const QColor kLight(236, 242, 250);

// Drawn on a transparent ground, so that smoothed edges blend with what lies beneath rather than
// with the key colour of the skin's overlays.
QPixmap painted(QSize size, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(size);
    // A new pixmap's content is undefined, so the fill has to come before any drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

// The module's own pictures, drawn rather than shipped.
const QSize kPanelSize(351, 313);
// The side picture's 249 and the panel's 351 together, so that the banner spans both exactly.
constexpr int kTopWidth = 600;
// The own panel's frame is drawn this far inside its picture.
constexpr int kPanelInset = 4;

QPixmap panelPicture(QSize size)
{
    return painted(size, [size](QPainter& p) {
        p.fillRect(0, 0, size.width(), size.height(), kLight);
        QLinearGradient shade(0, 0, 0, size.height());
        shade.setColorAt(0, QColor(255, 255, 255));
        shade.setColorAt(1, QColor(222, 231, 243));
        p.setBrush(shade);
        p.setPen(QPen(QColor(168, 186, 212), 1));
        // The extra half puts the one pixel wide pen on pixel centres, which keeps the straight
        // edges sharp under antialiasing. For the 351 by 313 panel the frame starts at 4.5 and
        // measures 342 by 304.
        const double inset = kPanelInset + 0.5;
        p.drawRoundedRect(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset), 10, 10);
    });
}

QPixmap sidePicture()
{
    return painted({249, 313}, [](QPainter& p) {
        QLinearGradient sky(0, 0, 249, 313);
        sky.setColorAt(0, kDeep);
        sky.setColorAt(1, QColor(66, 118, 178));
        p.fillRect(0, 0, 249, 313, kLight);
        p.setPen(Qt::NoPen);
        p.setBrush(sky);
        p.drawRoundedRect(QRectF(4, 4, 241, 305), 10, 10);
        QPainterPath inside;
        inside.addRoundedRect(QRectF(4, 4, 241, 305), 10, 10);
        // The first circle reaches x = 260, past the rounded shape's right edge at 245; the clip
        // cuts it off there.
        p.setClipPath(inside);
        p.setBrush(QColor(255, 255, 255, 28));
        // Five circles shrinking from radius 60 to 28 while their centres go from (200, 250) to
        // (104, 130). Their white is nearly transparent, so overlaps come out lighter.
        for (int n = 0; n < 5; ++n)
            p.drawEllipse(QPointF(200 - n * 24, 250 - n * 30), 60 - n * 8, 60 - n * 8);
    });
}

QPixmap sideOverlay()
{
    return painted({231, 89}, [](QPainter& p) {
        QFont title("Sans", 24, QFont::Bold);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(QRect(18, 14, 213, 40), Qt::AlignLeft | Qt::AlignVCenter, "Quillon QX");
        p.setFont(QFont("Sans", 10));
        p.setPen(QColor(206, 222, 242));
        p.drawText(QRect(20, 54, 211, 24), Qt::AlignLeft | Qt::AlignVCenter, "biuro rachunkowe");
    });
}

QPixmap topPicture(int width)
{
    return painted({width, 87}, [width](QPainter& p) {
        QLinearGradient band(0, 0, width, 0);
        band.setColorAt(0, kLight);
        band.setColorAt(1, QColor(200, 216, 238));
        p.fillRect(0, 0, width, 87, band);
    });
}

QPixmap topOverlay()
{
    return painted({200, 65}, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kDeep);
        p.drawEllipse(QPointF(36, 34), 24, 24);
        p.setPen(QPen(Qt::white, 5));
        // Without this the ring would be filled with the disc's colour from the brush set above.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(36, 34), 12, 12);
        p.drawLine(QPointF(42, 40), QPointF(52, 50));
        p.setPen(kDeep);
        p.setFont(QFont("Sans", 11, QFont::Bold));
        p.drawText(QRect(66, 20, 134, 28), Qt::AlignLeft | Qt::AlignVCenter, "Logowanie");
    });
}

// The module's own pictures by their resource ids.
constexpr UINT kOwnPanel = 201, kOwnSide = 202, kOwnTop = 203, kOwnTopOverlay = 204, kOwnSideOverlay = 205;

// An unknown id gives a null pixmap, which the callers take as "no picture".
QPixmap ownPicture(UINT id)
{
    switch (id) {
    case kOwnPanel:
        return panelPicture(kPanelSize);
    case kOwnSide:
        return sidePicture();
    case kOwnTop:
        return topPicture(kTopWidth);
    case kOwnTopOverlay:
        return topOverlay();
    case kOwnSideOverlay:
        return sideOverlay();
    default:
        return {};
    }
}

QPixmap fromSkin(IFlgSkin* skin, UINT index, int option)
{
    QPixmap picture;
    if (skin && SUCCEEDED(skin->GetBitmap(index, option, &picture)))
        return picture;
    return {};
}

} // namespace

QPixmap LoadCompositeBitmap(UINT baseId, UINT overlayId, QRect& rect)
{
    const QPixmap base = ownPicture(baseId);
    // The rectangle is left untouched here, so the caller must have put it into a known state
    // beforehand.
    if (base.isNull())
        return {};
    rect.setSize(base.size());
    return overlayId == 0 ? base : ComposePictures(base, ownPicture(overlayId));
}

QPixmap LoadCompositeSkinBitmap(IFlgSkin* skin, UINT baseIndex, UINT overlayIndex, QRect& rect, int option)
{
    const QPixmap base = fromSkin(skin, baseIndex, option);
    rect = QRect(QPoint(0, 0), base.size());
    if (base.isNull() || overlayIndex == 0)
        return base;
    return ComposePictures(base, fromSkin(skin, overlayIndex, kAsItIs));
}

// A null overlay gives the base unchanged. The key is matched exactly and over the whole overlay,
// so pixels of that colour inside the drawing vanish too. The own overlays have a transparent top
// left pixel, and for them the replacement changes nothing.
QPixmap ComposePictures(const QPixmap& base, const QPixmap& overlay)
{
    if (overlay.isNull())
        return base;
    QPixmap composed = base;
    // The format needs an alpha channel, or the key pixels could not be made transparent.
    QImage top = overlay.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = top.pixel(0, 0);
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x)
            if (top.pixel(x, y) == key)
                top.setPixel(x, y, qRgba(0, 0, 0, 0));
    QPainter painter(&composed);
    painter.drawImage(0, 0, top);
    return composed;
}

CLoginManWnd::CLoginManWnd() : m_background(controls::GetSysColor(controls::COLOR_WINDOW))
{
    LoadPictures();
}

CLoginManWnd::~CLoginManWnd() = default;

bool CLoginManWnd::Create(QWidget* parent)
{
    if (!parent)
        return false;
    setParent(parent);
    ui::setControlId(this, kViewAreaId);
    ui::setWindowExStyle(this, WS_EX_CONTROLPARENT);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    return true;
}

void CLoginManWnd::SetSkin(IUnknown* instance)
{
    // The old skin is dropped first: if the query fails and raises, no skin is held, though the
    // pictures loaded earlier are still shown.
    m_pSkin.reset();
    if (instance)
        if (const HRESULT hr = instance->QueryInterface(IFlgSkin::iid, m_pSkin.putVoid());
            FAILED(hr) && hr != E_NOINTERFACE)
            com::throwComError(hr);
    LoadPictures();
}

void CLoginManWnd::LoadPictures()
{
    // Without a skin the module's own pictures stay; a skin's picture it cannot give is none.
    IFlgSkin* skin = m_pSkin.get();
    if (skin) {
        m_top = LoadCompositeSkinBitmap(skin, kSkinTop, kSkinTopOverlay, m_rcTop, kRecoloured);
        m_side = LoadCompositeSkinBitmap(skin, kSkinSide, kSkinSideOverlay, m_rcSide, kRecoloured);
        m_panel = LoadCompositeSkinBitmap(skin, kSkinPanel, 0, m_rcPanel, kRecoloured);
    } else {
        // LoadCompositeBitmap sets only the size, so rectangles left from a skin are cleared
        // first.
        m_rcTop = m_rcSide = m_rcPanel = QRect();
        m_top = LoadCompositeBitmap(kOwnTop, kOwnTopOverlay, m_rcTop);
        m_side = LoadCompositeBitmap(kOwnSide, kOwnSideOverlay, m_rcSide);
        m_panel = LoadCompositeBitmap(kOwnPanel, 0, m_rcPanel);
    }
    Layout();
    update();
}

QWidget* CLoginManWnd::Wizard() const
{
    // Direct children only, because controls deeper in the wizard are not candidates. The child is
    // recognised by its id alone; a caller that needs the dialog's type must check it.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (ui::controlId(child) == kViewAreaId)
            return child;
    return nullptr;
}

// Centres side picture and wizard as one block across the window, and banner and panel as one
// block down it. With the own pictures, a 1000 by 700 window and a 351 by 313 wizard, x = (1000 -
// 249 - 351) / 2 + 249 = 449 and y = 87 + (700 - 313 - 87) / 2 = 237.
void CLoginManWnd::Layout()
{
    const int w = width(), h = height();
    const int wB = m_side.width(), hA = m_panel.height(), hC = m_top.height();
    int x = 0, y = 0;
    if (QWidget* wizard = Wizard()) {
        const int dw = wizard->width(), dh = wizard->height();
        x = (w - wB - dw) / 2 + wB;
        y = hA + hC < h ? hC + (h - hA - hC) / 2 : hC;
        if (x + dw > w)
            x = w - dw;
        if (y + dh > h)
            y = h - dh;
        // Comes after the right and bottom limits, so in a window smaller than the wizard the top
        // left corner stays visible and the far side is cut off.
        x = std::max(x, 0);
        y = std::max(y, 0);
        wizard->move(x, y);
    } else {
        const int wA = m_panel.width();
        x = (w - wB - wA) / 2 + wB;
        y = hC + (h - hC - hA) / 2;
        if (x + wA > w)
            x = w - wA;
        if (y + hA > h)
            y = h - hA;
    }
    // The side picture must be moved first, since the banner takes its left edge. QRect's right
    // and bottom are inclusive, hence the - 1: with x = 449 the side picture covers 200 to 448.
    m_rcSide.moveTopRight(QPoint(x - 1, y));
    m_rcTop.moveBottomLeft(QPoint(m_rcSide.left(), y - 1));
    m_rcPanel.moveTopLeft(QPoint(x, y));
}

void CLoginManWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The banner's colour is the background's, so that the pictures blend into it.
    const QImage probe = m_top.toImage();
    // Without a usable banner the last colour is kept, at first the system's window colour from
    // the constructor. Background() therefore follows a new banner only after a paint.
    if (probe.width() > 1 && probe.height() > 1)
        m_background = probe.pixelColor(1, 1);
    painter.fillRect(rect(), m_background);
    painter.drawPixmap(m_rcTop.topLeft(), m_top);
    painter.drawPixmap(m_rcSide.topLeft(), m_side);
    painter.drawPixmap(m_rcPanel.topLeft(), m_panel);
}

void CLoginManWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
    update();
}

void CLoginManWnd::mousePressEvent(QMouseEvent* event)
{
    // The background takes no clicks: they go to the window beneath.
    event->ignore();
}

void CLoginManWnd::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (QWidget* wizard = Wizard())
        wizard->setFocus();
}

void CLoginManWnd::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter arrives here when the background has the focus or a child has let the key pass.
        // Without a wizard of this type it takes the default path.
        if (auto* wizard = dynamic_cast<CLoginManDlg*>(Wizard())) {
            wizard->OnNext();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void CLoginManWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The skin's base pictures are adapted to the screen's colours, so a changed palette means
    // fetching them again.
    if (event->type() == QEvent::PaletteChange)
        LoadPictures();
}

} // namespace qx::login
