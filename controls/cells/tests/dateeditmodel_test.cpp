// The date field's parts under typing and stepping, in the default format "dd-mm-rrrr", with today
// fixed by the test's clock.

#include "controls/cells/dateeditmodel.h"

#include <gtest/gtest.h>

using namespace qx::controls;
using qx::com::OleDateTime;

namespace {

const OleDateTime today(2024, 3, 7);

// A field holding the date, with the given field (0 day, 1 month, 2 year) active.
DateEditModel field(const std::string& date, int part = 0)
{
    DateEditModel m([] { return today; });
    EXPECT_TRUE(m.SetText(date)) << date;
    for (int i = 0; i < part; ++i)
        m.NextField();
    return m;
}

void type(DateEditModel& m, std::string_view keys)
{
    for (char c : keys)
        m.Char(c);
}

std::string displayText(DateEditModel& m) { return m.DisplayText(); }

TEST(DateEditModel, FormatGivesPartsAndSeparators)
{
    DateEditModel m = field("2024-04-15");
    EXPECT_EQ(displayText(m), "15-04-2024");
    ASSERT_EQ(m.Tokens().size(), 5u);
    EXPECT_EQ(m.ActiveStart(), 0);
    EXPECT_EQ(m.ActiveEnd(), 2);

    const std::string named = "d mmmm rr.";
    m.SetParts(0, &named);
    EXPECT_EQ(displayText(m), "15 kwiecień 24"); // the trailing separator has no field after it
}

TEST(DateEditModel, TypingRules)
{
    struct Case {
        const char* date;
        int part;
        const char* keys;
        const char* expected;
    } cases[] = {
        {"2024-04-15", 0, "31", "30-04-2024"}, // beyond the month: its last day
        {"2024-04-15", 0, "5-", "05-04-2024"},
        {"2024-01-31", 1, "2", "29-02-2024"},  // the day lowered into February
        {"2024-02-29", 2, "2023", "29-02-2024"}, // no 29 February in 2023
        {"2024-02-29", 2, "02024", "29-02-2024"},
        {"2023-06-10", 2, "02024", "10-06-2024"}, // the leading zero is dropped
        {"2024-04-15", 0, "00-", "15-04-2024"},   // no such day: the date stays
        {"2024-04-15", 1, "13", "15-04-2024"},
    };
    for (const Case& c : cases) {
        DateEditModel m = field(c.date, c.part);
        type(m, c.keys);
        m.ApplyTyped();
        EXPECT_EQ(displayText(m), c.expected) << c.date << " " << c.keys;
    }
}

TEST(DateEditModel, FieldsCompleteAndMoveOn)
{
    DateEditModel m = field("2024-04-15");
    type(m, "5");
    EXPECT_EQ(m.Active(), m.Tokens()[2].get()); // 5 completes the day at once
    EXPECT_EQ(displayText(m), "05-04-2024");

    DateEditModel zero = field("2024-04-15");
    type(zero, "0");
    EXPECT_EQ(zero.Active(), zero.Tokens()[0].get()); // 0 waits for a second digit
    EXPECT_EQ(displayText(zero), "00-04-2024");              // the typed number shows meanwhile
}

TEST(DateEditModel, StepsAndLetterKeys)
{
    DateEditModel up = field("2024-12-31");
    up.KeyDown(DateKey::up);
    EXPECT_EQ(displayText(up), "01-01-2025");

    DateEditModel year = field("2024-02-29");
    year.KeyDown(DateKey::yearPrefix);
    year.KeyDown(DateKey::down);
    EXPECT_EQ(displayText(year), "28-02-2023");

    DateEditModel letters = field("2020-01-01");
    letters.KeyDown(DateKey::tomorrow);
    EXPECT_EQ(displayText(letters), "08-03-2024");
    letters.KeyDown(DateKey::yesterday);
    EXPECT_EQ(displayText(letters), "06-03-2024");
    letters.KeyDown(DateKey::home);
    EXPECT_EQ(displayText(letters), "07-03-2024");

    // Any locked part switches the letters off.
    const std::string monthYear = "mm-rrrr";
    DateEditModel period = field("2020-01-01");
    period.SetParts(DTLOCK_DAY, &monthYear);
    period.KeyDown(DateKey::home);
    EXPECT_EQ(displayText(period), "01-2020");
}

TEST(DateEditModel, ClearingAndTypingIntoAnEmptyField)
{
    DateEditModel m = field("2024-04-15");
    m.KeyDown(DateKey::clear);
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(displayText(m), "");
    EXPECT_EQ(m.WindowText(), "");
    m.ActivateFirst();
    type(m, "9");
    EXPECT_EQ(displayText(m), "09-03-2024"); // typed into today's date
}

TEST(DateEditModel, SetText)
{
    DateEditModel m = field("2024-04-15");
    EXPECT_FALSE(m.SetText("to nie data"));
    EXPECT_EQ(m.WindowText(), "15.04.2024");
    // The user changes the date; the program's same date again keeps the user's (and so does
    // the field the user emptied), another date is taken.
    m.KeyDown(DateKey::up);
    bool changed = true;
    ASSERT_TRUE(m.SetText("15.04.2024", &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(displayText(m), "16-04-2024");
    m.ClearDate();
    ASSERT_TRUE(m.SetText("15.04.2024", &changed));
    EXPECT_TRUE(m.IsEmpty());
    ASSERT_TRUE(m.SetText("17.04.2024", &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(displayText(m), "17-04-2024");
    // An empty text forgets the program's date.
    ASSERT_TRUE(m.SetText("", &changed));
    ASSERT_TRUE(m.SetText("17.04.2024", &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(displayText(m), "17-04-2024");
}

TEST(DateEditModel, Range)
{
    DateEditModel m = field("2023-12-15");
    ASSERT_TRUE(m.SetRange(OleDateTime(2024, 1, 1), {}, 1));
    EXPECT_EQ(displayText(m), "01-01-2024");
    EXPECT_FALSE(m.SetRange(OleDateTime(2025, 1, 1), OleDateTime(2024, 1, 1), 3));
    EXPECT_FALSE(m.SetRange(OleDateTime(2024, 2, 30), {}, 1));
    EXPECT_TRUE(m.SetRange(OleDateTime(2024, 1, 1), OleDateTime(2024, 1, 1), 3)); // one day
    m.KeyDown(DateKey::up);
    EXPECT_EQ(displayText(m), "01-01-2024"); // a step out of the range does nothing
    EXPECT_FALSE(m.SetDateFromCalendar(OleDateTime(2024, 1, 2)));
    // A bound set alone must lie strictly beyond the other one.
    EXPECT_FALSE(m.SetRange(OleDateTime(2024, 1, 1), {}, 1));
    EXPECT_FALSE(m.SetRange({}, OleDateTime(2024, 1, 1), 2));
    EXPECT_TRUE(m.SetRange({}, OleDateTime(2024, 1, 2), 2));
}

// Locks sent without a format wait for the parts to be built again: the part chosen stays.
TEST(DateEditModel, LocksWithoutAFormatKeepTheParts)
{
    DateEditModel m = field("2024-04-15", 1);
    ASSERT_EQ(displayText(m), "15-04-2024");
    ASSERT_EQ(m.ActiveStart(), 3);
    m.SetParts(DTLOCK_MONTH, nullptr);
    EXPECT_EQ(m.ActiveStart(), 3);
    type(m, "7");
    EXPECT_EQ(displayText(m), "15-07-2024");
}

} // namespace
