#include "controls/core/xmldatetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace qx::controls;
using qx::com::OleDateTime;

TEST(ParseDateTimeXML, ReadsDatesAndTimesAndDropsTheZone)
{
    struct Case {
        const char* text;
        OleDateTime expected;
    };
    const Case cases[] = {
        {"2024-03-05", {2024, 3, 5}},
        {"2024-03-05T07:08:09+02:00", {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05T07:08:09Z", {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05T07:08:09.125-05:00", {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05+01:00", {2024, 3, 5}},
        {"2024-02-29T23:59:59", {2024, 2, 29, 23, 59, 59}},
        {"2024-03-05 07:08:09", {2024, 3, 5, 7, 8, 9}},  // the separators are not looked at
        {"2024/03/05T07:08:09", {2024, 3, 5, 7, 8, 9}},
        {"2024/03/05", {2024, 3, 5}},
        {"2024-03-05T07:08", {2024, 3, 5}},             // shorter than 19 characters: midnight
        {"2024-03-05junk", {2024, 3, 5}},
        {"2024-03-5 x", {2024, 3, 5}},                   // the day "5 " read as atoi reads it
    };
    for (const Case& c : cases) {
        OleDateTime date;
        EXPECT_TRUE(ParseDateTimeXML(date, c.text)) << c.text;
        EXPECT_EQ(date, c.expected) << c.text;
    }
}

TEST(ParseDateTimeXML, RejectsImpossibleAndMalformedDates)
{
    const OleDateTime before(2000, 1, 1);
    OleDateTime date = before;
    EXPECT_FALSE(ParseDateTimeXML(date, "2024-3-5"));
    EXPECT_EQ(date, before) << "a text too short to hold a date leaves the value alone";

    // Impossible dates and times stay refused, and so do texts whose fixed places hold no numbers.
    for (const char* text : {"2023-02-29", "2024-13-01", "2024-04-31", "2024-03-05T24:00:00", "2024-03-05T07:60:00",
                             "0000-01-01", " 2024-03-05", "abcd-ef-gh"}) {
        date = before;
        EXPECT_FALSE(ParseDateTimeXML(date, text)) << text;
        EXPECT_FALSE(date.isValid()) << text;
    }
}

namespace {

// Runs a test under a POSIX time-zone rule (no zone database needed) and restores the zone after.
class TimeZone {
public:
    explicit TimeZone(const char* rule)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", rule, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

} // namespace

TEST(FormatDateTimeXML, WritesMidnightAtPlusOneHourWhateverTheZoneAndSeason)
{
    // The services read the day from it: the text is the same in summer and in any zone.
    for (const char* rule : {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30"}) {
        const TimeZone zone(rule);
        EXPECT_EQ(FormatDateTimeXML({2024, 3, 5, 15, 30, 0}), "2024-03-05T00:00:00+01:00") << rule;
        EXPECT_EQ(FormatDateTimeXML({2024, 7, 5}), "2024-07-05T00:00:00+01:00") << rule;
    }
    EXPECT_EQ(FormatDateTimeXML(OleDateTime::null()), "");
}

TEST(FormatShortDateTimeXML, WritesTheIsoDate)
{
    EXPECT_EQ(FormatShortDateTimeXML({2024, 3, 5, 15, 30, 0}), "2024-03-05");
    EXPECT_EQ(FormatShortDateTimeXML({800, 1, 2}), "0800-01-02");
    EXPECT_EQ(FormatShortDateTimeXML(OleDateTime(2023, 2, 29)), "");
}

TEST(XmlDateTime, WrittenDatesReadBack)
{
    const OleDateTime date(2024, 10, 27);
    OleDateTime read;
    EXPECT_TRUE(ParseDateTimeXML(read, FormatDateTimeXML(date)));
    EXPECT_EQ(read, date);
}
