// The notification panes' texts: the news count with its Polish inflection, and the rates pane's
// tip for each combination of what is new.

#include "frame/app/frameapp.h"
#include "platform/com/oledatetime.h"

#include <gtest/gtest.h>

namespace qx::frame {
namespace {

// The texts are compared whole, since the form of the noun and its adjective changes together with
// the count, and zero has a text without a number.
TEST(NetPanes, TheNewsPaneCountsInPolish)
{
    // The last digit alone does not settle the form: 2 and 22 take "nowe wiadomości", while 12,
    // which also ends in 2, takes "nowych wiadomości" like 5.
    const struct {
        long count;
        const char* text;
    } cases[] = {{0, "brak nowych wiadomości"}, {1, "1 nowa wiadomość"},   {2, "2 nowe wiadomości"},
                 {5, "5 nowych wiadomości"},    {12, "12 nowych wiadomości"}, {22, "22 nowe wiadomości"}};
    for (const auto& c : cases) EXPECT_EQ(NewsPaneText(c.count), c.text) << c.count;
}

TEST(NetPanes, TheRatesTipSaysWhatIsNew)
{
    const DATE date = qx::com::OleDateTime(2007, 1, 31).value();
    const std::string shown = qx::com::OleDateTime(date).format();
    const struct {
        bool contacted, rates, parameters;
        std::string tip;
    } cases[] = {
        {false, true, true, "Brak połączenia"},
        {true, false, false, "Parametry oraz kursy walut są w najnowszej wersji."},
        {true, false, true, "Jest nowa wersja parametrów."},
        {true, true, false, "Są nowe kursy walut (" + shown + ")."},
        {true, true, true, "Jest nowa wersja parametrów oraz nowe kursy walut (" + shown + ")."},
    };
    for (const auto& c : cases) EXPECT_EQ(RatesPaneTip(c.contacted, c.rates, c.parameters, date), c.tip);
    // The loop cannot notice a stray time, because the expected tips are built from the same text;
    // hence this check of its own.
    EXPECT_EQ(shown.find(':'), std::string::npos) << "a date without a time shows only the date: " << shown;
}

} // namespace
} // namespace qx::frame
