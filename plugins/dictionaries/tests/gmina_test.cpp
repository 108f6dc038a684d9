// The communes: the type-ahead search (codes, word starts after a blank or a hyphen, Polish letters
// in any case, typed wildcards kept as wildcards, the row limit), a commune's description by key, and
// the look-up's list, which keeps the user's arrangement.

#include "dellora_test_support.h"

#include "controls/grid/listcnt.h"
#include "platform/ado/com_objects.h"
#include "plugins/dictionaries/dialogs/gminalookupdlg.h"
#include "plugins/dictionaries/dialogs/templates.h"
#include "platform/ui/dialog.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>

namespace qx::dellora::testing {
namespace {

using qx::com::Variant;

// Runs the commune search, the description by key and the look-up dialog against the database of
// an OfficeFixture, made anew for each test. Searches go through find(), which turns the recordset
// into one string of codes, so a single comparison checks both the rows and their order. The
// look-up tests give ShownCommunes a script, call Select and then Create; the dialog runs the
// script inside its modal loop and presses OK itself. What was picked is read from the look-up
// afterwards, and what the dialog showed comes back in variables the script captured.
class CommuneTest : public ::testing::Test {
protected:
    // The codes the search finds, in its order.
    std::string find(const char* text, long rows = 20)
    {
        // A new object for each call, so no case sees the rows of the one before. The steps use
        // EXPECT because the fatal ASSERT macros cannot stand in a function that returns a value.
        auto search = qx::com::makeObject<CCoQvGminaInstynkt>();
        EXPECT_EQ(search->Init(db.factory(), Variant()), S_OK);
        EXPECT_EQ(search->Find(text, rows), S_OK);
        qx::com::ComPtr<IDispatch> handle;
        EXPECT_EQ(search->GetRecordset(handle.put()), S_OK);
        const auto found = qx::ado::recordsetOf(handle.get());
        std::string codes;
        // Keeps the seven characters of the code and adds a blank: "1217011 - Zakopane" would give
        // "1217011 ". The expected lists therefore end in a blank, and a search without rows gives
        // an empty string.
        for (; !found->eof(); found->moveNext())
            codes += found->fields()["qgm_Descr"].value().toText().substr(0, 7) + " ";
        return codes;
    }
    OfficeFixture db;
};

TEST_F(CommuneTest, TypeAheadFindsCodesAndWordStarts)
{
    struct Case {
        const char* text;
        long rows;
        const char* codes;
    };
    // "%" fits every commune, so only the limit of 3 ends its list; "_2" asks for a 2 as the
    // second character, which 0261011 and 0262011 have. "1217" and "tatrz" reach the same five
    // communes, once by the code and once by the district.
    const Case cases[] = {
        {"1217", 20, "1217011 1217022 1217032 1217042 1217052 "},
        {"12", 3, "1206012 1206022 1206032 "},
        {"łÓDŹ", 20, "1061011 "},
        {"Połu", 20, "1465078 "},                              // after the hyphen of Praga-Południe
        {"huta", 20, "1261039 "},                              // after the blank of Kraków-Nowa Huta
        {"tatrz", 20, "1217011 1217022 1217032 1217042 1217052 "}, // the district
        {"eszów", 20, ""},                                     // inside a word only
        {"%", 3, "0261011 0262011 0264011 "},                // a typed wildcard stays one
        {"_2", 2, "0261011 0262011 "},
    };
    for (const Case& c : cases) EXPECT_EQ(find(c.text, c.rows), c.codes) << c.text;
}

TEST_F(CommuneTest, DescriptionByKeyNamesCodeNameDistrictAndKind)
{
    auto commune = qx::com::makeObject<CCoQvSlGmina>();
    struct Case {
        std::int32_t key;
        const char* text;
    };
    // A key that finds nothing, 9999 here, still answers S_OK, with an empty text.
    const Case cases[] = {
        {101, "1206114 - Skawina, pow. krakowski (gm. m-w miasto)"},
        {72, "1465078 - Praga-Południe, pow. Warszawa (dzielnica)"},
        {18, "1261011 - Kraków, pow. Kraków (miasto powiat.)"},
        {9999, ""},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that each call fills an empty string: the text of the case
        // before cannot stand in for the empty one expected of 9999.
        qx::com::Bstr text;
        EXPECT_EQ(commune->GetObjectText(Variant(c.key), db.factory(), &text), S_OK);
        EXPECT_EQ(text.str(), c.text);
    }
    // The same text put together from its parts, without a key or the database; kind 4 reads "gm.
    // miejska".
    EXPECT_EQ(CommuneDescription("1217011", "Zakopane", "tatrzański", CommuneTypeText(4)),
              "1217011 - Zakopane, pow. tatrzański (gm. miejska)");
}

// The look-up whose dialog a test looks at before OK takes the current row.
class ShownCommunes : public CCoQvGminaLookup {
public:
    // DoModal returns only when the dialog is closed, so the work on the open dialog has to be
    // queued before it. The zero timer fires once the modal loop handles events; the captured
    // dialog is still on the stack then.
    int RunDialog(QWidget* parent) override
    {
        CGminaLookupDlg dialog(this, parent);
        QTimer::singleShot(0, [&] {
            if (controls::CListCnt* list = dialog.List(); list && list->Grid())
                script(*list, *list->Grid());
            else
                ADD_FAILURE() << "the dialog shows no list";
            // Reached without a list as well: the failure is recorded, and the dialog still has to
            // be closed.
            dialog.HandleOK();
            // A refused pick leaves the dialog open.
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the pick was refused";
                // Without this the modal loop would go on and the test would never end.
                dialog.HandleCancel();
            }
        });
        return dialog.DoModal();
    }
    // Set it before Create: calling an empty std::function throws.
    std::function<void(controls::CListCnt&, controls::CBaseGrid&)> script;
};

TEST_F(CommuneTest, TheLookUpListKeepsTheUsersArrangementAndPicksTheCurrentCommune)
{
    auto lookup = qx::com::makeObject<ShownCommunes>();
    // Lets look inspect or change the open list, then makes commune 101 current, the row OK is to
    // take. The script refers to look, which lasts only until run returns, so each run sets the
    // script anew before Create.
    const auto run = [&](const std::function<void(controls::CListCnt&, controls::CBaseGrid&)>& look) {
        lookup->script = [&](controls::CListCnt& list, controls::CBaseGrid& grid) {
            look(list, grid);
            grid.MoveToID(Variant(std::int32_t{101}), 1, 1);
        };
        EXPECT_EQ(lookup->Select(db.host.instance(), Variant()), S_OK);
        return lookup->Create(nullptr, nullptr);
    };
    const auto picked = [&] {
        const auto result = lookup->Result();
        result->moveFirst();
        return result->fields()["ID"].value().toText() + " " + result->fields()["Nazwa"].value().toText();
    };
    // The grid's columns from 0: "Kod GUS", "Gmina", "Powiat", "Typ".
    constexpr int kCommune = 1, kDistrict = 2;
    std::string title, headings;
    int communeWidth = 0, districtWidth = 0;
    // The first run sees the list as it comes by default and leaves it rearranged. The equal
    // widths checked here give the comparison of the second run its meaning.
    ASSERT_EQ(run([&](controls::CListCnt& list, controls::CBaseGrid& grid) {
                  title = list.GetTitle();
                  for (int column = 0; column < grid.model()->columnCount(); ++column)
                      headings += grid.model()->headerData(column, Qt::Horizontal).toString().toStdString() + "|";
                  EXPECT_EQ(grid.columnWidth(kCommune), grid.columnWidth(kDistrict)) << "both are 80 wide";
                  // The user widens the communes and hides the kinds.
                  grid.setColumnWidth(kCommune, grid.columnWidth(kCommune) + 120);
                  // The list counts its columns differently from the grid: its 5 is "Typ", which
                  // is column 3 of the grid.
                  list.ShowColumn(5, 0);
              }),
              S_OK);
    EXPECT_EQ(title, "Lista gmin/powiatów");
    EXPECT_EQ(headings, "Kod GUS|Gmina|Powiat|Typ|");
    EXPECT_EQ(picked(), "101 1206114 - Skawina, pow. krakowski (gm. m-w miasto)");

    headings.clear();
    // A second dialog of the same look-up, which changes nothing itself: the missing "Typ" and the
    // wide communes can only come from what the first one left.
    ASSERT_EQ(run([&](controls::CListCnt&, controls::CBaseGrid& grid) {
                  for (int column = 0; column < grid.model()->columnCount(); ++column)
                      if (!grid.isColumnHidden(column))
                          headings += grid.model()->headerData(column, Qt::Horizontal).toString().toStdString() + "|";
                  communeWidth = grid.columnWidth(kCommune);
                  districtWidth = grid.columnWidth(kDistrict);
              }),
              S_OK);
    EXPECT_EQ(headings, "Kod GUS|Gmina|Powiat|");
    // From 80 each, the communes went to 200, so 200 > 80 + 60 holds with room for a small
    // difference in the width restored.
    EXPECT_GT(communeWidth, districtWidth + 60) << "the communes stay wider";
    EXPECT_EQ(picked(), "101 1206114 - Skawina, pow. krakowski (gm. m-w miasto)") << "a hidden kind still describes";
    // Two dialogs have been closed, yet there is one row: the second adds none of its own.
    EXPECT_EQ(db.value("SELECT count(*) FROM gr__Konfiguracja WHERE cg_Section = 'Lista_gmin'"), "1");
}

// A larger dialog gives the list the room; the buttons keep to the bottom right corner.
TEST_F(CommuneTest, TheLookUpListGrowsWithItsDialogAndTheButtonsFollowTheCorner)
{
    auto lookup = qx::com::makeObject<ShownCommunes>();
    QRect listBefore, listAfter;
    std::vector<QPoint> buttonsBefore, buttonsAfter;
    lookup->script = [&](controls::CListCnt& list, controls::CBaseGrid& grid) {
        QWidget& dialog = *list.window();
        // Positions are relative to the dialog, so moving the window itself would not change them.
        const auto buttons = [&] {
            std::vector<QPoint> at;
            for (const int id : {int(IDOK), int(IDCANCEL), kIdPomoc})
                at.push_back(static_cast<ui::Dialog&>(dialog).item(id)->pos());
            return at;
        };
        listBefore = list.geometry();
        buttonsBefore = buttons();
        dialog.resize(dialog.size() + QSize(120, 80));
        // Lets pending layout events run before the second measuring.
        QApplication::processEvents();
        listAfter = list.geometry();
        buttonsAfter = buttons();
        grid.MoveToID(Variant(std::int32_t{101}), 1, 1);
    };
    ASSERT_EQ(lookup->Select(db.host.instance(), Variant()), S_OK);
    ASSERT_EQ(lookup->Create(nullptr, nullptr), S_OK);
    // Only the right and bottom edges move; the upper left corner stays. Had the script not run,
    // both rectangles would be null and this would fail.
    EXPECT_EQ(listAfter, listBefore.adjusted(0, 0, 120, 80));
    // Guards the loop below, which uses one index for both vectors.
    ASSERT_EQ(buttonsAfter.size(), buttonsBefore.size());
    for (std::size_t i = 0; i < buttonsBefore.size(); ++i)
        EXPECT_EQ(buttonsAfter[i], buttonsBefore[i] + QPoint(120, 80)) << i;
}

} // namespace
} // namespace qx::dellora::testing
