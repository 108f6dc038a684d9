// The container's layout of its children: each child other than the main one takes its strip of
// the free rectangle; the main one gets what is left.

#include "controls/grid/gridcommands.h"
#include "controls/grid/resizechildrenwnd.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "platform/ui/windowbase.h"

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

// A band along the top that is laid out whether it shows or not; whether a hidden band keeps its
// strip is the band's own choice.
class TopBand : public ui::WindowT<QWidget> {
public:
    explicit TopBand(QWidget* parent) : WindowT<QWidget>(parent)
    {
        onMessage(WM_VEL_LAYOUT, [this](WPARAM, LPARAM layout) {
            auto* record = ui::fromLParam<LayoutRecord>(layout);
            setGeometry(record->free.left(), record->free.top(), record->free.width(), 10);
            record->free.setTop(record->free.top() + 10);
            asked = true;
            return LRESULT{0};
        });
    }
    bool asked = false;
};

TEST(ResizeChildren, EveryChildBesideTheMainOneIsAskedHiddenOrNot)
{
    CResizeChildrenWnd window;
    ui::setControlId(&window, 7);
    auto* band = new TopBand(&window);
    band->hide();
    auto* main = new QWidget(&window);
    ui::setControlId(main, 7);
    window.SetMargins(QMargins(1, 1, 1, 1));
    window.resize(200, 100);
    window.RecalcLayout();
    EXPECT_TRUE(band->asked);
    EXPECT_EQ(main->geometry(), QRect(1, 11, 198, 88));
}

} // namespace
} // namespace qx::controls
