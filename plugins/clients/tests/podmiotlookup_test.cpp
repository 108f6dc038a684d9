// The client picker: the list "Klienci.Lookup" of the active clients within what the user may see,
// with the two form columns as pictures sorting by both forms, and the pick's full name.

#include "client_test_support.h"

#include "controls/grid/listcnt.h"
#include "plugins/clients/views/podmiotlookup.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qx::entara::testing {
namespace {

// The picker whose dialog a test looks at while it runs.
class ShownLookup : public CCoPodmiotLookup {
public:
    int RunDialog(QWidget* parent) override
    {
        CPodmiotLookupDlg dialog(this, parent);
        QTimer::singleShot(0, [&] {
            script(dialog);
            dialog.HandleOK();
        });
        return dialog.DoModal();
    }
    std::function<void(CPodmiotLookupDlg&)> script;
};

class PodmiotLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.exec("INSERT INTO qpd_Uzytkownik (quz_Id, quz_Nazwisko, quz_Identyfikator) VALUES (30, 'Kos', 'kos'), "
                "(31, 'Lis', 'lis');"
                "INSERT INTO qkh__Kontrahent (qkh_Id, qkh_Nazwa, qkh_NazwaPelna, qkh_BazaPodmiotu, qkh_Aktywny, "
                "qkh_IdUzytkownik, qkh_FormaKsieg, qkh_FormaKdrPl) VALUES "
                "(1, 'a', 'Apteka', 'A1', true, NULL, 3, 0), (2, 'b', 'Biuro', 'A2', true, 30, 1, 2),"
                "(3, 'c', 'Cukiernia', 'A3', true, 31, 1, 1), (4, 'd', 'Drukarnia', 'A4', false, NULL, 0, 0)");
    }
    // Runs the picker, the script looking at its list before OK takes the current row.
    HRESULT Run(const std::function<void(CPodmiotLookupDlg&, controls::CBaseGrid&)>& look)
    {
        lookup->script = [&](CPodmiotLookupDlg& dialog) {
            controls::CListCnt* list = dialog.List();
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->Grid(), nullptr);
            look(dialog, *list->Grid());
        };
        EXPECT_EQ(lookup->Select(db.host.instance(), com::Variant()), S_OK);
        return lookup->Create(nullptr, nullptr);
    }
    // The full names of the list's rows, in the order shown.
    static std::string Names(controls::CBaseGrid& grid)
    {
        std::string names;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            for (int column = 0; column < grid.model()->columnCount(); ++column)
                if (grid.model()->headerData(column, Qt::Horizontal).toString() == "Klient")
                    names += grid.model()->index(row, column).data().toString().toStdString() + "|";
        return names;
    }

    ClientDatabase db;
    com::ComPtr<com::ComObject<ShownLookup>> lookup = com::makeObject<ShownLookup>();
};

TEST_F(PodmiotLookupTest, ListsTheActiveClientsTheUserMaySee)
{
    std::string names;
    Run([&](CPodmiotLookupDlg&, controls::CBaseGrid& grid) { names = Names(grid); });
    EXPECT_EQ(names, "Apteka|Biuro|Cukiernia|");
    db.host.denyRight(kRightAllClients);
    db.host.app.m_pInfo->m_nUserId = 30;
    Run([&](CPodmiotLookupDlg&, controls::CBaseGrid& grid) { names = Names(grid); });
    EXPECT_EQ(names, "Apteka|Biuro|");
}

