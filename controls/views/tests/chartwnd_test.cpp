/*
 * Drives chart windows on a parent widget and checks what they report: kind, layout bands, month
 * labels and stored values. Each test creates its chart on the parent before sending it events or
 * data. A subclass answers the kind menu from a script, so a context-menu event runs to its end
 * inside sendEvent. The query test fills a test table, then reads it with and without a group
 * column.
 */
#include "controls/views/chartwnd.h"
#include "platform/ado/connection.h"
#include "platform/ado/testing/test_database.h"
#include "platform/com/com_error.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace qx::controls;

namespace {

class ScriptedChart : public CChartWnd {
public:
    using CChartWnd::CChartWnd;
    UINT answer = 0;
    int menus = 0;

protected:
    // Counts the call and returns the scripted command id at once, so no menu has to be shown or
    // clicked.
    UINT TrackMenu(QMenu&, QPoint) override
    {
        ++menus;
        return answer;
    }
};

} // namespace

TEST(CChartWnd, BandsKindsAndTheKindMenu)
{
    QWidget dialog;
    CChartWnd plain(0, 0, 0, "ignored");
    ASSERT_TRUE(plain.Create(&dialog, QRect(0, 0, 300, 200), 100));
    EXPECT_EQ(plain.GetKind(), CChartWnd::KIND_VBAR);
    EXPECT_EQ(plain.DisplayRect(), QRect(0, 0, 300, 200));
    EXPECT_EQ(plain.Title(), "");

    // This constructor takes the window style first and reads the chart kind from its high word,
    // hence the shift by 16.
    ScriptedChart full(WS_CHILD | (CChartWnd::KIND_PIE << 16), 1, 1, 1, "Sprzedaż 2006");
    ASSERT_TRUE(full.Create(&dialog, QRect(0, 0, 300, 200), 101));
    EXPECT_EQ(full.GetKind(), CChartWnd::KIND_PIE);
    EXPECT_EQ(full.TitleRect(), QRect(0, 0, 300, 20));
    // Title and legend take 20 pixels each, so the display starts at y = 20 and keeps 200 - 20 -
    // 20 = 160.
    EXPECT_EQ(full.DisplayRect(), QRect(0, 20, 300, 160));
    EXPECT_EQ(full.LegendRect(), QRect(0, 180, 300, 20));

    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
    full.answer = ID_CHART_HBAR;
    QCoreApplication::sendEvent(full.GetHwnd(), &click);
    EXPECT_EQ(full.GetKind(), CChartWnd::KIND_HBAR);
    ScriptedChart noMenu(0, 0, 0, "");
    ASSERT_TRUE(noMenu.Create(&dialog, QRect(0, 0, 300, 200), 102));
    QCoreApplication::sendEvent(noMenu.GetHwnd(), &click);
    EXPECT_EQ(noMenu.menus, 0) << "without the kind menu a right click shows nothing";
}

TEST(CChartWnd, MonthLabelsCountBackOverTheYearEnd)
{
    QWidget dialog;
    CChartWnd chart(0, 1, 0, "");
    ASSERT_TRUE(chart.Create(&dialog, QRect(0, 0, 300, 200), 100));
    for (int i = 0; i < 4; ++i)
        chart.SetGraphData(i, 0, 10.0 * i);
    // Month 2 belongs to the last index, 3; the earlier ones count back from it as 1, 12 and 11.
    chart.SetMonthsIndexes(0, 2, 0);
    EXPECT_EQ(chart.IndexText(0, 0), "Listopad");
    EXPECT_EQ(chart.IndexText(0, 1), "Grudzień");
    EXPECT_EQ(chart.IndexText(0, 2), "Styczeń");
    EXPECT_EQ(chart.IndexText(0, 3), "Luty");
    chart.SetMonthsIndexes(0, 13, 1);
    EXPECT_EQ(chart.IndexText(0, 3), "") << "no month 13";
    // One step back from 13 is 12, a real month again; the last argument 1 selects the short
    // names.
    EXPECT_EQ(chart.IndexText(0, 2), "Gru");
}

TEST(CChartWnd, ValuesFromAQueryByGroupAndIndex)
{
    qx::ado::testing::TestDatabase db;
    auto connection = db.connect();
    connection->executeNoRecords("CREATE TABLE obroty (grupa int, miesiac int, kwota numeric(12,2))");
    connection->executeNoRecords("INSERT INTO obroty VALUES (1, 1, 100.5), (1, 2, 80), (2, 1, 40)");
    QWidget dialog;
    CChartWnd chart(1, 1, 0, "Obroty");
    ASSERT_TRUE(chart.Create(&dialog, QRect(0, 0, 300, 200), 100));
    chart.SetGraphSQL(connection, "SELECT grupa, miesiac, kwota FROM obroty", "grupa", "miesiac", "kwota");
    ASSERT_EQ(chart.Values().size(), 2u);
    // Groups are numbered from 1 in the table and from 0 in Values(), but the index is kept as it
    // is: row (1, 2, 80) lands at group 0, index 2.
    EXPECT_EQ(chart.Values().at(0).at(1), 100.5);
    EXPECT_EQ(chart.Values().at(0).at(2), 80.0);
    EXPECT_EQ(chart.Values().at(1).at(1), 40.0);

    CChartWnd single(0, 0, 0, "");
    ASSERT_TRUE(single.Create(&dialog, QRect(0, 0, 300, 200), 101));
    single.SetGraphSQL(connection, "SELECT grupa, miesiac, kwota FROM obroty", "", "miesiac", "kwota");
    ASSERT_EQ(single.Values().size(), 1u);
    EXPECT_EQ(single.Values().at(0).at(1), 40.0) << "both groups' first month land in group 0, the last one stays";
    single.SetGraphSQL(connection, "SELECT grupa, miesiac, kwota FROM obroty WHERE false", "", "miesiac", "kwota");
    // The two entries are indexes 1 and 2, left by the query before.
    EXPECT_EQ(single.Values().at(0).size(), 2u) << "an empty result changes nothing";
    EXPECT_THROW(single.SetGraphDataRecordset(nullptr, "", "miesiac", "kwota"), qx::com::ComError);
}
