// A row list put in place of a dialog's placeholder window.

#include "controls/dialogs/listcontrol.h"
#include "platform/ui/dialog.h"

#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

constexpr int ID_PATH = 100;
constexpr int ID_ROWS = 101;

// Where Tab goes from a window: the next one in the focus chain that Tab stops at.
QWidget* nextTabStop(QWidget* from)
{
    QWidget* next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Tab goes from the field before the list to the list, and from the list to the button after it,
// as the placeholder's place in the template says.
TEST(RowListInPlaceOf, TakesThePlaceholdersPlaceInTheTabOrder)
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    qx::ui::Dialog dialog(qx::ui::DialogTemplate{"Próba",
                                                 {200, 120},
                                                 WS_POPUP | WS_CAPTION,
                                                 8,
                                                 {
                                                     {"Edit", "", ID_PATH, {7, 7, 100, 12}, child | WS_TABSTOP},
                                                     {"Static", "", ID_ROWS, {7, 22, 186, 60}, child},
                                                     {"Button", "OK", IDOK, {90, 95, 50, 14}, child | WS_TABSTOP},
                                                     {"Button", "Anuluj", IDCANCEL, {143, 95, 50, 14}, child | WS_TABSTOP},
                                                 }});
    dialog.create(nullptr);
    QTableWidget* rows = RowListInPlaceOf(&dialog, ID_ROWS, {"Zaznaczenie", "Podmiot"});
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(nextTabStop(dialog.item(ID_PATH)), rows) << "Tab from the field skips the list";
    EXPECT_EQ(nextTabStop(rows), dialog.item(IDOK));
    EXPECT_NE(nextTabStop(dialog.item(IDCANCEL)), rows) << "the list is left last";
}

} // namespace
} // namespace qx::controls
