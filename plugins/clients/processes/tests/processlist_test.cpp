// The processes view's list on an office database: the range of states by position, the state of
// a quarterly process in a month of its quarter, and the client kind and user restriction on top.

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/processes/panelprocesses.h"
#include "plugins/clients/processes/processlist.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/processes/tests/clients_office.h"

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

class ProcessList : public testing::Test {
protected:
    void SetUp() override
    {
        // In May 2024 client 1 has the state of position 0 of VAT, client 2 that of position 2, client
        // 3 none; the quarterly process holds client 1's state under April.
        office_.exec("INSERT INTO qsl_AtrybutStan VALUES (13, 10, 'wstępne', 0);"
                     "INSERT INTO qkh_Atrybut VALUES (1, 1, 10), (2, 2, 10), (3, 3, 10), (4, 1, 30), (5, 2, 30);"
                     "INSERT INTO qkh_AtrybutStan VALUES (2024, 5, 1, 10, 13), (2024, 5, 2, 10, 12),"
                     " (2024, 4, 2, 10, 11), (2024, 4, 1, 30, 31);"
                     "UPDATE qkh__Kontrahent SET qkh_FormaKsieg = 3 WHERE qkh_Id = 2");
    }
    // "client:state" of each row, in client order.
    std::string list(const std::string& where, int month = 5)
    {
        const auto rows = office_.office.connect()->execute(processListSql(2024, month, where) + " ORDER BY qkh_Id");
        std::string text;
        for (; !rows->eof(); rows->moveNext())
            text += rows->fields()["qkh_Id"].value().toText() + ":" + rows->fields()["qst_Nazwa"].value().toText() + " ";
        return text;
    }

    fixtures::ClientsOffice office_;
};

TEST_F(ProcessList, StatesBetweenTheChosenPositions)
{
    const struct {
        long lower, upper;
        const char* expected;
    } cases[] = {
        {kNoneId, 12, "1:0. wstępne 2:2. zamknięte 3:0. (nieustalony) "},
        {kNoneId, kNoneId, "1:0. wstępne 3:0. (nieustalony) "},
        {11, 12, "2:2. zamknięte "},
        {12, 12, "2:2. zamknięte "},
        {13, 11, "1:0. wstępne "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list(processStateRangeWhere(10, c.lower, c.upper)), c.expected) << c.lower << ".." << c.upper;
    // April is another month of the monthly process.
    EXPECT_EQ(list(processStateRangeWhere(10, 11, 12), 4), "2:1. przyjęte ");
}

TEST_F(ProcessList, AQuarterlyProcessShowsTheStateOfItsQuarter)
{
    EXPECT_EQ(list(processStateRangeWhere(30, kNoneId, 32), 5), "1:1. policzone 2:0. (nieustalony) ");
    EXPECT_EQ(list(processStateRangeWhere(30, kNoneId, 32), 7), "1:0. (nieustalony) 2:0. (nieustalony) ");
}

TEST_F(ProcessList, ClientKindAndUserRestrictionNarrowTheRange)
{
    std::string where = processStateRangeWhere(10, kNoneId, 12);
    AppendWhere(where, GetClientKindWhere(ckFullLedger));
    EXPECT_EQ(list(where), "2:2. zamknięte ");

    where = processStateRangeWhere(10, kNoneId, 12);
    AppendWhere(where, GetUserClientsWhere(2));
    EXPECT_EQ(list(where), "1:0. wstępne 3:0. (nieustalony) ");
}

} // namespace
} // namespace qx::entara

namespace qx::entara {
namespace {

TEST_F(ProcessList, TheClientPanelShowsEachProcessInItsOwnPeriod)
{
    const auto connection = office_.office.connect();
    std::string text;
    for (const auto& row : readClientProcesses(connection, 1, 2024, 5))
        text += std::to_string(row.processId) + ":" + row.period + ":" +
                (row.stateId == kNoneId ? std::string("-") : std::to_string(row.stateId)) + " ";
    // The quarterly process keeps client 1's state under April.
    EXPECT_EQ(text, "30:2024 II kw.:31 10:2024 Maj:13 ");
    EXPECT_EQ(processPeriodText(ppYearly, 2006, 5), "2006");
    EXPECT_EQ(processPeriodText(ppQuarterly, 2006, 12), "2006 IV kw.");
    EXPECT_TRUE(readClientProcesses(connection, kNoneId, 2024, 5).empty());
}

} // namespace
} // namespace qx::entara
