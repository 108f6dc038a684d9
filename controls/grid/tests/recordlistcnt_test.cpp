// A dialog's own rows in the grid kit's list: the named fields are shown under their headings
// wherever they stand among the rows' fields and whatever the case of their names, the identifier
// before them is read but not shown, and columns the rows cannot bind are refused.

#include "controls/grid/basegrid.h"
#include "controls/grid/gridmodel.h"
#include "controls/grid/recordlistcnt.h"
#include "platform/ado/recordset.h"
#include "platform/ui/window.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx::controls {
namespace {

constexpr int kPlaceholder = 100;

// Streets: the identifier first, then the name and the town, named in mixed case as a query
// may give them.
RecordsetPtr streets()
{
    auto rs = ado::Recordset::create();
    rs->fields().append("Ul_Id", ado::adInteger);
    rs->fields().append("Ul_Nazwa", ado::adVarChar, 50);
    rs->fields().append("Ul_Miasto", ado::adVarChar, 50);
    rs->open();
    for (const auto& [id, name, town] : {std::tuple{7, "Łąkowa", "Łódź"}, {9, "Żabia", "Gdańsk"}}) {
        rs->addNew();
        rs->fields()[0].setValue(com::Variant(std::int32_t{id}));
        rs->fields()[1].setValue(com::Variant(std::string(name)));
        rs->fields()[2].setValue(com::Variant(std::string(town)));
        rs->update();
    }
    rs->moveFirst();
    return rs;
}

struct Dialog {
    Dialog()
    {
        auto* placeholder = new QWidget(&window);
        ui::setControlId(placeholder, kPlaceholder);
        window.resize(400, 200);
    }
    QWidget window;
};

TEST(RecordList, ShowsTheNamedFieldsUnderTheirHeadingsAndFindsRowsByTheFirstField)
{
    Dialog dialog;
    auto* list = new CRecordListCnt(&dialog.window, {{"ul_nazwa", "Ulica"}, {"UL_MIASTO", "Miasto"}});
    ASSERT_TRUE(list->CreateInPlaceOf(kPlaceholder, streets));
    const CGridModel& model = list->Grid()->Model();
    ASSERT_EQ(model.columnCount(), 2) << "the identifier is not shown";
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "Ulica");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "Miasto");
    EXPECT_EQ((std::vector<std::string>{list->CellText(0, 0), list->CellText(0, 1), list->CellText(1, 0),
                                        list->CellText(1, 1)}),
              (std::vector<std::string>{"Łąkowa", "Łódź", "Żabia", "Gdańsk"}));

    ASSERT_TRUE(list->SelectID(com::Variant(std::int32_t{9})));
    com::Variant id;
    ASSERT_TRUE(list->GetID(id));
    EXPECT_EQ(id.toText(), "9");
    ASSERT_NE(list->CurrentRecord(), nullptr);
    EXPECT_EQ(list->CurrentRecord()->fields()["Ul_Nazwa"].value().toText(), "Żabia");
    EXPECT_FALSE(list->SelectID(com::Variant(std::int32_t{8})));
}

TEST(RecordList, RefusesColumnsTheRowsCannotBind)
{
    const std::vector<std::vector<CRecordListCnt::Column>> refused{
        {{"Ul_Nazwa", "Ulica"}, {"Ul_Kod", "Kod"}},       // a field the rows lack
        {{"Ul_Miasto", "Miasto"}, {"Ul_Nazwa", "Ulica"}}, // shown in another order than the rows'
        {{"Ul_Nazwa", "Ulica"}, {"Ul_Nazwa", "Ulica"}},   // one field twice
    };
    for (const auto& columns : refused) {
        Dialog dialog;
        auto* list = new CRecordListCnt(&dialog.window, columns);
        EXPECT_FALSE(list->CreateInPlaceOf(kPlaceholder, streets)) << columns.back().field;
    }
}

// Tab reaches the list where its placeholder stood among the dialog's controls, not after the last;
// a control before it that takes the focus by a click only (an option button not chosen) keeps its
// place before the list as well.
TEST(RecordList, TabReachesTheListInThePlaceOfItsPlaceholder)
{
    for (const Qt::FocusPolicy policy : {Qt::StrongFocus, Qt::ClickFocus}) {
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* before = new QLineEdit(&window);
        before->setFocusPolicy(policy);
        auto* placeholder = new QWidget(&window);
        ui::setControlId(placeholder, kPlaceholder);
        auto* after = new QPushButton("OK", &window);
        auto* list = new CRecordListCnt(&window, {{"Ul_Nazwa", "Ulica"}});
        ASSERT_TRUE(list->CreateInPlaceOf(kPlaceholder, streets));
        const auto nextStop = [&window](QWidget* from, Qt::FocusPolicy taking) {
            for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
                if ((w->focusPolicy() & taking) == taking && w->isVisibleTo(&window)) return w;
            return from;
        };
        const auto inList = [list](const QWidget* w) { return w == list || list->isAncestorOf(w); };
        EXPECT_EQ(nextStop(first, Qt::ClickFocus), before) << policy;
        QWidget* reached = nextStop(before, Qt::TabFocus);
        EXPECT_TRUE(inList(reached)) << "Tab from the field before the list " << policy;
        while (inList(reached) && reached != before)
            reached = nextStop(reached, Qt::TabFocus);
        EXPECT_EQ(reached, after) << "Tab from the list " << policy;
    }
}

} // namespace
} // namespace qx::controls