// The list is the user's "Klienci.Lookup": its title, its columns with the two forms as pictures, and
// a sort on a form column orders by that form and then by the other.
TEST_F(PodmiotLookupTest, TheListIsTheUsersWithTheFormsAsPicturesSortingByBoth)
{
    std::string title, headings, byBookkeeping, byPayroll;
    Run([&](CPodmiotLookupDlg& dialog, controls::CBaseGrid& grid) {
        title = dialog.List()->GetTitle();
        for (int column = 0; column < grid.model()->columnCount(); ++column)
            headings += grid.model()->headerData(column, Qt::Horizontal).toString().toStdString() + "|";
        for (const int column : {3, 4}) {
            grid.DoSortVel(static_cast<controls::ROWCOL>(column));
            (column == 3 ? byBookkeeping : byPayroll) = Names(grid);
        }
    });
    EXPECT_EQ(db.scalar("SELECT count(*) FROM gr__Konfiguracja WHERE cg_Section = 'Klienci.Lookup'"), "1")
        << "the user's arrangement is kept under the list's section";
    EXPECT_EQ(title, "Lista klientów");
    EXPECT_EQ(headings, "Klient|Nazwa podmiotu|K|P|");
    EXPECT_EQ(byBookkeeping, "Cukiernia|Biuro|Apteka|") << "KPiR before the ledger, the small payroll first";
    EXPECT_EQ(byPayroll, "Apteka|Cukiernia|Biuro|");
}

TEST_F(PodmiotLookupTest, PickCarriesTheClientsFullName)
{
    ASSERT_EQ(Run([](CPodmiotLookupDlg&, controls::CBaseGrid& grid) { grid.MoveToID(com::Variant(std::int32_t{2}), 1, 1); }),
              S_OK);
    const auto result = lookup->Result();
    result->moveFirst();
    EXPECT_EQ(result->fields()["ID"].value().converted(VT_I4).get<VT_I4>(), 2);
    EXPECT_EQ(result->fields()["qkh_NazwaPelna"].value().toText(), "Biuro");
}

// A larger picker gives the list the room; OK, "Anuluj" and "Pomoc" keep to the bottom right corner.
TEST_F(PodmiotLookupTest, TheListGrowsWithTheDialogAndTheButtonsFollowTheCorner)
{
    QRect listBefore, listAfter;
    std::vector<QPoint> buttonsBefore, buttonsAfter;
    Run([&](CPodmiotLookupDlg& dialog, controls::CBaseGrid&) {
        const auto buttons = [&] {
            std::vector<QPoint> at;
            for (const int id : {int(IDOK), int(IDCANCEL), 9})
                at.push_back(dialog.item(id)->pos());
            return at;
        };
        listBefore = dialog.List()->geometry();
        buttonsBefore = buttons();
        dialog.resize(dialog.size() + QSize(120, 80));
        QApplication::processEvents();
        listAfter = dialog.List()->geometry();
        buttonsAfter = buttons();
    });
    EXPECT_EQ(listAfter, listBefore.adjusted(0, 0, 120, 80));
    ASSERT_EQ(buttonsAfter.size(), 3u);
    for (std::size_t i = 0; i < buttonsBefore.size(); ++i)
        EXPECT_EQ(buttonsAfter[i], buttonsBefore[i] + QPoint(120, 80)) << i;
}

// The picker answers the look-up, window, view and list interfaces, and neither the refresh its base
// has nor its own default interface.
TEST(PodmiotLookupInterfaces, TheRefreshIsNotAnswered)
{
    auto lookup = com::makeObject<CCoPodmiotLookup>();
    const std::pair<IID, HRESULT> cases[] = {
        {IFlgLookup::iid, S_OK}, {IFlgWnd::iid, S_OK},  {IOleWindow::iid, S_OK},         {IFlgView::iid, S_OK},
        {IFlgList::iid, S_OK},   {ISupportErrorInfo::iid, S_OK}, {IFlgRefresh::iid, E_NOINTERFACE},
        {IPodmiotLookup::iid, E_NOINTERFACE},
    };
    for (const auto& [iid, expected] : cases) {
        com::ComPtr<IUnknown> answer;
        EXPECT_EQ(lookup->QueryInterface(iid, answer.putVoid()), expected) << base::formatGuid(iid);
    }
}

} // namespace
} // namespace qx::entara::testing
