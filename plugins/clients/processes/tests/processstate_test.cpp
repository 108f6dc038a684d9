// The state of a client's process: the stored period for each kind and shift, and the writes, refusals
// and notifications of the state object on an office database.

#include "plugins/clients/common/helpers.h"
#include "plugins/clients/processes/processstate.h"
#include "plugins/clients/processes/tests/clients_office.h"

#include <gtest/gtest.h>

namespace qx::entara {
namespace {

struct PeriodCase {
    int kind, year, month, shift;
    std::optional<StoredPeriod> expected;
};

TEST(StoredPeriod, NormalisesTheMonthAndShiftsByTheKindsStep)
{
    const PeriodCase cases[] = {
        {ppYearly, 2006, 2, psSame, StoredPeriod{2006, 1}},
        {ppYearly, 2006, 12, psPrevious, StoredPeriod{2005, 1}},
        {ppYearly, 2006, 7, psNext, StoredPeriod{2007, 1}},
        {ppQuarterly, 2006, 5, psSame, StoredPeriod{2006, 4}},
        {ppQuarterly, 2006, 5, psPrevious, StoredPeriod{2006, 1}},
        {ppQuarterly, 2006, 5, psNext, StoredPeriod{2006, 7}},
        {ppQuarterly, 2006, 11, psNext, StoredPeriod{2007, 1}},
        {ppQuarterly, 2006, 2, psPrevious, StoredPeriod{2005, 10}},
        {ppMonthly, 2006, 1, psPrevious, StoredPeriod{2005, 12}},
        {ppMonthly, 2006, 12, psNext, StoredPeriod{2007, 1}},
        {ppMonthly, 2006, 6, 7, StoredPeriod{2006, 6}}, // an unknown shift keeps the period
        {5, 2006, 6, psNext, StoredPeriod{2006, 6}},    // an unknown kind neither moves nor normalises
        {ppYearly, 2006, 13, psSame, std::nullopt},
        {ppMonthly, 2006, 0, psNext, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(storedPeriod(c.kind, c.year, c.month, c.shift), c.expected)
            << "kind " << c.kind << ", " << c.year << "-" << c.month << ", shift " << c.shift;
}

class ProcessStateObject : public testing::Test {
protected:
    void SetUp() override
    {
        state_ = com::makeObject<CCoAtrybutStan>();
        ASSERT_EQ(state_->Init(office_.host.factory()), S_OK);
    }
    std::string states() const { return office_.rows("qkh_AtrybutStan", "qas_Rok, qas_Miesiac, qas_IdAtrybut"); }

    fixtures::ClientsOffice office_;
    com::ComPtr<com::ComObject<CCoAtrybutStan>> state_;
};

TEST_F(ProcessStateObject, WritesTheNormalisedPeriodThenUpdatesAndDeletesIt)
{
    EXPECT_EQ(state_->Ustaw(2006, 2, 1, 20, 21, psSame), S_OK);
    EXPECT_EQ(state_->Ustaw(2006, 11, 1, 30, 31, psNext), S_OK);
    EXPECT_EQ(state_->Ustaw(2006, 1, 1, 10, 11, psPrevious), S_OK);
    EXPECT_EQ(states(), "2005|12|1|10|11|\n2006|1|1|20|21|\n2007|1|1|30|31|\n");

    EXPECT_EQ(state_->Ustaw(2006, 12, 1, 30, 32, psSame), S_OK); // another quarter
    EXPECT_EQ(state_->Ustaw(2006, 3, 1, 30, 32, psNext), S_OK);  // the same row as 2006-11, next
    EXPECT_EQ(state_->Ustaw(2005, 12, 1, 10, 12, psSame), S_OK);
    EXPECT_EQ(states(), "2005|12|1|10|12|\n2006|1|1|20|21|\n2006|4|1|30|32|\n2006|10|1|30|32|\n2007|1|1|30|31|\n");

    EXPECT_EQ(state_->Ustaw(2006, 8, 1, 20, kNoneId, psSame), S_OK);
    EXPECT_EQ(state_->Ustaw(2006, 8, 1, 20, kNoneId, psSame), S_OK); // a missing row is no error
    EXPECT_EQ(states(), "2005|12|1|10|12|\n2006|4|1|30|32|\n2006|10|1|30|32|\n2007|1|1|30|31|\n");
}

TEST_F(ProcessStateObject, RefusesBadArgumentsWithoutWritingOrTelling)
{
    EXPECT_EQ(state_->Ustaw(2006, 13, 1, 20, 21, psSame), E_INVALIDARG); // even for a yearly process
    EXPECT_EQ(state_->Ustaw(2006, 0, 1, 10, 11, psSame), E_INVALIDARG);
    EXPECT_EQ(state_->Ustaw(2006, 5, 1, 99, 11, psSame), E_INVALIDARG);  // no such process
    EXPECT_EQ(state_->Ustaw(2006, 5, 1, 10, 21, psSame), E_INVALIDARG);  // a state of another process
    EXPECT_EQ(state_->Ustaw(2006, 5, 1, 10, 999, psSame), E_INVALIDARG); // no such state
    EXPECT_EQ(states(), "");
    EXPECT_TRUE(office_.host.app.notifications.empty());

    auto fresh = com::makeObject<CCoAtrybutStan>();
    EXPECT_EQ(fresh->Ustaw(2006, 5, 1, 10, 11, psSame), E_POINTER);
    EXPECT_EQ(fresh->Init(nullptr), E_INVALIDARG);
}

TEST_F(ProcessStateObject, TellsEveryServiceTheClientThenTheProcess)
{
    ASSERT_EQ(state_->Ustaw(2006, 5, 3, 30, 31, psSame), S_OK);
    const auto& sent = office_.host.app.notifications;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].clsid, IAtrybutStan::iid);
    EXPECT_EQ(sent[0].kind, 2);
    EXPECT_EQ(sent[0].id.get<VT_I4>(), 3);
    EXPECT_EQ(sent[1].clsid, IAtrybutStan::iid);
    EXPECT_EQ(sent[1].kind, 0);
    EXPECT_EQ(sent[1].id.get<VT_I4>(), 30);
}

// The right to change a state is the views' question; the object sets a state for whoever calls it.
TEST_F(ProcessStateObject, SetsTheStateForAUserWithoutTheViewsRight)
{
    office_.host.denyRight(kRightProcessState);
    EXPECT_EQ(state_->Ustaw(2006, 5, 1, 10, 11, psSame), S_OK);
    EXPECT_EQ(states(), "2006|5|1|10|11|\n");
    EXPECT_EQ(office_.host.app.notifications.size(), 2u);
}

} // namespace
} // namespace qx::entara
