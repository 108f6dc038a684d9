/*
 * Gives the window's bars their common behaviour: a visibility flag kept in the profile, a place
 * in the frame's layout and skin drawing. The flag is read in the constructor, applied by
 * CreateBar, changed by Show and Hide and written back by the destructor. PlaceIn lets a visible
 * bar cut its strip from the rectangle that the next bar then receives.
 */
#include "frame/window/outlinebar.h"

#include "framework/app/winapp.h"
#include "framework/app/windowhelpers.h"
#include "platform/base/error.h"
#include "platform/base/profile.h"
#include "platform/ui/window.h"

#include <QtGui/QPainter>

namespace qx::frame {

namespace {

constexpr const char* kVisibleEntry = "Widoczny";

qx::base::Profile* applicationProfile()
{
    auto* app = qx::app::CRtWinApp::GetApp();
    return app ? &app->Profile() : nullptr;
}

} // namespace

CRtOutlineBar::CRtOutlineBar(std::string section) : m_strSection(std::move(section))
{
    if (m_strSection.empty()) return;
    if (auto* profile = applicationProfile()) m_nVisible = profile->readInt(m_strSection, kVisibleEntry, m_nVisible);
}

CRtOutlineBar::~CRtOutlineBar()
{
    if (m_strSection.empty()) return;
    auto* app = qx::app::CRtWinApp::GetApp();
    if (!app) return;
    try {
        app->Profile().writeInt(m_strSection, kVisibleEntry, m_nVisible);
    } catch (const qx::base::Error&) {
        // The bar shows as it did before the next time; nothing else depends on the entry.
    }
}

void CRtOutlineBar::CreateBar(QWidget* parent, int id)
{
    setParent(parent);
    qx::ui::setControlId(this, id);
    // Comes after setParent, which hides a widget even if it was shown before.
    setVisible(m_nVisible != 0 && !IsSuppressed());
}

void CRtOutlineBar::Show()
{
    show();
    m_nVisible = 1;
}

void CRtOutlineBar::Hide()
{
    hide();
    m_nVisible = 0;
}

bool CRtOutlineBar::IsVisible() const
{
    // isHidden, unlike QWidget::isVisible, does not depend on the parent: a bar in a frame not yet
    // shown still counts as visible.
    return parentWidget() ? !isHidden() : m_nVisible != 0;
}

void CRtOutlineBar::PlaceIn(QRect& remaining)
{
    QRect own;
    // A shown bar whose CalcLayout returns false keeps its old geometry.
    if (!isHidden() && CalcLayout(remaining, own)) setGeometry(own);
    else if (isHidden()) setGeometry(QRect());
}

QPixmap CRtOutlineBar::SkinBitmap(unsigned index, int option)
{
    return qx::app::RtGetSkinBitmap(index, option);
}

void CRtOutlineBar::RecalcParentLayout()
{
    if (auto* host = dynamic_cast<CRtBarHost*>(parentWidget())) host->RecalcLayout();
}

void TileHorizontally(QPainter& painter, const QPixmap& tile, int x, int y, int right)
{
    // A null pixmap has width 0, and the loop would never end. Otherwise whole tiles are drawn:
    // from 10 to 100 with a width of 40 they start at 10, 50 and 90, the last reaching 130.
    if (tile.isNull()) return;
    for (; x < right; x += tile.width()) painter.drawPixmap(x, y, tile);
}

void TileVertically(QPainter& painter, const QPixmap& tile, int x, int y, int bottom)
{
    if (tile.isNull()) return;
    for (; y < bottom; y += tile.height()) painter.drawPixmap(x, y, tile);
}

CRtFrameSpaceFill::CRtFrameSpaceFill()
{
    setCursor(Qt::ArrowCursor);
    LoadSkin();
}

void CRtFrameSpaceFill::LoadSkin()
{
    m_top = SkinBitmap(19, 0);
    m_fill = SkinBitmap(20, 0);
    m_bottom = SkinBitmap(22, 0);
}

bool CRtFrameSpaceFill::CalcLayout(QRect& remaining, QRect& own)
{
    own = QRect(remaining.left(), remaining.top(), kWidth, remaining.height());
    // setLeft moves only the left edge, so the free width shrinks by kWidth: 0 to 799 becomes 19
    // to 799.
    remaining.setLeft(remaining.left() + kWidth);
    return true;
}

void CRtFrameSpaceFill::paintEvent(QPaintEvent*)
{
    // One transfer of a picture drawn off screen, so the strip never flickers while it is resized.
    QPixmap buffer(size());
    buffer.fill(Qt::transparent);
    {
        QPainter painter(&buffer);
        TileVertically(painter, m_fill, 0, 0, height());
        painter.drawPixmap(0, height() - m_bottom.height(), m_bottom);
        painter.drawPixmap(0, 0, m_top);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

} // namespace qx::frame
