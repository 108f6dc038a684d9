/*
 * Checks that ApplyCtlColors asks a button's parent for colours by message and puts the answer
 * into the button's palette. The test parent handles WM_CTLCOLORBTN in its event method and passes
 * its brush and text colour back through CtlColorAnswer.
 */
#include "controls/core/ctlcolor.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

// A parent that answers every WM_CTLCOLOR* with its own text and background.
class ColouringParent : public QWidget {
public:
    const QBrush brush{QColor(250, 250, 240)};
    const QColor text{20, 40, 160};
    bool event(QEvent* event) override
    {
        if (auto* m = qx::ui::asMessage(event); m && m->message == WM_CTLCOLORBTN) {
            m->result = CtlColorAnswer(m->wParam, brush, brush.color(), text);
            m->handled = true;
            return true;
        }
        return QWidget::event(event);
    }
};

} // namespace

TEST(CtlColors, TheParentsTextColourLeavesADisabledControlItsGreyText)
{
    ColouringParent parent;
    // The parent on the stack owns the button and deletes it at the end of the test.
    auto* button = new QPushButton("< Wstecz", &parent);
    ApplyCtlColors(button, WM_CTLCOLORBTN);

    const QPalette palette = button->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(palette.color(group, QPalette::ButtonText), parent.text);
        EXPECT_EQ(palette.color(group, QPalette::Window), parent.brush.color());
    }
    // The disabled group must keep the application's default, or a disabled button would look
    // enabled.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ButtonText),
              QApplication::palette(button).color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText), parent.text);
}
