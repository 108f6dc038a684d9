// What a combo cell tells of itself while its window is not over a cell: the text the current cell
// shows, and no preferred size when its items are drawn by their owner.

#include "controls/cells/gridcombo.h"
#include "platform/ui/window.h"

#include <QtWidgets/QComboBox>

#include <memory>

#include <gtest/gtest.h>

namespace qx::controls {
namespace {

const std::int32_t kKeys[] = {1, 2};
const char* kTexts[] = {"Kraków", "Kraśnik"};

// Inactive, the selected text is the current cell's text for its stored value, whatever the
// window's own selection became: a key shows as its entry, a text as it stands.
TEST(ComboCells, InactiveTheSelectedTextIsTheCellsText)
{
    CCBEnumDataSrc source(kKeys, kTexts, 2);
    struct Case {
        bool keyed;
        const char* value;
        const char* selected;
    };
    for (const Case& c : {Case{true, "2", "Kraśnik"}, Case{false, "kra", "kra"}, Case{false, "Gdańsk", "Gdańsk"}}) {
        std::unique_ptr<CBaseVelGridComboBox> cell;
        if (c.keyed)
            cell = std::make_unique<CDataSrcVelGridComboBox>(&source);
        else
            cell = std::make_unique<CStringDataSrcGridComboBox>(&source);
        cell->Create(CBS_DROPDOWNLIST, 0);
        std::string text = "x";
        ASSERT_TRUE(cell->GetSelectedText(text));
        EXPECT_EQ(text, "") << "no cell yet";
        cell->Init(1, 1, CellStyle{});
        cell->SetValue(c.value);
        ASSERT_TRUE(cell->GetSelectedText(text));
        EXPECT_EQ(text, c.selected) << c.value;
    }
}

TEST(ComboCells, AnOwnerDrawnComboAsksForNoSize)
{
    CCBEnumDataSrc source(kKeys, kTexts, 2);
    CDataSrcVelGridComboBox plain(&source), drawn(&source);
    plain.Create(CBS_DROPDOWNLIST, 0);
    drawn.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 0);
    EXPECT_GT(plain.CalcSize(1, 1, CellStyle{}).width(), 0);
    EXPECT_EQ(drawn.CalcSize(1, 1, CellStyle{}), QSize(0, 0));
}

} // namespace
} // namespace qx::controls
