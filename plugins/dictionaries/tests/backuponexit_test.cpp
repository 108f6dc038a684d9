// The archive question at exit: whether an archive is due from the parameters and the days since the
// last one, and the sentence about the last archive.

#include "dellora_test_support.h"

#include "plugins/dictionaries/records/backuponexit.h"
#include "platform/ado/error.h"

#include <gtest/gtest.h>

namespace qx::dellora::testing {
namespace {

using qx::com::OleDateTime;
using qx::com::Variant;

// Checks when an archive is due and what the user is asked, first on the two free functions and
// then through the object with a stored parameter row. The subclass replaces the clock with a
// fixed moment, so the day counts do not depend on when the tests run. ask() must read the
// parameters before it asks for either answer, and it folds both answers into one text that the
// cases compare.
class FixedClock : public CCoBackupOnExit {
public:
    OleDateTime Now() const override { return now; }
    OleDateTime now{2006, 3, 12, 9, 30};
};

TEST(ArchiveDays, TodayCountsFromMidnightAndTheDifferenceIsCut)
{
    struct Case {
        OleDateTime last;
        long days;
    };
    // The evening hour must not matter: counted from 18:45, yesterday at 15:00 would be 1.16 days
    // back and give 1 instead of 0.
    const OleDateTime today(2006, 3, 12, 18, 45);
    const Case cases[] = {
        {{2006, 3, 11, 15, 0}, 0},  // yesterday 15:00: 0.375 days
        {{2006, 3, 10, 15, 0}, 1},  // the day before yesterday
        {{2006, 3, 5, 0, 0}, 7},    // seven days ago at midnight
        {{2006, 3, 5, 10, 0}, 6},   // seven days ago at 10:00: 6.58
        {{2006, 3, 12, 8, 0}, 0},   // this morning: -0.33 cut towards zero
        {{2006, 3, 20, 0, 0}, -8},  // a clock that was ahead
    };
    for (const Case& c : cases) EXPECT_EQ(DaysSinceArchive(c.last, today), c.days) << c.last.format("%Y-%m-%d %H:%M");
}

TEST(ArchiveSentence, LastArchiveWithAndWithoutItsUser)
{
    const Variant day(OleDateTime(2006, 3, 5, 14, 20));
    EXPECT_EQ(LastArchiveSentence(day, Variant("Admin")),
              "Ostatnia archiwizacja została przeprowadzona dnia 05-03-2006\nprzez użytkownika Admin.");
    EXPECT_EQ(LastArchiveSentence(day, Variant::null()), "Ostatnia archiwizacja została przeprowadzona dnia 05-03-2006.");
    // Without a date the user's name is left out, even though one is given.
    EXPECT_EQ(LastArchiveSentence(Variant::null(), Variant("Admin")), "Archiwizacja nigdy nie była przeprowadzona!");
}

class ArchiveOnExitTest : public ::testing::Test {
protected:
    // The decision and the question for the parameter row (none for an empty text).
    std::string ask(const std::string& row)
    {
        // The row text supplies the six values after the id, in the order of these columns.
        if (!row.empty())
            db.exec("INSERT INTO pd_Parametr (pdp_Id, pdp_ArchPytaj, pdp_ArchNaZakoncz, pdp_ArchOkresowa, "
                    "pdp_ArchInterwal, pdp_ArchDataOst, pdp_ArchUzytkOst) VALUES (1, " + row + ");");
        auto backup = qx::com::makeObject<FixedClock>();
        // -1 counts as true in the text built below, so a value that was never written would show
        // as "due".
        BOOL archive = -1;
        EXPECT_EQ(backup->GetArchiveOnExit(&archive), E_INVALIDARG) << "before the parameters are read";
        EXPECT_EQ(backup->ReadParameters(qx::ado::wrapConnection(db.office.connect()).get()), S_OK);
        // Frees the id 1 for the next case. It also shows that both answers come from the values
        // already read, as the row is gone by then.
        db.exec("DELETE FROM pd_Parametr;");
        const HRESULT due = backup->GetArchiveOnExit(&archive);
        qx::com::Bstr message;
        BOOL confirm = -1;
        const HRESULT asked = backup->GetConfirmArchive(&message, &confirm);
        return std::to_string(due) + " " + (archive ? "due" : "no") + " / " + std::to_string(asked) + " " +
               (confirm ? "ask: " + message.str() : "silent");
    }
    OfficeFixture db;
};

TEST_F(ArchiveOnExitTest, DueFromTheParametersAndTheLastArchive)
{
    struct Case {
        const char* row;
        std::string answer;
    };
    // With the clock at 9:30 and an interval of 7, an archive seven days ago at midnight gives 7
    // and is due, while one at 10:00 gives 6.58, cut to 6, and is not. The second row is due after
    // one day because its periodic flag is false. With no row at all the archive is due and the
    // question has no text.
    const Case cases[] = {
        {"false, false, true, 0, NULL, NULL", "0 no / 0 silent"},
        {"false, true, false, 7, '2006-03-11 08:00', NULL", "0 due / 0 silent"},
        {"false, true, true, 7, '2006-03-05 00:00', NULL", "0 due / 0 silent"},
        {"false, true, true, 7, '2006-03-05 10:00', NULL", "0 no / 0 silent"},
        {"false, true, true, 7, NULL, NULL", "0 due / 0 silent"},
        {"false, true, true, 1, '2006-03-20 00:00', NULL", "0 no / 0 silent"},
        {"true, true, true, 0, '2006-03-05 14:20', 'Admin'",
         "0 due / 0 ask: Ostatnia archiwizacja została przeprowadzona dnia 05-03-2006\nprzez użytkownika Admin."},
        {"", "1 due / " + std::to_string(qx::ado::hr::kNoCurrentRecord) + " ask: "},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(c.row), c.answer) << c.row;
}

} // namespace
} // namespace qx::dellora::testing
