/*
 * Checks how report errors turn a code and a comment into text, pass through throw and catch, and
 * dispose of themselves. GetError returns the code and fills a string when it is given one, while
 * what() gives the whole text with the comment at its end. The tests share no state.
 */
#include "report/core/exeption.h"

#include <gtest/gtest.h>

#include <string>

using namespace qx::report;

TEST(ReportErrors, Messages)
{
    struct Case {
        basic_exeption error;
        unsigned code;
        const char* message;
    };
    // GetError leaves the comment "x" out of its text, though what() appends one. Code 40 lies
    // beyond the 33 known texts, so only the number is left.
    const Case cases[] = {
        {basic_exeption(4, ov_string("x")), 4, "err 4:Niezgodność typów "},
        {basic_exeption(0, ov_string()), 0, "err 0:Nieznany błąd"},
        {basic_exeption(31, ov_string()), 31, "err 31:Błąd przy wykonywaniu Seek "},
        {basic_exeption(40, ov_string()), 40, "error 40:"},
        {basic_exeption(7), 7, "error 7"},
    };
    for (const Case& c : cases) {
        ov_string message;
        EXPECT_EQ(c.error.GetError(&message), c.code);
        EXPECT_EQ(std::string(message.View()), c.message);
        EXPECT_EQ(c.error.GetError(nullptr), c.code);
    }
    EXPECT_EQ(ErrorTexts().GetElementsNo(), 33);
}

TEST(ReportErrors, ThrownErrorsAreCaughtAsEveryBase)
{
    try {
        throw_basic_exeption(ovErrTypeMismatch, ov_string("pole"));
    } catch (const exeption& e) {
        const auto* basic = dynamic_cast<const basic_exeption*>(&e);
        ASSERT_NE(basic, nullptr);
        EXPECT_EQ(std::string(basic->GetErrComment().View()), "pole");
        EXPECT_EQ(std::string(e.what()), "err 4:Niezgodność typów pole");
        return;
    }
    FAIL() << "nothing thrown";
}

TEST(ReportErrors, DeleteDisposesOnlyOfErrorsThatMayBeDeleted)
{
    // Static, because a local struct's destructor cannot use an automatic variable of the
    // function.
    static int destroyed = 0;
    struct Counted : basic_exeption {
        using basic_exeption::basic_exeption;
        explicit Counted(int autoDelete) { m_autoDelete = autoDelete; }
        ~Counted() override { ++destroyed; }
    };
    Counted kept(0);
    kept.Delete();
    EXPECT_EQ(destroyed, 0) << "a flag of 0 leaves the error alive";

    exeption* owned = new Counted(1);
    owned->Delete();
    EXPECT_EQ(destroyed, 1) << "deleted through the virtual destructor";
}
