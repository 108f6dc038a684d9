#pragma once
// The login window: the service view the login shows inside the host's main window. It fills the
// frame's view area with a branded background of three pictures (a banner, a side picture and the
// panel under the wizard) and holds the login wizard as its only child, placed over the panel so
// that the wizard looks painted onto it. Clicks on the empty background reach the frame.

#include "interfaces/host.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/windowbase.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace qx::login {

inline constexpr int kViewAreaId = 0xE900;

// The base picture with the overlay drawn at its top left corner, the overlay's top left pixel's
// colour left out.
QPixmap ComposePictures(const QPixmap& base, const QPixmap& overlay);
// The module's own picture `baseId` (201 to 205) with its overlay (0: none); the rectangle takes the
// base's size, its corner stays. Null for an id the module has no picture of.
QPixmap LoadCompositeBitmap(UINT baseId, UINT overlayId, QRect& rect);
// The same from the skin: the base in the colour option, the overlay as it is (0: none); a picture the
// skin cannot give is none. The rectangle becomes (0, 0) and the base's size.
QPixmap LoadCompositeSkinBitmap(IFlgSkin* skin, UINT baseIndex, UINT overlayIndex, QRect& rect, int option);

class CLoginManWnd : public qx::ui::WindowT<QWidget> {
public:
    CLoginManWnd();
    ~CLoginManWnd() override;

    // A child of the parent with the id of the frame's view area; not shown yet.
    bool Create(QWidget* parent);
    // The host's skin gives the pictures, those it lacks are none; without a skin the module's own stay.
    // A host without a skin is no error; any other failure to ask for it raises qx::com::ComError.
    void SetSkin(IUnknown* instance);

    // Where the wizard sits: over the panel picture.
    QRect PanelRect() const { return m_rcPanel; }
    QColor Background() const { return m_background; }
    // Places the pictures and the wizard for the window's size.
    void Layout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* Wizard() const;
    void LoadPictures();

    QColor m_background;
    QRect m_rcSide, m_rcPanel, m_rcTop;
    QPixmap m_side, m_top, m_panel;
    com::ComPtr<IFlgSkin> m_pSkin;
};

} // namespace qx::login
