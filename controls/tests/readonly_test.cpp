// Switching a dialog to read-only through the messages its controls answer: edits take
// EM_SETREADONLY, the library's own controls 0x8030, anything else is disabled; OK disappears
// and Cancel becomes "Zamknij".
#include "controls/tests/controlstesting.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "platform/ui/windowbase.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qx::ui;

namespace {

// The value lies in the range Windows leaves to applications for private messages (0x8000 to
// 0xBFFF), so it collides with no system message; setControlsReadOnly reads an answer of 0 as "not
// understood".
constexpr UINT WM_FLG_SETREADONLY = 0x8030;
using qx::controls::testing::kChild;

// A library control with a read-only state of its own.
class GridContainer : public WindowT<QWidget> {
public:
    explicit GridContainer(QWidget* parent)
    {
        setParent(parent);
        // The answer matters as much as the flag: setControlsReadOnly takes a non-zero result to
        // mean that the control has switched itself, and would disable one that returned 0.
        onMessage(WM_FLG_SETREADONLY, [this](WPARAM on, LPARAM) {
            readOnly = on != 0;
            return LRESULT(1);
        });
    }
    bool readOnly = false;
};

void setControlsReadOnly(QWidget* dialog, const std::vector<int>& noDisable)
{
    for (QWidget* control : childWindows(dialog)) {
        const std::string cls = windowClass(control);
        const bool exempt = std::count(noDisable.begin(), noDisable.end(), controlId(control)) > 0;
        if (cls == "#32770")
            continue;
        if (cls == "Static") {
            // A label takes its enabled state straight from the list, so one named in noDisable is
            // switched on even if it was disabled before.
            control->setEnabled(exempt);
            continue;
        }
        // The second message goes out only when the first was answered with 0. The exemption is
        // not asked here: an edit named in noDisable still becomes read-only.
        if (sendMessage(control, EM_SETREADONLY, 1) || sendMessage(control, WM_FLG_SETREADONLY, 1))
            continue;
        if (!exempt)
            control->setEnabled(false);
    }
    if (QWidget* ok = dialogItem(dialog, IDOK))
        ok->hide();
    if (QWidget* cancel = dialogItem(dialog, IDCANCEL))
        setWindowText(cancel, "Zamknij");
}

} // namespace

TEST(ReadOnlyDialog, ControlsSwitchByWhatTheyAnswer)
{
    Dialog dialog(DialogTemplate{"Klient",
                                 {200, 100},
                                 WS_POPUP | WS_CAPTION,
                                 8,
                                 {{"Static", "Nazwa:", 0xFFFF, {5, 5, 40, 8}, kChild},
                                  {"Edit", "Kowalski", 1001, {50, 5, 100, 12}, kChild | WS_BORDER},
                                  {"Button", "Vat UE", 1002, {50, 20, 60, 10}, kChild | BS_AUTOCHECKBOX},
                                  {"Button", "OK", IDOK, {5, 80, 50, 14}, kChild},
                                  {"Button", "Anuluj", IDCANCEL, {60, 80, 50, 14}, kChild},
                                  {"Button", "Pomoc", IDHELP, {115, 80, 50, 14}, kChild}}});
    dialog.create(nullptr);
    // The grid gets an id that is not in the exempt list below, so only its answer to the message
    // can keep it enabled.
    auto* grid = new GridContainer(&dialog);
    setControlId(grid, 1003);
    dialog.show();

    setControlsReadOnly(&dialog, {IDOK, IDCANCEL, IDHELP});

    auto* edit = static_cast<QLineEdit*>(dialog.item(1001));
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled()) << "its text can still be selected and copied";
    // Index 0 is the label because it comes first in the template; a control put before it there
    // would break this check.
    EXPECT_FALSE(childWindows(&dialog)[0]->isEnabled()) << "labels are greyed";
    EXPECT_FALSE(dialog.item(1002)->isEnabled());
    EXPECT_TRUE(grid->readOnly);
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(dialog.item(IDOK)->isVisible());
    EXPECT_EQ(windowText(dialog.item(IDCANCEL)), "Zamknij");
    EXPECT_TRUE(dialog.item(IDCANCEL)->isEnabled());
    EXPECT_TRUE(dialog.item(IDHELP)->isEnabled());
}
